/*
 * Extends Qt's file dialog with a type list and a version field, and turns a packed template code
 * into these two controls and back. The caller sets m_templateType and m_templateVersion first,
 * InitDialog copies them into the controls once, and done() reads the controls back before the
 * dialog ends.
 */
#include "editor/ui/DlgTemptype.h"

#include "editor/TemplateFileChoice.h"
#include "inhouse/LanguageLibrary.h"
#include "platform/ui/FileDialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>

CDlgTemptype::CDlgTemptype(bool open, const QString& defaultExt, const QString& fileName, const QString& filter,
                           QWidget* parent)
    : QFileDialog(parent)
{
    setObjectName("258");
    setOption(QFileDialog::DontUseNativeDialog); // the extra controls live in Qt's own dialog
    setOption(QFileDialog::ReadOnly, false);
    setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    setDefaultSuffix(defaultExt);
    setNameFilter(CTemplateFileChoice::QtFilter(filter));
    selectFile(fileName);

    m_type = new QComboBox(this);
    m_type->setObjectName("9063");
    m_type->setMaxVisibleItems(20);
    m_version = new QLineEdit(this);
    m_version->setObjectName("1323");
    auto* extra = new QWidget(this);
    auto* form = new QFormLayout(extra);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(tr("Template &type:"), m_type);
    form->addRow(tr("Template &version:"), m_version);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(extra, grid->rowCount(), 0, 1, grid->columnCount());
}

void CDlgTemptype::InitDialog()
{
    if (m_initialised)
        return;
    m_initialised = true;
    m_version->setText(QString::number(m_templateVersion));
    // Types are added in ascending order without sorting, so that the list index can serve as the
    // type number in done().
    for (int type = 0; type < CTemplateFileChoice::kTypeCount; ++type)
        m_type->addItem(CTemplateFileChoice::TypeName(type));
    // Must follow the loop, because an index cannot be selected in an empty combo box.
    m_type->setCurrentIndex(CTemplateFileChoice::InitialSelection(m_templateType));
}

int CDlgTemptype::exec()
{
    InitDialog();
    return QFileDialog::exec();
}

void CDlgTemptype::done(int result)
{
    // Without this a dialog ended before exec() would overwrite both members from empty controls.
    InitDialog();
    m_templateType = m_type->currentIndex();
    m_templateVersion = CTemplateFileChoice::LeadingInt(m_version->text());
    QFileDialog::done(result);
}

bool CDlgTemptype::SaveUnitTemplate(int32_t& templateCode, QString& path, QWidget* parent)
{
    auto dialog = std::make_unique<CDlgTemptype>(false, "dvt", "temp1", CLanguageLibrary::LoadString(5), parent);
    CFileDialogs::Restore(*dialog);
    dialog->setWindowTitle(CLanguageLibrary::LoadString(6));
    // Both members have to be set before exec(), as InitDialog reads them a single time. A code of
    // 131077, which is (2 << 16) + 5, stands for version 2 and type 5.
    dialog->m_templateType = CTemplateFileChoice::TypeOfCode(templateCode);
    dialog->m_templateVersion = CTemplateFileChoice::VersionOfCode(templateCode);
    const bool chosen = dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
    // On Cancel neither the path nor the code changes.
    if (chosen) {
        path = dialog->selectedFiles().front();
        templateCode = CTemplateFileChoice::CodeOf(dialog->m_templateVersion, dialog->m_templateType);
    }
    CFileDialogs::Finish(std::move(dialog));
    return chosen;
}

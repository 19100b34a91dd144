/*
 * Puts one number field under Qt's own file dialog and hands the path and the number back
 * together. exec() sets the field once through InitDialog, and done() parses its text into
 * m_screenNumber before the base class ends the dialog, so the number is ready when exec()
 * returns.
 */
#include "editor/ui/DlgTempScreen.h"

#include "editor/TemplateFileChoice.h"
#include "inhouse/LanguageLibrary.h"
#include "platform/ui/FileDialogs.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>

CDlgTempScreen::CDlgTempScreen(bool open, const QString& defaultExt, const QString& fileName, const QString& filter,
                               QWidget* parent)
    : QFileDialog(parent)
{
    setObjectName("283");
    // The extra row needs the widget-based dialog, since a native one takes no Qt child widgets.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    setDefaultSuffix(defaultExt);
    setNameFilter(CTemplateFileChoice::QtFilter(filter));
    selectFile(fileName);

    m_number = new QLineEdit(this);
    m_number->setObjectName("1323");
    auto* extra = new QWidget(this);
    auto* form = new QFormLayout(extra);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(tr("Template screen &number:"), m_number);
    // rowCount() is the first row past the existing ones, so nothing of Qt's is covered.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(extra, grid->rowCount(), 0, 1, grid->columnCount());
}

void CDlgTempScreen::InitDialog()
{
    if (m_initialised)
        return;
    m_initialised = true;
    m_screenNumber = 0;
    m_number->setText("0");
}

int CDlgTempScreen::exec()
{
    InitDialog();
    return QFileDialog::exec();
}

void CDlgTempScreen::done(int result)
{
    // Does nothing after exec(); a dialog ended without it still gets the "0" text before the
    // parse.
    InitDialog();
    m_screenNumber = CTemplateFileChoice::LeadingInt(m_number->text());
    QFileDialog::done(result);
}

bool CDlgTempScreen::SaveScreenTemplate(int& number, QString& path, QWidget* parent)
{
    auto dialog = std::make_unique<CDlgTempScreen>(false, "stp", "SysFile", CLanguageLibrary::LoadString(198), parent);
    CFileDialogs::Restore(*dialog);
    dialog->setWindowTitle(CLanguageLibrary::LoadString(199));
    // An accepted dialog without a file counts as cancelled, and both outputs keep their old
    // values.
    const bool chosen = dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
    if (chosen) {
        path = dialog->selectedFiles().front();
        number = dialog->m_screenNumber;
    }
    CFileDialogs::Finish(std::move(dialog));
    return chosen;
}

/*
 * Shows and edits the four texts of a macro function in a modal form. Values come in through
 * SetFields, stay in m_props while the user types in the boxes, and are taken from the boxes when
 * accept runs; Run joins these steps for a caller and hands out the result.
 */
#include "macros/ui/MacroFuncDlg.h"

#include "inhouse/ui/PageTextCheck.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CMacroFuncDlg::CMacroFuncDlg(QWidget* parent)
    : QDialog(parent)
{
    m_props.time = static_cast<int32_t>(QDateTime::currentSecsSinceEpoch());
    setObjectName("29097");
    setWindowTitle(tr("Macro Function"));
    auto edit = [this](const char* id) {
        auto* e = new QLineEdit(this);
        e->setObjectName(id);
        return e;
    };
    m_name = edit("9471");
    m_version = edit("9515");
    m_note1 = edit("9516");
    m_note2 = edit("9425");
    auto* form = new QFormLayout;
    form->addRow(tr("&Name:"), m_name);
    form->addRow(tr("&Version:"), m_version);
    form->addRow(tr("&Description:"), m_note1);
    form->addRow(tr("N&ote:"), m_note2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    m_name->setFocus();
}

void CMacroFuncDlg::SetFields(const SMacroFuncProps& props)
{
    // The whole struct is kept, because accept starts from it and a field without a box, such as
    // the time, has to survive OK.
    m_props = props;
    PageTextCheck::Show(m_name, props.name);
    PageTextCheck::Show(m_version, props.version);
    PageTextCheck::Show(m_note1, props.note1);
    PageTextCheck::Show(m_note2, props.note2);
}

void CMacroFuncDlg::accept()
{
    // The boxes are read into a copy: one refused text leaves m_props untouched and the dialog
    // open, and the boxes after it are not read.
    SMacroFuncProps p = m_props;
    if (!PageTextCheck::Read(m_name, p.name, PageTextCheck::kNoLimit) ||
        !PageTextCheck::Read(m_version, p.version, PageTextCheck::kNoLimit) ||
        !PageTextCheck::Read(m_note1, p.note1, PageTextCheck::kNoLimit) ||
        !PageTextCheck::Read(m_note2, p.note2, PageTextCheck::kNoLimit))
        return;
    m_props = std::move(p);
    QDialog::accept();
}

// `props` is written after OK alone, so on Cancel the caller keeps its values.
bool CMacroFuncDlg::Run(SMacroFuncProps& props, QWidget* parent)
{
    CMacroFuncDlg dlg(parent);
    dlg.SetFields(props);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    props = dlg.Fields();
    return true;
}

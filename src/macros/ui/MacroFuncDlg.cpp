#include "macros/ui/MacroFuncDlg.h"

#include "platform/CodePage.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CMacroFuncDlg::CMacroFuncDlg(QWidget* parent)
    : QDialog(parent)
    , m_time(static_cast<int32_t>(QDateTime::currentSecsSinceEpoch()))
{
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

SMacroFuncProps CMacroFuncDlg::Fields() const
{
    SMacroFuncProps p;
    p.name = CCodePage::FromQString(m_name->text());
    p.version = CCodePage::FromQString(m_version->text());
    p.note1 = CCodePage::FromQString(m_note1->text());
    p.note2 = CCodePage::FromQString(m_note2->text());
    p.time = m_time;
    return p;
}

void CMacroFuncDlg::SetFields(const SMacroFuncProps& props)
{
    m_name->setText(CCodePage::ToQString(props.name));
    m_version->setText(CCodePage::ToQString(props.version));
    m_note1->setText(CCodePage::ToQString(props.note1));
    m_note2->setText(CCodePage::ToQString(props.note2));
    m_time = props.time;
}

bool CMacroFuncDlg::Run(SMacroFuncProps& props, QWidget* parent)
{
    CMacroFuncDlg dlg(parent);
    dlg.SetFields(props);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    props = dlg.Fields();
    return true;
}

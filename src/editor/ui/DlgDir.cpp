/*
 * Asks for a name and a description and closes with Accepted only when there is a name. OK leads
 * to this class's accept(), which shows a message and returns without closing when the name is
 * empty. The getters read the edits directly, so the caller has to look at the dialog's result to
 * tell OK from Cancel.
 */
#include "editor/ui/DlgDir.h"

#include "inhouse/LanguageLibrary.h"
#include "platform/MessageService.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDlgDir::CDlgDir(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("130");
    setWindowTitle(tr("Folder"));
    m_name = new QLineEdit(this);
    m_name->setObjectName("1000");
    m_text2 = new QLineEdit(this);
    m_text2->setObjectName("1097");
    auto* form = new QFormLayout;
    form->addRow(tr("&Name:"), m_name);
    form->addRow(tr("&Description:"), m_text2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgDir::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QString CDlgDir::Name() const
{
    return m_name->text();
}

QString CDlgDir::Text2() const
{
    return m_text2->text();
}

void CDlgDir::accept()
{
    // The text is not trimmed, so a name of spaces counts as a name.
    if (m_name->text().isEmpty()) {
        CMessageService::MessageBox(CLanguageLibrary::LoadString(57705), MB_OK);
        return;
    }
    QDialog::accept();
}

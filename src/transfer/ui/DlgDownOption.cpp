/*
 * Carries the upload password settings from the project into a small form and back. The
 * constructor fills the check box and both edits from ProjectSettings(); accept() parses and
 * compares the entries. The settings are written only after both checks have passed, so a refused
 * entry leaves them as they were.
 */
#include "transfer/ui/DlgDownOption.h"

#include "editor/ui/DlgPassword.h"
#include "model/ProjectSettings.h"
#include "platform/MessageService.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDlgDownOption::CDlgDownOption(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("Project Source"));
    const SProjectSettings& settings = ProjectSettings();
    m_enable = new QCheckBox(tr("&Protect the uploaded project with a password"), this);
    m_enable->setObjectName("1254");
    m_enable->setChecked(settings.g_UploadPasswordEnabled != 0);
    m_password = new QLineEdit(QString::number(settings.g_UploadPassword), this);
    m_password->setObjectName("9338");
    // Starts with the same text as the first edit, so the two entries already agree when the user
    // changes nothing.
    m_confirm = new QLineEdit(m_password->text(), this);
    m_confirm->setObjectName("PasswordConfirm");
    for (QLineEdit* edit : {m_password, m_confirm}) {
        edit->setEchoMode(QLineEdit::Password);
        // toggled() is emitted only on a change, so the starting state has to be set here.
        edit->setEnabled(m_enable->isChecked());
        connect(m_enable, &QCheckBox::toggled, edit, &QLineEdit::setEnabled);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgDownOption::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(m_enable);
    form->addRow(tr("Pass&word:"), m_password);
    form->addRow(tr("&Confirm:"), m_confirm);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CDlgDownOption::accept()
{
    uint32_t password = 0;
    if (!CDlgPassword::ParsePassword(m_password->text(), password)) {
        CMessageService::MessageBox(tr("Please enter an unsigned integer."), MB_OK | MB_ICONEXCLAMATION);
        m_password->setFocus();
        m_password->selectAll();
        return;
    }
    uint32_t confirmed = 0;
    // The parsed numbers are compared, not the texts. With the box cleared the second edit is not
    // read at all, so a difference left there does not block OK.
    if (m_enable->isChecked()
        && (!CDlgPassword::ParsePassword(m_confirm->text(), confirmed) || confirmed != password)) {
        CMessageService::MessageBox(tr("The two passwords differ. Please type the password again."),
                                    MB_OK | MB_ICONEXCLAMATION);
        m_confirm->setFocus();
        m_confirm->selectAll();
        return;
    }
    SProjectSettings& settings = ProjectSettings();
    settings.g_UploadPasswordEnabled = m_enable->isChecked() ? 1 : 0;
    // Stored even with the box cleared, so the number is there again when protection is switched
    // back on.
    settings.g_UploadPassword = password;
    QDialog::accept();
}

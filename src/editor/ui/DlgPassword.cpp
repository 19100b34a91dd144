/*
 * Prompts for an unsigned 32-bit number in a modal dialog. AskPassword runs the dialog on the
 * stack and copies the number out only after exec() reports Accepted, so a cancel leaves the
 * caller's variable as it was. OK leads to accept(), which passes the text through ParsePassword
 * and stores the number before the base class closes the dialog.
 */
#include "editor/ui/DlgPassword.h"

#include "platform/MessageService.h"
#include "platform/ui/WidgetMessageService.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDlgPassword::CDlgPassword(QWidget* parent, const QString& note)
    : QDialog(parent)
{
    setObjectName("9083");
    setWindowTitle(tr("Upload Password"));
    m_edit = new QLineEdit("0", this);
    m_edit->setObjectName("9338");
    m_edit->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow(tr("&Password:"), m_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgPassword::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    if (!note.isEmpty()) {
        auto* label = new QLabel(note, this);
        label->setObjectName("PasswordNote");
        label->setWordWrap(true);
        label->setMinimumWidth(320);
        layout->addWidget(label);
    }
    layout->addLayout(form);
    layout->addWidget(buttons);
    // A number field is narrow; the frame would cut the title.
    setMinimumWidth(CWidgetMessageService::TitleRoom(windowTitle(), font()));
}

// Testing each character for 0 to 9 turns away signs and inner blanks before the conversion;
// leading zeros pass, so " 007 " gives 7. `out` is written only on success.
bool CDlgPassword::ParsePassword(const QString& text, uint32_t& out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < '0' || c > '9')
            return false;
    bool ok = false;
    // The 64-bit conversion makes an overflow visible: 4294967296 converts, then fails the
    // comparison, while a number too long for 64 bits clears `ok`.
    const qulonglong value = t.toULongLong(&ok);
    if (!ok || value > 0xFFFFFFFFull)
        return false;
    out = static_cast<uint32_t>(value);
    return true;
}

void CDlgPassword::accept()
{
    uint32_t value = 0;
    if (!ParsePassword(m_edit->text(), value)) {
        CMessageService::MessageBox(tr("Please enter a whole number from 0 to 4294967295."), MB_OK | MB_ICONSTOP);
        // Selecting the text lets the next keystroke replace the refused entry.
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    m_password = value;
    QDialog::accept();
}

bool CDlgPassword::AskPassword(uint32_t& password, QWidget* parent, const QString& note)
{
    CDlgPassword dialog(parent, note);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    password = dialog.Password();
    return true;
}

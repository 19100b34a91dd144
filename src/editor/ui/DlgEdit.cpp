/*
 * Asks for one line of text and gives it back as bytes. EditText loads the caller's bytes and
 * their decoded text, accept() closes only when PageTextCheck::Read succeeds, and the bytes are
 * then copied back to the caller.
 */
#include "editor/ui/DlgEdit.h"

#include "inhouse/ui/PageTextCheck.h"
#include "platform/CodePage.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDlgEdit::CDlgEdit(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("219");
    setWindowTitle(tr("Rename"));
    m_text = new QLineEdit(this);
    m_text->setObjectName("1000");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");
    // accept() is virtual, so this connection still runs the check in CDlgEdit::accept.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    setMinimumWidth(280);
}

void CDlgEdit::SetText(const QString& text)
{
    m_text->setText(text);
    m_text->selectAll();
}

QString CDlgEdit::Text() const
{
    return m_text->text();
}

void CDlgEdit::accept()
{
    if (!PageTextCheck::Read(m_text, m_bytes, m_maxBytes, tr("Name")))
        return;
    QDialog::accept();
}

bool CDlgEdit::EditText(std::string& text, QWidget* parent, size_t maxBytes)
{
    CDlgEdit dialog(parent);
    dialog.SetMaxBytes(maxBytes);
    // This has to be set before exec(), because accept() passes m_bytes to the check together with
    // the edit.
    dialog.m_bytes = text;
    dialog.SetText(CCodePage::ToQString(text));
    // Cancel returns before the assignment below, so the caller's string stays unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = dialog.m_bytes;
    return true;
}

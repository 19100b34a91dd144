#include "editor/ui/DlgEdit.h"

#include "platform/CodePage.h"
#include "platform/MessageService.h"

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
    bool ok = true;
    const size_t length = CCodePage::FromQString(m_text->text(), &ok).size();
    if (length > m_maxBytes) {
        CMessageService::MessageBox(QString("This name is too long: a name here holds at most %1 bytes, and this one "
                                            "has %2. Please shorten it.")
                                        .arg(m_maxBytes)
                                        .arg(length),
                                    MB_OK | MB_ICONEXCLAMATION);
        m_text->setFocus();
        return;
    }
    QDialog::accept();
}

bool CDlgEdit::EditText(std::string& text, QWidget* parent, size_t maxBytes)
{
    CDlgEdit dialog(parent);
    dialog.SetMaxBytes(maxBytes);
    dialog.SetText(CCodePage::ToQString(text));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    bool ok = true;
    text = CCodePage::FromQString(dialog.Text(), &ok);
    return true;
}

/*
 * Moves text between widgets and byte strings through CTypedText and CCodePage, and turns a
 * refusal into a message and a false result. Both Read forms and Convert end the same way:
 * CTypedText judges the text under the field's name, and its result and message go to Done, which
 * calls Refuse only for a refused text.
 */
#include "inhouse/ui/PageTextCheck.h"

#include "inhouse/ui/PageFieldCheck.h"
#include "platform/CodePage.h"
#include "platform/MessageService.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <limits>

namespace PageTextCheck {

namespace {

QString NameOf(const QWidget* control, const QString& field)
{
    return field.isEmpty() ? PageFieldCheck::FieldName(control) : field;
}

// Refuse itself returns false, so the right side of the || shows the message and also gives the
// result.
bool Done(QWidget* control, CTypedText::EResult result, const QString& message)
{
    return !CTypedText::Refused(result) || Refuse(control, message);
}

} // namespace

QString TextOf(const QWidget* control)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(control))
        return plain->toPlainText();
    if (auto* rich = qobject_cast<const QTextEdit*>(control))
        return rich->toPlainText();
    // Another kind of widget, or a null one, reads as empty text.
    return {};
}

void Show(QLineEdit* edit, const std::string& bytes)
{
    // Raised before setText, because QLineEdit cuts a text to its maximum length, 32767 characters
    // by default.
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setText(CCodePage::ToQString(bytes));
}

bool Refuse(QWidget* control, const QString& message)
{
    CMessageService::MessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    // Without a control only the message is shown. A combo box has a line edit to select in only
    // when it is editable.
    if (control) {
        control->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->selectAll();
        else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
            combo->lineEdit()->selectAll();
    }
    return false;
}

bool Read(QWidget* control, const QString& typed, std::string& into, size_t most, const QString& field)
{
    QString message;
    const CTypedText::EResult r = CTypedText::Read(typed, into, most, NameOf(control, field), &message);
    return Done(control, r, message);
}

bool Read(QWidget* control, std::string& into, size_t most, const QString& field)
{
    return Read(control, TextOf(control), into, most, field);
}

bool Convert(QWidget* control, const QString& typed, std::string& out, size_t most, const QString& field)
{
    QString message;
    const CTypedText::EResult r = CTypedText::Convert(typed, out, most, NameOf(control, field), &message);
    return Done(control, r, message);
}

} // namespace PageTextCheck

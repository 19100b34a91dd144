/*
 * Checks what was typed into a page's control and, on refusal, shows a message, puts the focus on
 * the control and returns false, so that a page can pass the result straight on. Range tests end
 * in Refuse, tests of how the text is written end in RefuseNotANumber, and both ask FieldName for
 * a name when the caller gives none. ReadDecimal ties them together: first the form of the text,
 * then whether the number differs from the stored one, then the range, and only then the store.
 */
#include "inhouse/ui/PageFieldCheck.h"

#include "inhouse/ui/WholeNumber.h"

#include "model/RangeMessage.h"
#include "platform/CodePage.h"
#include "platform/MessageService.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <climits>

namespace PageFieldCheck {

namespace {

// Empty for other kinds of control, which RefuseTyped then treats like an empty field: it shows
// the range message.
QString Typed(const QWidget* control)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(control))
        return spin->text();
    return {};
}

void Focus(QWidget* control)
{
    if (!control)
        return;
    control->setFocus();
    // Only a line edit has its text selected here; other controls just get the focus.
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
}

} // namespace

QString FieldName(const QWidget* control)
{
    if (!control)
        return {};
    // The search climbs from the parent outwards, so the closest match wins, and at each level
    // forms come before buddy labels. findChildren looks through all levels below w, which also
    // reaches forms nested in group boxes.
    for (const QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
        for (const QFormLayout* form : w->findChildren<QFormLayout*>()) {
            QWidget* label = form->labelForField(const_cast<QWidget*>(control));
            if (auto* text = qobject_cast<QLabel*>(label))
                return text->text();
            // A row led by a check box that switches the field on.
            if (auto* box = qobject_cast<QAbstractButton*>(label))
                return box->text();
        }
        for (const QLabel* label : w->findChildren<QLabel*>())
            if (label->buddy() == control)
                return label->text();
    }
    return {};
}

bool Refuse(QWidget* control, long long low, long long high, const QString& field)
{
    const QString name = field.isEmpty() ? FieldName(control) : field;
    CMessageService::MessageBox(QString::fromStdString(RangeMessage(name.toStdString(), low, high)),
                                MB_OK | MB_ICONEXCLAMATION);
    Focus(control);
    return false;
}

QString NotANumberText(const QWidget* control, ENumberKind kind, const QString& low, const QString& high,
                       const QString& field)
{
    const QString name = field.isEmpty() ? FieldName(control) : field;
    // The start of a long text is enough to recognise it.
    constexpr int kShown = 24;
    QString typed = Typed(control).trimmed();
    // The cut must not split a surrogate pair: if the 24th unit is a high surrogate, only 23 are
    // kept.
    if (typed.size() > kShown)
        typed = typed.left(typed.at(kShown - 1).isHighSurrogate() ? kShown - 1 : kShown) + "...";
    return QString::fromStdString(
        NotANumberMessage(name.toStdString(), typed.toStdString(), kind, low.toStdString(), high.toStdString()));
}

bool RefuseNotANumber(QWidget* control, ENumberKind kind, const QString& low, const QString& high, const QString& field)
{
    CMessageService::MessageBox(NotANumberText(control, kind, low, high, field), MB_OK | MB_ICONEXCLAMATION);
    Focus(control);
    return false;
}

bool RefuseNotANumber(QWidget* control, ENumberKind kind, long long low, long long high, const QString& field)
{
    return RefuseNotANumber(control, kind, QString::number(low), QString::number(high), field);
}

bool RefuseTyped(QWidget* control, long long low, long long high, const QString& field)
{
    long long value = 0;
    const QString typed = Typed(control);
    // With a range of 0 to 255, 12abc is reported as no whole number, while 300 and an empty field
    // get the range message.
    if (!typed.trimmed().isEmpty() && !WholeNumber(typed, 10, value))
        return RefuseNotANumber(control, ENumberKind::Whole, low, high, field);
    return Refuse(control, low, high, field);
}

bool InRange(QWidget* control, long long value, long long low, long long high, const QString& field)
{
    return (value >= low && value <= high) || Refuse(control, low, high, field);
}

bool Accepts(QWidget* control, long long value, const SPropertyPageSetup& setup, const void* member)
{
    // The limit is looked up by address, so member has to point at the setup's own field and not
    // at a copy of it.
    const SPropertyPageSetup::SLimit* limit = setup.LimitOf(member);
    if (!limit)
        return InRange(control, value, INT32_MIN, INT32_MAX);
    // The label the user sees names the field first; the property's name
    // stands in where the control has none.
    QString name = FieldName(control);
    if (name.isEmpty())
        name = CCodePage::ToQString(limit->name);
    return InRange(control, value, limit->low, limit->high, name);
}

bool AcceptsChange(QWidget* control, long long value, const SPropertyPageSetup& setup, const int* member)
{
    return value == *member || Accepts(control, value, setup, member);
}

bool LeadingNumber(const QString& text, int base, long long& out)
{
    const QString t = text.trimmed();
    int i = 0;
    bool minus = false;
    if (base == 10 && i < t.size() && (t[i] == '-' || t[i] == '+'))
        minus = t[i++] == '-';
    // For 0x1F the prefix is skipped and the digits give 1 * 16 + 15 = 31; 0x alone has no digits
    // after it and yields false.
    if (base == 16 && t.size() >= i + 2 && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X'))
        i += 2;
    unsigned long long total = 0;
    bool digits = false;
    for (; i < t.size(); ++i) {
        const int d = t[i].isDigit() ? t[i].digitValue()
                      : base == 16 && t[i].toLower() >= 'a' && t[i].toLower() <= 'f'
                          ? t[i].toLower().unicode() - 'a' + 10
                          : -1;
        if (d < 0)
            break;
        digits = true;
        // Sticks at ULLONG_MAX instead of wrapping: the division tests whether total * base + d
        // would still fit, and once the maximum is reached further digits keep it there.
        total = total > (ULLONG_MAX - unsigned(d)) / unsigned(base) ? ULLONG_MAX : total * unsigned(base) + unsigned(d);
    }
    if (!digits)
        return false;
    // The negative side reaches one further than the positive. For -5 the total is 5, and 0 - 5
    // wraps in unsigned arithmetic to the bit pattern of -5; at the limit the same step gives
    // LLONG_MIN, whose magnitude a signed value could not hold.
    const unsigned long long most = minus ? 0x8000000000000000ULL : (unsigned long long)LLONG_MAX;
    total = total > most ? most : total;
    out = minus ? (long long)(0ULL - total) : (long long)total;
    return true;
}

namespace {

// The whole decimal number typed into `edit` that differs from `into`;
// false when there is none to check.
bool TypedNumber(const QLineEdit* edit, int32_t into, long long& value)
{
    // Only a whole decimal number is taken, as before; one too long for 64
    // bits is still a number out of range.
    const QString t = edit->text().trimmed();
    // A lone sign fails the length test and a sign further in fails i == 0, so LeadingNumber gets
    // only complete numbers here and its stop at the first foreign character plays no part.
    bool whole = !t.isEmpty();
    for (int i = 0; i < t.size(); ++i)
        whole = whole && (t[i].isDigit() || (i == 0 && t.size() > 1 && (t[i] == '-' || t[i] == '+')));
    if (!whole || !LeadingNumber(t, 10, value))
        return false;
    // The value the page was given goes back as it came, even one a file
    // held beyond the limit; only what is typed is checked.
    return value != into;
}

// A text that is no whole number where a number was shown: the field's
// limit is what it takes.
bool NotANumber(const QLineEdit* edit, int32_t into)
{
    long long value = 0;
    return !WholeNumber(edit->text(), 10, value) && edit->text().trimmed() != QString::number(into);
}

} // namespace

// The address of into is also the key to its limit, so the caller passes the setup's member
// itself, not a local copy.
bool ReadDecimal(QLineEdit* edit, int32_t& into, const SPropertyPageSetup& setup)
{
    if (NotANumber(edit, into)) {
        const SPropertyPageSetup::SLimit* limit = setup.LimitOf(&into);
        return RefuseNotANumber(edit, ENumberKind::Whole, limit ? limit->low : INT32_MIN,
                                limit ? limit->high : INT32_MAX,
                                limit && FieldName(edit).isEmpty() ? CCodePage::ToQString(limit->name) : QString());
    }
    long long value = 0;
    // False leaves into alone and still counts as success, which is why the form of the text has
    // to be tested before this.
    if (!TypedNumber(edit, into, value))
        return true;
    if (!Accepts(edit, value, setup, &into))
        return false;
    into = int32_t(value);
    return true;
}

bool ReadDecimal(QLineEdit* edit, int32_t& into, long long low, long long high)
{
    // Both bounds are held to 32 bits: a range of 0 to 4294967295 is checked and reported as 0 to
    // 2147483647, and the cast that stores the value loses nothing.
    if (NotANumber(edit, into))
        return RefuseNotANumber(edit, ENumberKind::Whole, low < INT32_MIN ? INT32_MIN : low,
                                high > INT32_MAX ? INT32_MAX : high);
    long long value = 0;
    if (!TypedNumber(edit, into, value))
        return true;
    if (!InRange(edit, value, low < INT32_MIN ? INT32_MIN : low, high > INT32_MAX ? INT32_MAX : high))
        return false;
    into = int32_t(value);
    return true;
}

} // namespace PageFieldCheck

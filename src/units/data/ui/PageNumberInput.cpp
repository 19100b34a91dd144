/*
 * Builds named number edits and check boxes and reads the edits back. Reading compares the text
 * with the current value first, so an untouched field passes even when its stored value lies
 * outside the allowed range. A changed text is stored only after it passes, and a refusal leaves
 * the value as it was.
 */
#include "units/data/ui/PageNumberInput.h"

#include "inhouse/ui/PageFieldCheck.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QObject>

#include <climits>

namespace PageNumberInput {

QLineEdit* Edit(QWidget* page, const char* name, int value)
{
    auto* edit = new QLineEdit(QString::number(value), page);
    edit->setObjectName(name);
    return edit;
}

QCheckBox* Check(QWidget* page, const char* name, const QString& text, bool on)
{
    auto* box = new QCheckBox(text, page);
    box->setObjectName(name);
    box->setChecked(on);
    return box;
}

bool ReadEdit(QLineEdit* edit, int& value, int low, int high)
{
    const QString text = edit->text().trimmed();
    // For example, a stored 300 still shown as "300" passes a range of 0 to 255, while "301" is
    // refused.
    if (text == QString::number(value))
        return true;
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (!ok || v < low || v > high)
        return PageFieldCheck::RefuseTyped(edit, low, high);
    value = v;
    return true;
}

bool ReadEdit(QLineEdit* edit, int& value, const SPropertyPageSetup& setup)
{
    const QString text = edit->text().trimmed();
    if (text == QString::number(value))
        return true;
    const SPropertyPageSetup::SLimit* limit = setup.LimitOf(&value);
    const long long low = limit ? limit->low : INT32_MIN, high = limit ? limit->high : INT32_MAX;
    bool ok = false;
    const long long v = text.toLongLong(&ok, 10);
    // Keeps the final narrowing to int exact: 3000000000 parses as long long but is refused here.
    if (!ok || v < INT32_MIN || v > INT32_MAX)
        return PageFieldCheck::RefuseTyped(edit, low, high);
    if (!PageFieldCheck::Accepts(edit, v, setup, &value))
        return false;
    value = int(v);
    return true;
}

} // namespace PageNumberInput

/*
 * Decides whether an operand's text may be stored, and tells the user why when it may not. The
 * public overloads differ only in what they pass to Check: the text first shown and the setup are
 * both optional. Check lets an unchanged text through, tries to read any other in the given
 * format, and on failure picks the message that fits. Refusals end in one function that shows the
 * message and returns the focus to the edit.
 */
#include "units/actions/ui/OperandCheck.h"

#include "inhouse/ui/PageFieldCheck.h"
#include "model/RangeMessage.h"
#include "platform/CodePage.h"
#include "platform/FloatText.h"
#include "platform/MessageService.h"
#include "platform/PropertySheetRequest.h"
#include "units/actions/OperandText.h"

#include <QLineEdit>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <utility>

namespace OperandCheck {

namespace {

// The values a form reads in a format, as the message names them ("0",
// "ffffffff" for hexadecimal).
std::pair<std::string, std::string> Range(int format, bool prefixed)
{
    switch (format) {
    case COperandText::kHex:
        return {"0", "ffffffff"};
    case COperandText::kFloat: {
        // The largest float exactly, as it can be typed back.
        const std::string most = CFloatText::Shortest(std::numeric_limits<float>::max());
        return {"-" + most, most};
    }
    // The prefixed form reads an unsigned operand within the signed range, so it falls through to
    // the default; only the plain form goes up to 4294967295.
    case COperandText::kUnsigned:
        if (!prefixed)
            return {"0", "4294967295"};
        [[fallthrough]];
    default:
        return {"-2147483648", "2147483647"};
    }
}

// The answer is false in all cases, so that a caller can return the refusal directly. The text is
// selected so that the next typing replaces it.
bool Refuse(QLineEdit* edit, const std::string& message)
{
    CMessageService::MessageBox(QString::fromStdString(message), MB_OK | MB_ICONEXCLAMATION);
    edit->setFocus();
    edit->selectAll();
    return false;
}

bool Refuse(QLineEdit* edit, const std::string& low, const std::string& high)
{
    const QString name = PageFieldCheck::FieldName(edit);
    return Refuse(edit, RangeMessage(CCodePage::FromQString(name), low, high));
}

bool Check(QLineEdit* edit, int format, bool prefixed, const SPropertyPageSetup* setup, const std::string* shown)
{
    const std::string typed = edit->text().toStdString();
    // Compared before any reading, so a shown text passes even if the format could not read it
    // back.
    if (shown && typed == *shown)
        return true;
    int32_t value = 0;
    const bool read = prefixed ? COperandText::ReadPrefixed(typed, format, value)
                               : COperandText::ReadPlain(typed, format, value);
    // A failed read has several causes, sorted out below in a fixed order: unknown format, rounded
    // float, text that is no number, and last a number out of range.
    if (!read) {
        // A format outside the table reads nothing: the page stores nothing
        // either, as before.
        if (format < COperandText::kDecimal || format > COperandText::kUnsigned)
            return true;
        // A float would keep another number than the one typed.
        std::string kept;
        // Asked before the range, because a number such as 16777217, whose nearest float is
        // 16777216, lies well within the range and a range message would mislead.
        if (format == COperandText::kFloat && COperandText::FloatRounds(typed, &kept))
            return Refuse(edit, RoundedMessage(CCodePage::FromQString(PageFieldCheck::FieldName(edit)), typed, kept));
        const auto [low, high] = Range(format, prefixed);
        if (!COperandText::IsNumber(typed, format, prefixed)) {
            const ENumberKind kind = format == COperandText::kFloat ? ENumberKind::Decimal
                                     : format == COperandText::kHex ? ENumberKind::Hexadecimal
                                                                    : ENumberKind::Whole;
            return PageFieldCheck::RefuseNotANumber(edit, kind, QString::fromStdString(low),
                                                    QString::fromStdString(high));
        }
        // What is left is a number too small or too large: for 2147483648 in decimal format the
        // message names -2147483648 and 2147483647.
        return Refuse(edit, low, high);
    }
    const SPropertyPageSetup::SLimit* limit = setup ? setup->LimitOf(&shown) : nullptr;
    if (!limit || format == COperandText::kFloat || (limit->low <= INT32_MIN && limit->high >= INT32_MAX))
        return true;
    // A narrower limit: the bits as the format reads them.
    const bool asUnsigned = format == COperandText::kHex || (format == COperandText::kUnsigned && !prefixed);
    const long long number = asUnsigned ? (long long)uint32_t(value) : (long long)value;
    if (number >= limit->low && number <= limit->high)
        return true;
    return Refuse(edit, std::to_string(limit->low), std::to_string(limit->high));
}

} // namespace

bool Accepts(QLineEdit* edit, int format, bool prefixed, const SPropertyPageSetup& setup, const std::string& shown)
{
    return Check(edit, format, prefixed, &setup, &shown);
}

bool Accepts(QLineEdit* edit, int format, bool prefixed, const std::string& shown)
{
    return Check(edit, format, prefixed, nullptr, &shown);
}

// Without a shown text the shortcut for unchanged text is off, so even an untouched edit is read
// in the format given.
bool Accepts(QLineEdit* edit, int format, bool prefixed)
{
    return Check(edit, format, prefixed, nullptr, nullptr);
}

} // namespace OperandCheck

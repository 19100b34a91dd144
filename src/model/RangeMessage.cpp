/*
 * Builds the messages for a typed number that is out of range, malformed or not exactly
 * representable. Each starts with the bare field name and a colon, both left out when that name is
 * empty. The range and malformed phrases are loaded by id with an English fallback, while the
 * rounding text is fixed.
 */
#include "model/RangeMessage.h"

#include "model/UnitServices.h"

namespace {

// A field name as a label shows it ("&Width:") without its marks.
std::string Bare(const std::string& field)
{
    // Ampersands are dropped everywhere, colons and spaces only at the end, so "&Width: " becomes
    // "Width" and a label of marks alone becomes empty.
    std::string name;
    for (char c : field)
        if (c != '&')
            name += c;
    while (!name.empty() && (name.back() == ':' || name.back() == ' '))
        name.pop_back();
    return name;
}

std::string Text(int id, const char* fallback)
{
    std::string what = UnitServices().LoadString(id);
    return what.empty() ? fallback : what;
}

std::string Trimmed(const std::string& text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t begin = 0, end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    // Stopping at begin makes a text of blanks only come out empty.
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

} // namespace

std::string RangeMessage(const std::string& field, const std::string& low, const std::string& high)
{
    const std::string name = Bare(field);
    return (name.empty() ? std::string() : name + ": ") + Text(57872, "Out of range") + "! [" + low + " - " + high +
           "]";
}

std::string RangeMessage(const std::string& field, long long low, long long high)
{
    // With the fallback phrase, "&Width:", 1 and 100 give "Width: Out of range! [1 - 100]".
    return RangeMessage(field, std::to_string(low), std::to_string(high));
}

std::string NotANumberMessage(const std::string& field, const std::string& typed, ENumberKind kind,
                              const std::string& low, const std::string& high)
{
    const std::string shown = Trimmed(typed);
    // Blank input leaves nothing to quote, so the user gets the range message whatever the kind.
    if (shown.empty())
        return RangeMessage(field, low, high);
    std::string what;
    switch (kind) {
    case ENumberKind::Whole:
        what = Text(57878, "is not a whole number");
        break;
    case ENumberKind::Decimal:
        what = Text(57879, "is not a number");
        break;
    case ENumberKind::Octal:
        what = Text(57880, "is not an octal number");
        break;
    case ENumberKind::Hexadecimal:
        what = Text(57881, "is not a hexadecimal number");
        break;
    }
    const std::string name = Bare(field);
    return (name.empty() ? std::string() : name + ": ") + shown + " " + what + ". [" + low + " - " + high + "]";
}

std::string RoundedMessage(const std::string& field, const std::string& typed, const std::string& kept)
{
    const std::string name = Bare(field);
    return (name.empty() ? std::string() : name + ": ") + "A float cannot hold " + Trimmed(typed) +
           " exactly; it would be " + kept + ".";
}

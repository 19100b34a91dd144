#include "units/actions/OperandText.h"

#include "platform/FloatText.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Reads one integer as the C library's scanf conversions do ("%d" decimal,
// "%u" unsigned decimal, "%x" hexadecimal after an optional "0x", "%i"
// decimal, "0x" hexadecimal or leading-0 octal; blanks around it), but only
// a number that is the whole text and that the conversion's 32 bits hold:
// "12abc" or 2147483648 in "%d" is no number, rather than 12 or a wrapped
// value. `tooWide`, when given, is set for a text that is one number but
// past the 32 bits.
bool ScanInt(const std::string& text, const char* conversion, int32_t& out, bool* tooWide = nullptr)
{
    size_t i = 0, end = text.size();
    while (i < end && Blank(text[i]))
        ++i;
    while (end > i && Blank(text[end - 1]))
        --end;
    const char kind = conversion[1];
    bool minus = false;
    if (kind != 'x' && i < end && (text[i] == '+' || text[i] == '-')) {
        minus = text[i] == '-';
        ++i;
    }
    int base = kind == 'x' ? 16 : 10;
    if ((kind == 'x' || kind == 'i') && end - i > 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (kind == 'i' && end - i > 1 && text[i] == '0') {
        base = 8;
    }
    if (i == end)
        return false;
    unsigned long long total = 0;
    bool over = false;
    for (; i < end; ++i) {
        const char c = text[i];
        const int d = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : 99;
        if (d >= base)
            return false;
        total = total * unsigned(base) + unsigned(d);
        if (total > 0xFFFFFFFFULL) {
            over = true;
            total = 0xFFFFFFFFULL + 1;
        }
    }
    // A minus before an unsigned number is a number below its range.
    if (over || (kind == 'u' && minus) ||
        (kind != 'u' && kind != 'x' && total > (minus ? 0x80000000ULL : 0x7FFFFFFFULL))) {
        if (tooWide)
            *tooWide = true;
        return false;
    }
    if (kind == 'u' || kind == 'x') {
        out = static_cast<int32_t>(static_cast<uint32_t>(total));
        return true;
    }
    out = static_cast<int32_t>(minus ? 0 - static_cast<long long>(total) : static_cast<long long>(total));
    return true;
}

// "%f" without the user's locale: the panel's numbers always use a point.
// The whole text must be the number, and a float must hold it.
bool ScanFloat(const std::string& text, int32_t& out, bool* tooWide = nullptr)
{
    const char* p = text.c_str();
    const char* end = p + text.size();
    while (p < end && Blank(*p))
        ++p;
    while (end > p && Blank(end[-1]))
        --end;
    if (p < end && *p == '+')
        ++p;
    float value = 0;
    const auto [next, ec] = std::from_chars(p, end, value);
    if (ec == std::errc::result_out_of_range && next == end && next != p && tooWide)
        *tooWide = true;
    if (ec != std::errc() || next == p || next != end)
        return false;
    out = COperandText::FromFloat(value);
    return true;
}

} // namespace

std::string COperandText::Show(int32_t stored, int format, bool unsignedAsU)
{
    char buffer[64] = {};
    switch (format) {
    case kDecimal:
        std::snprintf(buffer, sizeof buffer, "%d", stored);
        return buffer;
    case kHex:
        std::snprintf(buffer, sizeof buffer, "%x", static_cast<unsigned>(stored));
        return buffer;
    case kFloat:
        return CFloatText::SixDecimals(AsFloat(stored));
    case kUnsigned:
        if (unsignedAsU)
            std::snprintf(buffer, sizeof buffer, "%u", static_cast<unsigned>(stored));
        else
            std::snprintf(buffer, sizeof buffer, "%d", stored);
        return buffer;
    default:
        return {};
    }
}

bool COperandText::ReadPrefixed(const std::string& text, int format, int32_t& stored)
{
    switch (format) {
    case kHex: {
        // The page's own prefix: a typed "0x" after it is no number.
        size_t i = 0;
        while (i < text.size() && Blank(text[i]))
            ++i;
        if (text.size() > i + 1 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
            return false;
        return ScanInt(text.substr(i), "%x", stored);
    }
    case kFloat:
        return ScanFloat(text, stored);
    case kDecimal:
    case kUnsigned:
        return ScanInt(text, "%i", stored);
    default:
        return false;
    }
}

bool COperandText::ReadPlain(const std::string& text, int format, int32_t& stored)
{
    switch (format) {
    case kDecimal:
        return ScanInt(text, "%d", stored);
    case kHex:
        return ScanInt(text, "%x", stored);
    case kFloat:
        return ScanFloat(text, stored);
    case kUnsigned:
        return ScanInt(text, "%u", stored);
    default:
        return false;
    }
}

bool COperandText::IsNumber(const std::string& text, int format, bool prefixed)
{
    // The form alone: a number past the format's 32 bits is still one.
    int32_t value = 0;
    bool tooWide = false;
    bool read = false;
    switch (format) {
    case kHex: {
        size_t i = 0;
        while (i < text.size() && Blank(text[i]))
            ++i;
        if (prefixed && text.size() > i + 1 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
            return false;
        read = ScanInt(text.substr(i), "%x", value, &tooWide);
        break;
    }
    case kFloat:
        read = ScanFloat(text, value, &tooWide);
        break;
    case kDecimal:
        read = ScanInt(text, prefixed ? "%i" : "%d", value, &tooWide);
        break;
    case kUnsigned:
        read = ScanInt(text, prefixed ? "%i" : "%u", value, &tooWide);
        break;
    default:
        return false;
    }
    return read || tooWide;
}

float COperandText::AsFloat(int32_t stored)
{
    float value;
    std::memcpy(&value, &stored, sizeof value);
    return value;
}

int32_t COperandText::FromFloat(float value)
{
    int32_t stored;
    std::memcpy(&stored, &value, sizeof stored);
    return stored;
}


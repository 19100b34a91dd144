#include "units/actions/OperandText.h"

#include "platform/FloatText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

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

// A decimal number as written: its significant digits, from the first that
// is not 0 to the last one written (zeros written at the end count: "0.30"
// has two), and the power of ten of the first ("0.0125" is "125" at -2).
// False for a text not written in digits (inf, nan); no digits is zero.
bool WrittenDigits(std::string_view text, std::string& digits, long long& power)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::string all;
    long long whole = 0; // digits before the point
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] == '.' && !point)
            point = true;
        else if (text[i] >= '0' && text[i] <= '9')
            all += text[i], whole += point ? 0 : 1;
        else
            break;
    }
    if (all.empty())
        return false;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool minus = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            exponent = std::min(exponent * 10 + (text[i] - '0'), 1000000LL);
        if (minus)
            exponent = -exponent;
    }
    const size_t first = all.find_first_not_of('0');
    digits = first == std::string::npos ? std::string() : all.substr(first);
    power = first == std::string::npos ? 0 : whole - 1 - (long long)first + exponent;
    return true;
}

// True when `value` holds the number `text` writes to every digit written:
// the float rounded to as many digits gives them back (0.1, 0.30 and
// 16777216 are held; 16777217, 4294967295 and 0.3000000000 are not), or
// they are the float's own shortest form. A text not written in digits is
// held as it reads.
bool HoldsDigits(std::string_view text, float value)
{
    std::string digits;
    long long power = 0;
    if (!WrittenDigits(text, digits, power) || digits.empty())
        return true;
    std::vector<char> buffer(digits.size() + 32);
    std::snprintf(buffer.data(), buffer.size(), "%.*e", int(digits.size()) - 1, std::fabs(double(value)));
    std::string rounded;
    long long roundedPower = 0;
    if (WrittenDigits(buffer.data(), rounded, roundedPower) && rounded == digits && roundedPower == power)
        return true;
    // The shortest form may lie off the nearest one where the floats on
    // either side are not equally far (at a power of two).
    const std::string shortest = CFloatText::Shortest(value);
    return WrittenDigits(shortest, rounded, roundedPower) && rounded == digits && roundedPower == power;
}

// "%f" without the user's locale: the panel's numbers always use a point.
// The whole text must be the number, and a float must hold it, to the
// digits written (`inexact` tells a number it would round).
bool ScanFloat(const std::string& text, int32_t& out, bool* tooWide = nullptr, bool* inexact = nullptr)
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
    if (!HoldsDigits(std::string_view(p, size_t(end - p)), value)) {
        if (inexact)
            *inexact = true;
        return false;
    }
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
    case kFloat: {
        bool inexact = false;
        read = ScanFloat(text, value, &tooWide, &inexact) || inexact;
        break;
    }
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

bool COperandText::FloatRounds(const std::string& text, std::string* kept)
{
    int32_t bits = 0;
    bool inexact = false;
    if (ScanFloat(text, bits, nullptr, &inexact) || !inexact)
        return false;
    if (kept) {
        // The float as many digits as were written show it (at most all of
        // a float's).
        std::string digits;
        long long power = 0;
        std::string trimmed = text;
        trimmed.erase(0, trimmed.find_first_not_of(" \t\n\r\f\v+"));
        trimmed.erase(trimmed.find_last_not_of(" \t\n\r\f\v") + 1);
        WrittenDigits(trimmed, digits, power);
        const int shown = int(std::clamp<size_t>(digits.size(), 9, 112));
        float value = 0;
        const std::string_view t(trimmed);
        std::from_chars(t.data(), t.data() + t.size(), value);
        char buffer[160];
        std::snprintf(buffer, sizeof buffer, "%.*g", shown, double(value));
        *kept = buffer;
    }
    return true;
}

#include "units/actions/OperandText.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

// Reads one integer the way the C library's scanf conversions do (leading
// blanks skipped, a sign allowed); false when no digit converts.
bool ScanInt(const std::string& text, const char* conversion, int32_t& out)
{
    if (std::strcmp(conversion, "%d") == 0 || std::strcmp(conversion, "%i") == 0) {
        int value = 0;
        if (std::sscanf(text.c_str(), conversion, &value) != 1)
            return false;
        out = value;
        return true;
    }
    unsigned value = 0;
    if (std::sscanf(text.c_str(), conversion, &value) != 1)
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

// "%f" without the user's locale: the panel's numbers always use a point.
bool ScanFloat(const std::string& text, int32_t& out)
{
    const char* p = text.c_str();
    const char* end = p + text.size();
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v'))
        ++p;
    if (p < end && *p == '+')
        ++p;
    float value = 0;
    const auto [next, ec] = std::from_chars(p, end, value);
    if (ec != std::errc() || next == p)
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
    case kFloat: {
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer - 1, AsFloat(stored),
                                             std::chars_format::fixed, 6);
        return ec == std::errc() ? std::string(buffer, end) : std::string();
    }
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
    case kHex:
        return ScanInt("0x" + text, "%x", stored);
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

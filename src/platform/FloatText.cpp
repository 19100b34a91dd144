/*
 * Turns floating-point numbers into text with std::to_chars, which ignores the locale; the
 * six-decimal form is parsed back and gives way to the shortest one when a bit differs.
 */
#include "platform/FloatText.h"

#include <charconv>
#include <cstring>

namespace {

template <class T> std::string ShortestOf(T value)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// True when `text` reads back as the same bits as `value`.
template <class T> bool ReadsBack(const std::string& text, T value)
{
    T read{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), read);
    // Bits are compared, not values: -0.0 equals 0.0 but must keep its sign.
    return ec == std::errc() && end == text.data() + text.size() && std::memcmp(&read, &value, sizeof value) == 0;
}

template <class T> std::string SixDecimalsOf(T value)
{
    // The longest double takes 317 characters: sign, 309 digits, point and six decimals.
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (ec == std::errc()) {
        std::string text(buffer, end);
        if (ReadsBack(text, value))
            return text;
    }
    // 1e-7 gives "0.000000", which reads back as 0, so "1e-07" is returned.
    return ShortestOf(value);
}

} // namespace

std::string CFloatText::Shortest(float value) { return ShortestOf(value); }
std::string CFloatText::Shortest(double value) { return ShortestOf(value); }
std::string CFloatText::SixDecimals(float value) { return SixDecimalsOf(value); }
std::string CFloatText::SixDecimals(double value) { return SixDecimalsOf(value); }

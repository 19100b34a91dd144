#pragma once

#include <string>

// Floating-point numbers as the pages show them: in the "C" locale, and in a
// form that reads back as the very same number, so that OK on a page left
// as it opened stores what was there.
class CFloatText
{
public:
    // The shortest text that reads back as `value` ("0.1", "2147483648",
    // "1e-07").
    static std::string Shortest(float value);
    static std::string Shortest(double value);

    // "%f" (six decimals) where that reads back as `value`, else the
    // shortest text that does.
    static std::string SixDecimals(float value);
    static std::string SixDecimals(double value);
};

#pragma once

#include <cstdint>
#include <string>

// The text forms of an action's constant operand. The operand is kept as 32
// bits beside its OperandFormat: a signed int, or (format 2) the four bytes
// of a single-precision float. Pages show it by its format and read the
// typed text back in one of two forms. A text is read only when the whole of
// it (blanks around it aside) is one number that the format's 32 bits hold;
// anything else ("12abc", 2147483648 for "%d", or 16777217 for a float,
// which would keep it as 16777216) is no number, the stored value stays as
// it was and the page refuses the text.
class COperandText
{
public:
    enum EFormat : int { kDecimal = 0, kHex = 1, kFloat = 2, kUnsigned = 3 };

    // "%d", "%x" (lower case, no prefix), the stored float with six decimals
    // ("%f") where they read back as the same float, else in the shortest
    // text that does (1e-07, not 0.000000), or, for format 3, "%u" when
    // `unsignedAsU` else "%d"; empty for a format outside 0 to 3.
    static std::string Show(int32_t stored, int format, bool unsignedAsU = false);

    // The prefixed form: format 1 reads hexadecimal digits, the page's own
    // "0x" standing before them (a typed "0x1A" is no number: the prefix
    // would be there twice); formats 0 and 3 read decimal, "0x" hexadecimal
    // or leading-0 octal ("%i") within 32 signed bits; format 2 a float.
    // False, `stored` unchanged, when the text is not one such number or the
    // format is outside 0 to 3.
    static bool ReadPrefixed(const std::string& text, int format, int32_t& stored);
    // The plain form: format 0 signed decimal, 1 hexadecimal, 3 unsigned
    // decimal (each within 32 bits), 2 a float; false, `stored` unchanged,
    // as above.
    static bool ReadPlain(const std::string& text, int format, int32_t& stored);

    // True when `text` is written as one number the form reads (prefixed or
    // plain) in `format`, whatever its size: 2147483648 is a number too
    // large for "%d", "12abc" no number at all.
    static bool IsNumber(const std::string& text, int format, bool prefixed);

    // True when `text` is a number a float holds only rounded, off the
    // digits written (16777217 is kept as 16777216): the read calls above
    // refuse it, and `kept` (when given) is what the float would hold.
    static bool FloatRounds(const std::string& text, std::string* kept = nullptr);

    // The bits of a float operand and back.
    static float AsFloat(int32_t stored);
    static int32_t FromFloat(float value);
};

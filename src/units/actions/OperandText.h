#pragma once

#include <cstdint>
#include <string>

// The text forms of an action's constant operand. The operand is kept as 32
// bits beside its OperandFormat: a signed int, or (format 2) the four bytes
// of a single-precision float. Pages show it by its format and read the
// typed text back in one of two forms; a text that does not convert leaves
// the stored value as it was.
class COperandText
{
public:
    enum EFormat : int { kDecimal = 0, kHex = 1, kFloat = 2, kUnsigned = 3 };

    // "%d", "%x" (lower case, no prefix), "%f" of the stored float (six
    // decimals) or, for format 3, "%u" when `unsignedAsU` else "%d"; empty for
    // a format outside 0 to 3.
    static std::string Show(int32_t stored, int format, bool unsignedAsU = false);

    // The prefixed form: format 1 puts "0x" before the text and reads it as
    // hexadecimal (so a typed "0x1A" reads as 0: the second prefix stops
    // it); formats 0 and 3 read decimal, "0x" hexadecimal or leading-0 octal
    // ("%i"); format 2 a float. False, `stored` unchanged, when nothing
    // converts or the format is outside 0 to 3.
    static bool ReadPrefixed(const std::string& text, int format, int32_t& stored);
    // The plain form: format 0 decimal, 1 hexadecimal, 2 float, 3 unsigned.
    static bool ReadPlain(const std::string& text, int format, int32_t& stored);

    // The bits of a float operand and back.
    static float AsFloat(int32_t stored);
    static int32_t FromFloat(float value);
};

#include "units/actions/OperandText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace {

TEST(OperandText, ShownByFormat)
{
    const struct
    {
        int32_t stored;
        int format;
        bool asUnsigned;
        const char* text;
    } cases[] = {
        {-5, 0, false, "-5"},
        {26, 1, false, "1a"},
        {-1, 1, false, "ffffffff"},
        {COperandText::FromFloat(1.5f), 2, false, "1.500000"},
        {COperandText::FromFloat(2147483648.0f), 2, false, "2147483648.000000"},
        // Six decimals that would read back as another float: the shortest
        // text that reads back as this one.
        {COperandText::FromFloat(1e-7f), 2, false, "1e-07"},
        {COperandText::FromFloat(0.1234567f), 2, false, "0.1234567"},
        {COperandText::FromFloat(-3.0000002f), 2, false, "-3.0000002"},
        {-1, 3, false, "-1"},
        {-1, 3, true, "4294967295"},
        {7, 4, false, ""},
        {7, -1, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(COperandText::Show(c.stored, c.format, c.asUnsigned), c.text);
    }
}

// A float operand shown and read back in either form is the same float, to
// the bit: an unchanged OK changes nothing.
TEST(OperandText, FloatsShownReadBackToTheBit)
{
    uint32_t bits = 0x00000001; // the smallest float above zero
    for (int i = 0; i < 4000; ++i, bits = bits * 2654435761u + 0x9E3779B9u) {
        const float f = COperandText::AsFloat(int32_t(bits));
        if (f != f || f - f != 0.0f) // NaN and infinities have no digits
            continue;
        const std::string text = COperandText::Show(int32_t(bits), COperandText::kFloat);
        for (bool prefixed : {false, true}) {
            int32_t read = 0;
            ASSERT_TRUE(prefixed ? COperandText::ReadPrefixed(text, COperandText::kFloat, read)
                                 : COperandText::ReadPlain(text, COperandText::kFloat, read))
                << text;
            EXPECT_EQ(uint32_t(read), bits) << text;
        }
    }
}

// The prefixed form puts its own "0x" before hexadecimal text, so a typed
// prefix is no number; decimal formats read C's "%i". Only a text that is
// one number the format's 32 bits hold converts: nothing is cut at the first
// other character or wrapped.
TEST(OperandText, ReadBackInBothForms)
{
    constexpr int32_t kKept = 12345;
    const struct
    {
        bool prefixed;
        int format;
        const char* text;
        int32_t expect; // kKept: nothing converted
    } cases[] = {
        {true, 1, "1A", 26},
        {true, 1, "0x1A", kKept},
        {true, 1, "zz", kKept},
        {true, 1, "ffffffff", -1},
        {true, 1, "100000000", kKept},
        {true, 0, "010", 8},
        {true, 0, "0x10", 16},
        {true, 0, " -42", -42},
        {true, 3, "17", 17},
        {true, 0, "abc", kKept},
        {true, 0, "2147483647", 2147483647},
        {true, 0, "2147483648", kKept},
        {true, 0, "4294967296", kKept},
        {true, 0, "99999999999", kKept},
        {true, 0, "-2147483648", INT32_MIN},
        {true, 0, "08", kKept},
        {true, 2, "1.5", COperandText::FromFloat(1.5f)},
        {true, 2, "-0.25e1", COperandText::FromFloat(-2.5f)},
        {true, 2, "x", kKept},
        {true, 7, "1", kKept},
        {false, 0, "010", 10},
        {false, 0, "12abc", kKept},
        {false, 0, "2147483648", kKept},
        {false, 0, "-2147483649", kKept},
        {false, 0, " 7 ", 7},
        {false, 1, "ff", 255},
        {false, 1, "0x1A", 26},
        {false, 3, "4294967295", -1},
        {false, 3, "4294967296", kKept},
        {false, 3, "-1", kKept},
        {false, 1, "-1", kKept},
        {false, 2, " +3.25", COperandText::FromFloat(3.25f)},
        {false, 2, "", kKept},
        {false, 2, "1.5x", kKept},
        {false, 2, "1e39", kKept},
        {false, 5, "1", kKept},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.prefixed ? "prefixed " : "plain ") + std::to_string(c.format) + " '" + c.text + "'");
        int32_t stored = kKept;
        const bool read = c.prefixed ? COperandText::ReadPrefixed(c.text, c.format, stored)
                                     : COperandText::ReadPlain(c.text, c.format, stored);
        EXPECT_EQ(read, c.expect != kKept);
        EXPECT_EQ(stored, c.expect);
    }
}

} // namespace


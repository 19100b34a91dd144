/*
 * Checks the arithmetic of PFW word ranges: whether new or changed ends are acceptable, which
 * values a resize keeps, where a word lies in a grid ten words wide, and how a value is read from
 * and written as text. Both ends of a range are inclusive and each word has one 16-bit value, so
 * values holds last - first + 1 entries. The checks return a verdict; Resize alters the range it
 * is given.
 */
#include "app/PfwRangeList.h"

#include <gtest/gtest.h>

namespace {

// Goes through MakeRange so that values gets a size that fits the ends.
std::vector<PfwRange> Ranges(std::initializer_list<std::pair<uint32_t, uint32_t>> ends)
{
    std::vector<PfwRange> out;
    for (auto [first, last] : ends)
        out.push_back(CPfwRangeList::MakeRange(first, last));
    return out;
}

struct SCheckCase
{
    const char* name;
    bool change; // change range 1 (the second) instead of adding
    // Signed 64-bit, so that typed ends reach the check unwrapped: as a 32-bit unsigned number -5
    // would be huge and no longer below the first user word.
    int64_t first, last;
    CPfwRangeList::ECheck expected;
};

// User words start at 256, so 255 is refused. With 1024 words the numbers run from 0 to 1023, so
// an end of 1024 is already beyond the memory.
TEST(PfwRangeList, AddAndChangeChecks)
{
    // Range 0 is 300-399, range 1 (the one a change edits) 600-700.
    const SCheckCase cases[] = {
        {"first below 256", false, 255, 300, CPfwRangeList::BelowUserWords},
        {"negative first", false, -5, 300, CPfwRangeList::BelowUserWords},
        {"reversed", false, 300 + 500, 299 + 500, CPfwRangeList::Reversed},
        {"one word", false, 800, 800, CPfwRangeList::Ok},
        {"add touching an end", false, 399, 450, CPfwRangeList::Overlaps},
        {"add ending inside", false, 280, 300, CPfwRangeList::Overlaps},
        {"add enclosing", false, 280, 450, CPfwRangeList::Ok},
        {"add beyond the panel's words", false, 900, 1024, CPfwRangeList::BeyondMemory},
        {"add a huge mistyped end", false, 900, 4000000000LL, CPfwRangeList::BeyondMemory},
        {"change touching an end", true, 399, 450, CPfwRangeList::Ok},
        {"change ending inside", true, 250 + 10, 350, CPfwRangeList::Overlaps},
        {"change into its own place", true, 650, 700, CPfwRangeList::Ok},
        {"change to the same ends", true, 600, 700, CPfwRangeList::Unchanged},
        {"change below 256", true, 100, 700, CPfwRangeList::BelowUserWords},
        {"change reversed", true, 700, 600, CPfwRangeList::Reversed},
        {"change beyond the panel's words", true, 600, 2000, CPfwRangeList::BeyondMemory},
    };
    const std::vector<PfwRange> ranges = Ranges({{300, 399}, {600, 700}});
    for (const SCheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Index 1 names the range being edited, which is not compared with itself: 650-700 lies
        // inside 600-700 and is Ok, while 260-350 ends inside range 0 and overlaps.
        const CPfwRangeList::ECheck got = c.change ? CPfwRangeList::CheckChange(ranges, 1, c.first, c.last, 1024)
                                                   : CPfwRangeList::CheckAdd(ranges, c.first, c.last, 1024);
        EXPECT_EQ(got, c.expected);
    }
}

TEST(PfwRangeList, ResizeKeepsTheValuesOfWordsInBothRanges)
{
    struct SCase
    {
        uint32_t first, last;
        uint32_t firstKept, lastKept; // kept words; firstKept > lastKept: none
    };
    // The pair 1, 0 is an empty interval, so the test below expects no kept word. For 350-500,
    // word 350 keeps 1050 and word 399 keeps 1099, while 400 and up read 0.
    const SCase cases[] = {{310, 320, 310, 320}, {350, 500, 350, 399}, {400, 500, 1, 0}, {250, 300, 300, 300}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "-" + std::to_string(c.last));
        PfwRange range = CPfwRangeList::MakeRange(300, 399);
        // Distinct values, none of them zero, show a word that moved to the wrong place as well as
        // one that was lost. Word 300 holds 1000.
        for (size_t i = 0; i < range.values.size(); ++i)
            range.values[i] = uint16_t(1000 + i);
        CPfwRangeList::Resize(range, c.first, c.last);
        ASSERT_EQ(range.values.size(), size_t(c.last - c.first + 1));
        EXPECT_EQ(range.first, c.first);
        EXPECT_EQ(range.last, c.last);
        for (uint32_t w = c.first; w <= c.last; ++w) {
            const bool kept = w >= c.firstKept && w <= c.lastKept;
            EXPECT_EQ(range.values[w - c.first], kept ? 1000 + (w - 300) : 0) << "word " << w;
        }
    }
}

TEST(PfwRangeList, GridLayoutAndTexts)
{
    const PfwRange range = CPfwRangeList::MakeRange(305, 312);
    // Rows start at multiples of ten, so 305-312 needs the rows 300 and 310, plus row 0 for the
    // headings.
    EXPECT_EQ(CPfwRangeList::GridRowCount(range), 3);
    EXPECT_EQ(CPfwRangeList::RowLabel(range, 1), "PFW[000000300]");
    EXPECT_EQ(CPfwRangeList::RowLabel(range, 2), "PFW[000000310]");
    EXPECT_EQ(CPfwRangeList::ColumnLabel(1), "+0");
    EXPECT_EQ(CPfwRangeList::ColumnLabel(10), "+9");
    EXPECT_EQ(CPfwRangeList::RowOf(range, 305), 1);
    // Column 0 holds the row labels, so a word's column is its last digit plus one: 305 is in
    // column 6 and 312 in column 3.
    EXPECT_EQ(CPfwRangeList::ColumnOf(305), 6);
    EXPECT_EQ(CPfwRangeList::RowOf(range, 312), 2);
    EXPECT_EQ(CPfwRangeList::ColumnOf(312), 3);
    EXPECT_EQ(CPfwRangeList::LineText(range), "PFW[305] - PFW[312]");
}

TEST(PfwRangeList, ValueTextsInBothBases)
{
    struct SCase
    {
        const char* text;
        int base;
        bool ok;
        uint16_t value;
    };
    // Base 0 is decimal and 1 is hexadecimal. Numbers that are too large keep their low 16 bits:
    // 65536 becomes 0 and hexadecimal 12345 becomes 0x2345. A minus sign is accepted in decimal,
    // where -1 becomes 65535, but not in hexadecimal.
    const SCase cases[] = {
        {"65535", 0, true, 65535}, {"10", 0, true, 10},   {" 7 ", 0, true, 7},    {"65536", 0, true, 0},
        {"-1", 0, true, 65535},    {"FFFF", 1, true, 65535}, {"000A", 1, true, 10}, {"0x1f", 1, true, 31},
        {"12345", 1, true, 0x2345}, {"", 0, false, 0},    {"abc", 0, false, 0},   {"12g", 1, false, 0},
        {"-1", 1, false, 0},       {"+", 0, false, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.base ? " hex" : " dec"));
        uint16_t value = 0;
        EXPECT_EQ(CPfwRangeList::ParseValue(c.text, c.base, value), c.ok);
        // After a refused text the value is left unchecked, so the test sets no rule for what it
        // holds then.
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
    // Hexadecimal is padded to four capital digits, decimal is not padded.
    EXPECT_EQ(CPfwRangeList::FormatValue(65535, 1), "FFFF");
    EXPECT_EQ(CPfwRangeList::FormatValue(10, 1), "000A");
    EXPECT_EQ(CPfwRangeList::FormatValue(10, 0), "10");
}

} // namespace

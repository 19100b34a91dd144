/*
 * Checks, builds and resizes ranges of PFW words and converts their values to and from grid text.
 * A caller runs CheckAdd or CheckChange first, on 64-bit ends, and then MakeRange or Resize, which
 * rely on first not exceeding last. Both ends of a range belong to it, and values holds one 16-bit
 * word per address, starting at first.
 */
#include "app/PfwRangeList.h"

#include <algorithm>
#include <cstdio>

namespace {

CPfwRangeList::ECheck CheckEnds(int64_t first, int64_t last)
{
    if (first < CPfwRangeList::kFirstUserWord)
        return CPfwRangeList::BelowUserWords;
    if (first > last)
        return CPfwRangeList::Reversed;
    return CPfwRangeList::Ok;
}

} // namespace

CPfwRangeList::ECheck CPfwRangeList::CheckAdd(const std::vector<PfwRange>& ranges, int64_t first, int64_t last,
                                              uint32_t pfwNumber)
{
    if (const ECheck ends = CheckEnds(first, last); ends != Ok)
        return ends;
    // pfwNumber is a count, so the highest address allowed is one less: with 1000 words, 999
    // passes and 1000 does not.
    if (last >= int64_t(pfwNumber))
        return BeyondMemory;
    for (const PfwRange& r : ranges) {
        const int64_t a = r.first, b = r.last;
        if ((a <= first && first <= b) || (a <= last && last <= b))
            return Overlaps;
    }
    return Ok;
}

CPfwRangeList::ECheck CPfwRangeList::CheckChange(const std::vector<PfwRange>& ranges, size_t index, int64_t first,
                                                 int64_t last, uint32_t pfwNumber)
{
    if (const ECheck ends = CheckEnds(first, last); ends != Ok)
        return ends;
    // Comes before the memory check, so confirming a range with its old ends reports Unchanged
    // even if it lies beyond the memory.
    if (index < ranges.size() && ranges[index].first == first && ranges[index].last == last)
        return Unchanged;
    if (last >= int64_t(pfwNumber))
        return BeyondMemory;
    for (size_t i = 0; i < ranges.size(); ++i) {
        // The range being edited must not collide with its own old position.
        if (i == index)
            continue;
        const int64_t a = ranges[i].first, b = ranges[i].last;
        if ((a < first && first < b) || (a < last && last < b))
            return Overlaps;
    }
    return Ok;
}

PfwRange CPfwRangeList::MakeRange(uint32_t first, uint32_t last)
{
    PfwRange range;
    range.first = first;
    range.last = last;
    // Both ends count, so 100 to 109 gives ten zeroed words.
    range.values.assign(size_t(last) - first + 1, 0);
    return range;
}

void CPfwRangeList::Resize(PfwRange& range, uint32_t first, uint32_t last)
{
    std::vector<uint16_t> values(size_t(last) - first + 1, 0);
    const uint32_t from = std::max(first, range.first);
    const uint32_t to = std::min(last, range.last);
    // Copies the words common to both ranges: moving 100-109 to 105-114 puts old words 5 to 9 at
    // the front and leaves five zeros behind them. Without a common part the loop does not run.
    // The 64-bit counter lets it end even when the last address is the largest 32-bit value.
    for (uint64_t w = from; w <= to && w - range.first < range.values.size(); ++w)
        values[size_t(w - first)] = range.values[size_t(w - range.first)];
    range.values = std::move(values);
    // The ends change only after the copy, which still needs the old first address for its
    // offsets.
    range.first = first;
    range.last = last;
}

std::string CPfwRangeList::LineText(const PfwRange& range)
{
    char text[64];
    std::snprintf(text, sizeof text, "PFW[%d] - PFW[%d]", int(range.first), int(range.last));
    return text;
}

std::string CPfwRangeList::RowLabel(const PfwRange& range, int row)
{
    char text[64];
    // Rows count from 1 and cover ten words each. The tens are printed and a literal 0 follows: a
    // range starting at 1234 labels row 1 "PFW[000001230]".
    std::snprintf(text, sizeof text, "PFW[%08d0]", int(row - 1 + range.first / 10));
    return text;
}

std::string CPfwRangeList::ColumnLabel(int column)
{
    // Columns also count from 1, so column 1 is offset "+0" within its row.
    return "+" + std::to_string(column - 1);
}

std::string CPfwRangeList::FormatValue(uint16_t value, int base)
{
    char text[16];
    // Base 1 selects hexadecimal and anything else decimal: 255 becomes "00FF" or "255".
    if (base == 1)
        std::snprintf(text, sizeof text, "%04X", unsigned(value));
    else
        std::snprintf(text, sizeof text, "%d", int(value));
    return text;
}

bool CPfwRangeList::ParseValue(const std::string& text, int base, uint16_t& value)
{
    size_t i = text.find_first_not_of(" \t");
    const size_t end = text.find_last_not_of(" \t");
    // Text that is empty or all blanks has no first character to start from. On this and the other
    // failures value keeps what it held.
    if (i == std::string::npos)
        return false;
    bool negative = false;
    if (base == 1) {
        // The prefix is skipped only if something follows it; "0x" alone then fails at the x.
        // Signs are accepted in decimal only.
        if (end - i >= 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
            i += 2;
    } else if (text[i] == '-' || text[i] == '+') {
        negative = text[i] == '-';
        ++i;
    }
    if (i > end)
        return false;
    uint32_t v = 0; // only the low 16 bits are kept, so wrapping is harmless
    for (; i <= end; ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 1 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 1 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return false;
        v = v * (base == 1 ? 16u : 10u) + unsigned(digit);
    }
    // A negative number becomes its 16-bit two's complement, so "-1" gives 65535. Larger input
    // keeps its low 16 bits: "70000" gives 4464.
    value = uint16_t(negative ? 0u - v : v);
    return true;
}

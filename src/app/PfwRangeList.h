#pragma once

#include "model/ProjectSettings.h"

#include <cstdint>
#include <string>
#include <vector>

// The rules by which the PFW data dialogs add, change and lay out the
// project's ranges of initial PFW register values (g_PfwRanges). The
// dialogs change the list at once; these functions hold the checks and the
// arithmetic so that they can be tested without a window.
class CPfwRangeList
{
public:
    // Words below this hold the panel's own system values; a project never
    // gives them initial values.
    static constexpr int64_t kFirstUserWord = 256;

    // The outcome of a check, with the language string that tells the user.
    enum ECheck
    {
        Ok = 0,
        Unchanged = 1,          // a change to the ends the range has
        BelowUserWords = 58010, // first below 256
        Reversed = 58008,       // first above last
        Overlaps = 58007,       // an end lies in another range
        BeyondMemory = -1,      // last beyond the panel's PFW words (no string of its own)
    };

    // Add: first and last must not lie inside any range (ends included).
    // `pfwNumber` is the panel's count of PFW words; a range must end below
    // it, which also keeps a mistyped end from asking for gigabytes of values.
    static ECheck CheckAdd(const std::vector<PfwRange>& ranges, int64_t first, int64_t last, uint32_t pfwNumber);
    // Change of range `index`: the same first checks; then an unchanged
    // range is Unchanged (nothing to do); the others are tested with strict comparisons, so an end may touch
    // another range's end.
    static ECheck CheckChange(const std::vector<PfwRange>& ranges, size_t index, int64_t first, int64_t last,
                              uint32_t pfwNumber);
    // A new range of zero values.
    static PfwRange MakeRange(uint32_t first, uint32_t last);
    // Gives the range new ends; words in both the old and the new range keep
    // their values, new words start at 0.
    static void Resize(PfwRange& range, uint32_t first, uint32_t last);
    // "PFW[%d] - PFW[%d]".
    static std::string LineText(const PfwRange& range);

    // ---- the values grid: ten words a row, row 0 and column 0 fixed ------------
    static int GridRowCount(const PfwRange& range) { return int(range.last / 10 - range.first / 10 + 2); }
    static constexpr int kGridColumnCount = 11;
    static int RowOf(const PfwRange& range, uint32_t word) { return int(word / 10 - range.first / 10 + 1); }
    static int ColumnOf(uint32_t word) { return int(word % 10 + 1); }
    // "PFW[%08d0]" of data row `row` (from 1): the decade in eight digits and
    // a literal 0.
    static std::string RowLabel(const PfwRange& range, int row);
    // "+%d" of column `column` (1 to 10).
    static std::string ColumnLabel(int column);

    // A cell's text in the base shown (0 decimal, 1 hexadecimal).
    static std::string FormatValue(uint16_t value, int base);
    // Reads a cell's text in the base shown; the value's low 16 bits are
    // kept, as the panel word holds no more. False for a text that is no
    // number (an empty cell, letters, a sign in hexadecimal).
    static bool ParseValue(const std::string& text, int base, uint16_t& value);
};

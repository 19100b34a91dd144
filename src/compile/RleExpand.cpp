/*
 * Unpacks the stream block by block. Each header selects literal copying or repetition, and both
 * branches test the input left and the room under the limit before they append; empty input gives
 * an empty vector, not a missing result.
 */
#include "compile/RleExpand.h"

std::optional<std::vector<uint8_t>> RleExpand(std::span<const uint8_t> packed, int unitWidth, size_t limit)
{
    const size_t unit = unitWidth == 16 ? 2 : 1;
    std::vector<uint8_t> out;
    size_t at = 0;
    while (at < packed.size()) {
        const uint8_t header = packed[at++];
        if (header < 0x80) {
            // h + 1 literal units.
            const size_t bytes = (size_t(header) + 1) * unit;
            // Neither subtraction can wrap: `at` never passes the end and `out` never passes
            // `limit`. Header 0x02 in 2-byte units needs 6 bytes.
            if (packed.size() - at < bytes || limit - out.size() < bytes)
                return std::nullopt;
            out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
                       packed.begin() + static_cast<std::ptrdiff_t>(at + bytes));
            at += bytes;
        } else {
            // One unit, h - 126 times.
            const size_t times = size_t(header) - 126;
            if (packed.size() - at < unit || limit - out.size() < times * unit)
                return std::nullopt;
            for (size_t i = 0; i < times; ++i)
                out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
                           packed.begin() + static_cast<std::ptrdiff_t>(at + unit));
            at += unit;
        }
    }
    return out;
}

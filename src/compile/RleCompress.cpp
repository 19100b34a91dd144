#include "compile/RleCompress.h"

#include <bit>
#include <cstring>
#include <memory>

namespace {

// Units are loaded into registers (a byte, or two bytes in memory order);
// equal units are equal values. Scans look at eight bytes at a time: the
// XOR of two 64-bit words has a zero lane exactly where two units are equal,
// and the classic zero-lane test flags the lowest such lane exactly (flags
// above it may be false, so only the lowest one is used).
static_assert(std::endian::native == std::endian::little, "lanes are counted from the lowest byte");
template <size_t U> struct Lanes;

template <> struct Lanes<1>
{
    using Unit = uint8_t;
    static constexpr uint64_t kLow = 0x0101010101010101ull;
    static constexpr uint64_t kHigh = 0x8080808080808080ull;
};

template <> struct Lanes<2>
{
    using Unit = uint16_t;
    static constexpr uint64_t kLow = 0x0001000100010001ull;
    static constexpr uint64_t kHigh = 0x8000800080008000ull;
};

inline uint64_t Load64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Flags (the high bit of each lane) of the zero lanes of `v`; the lowest
// flag is exact.
template <size_t U> inline uint64_t ZeroLanes(uint64_t v)
{
    return (v - Lanes<U>::kLow) & ~v & Lanes<U>::kHigh;
}

// Flags of the non-zero lanes of `v`, every one exact.
template <size_t U> inline uint64_t NonZeroLanes(uint64_t v)
{
    // A lane is non-zero when its low bits carry into its high bit or its
    // high bit is set.
    const uint64_t low = ~Lanes<U>::kHigh;
    return (((v & low) + low) | v) & Lanes<U>::kHigh;
}

// The stream (see RleCompress.h), block by block, with `i` the first unit
// not yet packed:
//   - one unit left: a literal of one;
//   - units i and i + 1 equal: a run of every following equal unit, at most
//     129;
//   - else a literal up to the first pair of equal neighbours, which starts
//     the next run, or up to 128 units (or the end).
template <size_t U> class RlePacker
{
    using Unit = typename Lanes<U>::Unit;

public:
    RlePacker(std::span<const uint8_t> data, uint8_t* out) : m_in(data.data()), m_n(data.size() / U), m_out(out) {}

    size_t Run()
    {
        size_t i = 0;
        while (i < m_n) {
            if (m_n - i == 1) {
                PutLiteral(i, 1);
                break;
            }
            if (At(i) == At(i + 1)) {
                const size_t end = RunEnd(i, std::min(m_n, i + 129));
                PutRun(i, end - i);
                i = end;
            } else {
                const size_t limit = std::min(m_n, i + 128);
                const size_t pair = FirstEqualPair(i + 2, limit);
                if (pair < limit) {
                    PutLiteral(i, pair - 1 - i);
                    i = pair - 1;
                } else {
                    PutLiteral(i, limit - i);
                    i = limit;
                }
            }
        }
        return m_written;
    }

private:
    Unit At(size_t i) const
    {
        Unit v;
        std::memcpy(&v, m_in + i * U, U);
        return v;
    }

    // The first unit from i + 2 that differs from unit i, or `limit`.
    size_t RunEnd(size_t i, size_t limit) const
    {
        constexpr size_t kPerWord = 8 / U;
        const Unit v = At(i);
        size_t j = i + 2;
        if (limit - j >= kPerWord) {
            const uint64_t pattern = uint64_t(v) * Lanes<U>::kLow;
            while (j + kPerWord <= limit) {
                const uint64_t diff = NonZeroLanes<U>(Load64(m_in + j * U) ^ pattern);
                if (diff)
                    return j + size_t(std::countr_zero(diff)) / (8 * U);
                j += kPerWord;
            }
        }
        while (j < limit && At(j) == v)
            ++j;
        return j;
    }

    // The first k from `from` up to `limit` whose unit equals unit k - 1, or
    // `limit`.
    size_t FirstEqualPair(size_t from, size_t limit) const
    {
        constexpr size_t kPerWord = 8 / U;
        size_t k = from;
        while (k + kPerWord <= limit) {
            const uint64_t same = ZeroLanes<U>(Load64(m_in + k * U) ^ Load64(m_in + (k - 1) * U));
            if (same)
                return k + size_t(std::countr_zero(same)) / (8 * U);
            k += kPerWord;
        }
        while (k < limit && At(k) != At(k - 1))
            ++k;
        return k;
    }

    void PutRun(size_t unit, size_t count)
    {
        m_out[m_written] = uint8_t(count + 126);
        std::memcpy(m_out + m_written + 1, m_in + unit * U, U);
        m_written += 1 + U;
    }
    void PutLiteral(size_t first, size_t count)
    {
        m_out[m_written] = uint8_t(count - 1);
        std::memcpy(m_out + m_written + 1, m_in + first * U, count * U);
        m_written += 1 + count * U;
    }

    const uint8_t* m_in;
    size_t m_n;
    uint8_t* m_out;
    size_t m_written = 0;
};

} // namespace

size_t RleCompressBound(size_t size, int unitWidth)
{
    // Every block adds its header byte; a run saves at least as much as it
    // costs, so the surplus is at most one byte per literal block. A literal
    // block is followed by a run unless it holds 128 units or ends the data.
    // 8-bit: with L literals and R runs, L <= R + 1 + n / 128 and n >= L + 2R,
    // so L <= n / 3 + n / 192 + 1. 16-bit: each run of r >= 2 units saves
    // 2r - 3 >= 1 byte, so the surplus is at most 1 + units / 128.
    if (unitWidth == 16)
        return size + size / 256 + 4;
    return size + size / 3 + size / 128 + 4;
}

size_t RleCompress8(std::span<const uint8_t> data, uint8_t* out)
{
    return RlePacker<1>(data, out).Run();
}

size_t RleCompress16(std::span<const uint8_t> data, uint8_t* out)
{
    return RlePacker<2>(data, out).Run();
}

std::vector<uint8_t> RleCompress(std::span<const uint8_t> data, int unitWidth)
{
    // Packed into a buffer of the worst case, left uninitialised (only the
    // pages written are ever touched), then copied out at its exact size.
    const size_t bound = RleCompressBound(data.size(), unitWidth);
    const std::unique_ptr<uint8_t[]> buffer(new uint8_t[bound]);
    const size_t n = unitWidth == 16 ? RleCompress16(data, buffer.get()) : RleCompress8(data, buffer.get());
    return std::vector<uint8_t>(buffer.get(), buffer.get() + n);
}

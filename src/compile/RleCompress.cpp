#include "compile/RleCompress.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The packer looks at the input as a string of flags, one per unit: set when
// the unit equals the one before it. A stretch of set flags from a to b - 1
// is a run of the units a - 1 .. b - 1; the units between two such stretches
// are a literal. The block sequence follows from where the flags change:
//   - a literal ends before the first unit of the next pair; a literal of
//     more than 128 units is cut into blocks of 128, and when 127 units are
//     left before a pair, the last literal block takes 128 units, the first
//     of the pair with them (a pair is only looked for below the 128th unit);
//   - a run is cut into blocks of 129; a last unit left alone, or the second
//     unit of a pair whose first one went into a literal, starts the next
//     literal.
// The flags are made for a window of units at a time, sixteen units per
// instruction where SSE2 is there, and the positions where they change are
// listed; the blocks are then written from that list, pair by pair, with
// copies of a fixed size wherever the input and the output have room past
// the block.
static_assert(std::endian::native == std::endian::little, "flag words are built from the lowest byte up");

constexpr size_t kWindow = 4096;             // units per window of flags
constexpr size_t kWords = kWindow / 64 + 2;  // flag words, with the end flag and a spare
constexpr size_t kMaxRun = 129, kMaxLiteral = 128;
// Past the end of a pair, the fast path needs this many units of input left:
// its fixed copies read and write up to 32 bytes past a block.
constexpr size_t kSlack = 32;

// The number of set bits: the processor's instruction with `Bits` (only in
// code compiled for it), else without the library call that std::popcount
// makes where the instruction may be missing.
template <bool Bits> inline size_t BitCount(uint64_t v)
{
    if constexpr (Bits)
        return size_t(__builtin_popcountll(v));
    v -= (v >> 1) & 0x5555555555555555ull;
    v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return size_t((v * 0x0101010101010101ull) >> 56);
}

// The set bits of each byte value, lowest first, and how many there are.
struct SBytePlaces
{
    uint8_t at[256][8] = {};
    uint8_t count[256] = {};
    constexpr SBytePlaces()
    {
        for (int v = 0; v < 256; ++v)
            for (int bit = 0; bit < 8; ++bit)
                if (v >> bit & 1)
                    at[v][count[v]++] = uint8_t(bit);
    }
};
constexpr SBytePlaces kBytePlaces;

template <size_t U, bool Bits> class RlePacker
{
public:
    RlePacker(std::span<const uint8_t> data, uint8_t* out) : m_in(data.data()), m_n(data.size() / U), m_out(out) {}

    size_t Run()
    {
        size_t base = 0;
        while (base < m_n)
            base = Window(base);
        return size_t(m_dst - m_out);
    }

private:
    // Packs from unit `base` as far as the window's flags reach; returns the
    // first unit not yet packed.
    size_t Window(size_t base)
    {
        const size_t units = std::min(kWindow, m_n - base);
        const bool last = base + units == m_n;
        MakeFlags(base, units);
        // Flag changes: bit t of word t / 64 is set when flag t differs from
        // flag t - 1. Flag 0 counts as clear: the unit at `base` starts a block.
        // In the last window the flags past the end are clear, so every
        // stretch of set flags has its end listed.
        const size_t changeWords = last ? units / 64 + 1 : units / 64;
        uint16_t changes[kWindow + 72];
        size_t count = 0;
        uint64_t carry = 0;
        for (size_t w = 0; w < changeWords; ++w) {
            const uint64_t f = m_flags[w];
            uint64_t t = f ^ ((f << 1) | carry);
            carry = f >> 63;
            if (!t)
                continue;
            const size_t c = BitCount<Bits>(t);
            uint16_t* p = changes + count;
            const uint16_t at = uint16_t(w * 64);
#if defined(__SSE2__)
            if (c > 8) {
                // A busy word (a photograph's has 10 to 24 changes) byte by
                // byte from a table, with no branch on how many there are:
                // each byte writes eight places and moves on by its own.
                for (int byte = 0; byte < 8; ++byte) {
                    const unsigned v = unsigned(t >> (8 * byte)) & 0xFF;
                    const __m128i places = _mm_unpacklo_epi8(
                        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kBytePlaces.at[v])), _mm_setzero_si128());
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                                     _mm_add_epi16(places, _mm_set1_epi16(short(at + 8 * byte))));
                    p += kBytePlaces.count[v];
                }
                count += c;
                continue;
            }
#endif
            for (int k = 0; k < 8; ++k) {
                p[k] = uint16_t(at + std::countr_zero(t));
                t &= t - 1;
            }
            if (c > 8) {
                for (int k = 8; k < 16; ++k) {
                    p[k] = uint16_t(at + std::countr_zero(t));
                    t &= t - 1;
                }
                for (size_t k = 16; t; ++k) {
                    p[k] = uint16_t(at + std::countr_zero(t));
                    t &= t - 1;
                }
            }
            count += c;
        }

        const uint8_t* in = m_in + base * U;
        const size_t left = m_n - base;
        size_t cur = 0;
        size_t k = 0;
        uint8_t* d = m_dst;
        for (; k + 1 < count; k += 2) {
            const size_t a = changes[k], b = changes[k + 1];
            const size_t literal = a - 1 - cur, run = b - a + 1;
            if (literal < kMaxLiteral - 1 && run <= kMaxRun && b + kSlack <= left) [[likely]] {
                // A literal (none when the pair follows at once) and a run:
                // the literal's header and first 32 bytes are written even
                // when it is empty, and the run then writes over them.
                const uint8_t* s = in + cur * U;
                d[0] = uint8_t(literal - 1);
                Copy16(d + 1, s);
                Copy16(d + 17, s + 16);
                if (literal * U > 32) [[unlikely]]
                    for (size_t i = 32; i < literal * U; i += 16)
                        Copy16(d + 1 + i, s + i);
                d += literal * U + size_t(literal != 0);
                d[0] = uint8_t(run + 126);
                std::memcpy(d + 1, in + (a - 1) * U, U);
                d += 1 + U;
                cur = b;
            } else {
                m_dst = d;
                cur = RunTo(LiteralBefore(base + cur, base + a), base + b) - base;
                d = m_dst;
            }
        }
        m_dst = d;
        if (last) {
            for (size_t first = base + cur; first < m_n; first += kMaxLiteral)
                Literal(first, std::min(kMaxLiteral, m_n - first));
            return m_n;
        }
        // Past the listed pairs: a stretch of set flags that goes on past the
        // window, or none. Pack what the window's flags settle.
        size_t first = base + cur;
        const size_t end = base + units;

        if (k < count) {
            first = LiteralBefore(first, base + changes[k]);
            for (; first + kMaxRun <= end; first += kMaxRun)
                PutRun(first, kMaxRun);
        } else {
            for (; first + kMaxLiteral <= end; first += kMaxLiteral)
                Literal(first, kMaxLiteral);
        }
        return first;
    }

    // Flag t of the window at `base` (t < units): unit base + t equals unit
    // base + t - 1, flag 0 clear; every flag word past `units` clear.
    void MakeFlags(size_t base, size_t units)
    {
        std::memset(m_flags, 0, sizeof m_flags);
        size_t t = 0;
#if defined(__SSE2__)
        if (base == 0) {
            // Unit 0 has no unit before it: its vector is done one by one.
            SetFlags(base, 1, std::min<size_t>(16, units));
            t = 16;
        }
        const uint8_t* p = m_in + base * U;
        for (; t + 16 <= units; t += 16) {
            uint16_t mask;
            if constexpr (U == 1) {
                mask = uint16_t(_mm_movemask_epi8(_mm_cmpeq_epi8(Load128(p + t), Load128(p + t - 1))));
            } else {
                const __m128i lo = _mm_cmpeq_epi16(Load128(p + 2 * t), Load128(p + 2 * t - 2));
                const __m128i hi = _mm_cmpeq_epi16(Load128(p + 2 * t + 16), Load128(p + 2 * t + 14));
                mask = uint16_t(_mm_movemask_epi8(_mm_packs_epi16(lo, hi)));
            }
            std::memcpy(reinterpret_cast<uint8_t*>(m_flags) + t / 8, &mask, 2);
        }
#endif
        SetFlags(base, std::max<size_t>(t, base == 0 ? 1 : 0), units);
        m_flags[0] &= ~uint64_t(1);
    }

    // Flags from..to - 1 of the window at `base`, unit by unit.
    void SetFlags(size_t base, size_t from, size_t to)
    {
        for (size_t t = from; t < to; ++t)
            if (std::memcmp(m_in + (base + t) * U, m_in + (base + t - 1) * U, U) == 0)
                m_flags[t / 64] |= uint64_t(1) << (t % 64);
    }

#if defined(__SSE2__)
    static __m128i Load128(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Copy16(uint8_t* d, const uint8_t* s) { _mm_storeu_si128(reinterpret_cast<__m128i*>(d), Load128(s)); }
#else
    static void Copy16(uint8_t* d, const uint8_t* s) { std::memcpy(d, s, 16); }
#endif

    // Writes the literal blocks of the units from `first` up to the pair whose
    // second unit is `pair`; returns the unit its run starts at: pair - 1, or
    // `pair` when the last literal block took pair - 1.
    size_t LiteralBefore(size_t first, size_t pair)
    {
        size_t count = pair - 1 - first;
        while (count >= kMaxLiteral - 1) {
            Literal(first, kMaxLiteral);
            first += kMaxLiteral;
            if (count == kMaxLiteral - 1)
                return first;
            count -= kMaxLiteral;
        }
        if (count)
            Literal(first, count);
        return pair - 1;
    }

    // Writes the run blocks of the equal units from `first` up to `end`;
    // returns the first unit not packed: `end`, or end - 1 when one unit is
    // left over.
    size_t RunTo(size_t first, size_t end)
    {
        while (end - first >= kMaxRun) {
            PutRun(first, kMaxRun);
            first += kMaxRun;
        }
        if (end - first >= 2) {
            PutRun(first, end - first);
            return end;
        }
        return first;
    }

    void PutRun(size_t first, size_t count)
    {
        m_dst[0] = uint8_t(count + 126);
        std::memcpy(m_dst + 1, m_in + first * U, U);
        m_dst += 1 + U;
    }
    void Literal(size_t first, size_t count)
    {
        m_dst[0] = uint8_t(count - 1);
        std::memcpy(m_dst + 1, m_in + first * U, count * U);
        m_dst += 1 + count * U;
    }

    const uint8_t* m_in;
    size_t m_n;
    uint8_t* m_out;
    uint8_t* m_dst = m_out;
    uint64_t m_flags[kWords];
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

namespace {

#if defined(__x86_64__) && defined(__GNUC__)
// The packer compiled for processors with POPCNT, BMI1 and BMI2: everything it
// calls is inlined into this function, so all of it is.
template <size_t U>
__attribute__((target("popcnt,bmi,bmi2"), flatten)) size_t PackWithBits(std::span<const uint8_t> data, uint8_t* out)
{
    return RlePacker<U, true>(data, out).Run();
}

bool HasBitInstructions()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
    }();
    return has;
}
#endif

template <size_t U> size_t Pack(std::span<const uint8_t> data, uint8_t* out, ERlePath path)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (path == ERlePath::Auto && HasBitInstructions())
        return PackWithBits<U>(data, out);
#else
    (void)path;
#endif
    return RlePacker<U, false>(data, out).Run();
}

} // namespace

size_t RleCompress8(std::span<const uint8_t> data, uint8_t* out, ERlePath path) { return Pack<1>(data, out, path); }

size_t RleCompress16(std::span<const uint8_t> data, uint8_t* out, ERlePath path) { return Pack<2>(data, out, path); }

std::vector<uint8_t> RleCompress(std::span<const uint8_t> data, int unitWidth)
{
    // Packed into a buffer of the worst case, left uninitialised (only the
    // pages written are ever touched), then copied out at its exact size.
    const size_t bound = RleCompressBound(data.size(), unitWidth);
    const std::unique_ptr<uint8_t[]> buffer(new uint8_t[bound]);
    const size_t n = unitWidth == 16 ? RleCompress16(data, buffer.get()) : RleCompress8(data, buffer.get());
    return std::vector<uint8_t>(buffer.get(), buffer.get() + n);
}

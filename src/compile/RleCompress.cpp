#include "compile/RleCompress.h"

#include <cstring>

namespace {

// One pass over the input, reading each unit once; units are compared as
// bytes so the 2-byte form keeps its memory order. The literal block is kept
// as the position of its first unit in the input (the units of a literal are
// consecutive there), so no buffer besides the output is needed.
template <size_t U>
class RlePacker
{
public:
    RlePacker(std::span<const uint8_t> data, uint8_t* out)
        : m_in(data.data()), m_units(data.size() / U), m_out(out)
    {
    }

    size_t Run()
    {
        // n counts the units held: 0, 1, or the pair a, b (consecutive in the
        // input) that decides whether a run or a literal block follows.
        size_t a = 0, b = 0, n = 0;
        if (!RleAtEnd()) {
            a = RleReadUnit();
            n = 1;
        }
        if (n == 1 && !RleAtEnd()) {
            b = RleReadUnit();
            n = 2;
        }
        while (n == 2) {
            if (Same(a, b)) {
                size_t newest = b;
                while (!RleAtEnd() && Same(newest, a) && n < 129) {
                    newest = RleReadUnit();
                    ++n;
                }
                if (Same(newest, a)) {
                    // The run ended at the end of the input or at 129 units.
                    PutRun(a, n);
                    n = 0;
                    if (!RleAtEnd()) {
                        a = RleReadUnit();
                        n = 1;
                    }
                } else {
                    PutRun(a, n - 1);
                    a = newest;
                    n = 1;
                }
                if (n == 1 && !RleAtEnd()) {
                    b = RleReadUnit();
                    n = 2;
                }
            } else {
                size_t last = b;
                while (!RleAtEnd() && !Same(last - U, last) && n < 128) {
                    last = RleReadUnit();
                    ++n;
                }
                if (Same(last - U, last)) {
                    // The equal pair at the end starts a run of its own.
                    PutLiteral(a, n - 2);
                    a = last - U;
                    b = last;
                    n = 2;
                } else {
                    PutLiteral(a, n);
                    n = 0;
                    if (!RleAtEnd()) {
                        a = RleReadUnit();
                        n = 1;
                        if (!RleAtEnd()) {
                            b = RleReadUnit();
                            n = 2;
                        }
                    }
                }
            }
        }
        if (n == 1)
            PutLiteral(a, 1);
        return m_written;
    }

private:
    bool RleAtEnd() const { return m_next >= m_units; }
    // Returns the byte offset of the unit read.
    size_t RleReadUnit() { return U * m_next++; }
    bool Same(size_t x, size_t y) const { return std::memcmp(m_in + x, m_in + y, U) == 0; }

    void RlePutByte(uint8_t v) { m_out[m_written++] = v; }
    void RlePutBytes(size_t from, size_t count)
    {
        std::memcpy(m_out + m_written, m_in + from, count);
        m_written += count;
    }
    void PutRun(size_t unit, size_t count)
    {
        RlePutByte(uint8_t(count + 126));
        RlePutBytes(unit, U);
    }
    void PutLiteral(size_t first, size_t count)
    {
        RlePutByte(uint8_t(count - 1));
        RlePutBytes(first, count * U);
    }

    const uint8_t* m_in;
    size_t m_units;
    size_t m_next = 0;
    uint8_t* m_out;
    size_t m_written = 0;
};

} // namespace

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
    std::vector<uint8_t> out(2 * data.size());
    const size_t n = unitWidth == 16 ? RleCompress16(data, out.data()) : RleCompress8(data, out.data());
    out.resize(n);
    return out;
}

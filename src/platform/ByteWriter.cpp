#include "platform/ByteWriter.h"

#include "platform/HeapReserve.h"

#include <algorithm>
#include <cstring>

CByteWriter CByteWriter::Counter()
{
    CByteWriter w;
    w.m_counting = true;
    return w;
}

void CByteWriter::Put(const uint8_t* p, size_t n)
{
    if (!m_counting && m_pos == m_buf.size()) {
        // Appending, the common case: the bytes go on in one span.
        if (n)
            m_buf.insert(m_buf.end(), p, p + n);
        m_pos += n;
        return;
    }
    if (m_counting) {
        m_pos += n;
        if (m_pos > m_size)
            m_size = m_pos;
        return;
    }
    if (m_pos + n > m_buf.size())
        m_buf.resize(m_pos + n);
    if (n)
        std::memcpy(m_buf.data() + m_pos, p, n);
    m_pos += n;
}

// Nearly every value of a record is appended: the buffer grows by its width
// and the value is stored there, instead of an insertion of a span.
static void AppendFixed(std::vector<uint8_t>& buf, size_t& pos, const uint8_t* bytes, size_t width)
{
    buf.resize(pos + width);
    std::memcpy(buf.data() + pos, bytes, width);
    pos += width;
}

void CByteWriter::U8(uint8_t v)
{
    if (m_counting || m_pos != m_buf.size())
        return Put(&v, 1);
    AppendFixed(m_buf, m_pos, &v, 1);
}

void CByteWriter::U16(uint16_t v)
{
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    if (m_counting || m_pos != m_buf.size())
        return Put(b, 2);
    AppendFixed(m_buf, m_pos, b, 2);
}

void CByteWriter::U32(uint32_t v)
{
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    if (m_counting || m_pos != m_buf.size())
        return Put(b, 4);
    AppendFixed(m_buf, m_pos, b, 4);
}

void CByteWriter::U64(uint64_t v)
{
    U32(uint32_t(v));
    U32(uint32_t(v >> 32));
}

void CByteWriter::Float(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
}

void CByteWriter::Double(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    U64(bits);
}

void CByteWriter::Bytes(const void* data, size_t n) { Put(static_cast<const uint8_t*>(data), n); }

void CByteWriter::Fill(size_t n, uint8_t value)
{
    if (m_counting) {
        Put(nullptr, n);
        return;
    }
    // Bytes past the end are made with the value at once; only those that
    // were there already are written over.
    const size_t inside = m_pos < m_buf.size() ? std::min(n, m_buf.size() - m_pos) : 0;
    if (inside)
        std::memset(m_buf.data() + m_pos, value, inside);
    if (m_pos + n > m_buf.size())
        m_buf.resize(m_pos + n, value);
    m_pos += n;
}

void CByteWriter::Seek(size_t pos)
{
    if (m_counting) {
        m_pos = pos;
        if (m_pos > m_size)
            m_size = m_pos;
        return;
    }
    if (pos > m_buf.size())
        m_buf.resize(pos);
    m_pos = pos;
}

void CByteWriter::PatchU32(size_t pos, uint32_t v)
{
    if (m_counting || pos + 4 > m_buf.size())
        return;
    for (int i = 0; i < 4; ++i)
        m_buf[pos + i] = uint8_t(v >> (8 * i));
}

void CByteWriter::PatchU16(size_t pos, uint16_t v)
{
    if (m_counting || pos + 2 > m_buf.size())
        return;
    m_buf[pos] = uint8_t(v);
    m_buf[pos + 1] = uint8_t(v >> 8);
}

void CByteWriter::Reserve(size_t bytes)
{
    if (m_counting)
        return;
    m_buf.reserve(bytes);
    CHeapReserve::MakeReady(m_buf.data(), bytes);
}

std::vector<uint8_t> CByteWriter::Take()
{
    m_pos = 0;
    return std::move(m_buf);
}

/*
 * Grows, overwrites and hands over a byte buffer with a cursor. The header's inline calls append
 * directly while the buffer has room at the end; otherwise they come to Put, which calls Room to
 * grow it. A counting writer goes through the same calls but moves only m_pos and m_size. Bytes
 * from m_size to the buffer's end stay zero, which Seek relies on, until Buffer() trims them and
 * growth becomes exact.
 */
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

namespace {

// How far the zeros run ahead of the bytes written: a stretch the values
// written next fill while it is still in the cache.
constexpr size_t kAhead = size_t(64) << 10;

} // namespace

void CByteWriter::Room(size_t bytes)
{
    if (bytes <= m_buf.size())
        return;
    if (m_kept) {
        m_buf.resize(bytes);
        return;
    }
    // Doubling keeps the number of moves low over many appends. From an empty buffer a 4-byte
    // value reserves 64 bytes and the size runs to the end of that room; the 65th byte then asks
    // for 128.
    if (bytes > m_buf.capacity())
        m_buf.reserve(std::max({bytes, m_buf.capacity() * 2, size_t(64)}));
    m_buf.resize(std::min(m_buf.capacity(), std::max(bytes, m_size + kAhead)));
}

void CByteWriter::Put(const uint8_t* p, size_t n)
{
    if (m_counting) {
        m_pos += n;
        if (m_pos > m_size)
            m_size = m_pos;
        return;
    }
    if (m_pos + n > m_buf.size())
        Room(m_pos + n);
    if (n)
        std::memcpy(m_buf.data() + m_pos, p, n);
    m_pos += n;
    if (m_pos > m_size)
        m_size = m_pos;
}

void CByteWriter::Fill(size_t n, uint8_t value)
{
    if (m_counting) {
        // Put returns in its counting branch before it reads the pointer, so null will do here.
        Put(nullptr, n);
        return;
    }
    if (m_pos + n > m_buf.size())
        Room(m_pos + n);
    if (n)
        std::memset(m_buf.data() + m_pos, value, n);
    m_pos += n;
    if (m_pos > m_size)
        m_size = m_pos;
}

void CByteWriter::Seek(size_t pos)
{
    if (m_counting) {
        m_pos = pos;
        if (m_pos > m_size)
            m_size = m_pos;
        return;
    }
    // Past the end, the bytes between are zeros (those the buffer holds
    // ahead of what was written are).
    if (pos > m_buf.size())
        Room(pos);
    if (pos > m_size)
        m_size = pos;
    m_pos = pos;
}

void CByteWriter::PatchU32(size_t pos, uint32_t v)
{
    if (m_counting || pos + 4 > m_size)
        return;
    for (int i = 0; i < 4; ++i)
        m_buf[pos + i] = uint8_t(v >> (8 * i));
}

void CByteWriter::PatchU16(size_t pos, uint16_t v)
{
    if (m_counting || pos + 2 > m_size)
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

const std::vector<uint8_t>& CByteWriter::Buffer() const
{
    if (!m_counting && !m_kept) {
        m_buf.resize(m_size);
        m_kept = true;
    }
    return m_buf;
}

std::vector<uint8_t> CByteWriter::Take()
{
    if (!m_counting) {
        m_buf.resize(m_size);
        m_size = 0;
    }
    m_pos = 0;
    // The writer starts again from an empty buffer, so it may run ahead with zeros once more.
    m_kept = false;
    std::vector<uint8_t> bytes = std::move(m_buf);
    m_buf.clear();
    return bytes;
}

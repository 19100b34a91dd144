#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Little-endian, unaligned writer with a position cursor: the one way records
// reach bytes. A counting writer runs the same code as the real one but keeps
// no bytes, so a record's size pass can never disagree with what it writes.
//
// The buffer runs ahead of the bytes written by a stretch of zeros, so that a
// value appended at the end is stored where it goes, inline, with no growth
// of the buffer per value. Buffer() and Take() give the bytes written only;
// once Buffer() has been asked for, the buffer keeps to the bytes written
// (a reference to it, held while more is written, sees those alone).
class CByteWriter
{
public:
    CByteWriter() = default;
    static CByteWriter Counter();

    bool IsCounting() const { return m_counting; }
    size_t Pos() const { return m_pos; }
    size_t Size() const { return m_size; }

    void U8(uint8_t v)
    {
        if (AtRoomyEnd(1)) [[likely]] {
            m_buf[m_pos++] = v;
            m_size = m_pos;
            return;
        }
        Put(&v, 1);
    }
    void U16(uint16_t v)
    {
        const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        if (AtRoomyEnd(2)) [[likely]]
            return Append(b, 2);
        Put(b, 2);
    }
    void U32(uint32_t v)
    {
        const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        if (AtRoomyEnd(4)) [[likely]]
            return Append(b, 4);
        Put(b, 4);
    }
    void I8(int8_t v) { U8(static_cast<uint8_t>(v)); }
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void U64(uint64_t v)
    {
        U32(uint32_t(v));
        U32(uint32_t(v >> 32));
    }
    void Float(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    void Double(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        U64(bits);
    }
    void Bytes(const void* data, size_t n)
    {
        if (n != 0 && AtRoomyEnd(n))
            return Append(static_cast<const uint8_t*>(data), n);
        Put(static_cast<const uint8_t*>(data), n);
    }
    void Bytes(std::string_view s) { Bytes(s.data(), s.size()); }
    void Fill(size_t n, uint8_t value = 0);

    // Makes room for `bytes` in all, so that writing up to that many moves
    // no bytes to a larger buffer; a large room's pages are faulted in at
    // once (CHeapReserve::MakeReady) rather than one by one as the writing
    // reaches them.
    void Reserve(size_t bytes);

    // Moves the cursor; writing past the end extends the buffer with zeros.
    void Seek(size_t pos);
    // Overwrites already written bytes without moving the cursor (back-patching
    // a length or an offset). Ignored by a counting writer.
    void PatchU32(size_t pos, uint32_t v);
    void PatchU16(size_t pos, uint16_t v);

    // The bytes written (the zeros ahead of them dropped).
    const std::vector<uint8_t>& Buffer() const;
    std::vector<uint8_t> Take();

private:
    // At the end, with room for `n` more bytes in the buffer. Never so for a
    // counting writer, whose buffer stays empty.
    bool AtRoomyEnd(size_t n) const { return m_pos == m_size && m_size + n <= m_buf.size(); }
    void Append(const uint8_t* p, size_t n)
    {
        std::memcpy(m_buf.data() + m_pos, p, n);
        m_pos += n;
        m_size = m_pos;
    }
    // Writes at the cursor: the way of a counting writer, a cursor not at
    // the end and a full buffer.
    void Put(const uint8_t* p, size_t n);
    // Makes the buffer hold at least `bytes`, zeros past the bytes written.
    void Room(size_t bytes);

    // The bytes written, then zeros up to its size (none once `m_kept`).
    mutable std::vector<uint8_t> m_buf;
    size_t m_pos = 0;
    size_t m_size = 0;
    bool m_counting = false;
    // Buffer() was asked for: the buffer holds the bytes written and no more.
    mutable bool m_kept = false;
};

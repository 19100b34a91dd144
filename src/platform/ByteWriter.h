#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Little-endian, unaligned writer with a position cursor: the one way records
// reach bytes. A counting writer runs the same code as the real one but keeps
// no bytes, so a record's size pass can never disagree with what it writes.
class CByteWriter
{
public:
    CByteWriter() = default;
    static CByteWriter Counter();

    bool IsCounting() const { return m_counting; }
    size_t Pos() const { return m_pos; }
    size_t Size() const { return m_counting ? m_size : m_buf.size(); }

    void U8(uint8_t v);
    void U16(uint16_t v);
    void U32(uint32_t v);
    void I8(int8_t v) { U8(static_cast<uint8_t>(v)); }
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void U64(uint64_t v);
    void Float(float v);
    void Double(double v);
    void Bytes(const void* data, size_t n);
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

    const std::vector<uint8_t>& Buffer() const { return m_buf; }
    std::vector<uint8_t> Take();

private:
    void Put(const uint8_t* p, size_t n);

    std::vector<uint8_t> m_buf;
    size_t m_pos = 0;
    size_t m_size = 0;
    bool m_counting = false;
};

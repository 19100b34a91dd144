#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Little-endian, unaligned, bounds-checked reader with a position cursor.
// A read past the end never touches memory outside the buffer: it returns 0,
// puts the reader into the failed state and keeps it there, so a reader can
// read a whole record and test Ok() once at the end. Nothing is thrown.
class CByteReader
{
public:
    CByteReader() = default;
    CByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    explicit CByteReader(const std::vector<uint8_t>& buf) : m_data(buf.data()), m_size(buf.size()) {}

    bool Ok() const { return !m_failed; }
    bool Failed() const { return m_failed; }
    const std::string& Error() const { return m_error; }
    // Marks the reader failed with a reason (the first reason is kept).
    void Fail(const std::string& why);

    size_t Pos() const { return m_pos; }
    size_t Size() const { return m_size; }
    size_t Remaining() const { return m_failed ? 0 : m_size - m_pos; }
    bool AtEnd() const { return m_pos >= m_size; }
    const uint8_t* Data() const { return m_data; }

    // The fixed-size reads are inline: a project file makes millions of them.
    uint8_t U8()
    {
        if (!Need(1))
            return 0;
        return m_data[m_pos++];
    }
    uint16_t U16()
    {
        if (!Need(2))
            return 0;
        const uint8_t* p = m_data + m_pos;
        m_pos += 2;
        return uint16_t(p[0] | (p[1] << 8));
    }
    uint32_t U32()
    {
        if (!Need(4))
            return 0;
        const uint8_t* p = m_data + m_pos;
        m_pos += 4;
        return LeU32(p);
    }
    // The little-endian word at `p` (a record's fields copied out at once).
    static uint32_t LeU32(const uint8_t* p)
    {
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }
    int8_t I8() { return static_cast<int8_t>(U8()); }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    uint64_t U64()
    {
        if (!Need(8))
            return 0;
        const uint64_t lo = U32();
        const uint64_t hi = U32();
        return lo | (hi << 32);
    }
    float Float()
    {
        const uint32_t bits = U32();
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    double Double()
    {
        const uint64_t bits = U64();
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    bool Bytes(void* dst, size_t n);
    std::vector<uint8_t> ByteRun(size_t n);
    std::string String(size_t n);
    // A field of n bytes holding a text and its terminating zero: the text
    // up to the first zero, or the whole field when it holds none.
    std::string TextField(size_t n);
    bool Skip(size_t n);
    bool Seek(size_t pos);

    // True when `count` elements of at least `minElementSize` bytes each can
    // still follow; otherwise fails the reader. Guards every count taken from
    // a file before it drives a loop or an allocation.
    bool CanHold(uint64_t count, size_t minElementSize)
    {
        // Counts and sizes below 2^32 multiply without overflow: no division
        // for the counts a file gives every few bytes.
        if (!m_failed && count <= 0xFFFFFFFFu && minElementSize <= 0xFFFFFFFFu
            && count * minElementSize <= m_size - m_pos)
            return true;
        return CanHoldChecked(count, minElementSize);
    }

private:
    bool CanHoldChecked(uint64_t count, size_t minElementSize);
    bool Need(size_t n) { return (!m_failed && n <= m_size - m_pos) || Short(n); }
    // A read that does not fit: fails the reader (when it has not failed
    // already) and returns false.
    bool Short(size_t n);

    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    size_t m_pos = 0;
    bool m_failed = false;
    std::string m_error;
};

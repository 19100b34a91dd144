#pragma once

#include <cstddef>
#include <cstdint>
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

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int8_t I8() { return static_cast<int8_t>(U8()); }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    uint64_t U64();
    float Float();
    double Double();
    bool Bytes(void* dst, size_t n);
    std::vector<uint8_t> ByteRun(size_t n);
    std::string String(size_t n);
    bool Skip(size_t n);
    bool Seek(size_t pos);

    // True when `count` elements of at least `minElementSize` bytes each can
    // still follow; otherwise fails the reader. Guards every count taken from
    // a file before it drives a loop or an allocation.
    bool CanHold(uint64_t count, size_t minElementSize);

private:
    bool Need(size_t n);

    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    size_t m_pos = 0;
    bool m_failed = false;
    std::string m_error;
};

/*
 * Implements the variable-length reads and the failure path of the reader. Each read asks Need
 * first, which ends in Short when the bytes are not there; from then on the cursor stays put and
 * further reads yield zeros or empty results. The cursor never passes m_size, so the subtractions
 * from it cannot wrap.
 */
#include "platform/ByteReader.h"

#include <cstring>

void CByteReader::Fail(const std::string& why)
{
    if (!m_failed) {
        m_failed = true;
        m_error = why;
    }
}

bool CByteReader::Short(size_t n)
{
    if (!m_failed)
        Fail("unexpected end of data at offset " + std::to_string(m_pos) + " (needed " + std::to_string(n)
             + " bytes, " + std::to_string(m_size - m_pos) + " left)");
    return false;
}

bool CByteReader::Bytes(void* dst, size_t n)
{
    if (!Need(n)) {
        // The whole destination is zeroed even if some bytes were left, so no partial data reaches
        // the caller.
        if (n)
            std::memset(dst, 0, n);
        return false;
    }
    if (n)
        std::memcpy(dst, m_data + m_pos, n);
    m_pos += n;
    return true;
}

std::vector<uint8_t> CByteReader::ByteRun(size_t n)
{
    if (!Need(n))
        return {};
    std::vector<uint8_t> out(m_data + m_pos, m_data + m_pos + n);
    m_pos += n;
    return out;
}

std::string CByteReader::String(size_t n)
{
    if (!Need(n))
        return {};
    std::string out(reinterpret_cast<const char*>(m_data + m_pos), n);
    m_pos += n;
    return out;
}

std::string CByteReader::TextField(size_t n)
{
    if (!Need(n))
        return {};
    const char* field = reinterpret_cast<const char*>(m_data + m_pos);
    const void* zero = n ? std::memchr(field, 0, n) : nullptr;
    // The cursor passes the full field, not just the text: "AB" in a field of 8 returns 2
    // characters and advances 8.
    m_pos += n;
    return std::string(field, zero ? static_cast<const char*>(zero) : field + n);
}

bool CByteReader::Skip(size_t n)
{
    if (!Need(n))
        return false;
    m_pos += n;
    return true;
}

bool CByteReader::Seek(size_t pos)
{
    if (m_failed)
        return false;
    if (pos > m_size) {
        Fail("seek to offset " + std::to_string(pos) + " beyond the end (" + std::to_string(m_size) + ")");
        return false;
    }
    m_pos = pos;
    return true;
}

bool CByteReader::CanHoldChecked(uint64_t count, size_t minElementSize)
{
    if (m_failed)
        return false;
    const uint64_t left = m_size - m_pos;
    const uint64_t need = minElementSize == 0 ? 0 : count;
    // Dividing avoids the overflow that count * minElementSize could cause: with 10 bytes left and
    // elements of 4, a count of 2 passes and 3 fails.
    if (minElementSize != 0 && need > left / minElementSize) {
        Fail("count " + std::to_string(count) + " at offset " + std::to_string(m_pos)
             + " runs past the end of the data");
        return false;
    }
    return true;
}

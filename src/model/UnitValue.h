#pragma once

#include "model/ValueType.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A value handed out by a unit (its own value, a property's value, a named
// item's value): an owned block of bytes and its ValueType code. "None" values
// (codes 0, 14 and 17) carry no block; every other code comes with one, laid
// out as the panel and the file keep it (little-endian numbers, texts with
// their terminating zero).
class CUnitValue
{
public:
    CUnitValue() = default;

    static CUnitValue None(int code = VT_NONE);
    static CUnitValue U8(uint8_t v);
    static CUnitValue U16(uint16_t v);
    static CUnitValue Text(std::string_view text);
    static CUnitValue ByteString(std::vector<uint8_t> bytes);
    static CUnitValue Color(uint32_t colorref);
    static CUnitValue U32(uint32_t v);
    static CUnitValue Float(float v);
    static CUnitValue Int(int32_t v);
    static CUnitValue I8(int8_t v);
    static CUnitValue I16(int16_t v);
    static CUnitValue Raw(int32_t v);
    static CUnitValue OnOff(int32_t v);
    // Any type word with a block as given (variable units and tests).
    static CUnitValue FromBlock(int type, std::vector<uint8_t> block);

    // The full type word (a byte string keeps its length in the upper half).
    int Type() const { return m_type; }
    // The code in the low 8 bits, which is what every reader tests.
    int Code() const { return ValueCode(m_type); }
    bool HasBlock() const { return m_hasBlock; }
    const std::vector<uint8_t>& Block() const { return m_block; }

    // The first bytes of the block as a little-endian number; missing bytes
    // read as zero, so a short block never reads outside itself.
    uint32_t Bits32() const;
    uint16_t Bits16() const;
    uint8_t Bits8() const;
    // The characters of a text block up to its terminating zero.
    std::string TextValue() const;

private:
    CUnitValue(int type, std::vector<uint8_t> block);
    static CUnitValue Word(int type, uint32_t bits);

    int m_type = VT_NONE;
    bool m_hasBlock = false;
    std::vector<uint8_t> m_block;
};

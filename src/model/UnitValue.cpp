/*
 * Builds typed values as byte blocks and reads them back as numbers or text. Numbers are split and
 * rejoined by shifts, low byte first, so the layout does not depend on the host's byte order. The
 * readers ignore the type code, so the caller picks the one that fits it.
 */
#include "model/UnitValue.h"

#include <cstring>

CUnitValue::CUnitValue(int type, std::vector<uint8_t> block)
    : m_type(type), m_hasBlock(true), m_block(std::move(block))
{
}

// Starts from the default constructor so that HasBlock stays false; the other factories set it
// even for an empty block.
CUnitValue CUnitValue::None(int code)
{
    CUnitValue v;
    v.m_type = code;
    return v;
}

CUnitValue CUnitValue::Word(int type, uint32_t bits)
{
    return CUnitValue(type, {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)});
}

CUnitValue CUnitValue::U8(uint8_t v) { return CUnitValue(VT_U8, {v}); }
CUnitValue CUnitValue::I8(int8_t v) { return CUnitValue(VT_I8, {uint8_t(v)}); }
CUnitValue CUnitValue::U16(uint16_t v) { return CUnitValue(VT_U16, {uint8_t(v), uint8_t(v >> 8)}); }

CUnitValue CUnitValue::I16(int16_t v)
{
    const uint16_t u = uint16_t(v);
    return CUnitValue(VT_I16, {uint8_t(u), uint8_t(u >> 8)});
}

CUnitValue CUnitValue::Text(std::string_view text)
{
    std::vector<uint8_t> block(text.begin(), text.end());
    block.push_back(0);
    return CUnitValue(VT_TEXT, std::move(block));
}

CUnitValue CUnitValue::ByteString(std::vector<uint8_t> bytes)
{
    // The length is read before the move below empties the vector. Three bytes give the type word
    // 0x00030004.
    const int type = int((uint32_t(bytes.size() & 0xFFFF) << 16) | VT_BYTES);
    return CUnitValue(type, std::move(bytes));
}

CUnitValue CUnitValue::Color(uint32_t colorref) { return Word(VT_COLOR, colorref); }
CUnitValue CUnitValue::U32(uint32_t v) { return Word(VT_U32, v); }
CUnitValue CUnitValue::Int(int32_t v) { return Word(VT_INT, uint32_t(v)); }
CUnitValue CUnitValue::Raw(int32_t v) { return Word(VT_RAW, uint32_t(v)); }
CUnitValue CUnitValue::OnOff(int32_t v) { return Word(VT_ONOFF, uint32_t(v)); }

CUnitValue CUnitValue::Float(float v)
{
    // Copies the bit pattern instead of converting the number: 1.0f becomes 0x3F800000, stored as
    // 00 00 80 3F.
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return Word(VT_FLOAT, bits);
}

CUnitValue CUnitValue::FromBlock(int type, std::vector<uint8_t> block) { return CUnitValue(type, std::move(block)); }

uint32_t CUnitValue::Bits32() const
{
    uint32_t v = 0;
    // Nothing is sign-extended: I8(-1) reads as 0xFF, so a signed value needs a cast to its own
    // width.
    for (size_t i = 0; i < 4 && i < m_block.size(); ++i)
        v |= uint32_t(m_block[i]) << (8 * i);
    return v;
}

uint16_t CUnitValue::Bits16() const { return uint16_t(Bits32()); }
uint8_t CUnitValue::Bits8() const { return uint8_t(Bits32()); }

std::string CUnitValue::TextValue() const
{
    std::string s;
    // A block without a zero ends at its last byte.
    for (uint8_t c : m_block) {
        if (c == 0)
            break;
        s.push_back(char(c));
    }
    return s;
}

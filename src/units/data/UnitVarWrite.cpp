#include "units/data/UnitVarWrite.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitLoadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/WinText.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

// The C library's number reading as the panel's value texts have always
// been read: atoi, atof and "%i" (decimal, 0x hexadecimal, 0 octal). The
// texts use '.' whatever the user's locale is.
int32_t TextToInt(const std::string& text) { return std::atoi(text.c_str()); }

float TextToFloat(const std::string& text)
{
    // atof's reading without the program's locale: leading blanks and a
    // sign, then the longest number there is; 0 when there is none.
    const char* s = text.c_str();
    const char* end = s + text.size();
    while (s < end && (*s == ' ' || *s == '\t'))
        ++s;
    if (s < end && *s == '+')
        ++s;
    double value = 0.0;
    std::from_chars(s, end, value);
    return static_cast<float>(value);
}

// "%i": decimal, hexadecimal after "0x", octal after a leading 0; the low
// 32 bits of what it reads.
uint32_t ScanInt(const std::string& text) { return static_cast<uint32_t>(std::strtoll(text.c_str(), nullptr, 0)); }

// A DWORD constant: a float when the text has a '.', else an integer.
uint32_t DwordBits(const std::string& text)
{
    if (text.find('.') != std::string::npos) {
        const float f = TextToFloat(text);
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        return bits;
    }
    return ScanInt(text);
}

void PutLE(std::vector<uint8_t>& out, uint32_t v, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

} // namespace

// ---- project record ----------------------------------------------------------------
// After the variable record: u16 version 3; u32 L (the value text's length
// with its zero byte); the text and its zero; the value binding. Version 1
// has four more bytes after the version, versions 1 and 2 a one-byte L.

bool CUnitVarWrite::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitVar::SaveToBuffer(w, ctx))
        return false;
    w.U16(kValueRecordVersion);
    w.U32(uint32_t(m_valueText.size() + 1));
    w.Bytes(m_valueText);
    w.U8(0);
    WriteBinding(w, m_valueBinding, ctx);
    return ctx.Ok();
}

bool CUnitVarWrite::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitVar::LoadFromBuffer(r, ctx))
        return false;
    const uint16_t version = r.U16();
    if (version == 1)
        r.Skip(4);
    const uint32_t length = version <= 2 ? r.U8() : r.U32();
    if (!r.CanHold(length, 1))
        return false;
    std::string text = r.TextField(length);
    if (!r.Ok())
        return false;
    m_valueText = std::move(text);
    return ReadBinding(r, m_valueBinding, ctx) && r.Ok();
}

// ---- properties ---------------------------------------------------------------------

int CUnitVarWrite::GetPropertyCount() const { return CUnitVar::GetPropertyCount() + 1; }

bool CUnitVarWrite::GetProperty(int index, void** valueField, CUnitBinding** binding)
{
    if (index == CUnitVar::GetPropertyCount()) {
        if (valueField)
            *valueField = &m_valueText;
        if (binding)
            *binding = &m_valueBinding;
        return true;
    }
    return CUnitVar::GetProperty(index, valueField, binding);
}

bool CUnitVarWrite::IsIntProperty(int index)
{
    return index != CUnitVar::GetPropertyCount() && CUnitVar::IsIntProperty(index);
}

int CUnitVarWrite::GetPropertyIndex(const void* valueField) const
{
    const int index = CUnitVar::GetPropertyIndex(valueField);
    if (index == 0xFF && valueField == &m_valueText)
        return CUnitVar::GetPropertyCount();
    return index;
}

void CUnitVarWrite::ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const
{
    CUnitVar::ListProperties(names, kinds);
    names.push_back(UnitServices().LoadString(kValueStringId));
    kinds.push_back(10);
}

CUnitValue CUnitVarWrite::GetPropertyValue(int index)
{
    const int valueIndex = CUnitVar::GetPropertyCount();
    if (index < valueIndex)
        return CUnitVar::GetPropertyValue(index);
    if (index > valueIndex)
        return CUnitValue::None(VT_MISSING);
    if (m_valueBinding.IsBound())
        return ResolveBinding(m_valueBinding);
    switch (m_addr.DataType) {
    case TYPE_BIT:
        return CUnitValue::OnOff(TextToInt(m_valueText) == 1 ? 1 : 0);
    case TYPE_BYTE:
        return CUnitValue::U8(uint8_t(TextToInt(m_valueText)));
    case TYPE_WORD:
        return CUnitValue::U16(uint16_t(TextToInt(m_valueText)));
    case TYPE_DWORD:
        return CUnitValue::U32(DwordBits(m_valueText));
    case TYPE_REGS: {
        // RegNumber bytes of the text; the type word keeps the count in its
        // upper half, so no more than 65535 can be told.
        const size_t count = size_t(std::clamp<int32_t>(m_addr.RegNumber, 0, 0xFFFF));
        std::vector<uint8_t> bytes(count, 0);
        std::memcpy(bytes.data(), m_valueText.data(), std::min(count, m_valueText.size()));
        return CUnitValue::ByteString(std::move(bytes));
    }
    default:
        return CUnitValue::None(VT_NONE);
    }
}

void CUnitVarWrite::FoldConstantBindings()
{
    CUnitVar::FoldConstantBindings();
    if (m_valueBinding.IsEmpty())
        return;
    int type = 0;
    switch (m_addr.DataType) {
    case TYPE_BIT:
    case TYPE_BYTE:
    case TYPE_WORD: {
        const int32_t value = GetBindingInt(m_valueBinding, &type);
        if (type == VT_INT)
            m_valueText = CWinText::Format("%d", int(uint16_t(value)));
        break;
    }
    case TYPE_DWORD: {
        // The long read reports a number as 32-bit unsigned.
        const int32_t value = GetBindingLong(m_valueBinding, &type);
        if (type == VT_U32)
            type = VT_INT;
        if (type == VT_INT)
            m_valueText = CWinText::Format("%d", int(value));
        break;
    }
    default:
        return;
    }
    if (type == VT_INT || type == VT_NONE || type == VT_MISSING)
        m_valueBinding.Clear();
}

// ---- value constant -------------------------------------------------------------

int CUnitVarWrite::GetValueByteLength() const
{
    // The length field is 16 bits: a longer constant would leave the panel
    // reading the rest of it as the next record.
    return int(std::min<int64_t>((int64_t(GetBitSize()) + 7) / 8, 0xFFFF));
}

void CUnitVarWrite::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = GetBindingDownSize(m_valueBinding) != 1 || AddressDynamicFlag() == 255 ? 255 : 0;
    WriteDownloadHead(w, ctx, m_addr.IsOut != 0 ? kDownloadExternal : kDownloadPanel);
    WriteDownloadAddress(w, ctx);
    const int length = GetValueByteLength();
    w.U16(uint16_t(length));
    if (m_dynamic == 255)
        ctx.Binding(w, m_valueBinding);
    const std::vector<uint8_t> constant = ValueConstant(size_t(length));
    w.Bytes(constant.data(), constant.size());
}

std::vector<uint8_t> CUnitVarWrite::ValueConstant(size_t length) const
{
    std::vector<uint8_t> out;
    switch (m_addr.DataType) {
    case TYPE_BIT:
    case TYPE_BYTE:
        PutLE(out, uint32_t(TextToInt(m_valueText)), 1);
        break;
    case TYPE_WORD:
        PutLE(out, uint32_t(TextToInt(m_valueText)), 2);
        break;
    case TYPE_DWORD:
        PutLE(out, DwordBits(m_valueText), 4);
        break;
    case TYPE_REGS:
        out.assign(m_valueText.begin(), m_valueText.end());
        break;
    default:
        break;
    }
    out.resize(length, 0);
    return out;
}

// ---- addresses and dialogs --------------------------------------------------------

void CUnitVarWrite::CopyAddress(const CUnitVar* other, int mask)
{
    CUnitVar::CopyAddress(other, mask);
    if (!(mask & ADDR_UNITKEY) || !other || other->GetTypeKey() != GetTypeKey())
        return;
    m_valueText = static_cast<const CUnitVarWrite*>(other)->m_valueText;
}

int CUnitVarWrite::IsSameAddress(const CUnitVar* other, int mask) const
{
    if (!CUnitVar::IsSameAddress(other, mask))
        return 0;
    if (mask & ADDR_UNITKEY) {
        if (other->GetTypeKey() != GetTypeKey())
            return 0;
        if (static_cast<const CUnitVarWrite*>(other)->m_valueText != m_valueText)
            return 0;
    }
    return 1;
}

std::unique_ptr<CUnitVar> CUnitVarWrite::CreateInstance() const { return std::make_unique<CUnitVarWrite>(); }

bool CUnitVarWrite::ShowPropertyDialog(CWnd* parent)
{
    RunAddressSheet("CUnitVarWrite", kCaptionStringId, false, parent);
    return true;
}

int CUnitVarWrite::EditAddress() { return RunAddressSheet("CUnitVarWrite", kCaptionStringId, true) ? 1 : 0; }

SAddressPageSetup CUnitVarWrite::AddressPageSetup(bool addressOnly) const
{
    SAddressPageSetup setup = CUnitVar::AddressPageSetup(addressOnly);
    setup.setData = true;
    return setup;
}

std::string CUnitVarWrite::GetParamText() const
{
    const SVarMacroSymbols s = GetMacroSymbols();
    if (m_addr.UnitType == VAR_KIND_REGS)
        return CWinText::Format("%s, %d, %s, %s, %d, %s", s.port.c_str(), m_addr.StationNO, s.object.c_str(),
                                s.address.c_str(), m_addr.RegNumber, "***");
    return CWinText::Format("%s, %d, %s, %s, %s, %s, %d", s.port.c_str(), m_addr.StationNO, s.object.c_str(),
                            s.address.c_str(), s.subAddress.c_str(), s.dataType.c_str(), TextToInt(m_valueText));
}

#pragma once

#include "units/data/UnitVar.h"

// The WRITE unit: writes a constant, or a bound value, to a variable. Its
// value is one more bindable property after the address's: with n
// components, property n + 1.
class CUnitVarWrite : public CUnitVar
{
public:
    static constexpr uint32_t kTypeKey = 32862;
    static constexpr uint8_t kDownloadPanel = 0x1E;
    static constexpr uint8_t kDownloadExternal = 0x1F;
    static constexpr uint16_t kValueRecordVersion = 3;
    static constexpr int kCaptionStringId = 57875;
    static constexpr int kValueStringId = 52;

    CUnitVarWrite() = default;
    ~CUnitVarWrite() override = default;

    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    // 0x1F for an external address, 0x1E for a panel address: the address,
    // u16 B, the value binding when dynamic, then the constant of B bytes
    // (written also when the value is bound).
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;
    void FoldConstantBindings() override;
    CUnitValue GetPropertyValue(int index) override;
    int GetPropertyCount() const override;
    bool GetProperty(int index, void** valueField, CUnitBinding** binding) override;
    int GetPropertyIndex(const void* valueField) const override;
    // The value text is no number; the address's properties are.
    bool IsIntProperty(int index) override;
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::unique_ptr<CUnit> CopySelf() const override { return CopyOf(*this); }
    void ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const override;
    std::string GetTypeName() const override { return "WRITE"; }
    bool ShowPropertyDialog(CWnd* parent) override;
    void CopyAddress(const CUnitVar* other, int mask) override;
    int IsSameAddress(const CUnitVar* other, int mask) const override;
    std::unique_ptr<CUnitVar> CreateInstance() const override;
    int EditAddress() override;
    std::string GetParamText() const override;
    SAddressPageSetup AddressPageSetup(bool addressOnly) const override;

    // The constant the panel writes: exactly `length` bytes made from the
    // value text by the data type, cut or padded with zero bytes.
    std::vector<uint8_t> ValueConstant(size_t length) const;
    // The byte length of the value: the addressed bits rounded up to bytes,
    // at most 65535 (the record's 16-bit length field).
    int GetValueByteLength() const;

    std::string m_valueText;
    CUnitBinding m_valueBinding;
};

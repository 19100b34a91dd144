#pragma once

#include "units/data/UnitArrayBase.h"

// The value array: a table and an index like the array unit, without a
// table source, whose selected element is known only on the panel (its
// value is never folded). Properties: 0 the index, 1 + i element i.
class CUnitValueArray : public CUnitArrayBase
{
public:
    static constexpr uint32_t kTypeKey = 33029;
    static constexpr uint8_t kDownloadCode = 0x5D;
    static constexpr uint16_t kRecordVersion = 1;
    static constexpr int kTypeNameId = 58081;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::unique_ptr<CUnit> CopySelf() const override { return CopyOf(*this); }
    std::string GetTypeName() const override;
    const char* GetRuntimeClass() const override { return "CUnitValueArray"; }

    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;
    CUnitValue GetValue() override { return CUnitValue::None(VT_RUNTIME); }
    int GetPropertyCount() const override { return int(m_items.size()) + 1; }
    bool GetProperty(int index, void** valueField, CUnitBinding** binding) override;
    int GetPropertyIndex(const void* valueField) const override;
    // Only the index is a 32-bit number: the elements are byte strings.
    bool IsIntProperty(int index) override { return index == 0; }
    CUnitValue GetPropertyValue(int index) override;
    void ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const override;
};

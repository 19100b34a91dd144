#pragma once

#include "units/data/UnitArrayBase.h"

// The array unit: a table of elements of one kind and an index; its value is
// the element the index selects, or the element of a whole table that a
// source gives (the table binding, property 1). Properties: 0 the index,
// 1 the table value, 2 + i element i.
class CUnitArray : public CUnitArrayBase
{
public:
    static constexpr uint32_t kTypeKey = 32860;
    static constexpr uint8_t kDownloadCode = 0x16;
    static constexpr uint16_t kRecordVersion = 2;
    static constexpr int kTypeNameId = 119;
    static constexpr int kTableNameId = 118;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::unique_ptr<CUnit> CopySelf() const override { return CopyOf(*this); }
    std::string GetTypeName() const override;
    const char* GetRuntimeClass() const override { return "CUnitArray"; }

    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;
    CUnitValue GetValue() override;
    int GetPropertyCount() const override { return int(m_items.size()) + 2; }
    bool GetProperty(int index, void** valueField, CUnitBinding** binding) override;
    int GetPropertyIndex(const void* valueField) const override;
    // Only the index is a 32-bit number: the table value is a byte and the
    // elements are byte strings.
    bool IsIntProperty(int index) override { return index == 0; }
    CUnitValue GetPropertyValue(int index) override;
    void ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const override;

    uint8_t m_tableValue = 0;
    CUnitBinding m_tableBinding;

private:
    // The binding an old record carries after its elements: read so that its
    // references resolve, then ignored.
    CUnitBinding m_discardedBinding;
};

#pragma once

#include "model/UnitAct.h"

#include <deque>

// A choice among three (the operand) and a number of slots; the bound value
// and each slot are offered for binding as properties of their own, but the
// panel gets only the choice and the number of slots. The slots travel as a
// count byte: at most kMaxSlots.
class CUnitActSpell final : public CUnitFields<CUnitActSpell, CUnitAct>
{
public:
    static constexpr uint32_t kTypeKey = 32989;
    static constexpr uint8_t kDownloadTypeCode = 0x3F;
    static constexpr uint16_t kKindVersion = 0;
    static constexpr int kCaptionId = 105;
    static constexpr int kSlotNameId = 104;
    static constexpr const char* kTypeName = "SPELL";
    static constexpr size_t kMaxSlots = 255;

    struct SSlot
    {
        int32_t value = 0;
        CUnitBinding binding;
    };

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override { return kTypeName; }

    // Version 0 and the number of slots (32-bit); reading makes that many
    // unbound slots. More than kMaxSlots is refused both ways.
    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    // Flag 255: the choice (8-bit), its binding, the number of slots (8-bit).
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;
    bool ShowPropertyDialog(CWnd* parent) override;

    // Rows 0 (the choice) and 1 (the bound value); the slots follow from
    // index 2, one each, named by string 104 as a format of the slot number.
    static CUnitFieldTable<CUnitActSpell> Fields();
    int GetPropertyCount() const override;
    bool GetProperty(int index, void** valueField, CUnitBinding** binding) override;
    int GetPropertyIndex(const void* valueField) const override;
    // The table's rows as the table says; the slots are 32-bit numbers.
    bool IsIntProperty(int index) override;
    void ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const override;
    CUnitValue GetPropertyValue(int index) override;

    // `count` slots, every one (those kept included) at 0 and unbound.
    void ResetSlots(size_t count);

    int32_t m_value = 0;
    CUnitBinding m_bindValue;
    // A deque keeps the places of the slots that stay when it grows.
    std::deque<SSlot> m_slots;
};

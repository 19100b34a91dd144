#pragma once

#include "model/UnitAct.h"

// Works on a pop-up window; the operand is the window number. Mode 0 opens
// it at the action's own position (x, y), with the option flag; mode 1
// closes it; mode 2 uses the option flag alone.
class CUnitActWindow final : public CUnitAct
{
public:
    static constexpr uint32_t kTypeKey = 32935;
    static constexpr uint16_t kKindVersion = 2;
    static constexpr int kCaptionId = 110;
    static constexpr const char* kTypeName = " Win ";

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override { return kTypeName; }
    // The download type code of a mode: 0x2F for 1, 0x30 for 2, else 0x2E.
    static uint8_t TypeCodeOf(int32_t mode);

    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;

    // Properties: x, y, the window number, the option flag.
    int GetPropertyCount() const override { return 4; }
    bool GetProperty(int index, void** valueField, CUnitBinding** binding) override;
    // Depends on the mode: mode 0 numbers all four, mode 1 only the window
    // number (0), mode 2 only the option flag (0); -1 otherwise.
    int GetPropertyIndex(const void* valueField) const override;
    void ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const override;
    // Not evaluated on the PC: no value, type 0 in mode 1 and 17 otherwise.
    CUnitValue GetValue() override;
    void GatherWindowNumbers(std::vector<uint16_t>& out) override;
    bool ShowPropertyDialog(CWnd* parent) override;

    // Both travel as bytes; kept as 32 bits because every property value
    // field is written as 4 bytes.
    int32_t m_mode = 0;
    int32_t m_option = 1;
    CUnitBinding m_bindOption;
};

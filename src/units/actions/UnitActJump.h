#pragma once

#include "model/UnitAct.h"

// Switches the panel to another screen; the operand is the screen number.
// Its record is the action record alone.
class CUnitActJump final : public CUnitLayouts<CUnitActJump, CUnitAct>
{
public:
    static constexpr uint32_t kTypeKey = 32859;
    static constexpr uint8_t kDownloadTypeCode = 0x18;
    static constexpr int kTypeNameId = 55;
    static constexpr int kLabelId = 56;
    static constexpr int kScreenNameId = 15;
    static constexpr int kScreenKind = 15;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // The screen number (16 bits) and its binding when dynamic.
    static SDownloadLayout<CUnitActJump> Download();
    // The operand as the screen number.
    static CUnitFieldTable<CUnitActJump> Fields();
    bool ReferencesScreen(const std::vector<uint32_t>* numbers) override;
    bool ShowPropertyDialog(CWnd* parent) override;
};

#pragma once

#include "model/UnitAct.h"
#include "units/actions/WindowPageSetups.h"

// Calls a pop-up window at the action's position; the operand is the window
// number, the call mode picks how (the panel gets 1 for mode 0, else 0).
class CUnitActCall final : public CUnitLayouts<CUnitActCall, CUnitAct>
{
public:
    static constexpr uint32_t kTypeKey = 32881;
    static constexpr uint8_t kDownloadTypeCode = 0x19;
    static constexpr uint16_t kKindVersion = 1;
    static constexpr int kTypeNameId = 17;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // Version 1, the call mode (8-bit) and its binding.
    static CUnitRecordLayout<CUnitActCall> Record();
    // Position, window (16-bit) and the inverted call mode, each with its
    // binding when dynamic.
    static SDownloadLayout<CUnitActCall> Download();
    static CUnitPageExchange<CUnitActCall, SPageCallSetup> Page();

    // Properties: x, y (the stored 4 bytes), the window number (an int),
    // the call mode (on/off); all four fold as ints.
    static CUnitFieldTable<CUnitActCall> Fields();
    void GatherWindowNumbers(std::vector<uint16_t>& out) override;
    // The template's dialog first when the action carries one.
    bool ShowPropertyDialog(CWnd* parent) override;

    int32_t m_callMode = 0;
    CUnitBinding m_bindCallMode;
};

#pragma once

#include "model/UnitAct.h"
#include "units/actions/CounterPageSetups.h"

// The settings of a pulse the panel runs: two switches chosen on the page,
// a 16-bit number (the operand) and an option flag. The switches and the
// number may be bound.
class CUnitActPulse final : public CUnitLayouts<CUnitActPulse, CUnitAct>
{
public:
    static constexpr uint32_t kTypeKey = 32946;
    static constexpr uint8_t kDownloadTypeCode = 0x37;
    // Version 2 added the option flag; a version 1 record keeps it 1.
    static constexpr uint16_t kKindVersion = 2;
    static constexpr int kCaptionId = 71;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override { return "Pulse"; }
    // Version 2: the switches (8-bit each), their bindings, the option
    // (8-bit; on in older records).
    static CUnitRecordLayout<CUnitActPulse> Record();
    // The switches and the number with their bindings when dynamic, then
    // the option.
    static SDownloadLayout<CUnitActPulse> Download();

    // Properties: switch 1, switch 2 (on/off), the number.
    static CUnitFieldTable<CUnitActPulse> Fields();
    CUnitValue GetValue() override;
    // The switches as radio indexes (0 on, 1 off), the number and the option.
    static CUnitPageExchange<CUnitActPulse, SPagePulseSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;

    int32_t m_switch1 = 0;
    CUnitBinding m_bindSwitch1;
    int32_t m_switch2 = 0;
    CUnitBinding m_bindSwitch2;
    int32_t m_option = 1;
};

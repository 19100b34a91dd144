#pragma once

#include "model/UnitAct.h"
#include "units/actions/CounterPageSetups.h"

// The settings of a counter the panel runs: two switches chosen on the page,
// a 16-bit number (the operand) and two trailing settings. The switches and
// the number may be bound; the trailing settings keep their bindings in the
// project but the panel gets their constants only.
class CUnitActCounter final : public CUnitLayouts<CUnitActCounter, CUnitAct>
{
public:
    static constexpr uint32_t kTypeKey = 32944;
    static constexpr uint8_t kDownloadTypeCode = 0x36;
    static constexpr uint16_t kKindVersion = 1;
    static constexpr int kCaptionId = 29;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override { return "COUNT"; }
    // Version 1: switches (8-bit), the 16-bit setting, the byte setting, and
    // the four bindings.
    static CUnitRecordLayout<CUnitActCounter> Record();
    // The switches and the number with their bindings when dynamic, then
    // the two settings.
    static SDownloadLayout<CUnitActCounter> Download();

    // Properties: switch 1, switch 2 (on/off), the number, the 16-bit and the
    // byte setting (known only on the panel).
    static CUnitFieldTable<CUnitActCounter> Fields();
    // 0 (on/off) unless switch 1 is known only on the panel and switch 2
    // reads as 0 or only on the panel: then known only on the panel.
    CUnitValue GetValue() override;
    // The switches as radio indexes (0 on, 1 off) and the number.
    static CUnitPageExchange<CUnitActCounter, SPageCounterSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;

    int32_t m_switch1 = 0;
    CUnitBinding m_bindSwitch1;
    int32_t m_switch2 = 0;
    CUnitBinding m_bindSwitch2;
    int32_t m_setting16 = 0;
    CUnitBinding m_bindSetting16;
    int32_t m_settingByte = 0;
    CUnitBinding m_bindSettingByte;
};

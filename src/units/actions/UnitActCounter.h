#pragma once

#include "model/UnitAct.h"

// The settings of a counter the panel runs: two switches chosen on the page,
// a 16-bit number (the operand) and two trailing settings. The switches and
// the number may be bound; the trailing settings keep their bindings in the
// project but the panel gets their constants only.
class CUnitActCounter final : public CUnitFields<CUnitActCounter, CUnitAct>
{
public:
    static constexpr uint32_t kTypeKey = 32944;
    static constexpr uint8_t kDownloadTypeCode = 0x36;
    static constexpr uint16_t kKindVersion = 1;
    static constexpr int kCaptionId = 29;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override { return "COUNT"; }

    // Version, switch 1, switch 2 (bytes), the 16-bit setting, the byte
    // setting, then the four bindings in that order.
    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    // Code, flag, the base part, switch 1, switch 2 (bytes), the number's low
    // 16 bits (each followed by its binding when the flag is 255), the 16-bit
    // setting and the byte setting.
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;

    // Properties: switch 1, switch 2 (on/off), the number, the 16-bit and the
    // byte setting (known only on the panel).
    static CUnitFieldTable<CUnitActCounter> Fields();
    // 0 (on/off) unless switch 1 is known only on the panel and switch 2
    // reads as 0 or only on the panel: then known only on the panel.
    CUnitValue GetValue() override;
    bool ShowPropertyDialog(CWnd* parent) override;

    // What the counter and the pulse actions send alike after the head: both
    // switches as bytes and the number's low 16 bits, each followed by its
    // binding when the record is dynamic (`flag` 255).
    static void WriteSwitchesAndNumber(CByteWriter& w, CUnitDownloadContext& ctx, int32_t flag, int32_t switch1,
                                       const CUnitBinding& bind1, int32_t switch2, const CUnitBinding& bind2,
                                       int32_t number, const CUnitBinding& bindNumber);

    int32_t m_switch1 = 0;
    CUnitBinding m_bindSwitch1;
    int32_t m_switch2 = 0;
    CUnitBinding m_bindSwitch2;
    int32_t m_setting16 = 0;
    CUnitBinding m_bindSetting16;
    int32_t m_settingByte = 0;
    CUnitBinding m_bindSettingByte;
};

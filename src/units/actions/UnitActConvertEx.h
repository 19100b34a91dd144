#pragma once

#include "units/actions/UnitActConvert.h"

// The conversion with a percentage (0 to 500) that moves the lower end of
// the input range: 0 keeps the whole range, 50 starts it halfway between
// minimum and maximum, 100 collapses it onto the maximum (the result is
// then the output maximum). The value is not clamped.
class CUnitActConvertEx final : public CUnitLayouts<CUnitActConvertEx, CUnitActConvert>
{
public:
    static constexpr uint32_t kTypeKey = 32833;
    static constexpr uint8_t kDownloadCode = 0x4F;
    static constexpr uint16_t kConvertExVersion = 1;
    static constexpr int kCaptionId = 57963;
    static constexpr int kPercentNameId = 57962;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override { return "ConvertEx"; }
    // After the conversion's record: version 0, the percentage and its binding.
    static CUnitRecordLayout<CUnitActConvertEx> Record();
    // The conversion's fields, then the percentage and its binding when
    // dynamic.
    static SDownloadLayout<CUnitActConvertEx> Download();

    // The five of the conversion, then the percentage (an int).
    static CUnitFieldTable<CUnitActConvertEx> Fields();
    CUnitValue GetValue() override;
    // The percentage (the rest goes by the base's pairs).
    static CUnitPageExchange<CUnitActConvertEx, SPageConvertSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;

    int32_t m_percent = 100;
    CUnitBinding m_bindPercent;
};

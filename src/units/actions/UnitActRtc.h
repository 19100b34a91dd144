#pragma once

#include "model/UnitAct.h"
#include "units/actions/DevicePageSetups.h"

// Sets the panel's clock: a selection of its own and a number in the
// operand (bindable).
class CUnitActRtc final : public CUnitLayouts<CUnitActRtc, CUnitAct>
{
public:
    static constexpr uint32_t kTypeKey = 32943;
    static constexpr uint8_t kDownloadTypeCode = 0x35;
    static constexpr uint16_t kKindVersion = 1;
    static constexpr int kCaptionId = 101;
    static constexpr const char* kTypeName = " RTC ";

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override { return kTypeName; }
    // Version 1, the selection (8-bit).
    static CUnitRecordLayout<CUnitActRtc> Record();
    // Selection, number (8-bit each), the binding when dynamic.
    static SDownloadLayout<CUnitActRtc> Download();
    static CUnitPageExchange<CUnitActRtc, SPageRtcSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;

    int32_t m_selection = 0;
};

#pragma once

#include "model/UnitAct.h"
#include "units/actions/DevicePageSetups.h"

// Sounds the panel's buzzer: a first choice of its own and the second choice
// in the operand (bindable).
class CUnitActBeep final : public CUnitLayouts<CUnitActBeep, CUnitAct>
{
public:
    static constexpr uint32_t kTypeKey = 32995;
    static constexpr uint8_t kDownloadTypeCode = 0x44;
    static constexpr uint16_t kKindVersion = 0;
    static constexpr int kTypeNameId = 12;
    static constexpr int kChoiceNameId = 11;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // Version 0, the first choice (8-bit).
    static CUnitRecordLayout<CUnitActBeep> Record();
    // Flag 255: first choice, second choice (8-bit each), the operand's binding.
    static SDownloadLayout<CUnitActBeep> Download();
    static CUnitPageExchange<CUnitActBeep, SPageBeepSetup> Page();
    static CUnitFieldTable<CUnitActBeep> Fields();
    bool ShowPropertyDialog(CWnd* parent) override;

    int32_t m_first = 0;
};

#pragma once

#include "model/UnitAct.h"
#include "units/actions/DevicePageSetups.h"

// Switches the panel's display; the operand is the choice (bindable). A
// template unit offers itself to its plug-in first.
class CUnitActLcd final : public CUnitLayouts<CUnitActLcd, CUnitAct>
{
public:
    static constexpr uint32_t kTypeKey = 32996;
    static constexpr uint8_t kDownloadTypeCode = 0x45;
    static constexpr int kTypeNameId = 57;
    static constexpr int kChoiceNameId = 11;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // Flag 255: the choice (8-bit) and its binding.
    static SDownloadLayout<CUnitActLcd> Download();
    static CUnitPageExchange<CUnitActLcd, SPageLcdSetup> Page();
    static CUnitFieldTable<CUnitActLcd> Fields();
    bool ShowPropertyDialog(CWnd* parent) override;
};

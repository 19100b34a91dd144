#pragma once

#include "model/UnitAct.h"
#include "units/actions/WindowPageSetups.h"

// Works on a pop-up window; the operand is the window number. Mode 0 opens
// it at the action's own position (x, y), with the option flag; mode 1
// closes it; mode 2 uses the option flag alone.
class CUnitActWindow final : public CUnitLayouts<CUnitActWindow, CUnitAct>
{
public:
    static constexpr uint32_t kTypeKey = 32935;
    static constexpr uint16_t kKindVersion = 2;
    static constexpr int kCaptionId = 110;
    static constexpr const char* kTypeName = " Win ";

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override { return kTypeName; }
    // Version 2: the mode (8-bit), the option (8-bit) and its binding (both
    // from version 2 on).
    static CUnitRecordLayout<CUnitActWindow> Record();
    // The download type code of a mode: 0x2F for 1, 0x30 for 2, else 0x2E.
    static uint8_t TypeCodeOf(int32_t mode);
    // Opening (any mode but 1 and 2): x and y (in the panel's value width),
    // the window number (16-bit), the option flag (8-bit), each with its
    // binding when dynamic. Modes 1 and 2: the window number alone.
    static SDownloadLayout<CUnitActWindow> Download();

    // Properties: x, y, the window number, the option flag, numbered by the
    // mode: the field the mode works on first (mode 1 the window number,
    // mode 2 the option flag), then the others in that order; mode 0 and any
    // other mode x 0, y 1, window number 2, option flag 3. Every operation
    // numbers them alike, so a forward saved by index reads back to its field
    // in every mode. Only the window number folds.
    static CUnitFieldTable<CUnitActWindow> Fields();
    // Not evaluated on the PC: no value, type 0 in mode 1 and 17 otherwise.
    CUnitValue GetValue() override;
    void GatherWindowNumbers(std::vector<uint16_t>& out) override;
    // The window number, the mode and the option.
    static CUnitPageExchange<CUnitActWindow, SPageWindowSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;

    // Both travel as bytes; kept as 32 bits because every property value
    // field is written as 4 bytes.
    int32_t m_mode = 0;
    int32_t m_option = 1;
    CUnitBinding m_bindOption;
};

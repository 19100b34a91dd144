#pragma once

#include "model/UnitAct.h"
#include "units/actions/DataPageSetups.h"

// Base of the actions that hand the panel plain data: it keeps the format
// of their constants (decimal, hexadecimal, float or unsigned), which decides
// how the constants are shown and read back, and for the data value action
// whether its operand holds float bits.
class CUnitActData : public CUnitLayouts<CUnitActData, CUnitAct>
{
public:
    static constexpr uint16_t kDataVersion = 1;
    static constexpr int kCaptionId = 30;

    // Version 1, the operand's format (8-bit).
    static CUnitRecordLayout<CUnitActData> Record();
    // The data sheet: the format list and the operand in its text form.
    // The format and the operand written in it.
    static CUnitPageExchange<CUnitActData, SPageDataSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;

    // The record keeps only the low byte.
    int32_t m_format = 0;
};

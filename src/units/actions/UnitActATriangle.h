#pragma once

#include "model/UnitAct.h"
#include "units/actions/TrianglePageSetups.h"

// Arcsine, arccosine, arctangent or arccotangent of a float operand. The
// angle unit chooses the result: radians as a float (1) or whole degrees as
// an int (0).
class CUnitActATriangle final : public CUnitLayouts<CUnitActATriangle, CUnitAct>
{
public:
    static constexpr uint32_t kTypeKey = 32991;
    static constexpr uint8_t kDownloadCode = 0x41;
    static constexpr uint16_t kATriangleVersion = 1;
    static constexpr int kCaptionId = 10;

    enum EFunction : uint8_t { kArcSin = 0, kArcCos, kArcTan, kArcCotan };

    uint32_t GetTypeKey() const override { return kTypeKey; }
    // The function's name; "arcsin " for a function outside the table.
    std::string GetTypeName() const override;
    // Version 1: function and angle unit (8-bit each).
    static CUnitRecordLayout<CUnitActATriangle> Record();
    // Function, unit (8-bit each), the operand and its binding when dynamic.
    static SDownloadLayout<CUnitActATriangle> Download();

    // The operand holds float bits: only a float constant folds.
    // The operand: its value an int, always folded as a float.
    static CUnitFieldTable<CUnitActATriangle> Fields();
    CUnitValue GetValue() override;
    // The operand as a float, the function and the angle unit.
    static CUnitPageExchange<CUnitActATriangle, SPageATriangleSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;

    uint8_t m_function = kArcSin;
    uint8_t m_unit = 1;
};

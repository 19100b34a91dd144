#pragma once

#include "model/UnitAct.h"
#include "units/actions/TrianglePageSetups.h"

// Sine, cosine, tangent or cotangent of the operand, in radians. On the PC
// the angle unit byte decides whether the operand is read as an int (0) or
// as a float (1); the result is a float.
class CUnitActTriangle final : public CUnitLayouts<CUnitActTriangle, CUnitAct>
{
public:
    static constexpr uint32_t kTypeKey = 32990;
    static constexpr uint8_t kDownloadCode = 0x40;
    static constexpr uint16_t kTriangleVersion = 0;
    static constexpr int kCaptionId = 109;

    enum EFunction : uint8_t { kSin = 0, kCos, kTan, kCotan };

    uint32_t GetTypeKey() const override { return kTypeKey; }
    // The function's name; "sin " for a function outside the table.
    std::string GetTypeName() const override;
    // Version 0: format, function and angle unit (8-bit each).
    static CUnitRecordLayout<CUnitActTriangle> Record();
    // Function, unit, format (8-bit each), the operand and its binding when
    // dynamic.
    static SDownloadLayout<CUnitActTriangle> Download();

    // The operand: the bound value, or the stored 32 bits as an int whatever
    // the format; folded as a float in float format.
    static CUnitFieldTable<CUnitActTriangle> Fields();
    CUnitValue GetValue() override;
    // The format, the operand in its plain text form, the angle unit and the function.
    static CUnitPageExchange<CUnitActTriangle, SPageTriangleSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;

    uint8_t m_function = kSin;
    uint8_t m_unit = 0;
    int32_t m_format = 0; // the record keeps the low byte
};

#pragma once

#include "units/actions/ExpressionPageSetups.h"
#include "units/actions/UnitActOpte.h"

// Adds, subtracts, multiplies or divides two operands, each an int or a
// float by its own format. On the PC the result is a float when either
// operand is one, else an int truncated toward zero.
class CUnitActOpteGeneral final : public CUnitLayouts<CUnitActOpteGeneral, CUnitActOpte>
{
public:
    static constexpr uint32_t kTypeKey = 32926;
    static constexpr uint8_t kDownloadCode = 0x28;
    static constexpr uint16_t kGeneralVersion = 1;
    static constexpr int kCaptionId = 65;

    enum EOperator : uint8_t { kAdd = 0, kSubtract, kMultiply, kDivide };

    uint32_t GetTypeKey() const override { return kTypeKey; }
    // The operator's sign; empty for an operator outside the table.
    std::string GetTypeName() const override;
    // After the operator part: version 1, the two formats (8-bit each).
    static CUnitRecordLayout<CUnitActOpteGeneral> Record();
    // The operator, then each operand after its format, with its binding
    // when dynamic.
    static SDownloadLayout<CUnitActOpteGeneral> Download();

    // The two operands, each a float in its own float format.
    static CUnitFieldTable<CUnitActOpteGeneral> Fields();
    CUnitValue GetValue() override;
    // The operator, each operand's format and each operand written in it.
    static CUnitPageExchange<CUnitActOpteGeneral, SPageArithSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;

    // A double result as the 32-bit int the action answers: truncated toward
    // zero, held at the ends of the int range, 0 for a result that is no
    // number (a division by zero).
    static int32_t ToInt(double result);

    int32_t m_firstFormat = 0;  // the record keeps the low bytes
    int32_t m_secondFormat = 0;
};

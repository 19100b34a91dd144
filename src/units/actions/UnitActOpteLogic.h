#pragma once

#include "units/actions/ExpressionPageSetups.h"
#include "units/actions/UnitActOpte.h"

// Combines two bits with And or OR, or inverts the first with Not (the
// second operand is then unused and left out of the download record).
class CUnitActOpteLogic final : public CUnitLayouts<CUnitActOpteLogic, CUnitActOpte>
{
public:
    static constexpr uint32_t kTypeKey = 32928;
    static constexpr int kCaptionId = 66;

    enum EOperator : uint8_t { kAnd = 0, kOr, kNot };

    uint32_t GetTypeKey() const override { return kTypeKey; }
    // The operator's name; empty for an operator outside the table.
    std::string GetTypeName() const override;
    // 0x2A for OR, 0x17 for Not, 0x29 for And and anything else.
    static uint8_t TypeCodeOf(uint8_t op);
    // The first operand (8-bit), then for And and OR the second (8-bit),
    // each with its binding when dynamic. Not keeps the operand as it is:
    // the panel inverts it.
    static SDownloadLayout<CUnitActOpteLogic> Download();

    // The truth value of the operation (type 16).
    CUnitValue GetValue() override;
    // The operator and the two bit operands.
    static CUnitPageExchange<CUnitActOpteLogic, SPageLogicSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;
};

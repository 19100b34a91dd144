#pragma once

#include "units/actions/ExpressionPageSetups.h"
#include "units/actions/UnitActOpte.h"

// Combines two bits with And or OR, or inverts the first with Not (the
// second operand is then unused and left out of the download record).
class CUnitActOpteLogic final : public CUnitActOpte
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

    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;
    // The truth value of the operation (type 16).
    CUnitValue GetValue() override;
    // The operator and the two bit operands.
    static CUnitPageExchange<CUnitActOpteLogic, SPageLogicSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;
};

#pragma once

#include "model/UnitAct.h"

// Runs one of the panel's special functions; the operand is the function
// code. Its record is the action record alone; the operand is not offered
// for binding.
class CUnitActSpecial final : public CUnitLayouts<CUnitActSpecial, CUnitAct>
{
public:
    static constexpr uint32_t kTypeKey = 32922;
    static constexpr uint8_t kDownloadTypeCode = 0x27;
    static constexpr int kTypeNameId = 102;
    static constexpr int kLabelId = 103;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // Flag 255 and the function code (8-bit); no binding follows.
    static SDownloadLayout<CUnitActSpecial> Download();
    // No property is offered (the operand is edited on the page only).
    static CUnitFieldTable<CUnitActSpecial> Fields();
    // The operand's binding still folds as an action's.
    void FoldConstantBindings() override { FoldOperand(m_operand, m_bindOperand, false); }
    CUnitValue GetValue() override { return CUnitValue::None(VT_RUNTIME); }
    bool ShowPropertyDialog(CWnd* parent) override;
};

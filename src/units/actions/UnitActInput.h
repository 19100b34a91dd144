#pragma once

#include "model/UnitAct.h"

// Asks the operator for input on the panel; the operand is its one setting.
// Its record is the action record alone.
class CUnitActInput final : public CUnitLayouts<CUnitActInput, CUnitAct>
{
public:
    static constexpr uint32_t kTypeKey = 32856;
    static constexpr uint8_t kDownloadTypeCode = 0x1A;
    static constexpr int kTypeNameId = 46;
    static constexpr int kCaptionId = 47;
    static constexpr int kLabelId = 48;
    static constexpr int kOperandNameId = 45;
    static constexpr int kOperandKind = 11;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // Code, flag, the base part, the operand (its low byte) and, when the flag is
    // 255, its binding.
    static SDownloadLayout<CUnitActInput> Download();
    // The operand, kind 11.
    static CUnitFieldTable<CUnitActInput> Fields();
    // The generic page, the operand in hexadecimal.
    bool ShowPropertyDialog(CWnd* parent) override;
};

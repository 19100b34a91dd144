#pragma once

#include "model/UnitAct.h"

// Asks the operator for a data location on the panel; the operand is its one setting.
// Its record is the action record alone.
class CUnitActDatalocationInput final : public CUnitLayouts<CUnitActDatalocationInput, CUnitAct>
{
public:
    static constexpr uint32_t kTypeKey = 33020;
    static constexpr uint8_t kDownloadTypeCode = 0x47;
    static constexpr int kTypeNameId = 35;
    static constexpr int kCaptionId = 36;
    static constexpr int kLabelId = 37;
    static constexpr int kOperandNameId = 34;
    static constexpr int kOperandKind = 11;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // Code, flag, the base part, the operand (32 bits) and, when the flag is
    // 255, its binding.
    static SDownloadLayout<CUnitActDatalocationInput> Download();
    // The operand, kind 11.
    static CUnitFieldTable<CUnitActDatalocationInput> Fields();
    // The generic page, the operand in hexadecimal.
    bool ShowPropertyDialog(CWnd* parent) override;
};

#pragma once

#include "model/UnitAct.h"

// Inverts its one operand. The download record carries the constant already
// inverted, so the panel needs no work for an unbound operand.
class CUnitActNot final : public CUnitLayouts<CUnitActNot, CUnitAct>
{
public:
    static constexpr uint32_t kTypeKey = 32840;
    static constexpr uint8_t kDownloadCode = 0x17;
    static constexpr int kTypeNameId = 59;
    static constexpr int kCaptionId = 57818;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // The operand inverted (8-bit) and its binding when dynamic.
    static SDownloadLayout<CUnitActNot> Download();

    // 1 when the operand is 0, else 0 (type 16).
    CUnitValue GetValue() override;
    // The generic page, the operand in decimal.
    bool ShowPropertyDialog(CWnd* parent) override;
};

#pragma once

#include "model/UnitAct.h"
#include "units/actions/EdgePageSetup.h"

// Reacts to an edge of an on/off value (the operand, 0 or 1); the mode picks
// the rising (0) or the other kind, which the download type code tells the
// panel.
class CUnitActEdge final : public CUnitLayouts<CUnitActEdge, CUnitAct>
{
public:
    static constexpr uint32_t kTypeKey = 32934;
    static constexpr uint8_t kModeZeroCode = 0x2C;
    static constexpr uint8_t kOtherModeCode = 0x2D;
    static constexpr uint16_t kKindVersion = 1;
    // The value is on (1) or off (0).
    static constexpr int32_t kMaxValue = 1;
    static constexpr int kCaptionId = 38;
    static constexpr const char* kTypeName = " Edge ";

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override { return kTypeName; }
    // Version 1, the mode (8-bit).
    static CUnitRecordLayout<CUnitActEdge> Record();
    // The mode's code, the operand (8-bit) and its binding when dynamic.
    static SDownloadLayout<CUnitActEdge> Download();
    static CUnitPageExchange<CUnitActEdge, SPageEdgeSetup> Page();
    static uint8_t TypeCodeOf(int32_t mode) { return mode == 0 ? kModeZeroCode : kOtherModeCode; }

    // No value when the operand is bound to a variable; otherwise 0.
    CUnitValue GetValue() override;
    bool ShowPropertyDialog(CWnd* parent) override;

    int32_t m_mode = 0;
};

#pragma once

#include "model/UnitAct.h"
#include "units/actions/PasswordPageSetup.h"

// Asks the operator for a user password level before the actions that follow
// run; the operand is the level (0: no password required, 1 to 9: the
// level). The panel takes the level as a constant, so its binding never
// travels. Its record is the action record alone.
class CUnitActPassword final : public CUnitLayouts<CUnitActPassword, CUnitAct>
{
public:
    static constexpr uint32_t kTypeKey = 32882;
    static constexpr uint8_t kDownloadTypeCode = 0x20;
    static constexpr int kTypeNameId = 61;
    static constexpr int kCaptionId = 57820;
    static constexpr int kLevelNameId = 67;
    static constexpr int kLevelCount = 9;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // Code, flag 0, the base part and the level's low byte.
    static SDownloadLayout<CUnitActPassword> Download();
    static CUnitPageExchange<CUnitActPassword, SPagePasswordSetup> Page();
    // The operand as the password level.
    static CUnitFieldTable<CUnitActPassword> Fields();
    // Without a level (and unbound) the actions behind it simply go on: on;
    // a level is known only while the panel runs.
    CUnitValue GetValue() override;
    bool ShowPropertyDialog(CWnd* parent) override;
};

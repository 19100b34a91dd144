#pragma once

#include "model/UnitAct.h"

// Hands the panel's password handling one number, the operand, which may be
// bound. Its record is the action record alone.
class CUnitActOpenpassword final : public CUnitLayouts<CUnitActOpenpassword, CUnitAct>
{
public:
    static constexpr uint32_t kTypeKey = 32897;
    static constexpr uint8_t kDownloadTypeCode = 0x21;
    static constexpr int kTypeNameId = 60;
    static constexpr int kCaptionId = 57819;
    static constexpr int kLabelId = 60;
    static constexpr int kNumberNameId = 61;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // Code, flag, the base part, the number (32 bits) and, when the flag is
    // 255, its binding.
    static SDownloadLayout<CUnitActOpenpassword> Download();
    // The operand as the password number.
    static CUnitFieldTable<CUnitActOpenpassword> Fields();
    // Known only while the panel runs.
    CUnitValue GetValue() override { return CUnitValue::None(VT_RUNTIME); }
    bool ShowPropertyDialog(CWnd* parent) override;
};

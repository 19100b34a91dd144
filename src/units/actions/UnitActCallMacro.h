#pragma once

#include "model/UnitAct.h"

// Makes the panel run one of the project's macro functions. The action keeps
// the function's name; the panel knows functions only by their position in
// the project's macro list, so the record carries the position found at
// download time. The operand is saved and offered for binding but is not
// sent.
class CUnitActCallMacro final : public CUnitLayouts<CUnitActCallMacro, CUnitAct>
{
public:
    static constexpr uint32_t kTypeKey = 33030;
    static constexpr uint8_t kDownloadTypeCode = 0x5E;
    static constexpr uint16_t kKindVersion = 0;
    static constexpr int kTypeNameId = 58088;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // Version 0, the macro's name and the option.
    static CUnitRecordLayout<CUnitActCallMacro> Record();
    // Flag 0: the option's low byte and the macro's index (-1 unknown).
    static SDownloadLayout<CUnitActCallMacro> Download();

    bool ShowPropertyDialog(CWnd* parent) override;
    // The layout's record; a name that no macro function has is told to the
    // compile (WarnUnit), since the panel then calls nothing.
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;

    virtual int32_t GetOptionFlag() const { return m_option; }
    virtual void SetOptionFlag(int32_t option) { m_option = option; }
    virtual std::string GetMacroName() const { return m_macroName; }
    virtual void SetMacroName(const std::string& name) { m_macroName = name; }

    // Position of the first macro function whose name equals the action's
    // exactly (letter case included), -1 when there is none.
    int FindMacroIndex() const;

    std::string m_macroName;
    int32_t m_option = 0;
};

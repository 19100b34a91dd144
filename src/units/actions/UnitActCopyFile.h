#pragma once

#include "units/actions/UnitActFile.h"

// Copies files on the panel: the two paths of the file actions and a third,
// each of which may come from a bound text, and a copy option.
class CUnitActCopyFile final : public CUnitLayouts<CUnitActCopyFile, CUnitActFile>
{
public:
    static constexpr uint32_t kTypeKey = 32901;
    static constexpr uint8_t kDownloadTypeCode = 0x60;
    static constexpr uint16_t kCopyVersion = 0;
    static constexpr int kTypeNameId = 58092;
    static constexpr int kFirstNameId = 58105;
    static constexpr int kThirdNameId = 58106;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;

    virtual const std::string& GetThirdPath() const { return m_thirdPath; }
    virtual void SetThirdPath(const std::string& path) { m_thirdPath = path; }
    virtual int32_t GetCopyOption() const { return m_copyOption; }
    virtual void SetCopyOption(int32_t option) { m_copyOption = option; }

    // The file action's record, then version 0, the third path, its binding
    // and the copy option.
    static CUnitRecordLayout<CUnitActCopyFile> Record();
    // Always dynamic: the three paths (a length byte and the characters)
    // each followed by its binding, Option (32-bit), Option2 (16-bit), the
    // copy option (32-bit).
    static SDownloadLayout<CUnitActCopyFile> Download();
    // The three paths.
    static CUnitFieldTable<CUnitActCopyFile> Fields();
    bool ShowPropertyDialog(CWnd* parent) override;

    CUnitBinding m_bindThirdPath;
    std::string m_thirdPath;
    int32_t m_copyOption = 0;
};

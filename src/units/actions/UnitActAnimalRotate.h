#pragma once

#include "units/actions/UnitActAnimal.h"

// The rotate animation: sends its option only while its flag is set; a
// version 0 record has no option.
class CUnitActAnimalRotate final : public CUnitActAnimal
{
public:
    static constexpr uint32_t kTypeKey = 33025;
    static constexpr uint8_t kDownloadTypeCode = 0x56;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::unique_ptr<CUnit> CopySelf() const override { return CopyOf(*this); }
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override
    {
        WriteRotateDownload(w, ctx, kDownloadTypeCode);
    }

protected:
    bool ReadsOption(uint16_t rotateVersion) const override { return rotateVersion != 0; }
    bool SendsOption() const override { return m_flag != 0; }
    const char* ClassName() const override { return "CUnitActAnimalRotate"; }
    const char* PageName() const override { return "CPageAnimalRotate"; }
};

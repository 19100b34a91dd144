#pragma once

#include "units/actions/UnitActAnimal.h"

// The extended rotate animation: always reads and sends its option, chosen
// on its page between two buttons.
class CUnitActAnimalRotateEx final : public CUnitActAnimal
{
public:
    static constexpr uint32_t kTypeKey = 32888;
    static constexpr uint8_t kDownloadTypeCode = 0x5C;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::unique_ptr<CUnit> CopySelf() const override { return CopyOf(*this); }
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override
    {
        WriteRotateDownload(w, ctx, kDownloadTypeCode);
    }

protected:
    bool ReadsOption(uint16_t) const override { return true; }
    bool SendsOption() const override { return true; }
    const char* ClassName() const override { return "CUnitActAnimalRotateEx"; }
    const char* PageName() const override { return "CPageAnimalRotateEx"; }
};

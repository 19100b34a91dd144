#pragma once

#include "units/actions/UnitActFile.h"

// File operation B: the file action's paths and options alone. A compile
// that writes one marks its download image (the image header's feature
// word).
class CUnitActFileOpB final : public CUnitLayouts<CUnitActFileOpB, CUnitActFile>
{
public:
    static constexpr uint32_t kTypeKey = 32911;
    static constexpr uint8_t kDownloadTypeCode = 0x62;
    static constexpr int kTypeNameId = 58094;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // Always dynamic: the common file part. Raises the compile's
    // g_FileOpBInUse (the flag belongs to this compile alone).
    static SDownloadLayout<CUnitActFileOpB> Download();

    // The two paths.
    static CUnitFieldTable<CUnitActFileOpB> Fields();
    bool ShowPropertyDialog(CWnd* parent) override;
};

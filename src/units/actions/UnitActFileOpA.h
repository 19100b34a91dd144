#pragma once

#include "units/actions/UnitActFile.h"

// File operation A: the file action's paths and options and one more option.
class CUnitActFileOpA final : public CUnitLayouts<CUnitActFileOpA, CUnitActFile>
{
public:
    static constexpr uint32_t kTypeKey = 32907;
    static constexpr uint8_t kDownloadTypeCode = 0x61;
    static constexpr uint16_t kOpAVersion = 0;
    static constexpr int kTypeNameId = 58093;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // The file action's record, then version 0 and the extra option.
    static CUnitRecordLayout<CUnitActFileOpA> Record();
    // Always dynamic: the common file part, then the extra option (32-bit).
    static SDownloadLayout<CUnitActFileOpA> Download();

    virtual int32_t GetExtraOption() const { return m_extraOption; }
    virtual void SetExtraOption(int32_t option) { m_extraOption = option; }

    // The two paths.
    static CUnitFieldTable<CUnitActFileOpA> Fields();
    bool ShowPropertyDialog(CWnd* parent) override;

    int32_t m_extraOption = 0;
};

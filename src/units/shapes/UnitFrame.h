#pragma once

#include "model/UnitRecordLayout.h"

// A bevelled ("3D") rectangular frame, optionally filled. Frame colour, fill
// switch and fill colour are bindable: properties 4, 5 and 6 after the
// geometry.
class CUnitFrame : public CUnitLayouts<CUnitFrame, CUnit>
{
public:
    static constexpr uint32_t kTypeKey = 32920;
    static constexpr uint8_t kDownloadTypeCode = 2;
    static constexpr int kTypeNameId = 57765;
    static constexpr int kSheetCaptionId = 131;
    static constexpr uint16_t kVersion = 1;

    CUnitFrame();
    ~CUnitFrame() override = default;

    // The base record, then version, frame colour, fill switch, fill colour
    // and the bindings of frame colour, fill switch and fill colour.
    static CUnitRecordLayout<CUnitFrame> Record();
    // Type 2: x, y, height, width, frame colour, fill switch, fill colour.
    static SDownloadLayout<CUnitFrame> Download();
    // The geometry, then 4 frame colour, 5 fill switch, 6 fill colour.
    static CUnitFieldTable<CUnitFrame> Fields();
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    bool ShowPropertyDialog(CWnd* parent) override;
    void Draw(CDC* dc, bool flag) override;
    bool SetDefaultColors(uint32_t contrast, uint32_t normal) override;

    uint32_t m_crFrameColor = 0;
    uint32_t m_crFill = 0;
    int32_t m_bFillOn = 1;
    CUnitBinding m_bindFrameColor;
    CUnitBinding m_bindFill;
    CUnitBinding m_bindFillOn;
};

#pragma once

#include "units/shapes/UnitPaint.h"

// The ellipse inscribed in the unit's rectangle, outlined in the line style
// and filled by its fill style. The panel draws it from its centre and radii
// unless the fill is a mesh, a hatch or a gradient, which it receives as a
// picture with a transparency mask.
class CUnitPaintEllipse : public CUnitFields<CUnitPaintEllipse, CUnitPaint>
{
public:
    static constexpr uint32_t kTypeKey = 32803;
    static constexpr uint8_t kDownloadTypeCode = 6;
    static constexpr int kTypeNameId = 57841;
    static constexpr int kSheetCaptionId = 157;
    static constexpr uint16_t kOwnVersion = 3;

    CUnitPaintEllipse() = default;
    ~CUnitPaintEllipse() override = default;

    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    // Type 6 with the centre, the two radii, pen style, line width, outline
    // colour, fill on and fill colour; a picture record for the pictured fills.
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    // The filled shapes' table (CUnitPaint::FilledFields).
    static CUnitFieldTable<CUnitPaint> Fields() { return FilledFields(); }
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    bool ShowPropertyDialog(CWnd* parent) override;
    // The rubber band is the ellipse itself, in the shape's pen.
    void TrackCreate(CDC* dc, int x, int y) override;
    void TrackResize(CWnd* view, QPoint from, QPoint to, int handle) override;
    void Draw(CDC* dc, bool flag) override;
};

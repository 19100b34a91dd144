#pragma once

#include "units/shapes/UnitPaint.h"

// The rectangle: the unit's rectangle outlined in the line style and filled
// by its fill style. The panel draws it itself unless the fill is a mesh, a
// hatch or a gradient, which it receives as a picture.
class CUnitPaintRect : public CUnitFields<CUnitPaintRect, CUnitPaint>
{
public:
    static constexpr uint32_t kTypeKey = 32802;
    // The key older files stored for the rectangle.
    static constexpr uint32_t kOldTypeKey = 122;
    static constexpr uint8_t kDownloadTypeCode = 1;
    static constexpr int kTypeNameId = 163;
    static constexpr int kSheetCaptionId = 163;
    static constexpr uint16_t kOwnVersion = 3;

    CUnitPaintRect() = default;
    ~CUnitPaintRect() override = default;

    // The shape part, then the own version.
    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    // Type 1 with x, y, height, width, pen style, line width, outline colour,
    // fill on and fill colour; a picture record for the pictured fills.
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    // The filled shapes' table (CUnitPaint::FilledFields).
    static CUnitFieldTable<CUnitPaint> Fields() { return FilledFields(); }
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    bool ShowPropertyDialog(CWnd* parent) override;
    // Resizing renders the gradient again.
    void TrackResize(CWnd* view, QPoint from, QPoint to, int handle) override;
    void Draw(CDC* dc, bool flag) override;
};

#pragma once

#include "model/UnitFieldTable.h"
#include "units/shapes/UnitPaint.h"

// A straight line from (x, y) to (x + width, y + height); width and height
// carry the direction and may be negative. It has the shapes' line style and
// no fill; its shade percent (kept in m_nFill2) shades the colour the panel
// gets. Two handles, at its ends (3 the start, 7 the end); it is hit only
// near the line itself.
//
// The percent is saved in the shade fill's part of the shape record (the line
// has no fill of its own to keep there), so that a saved or compiled line
// keeps it; a line without a percent keeps the solid part it always had.
class CUnitPaintLine : public CUnitFields<CUnitPaintLine, CUnitPaint>
{
public:
    static constexpr uint32_t kTypeKey = 32801;
    // Older files stored the line under this key.
    static constexpr uint32_t kOldTypeKey = 121;
    static constexpr uint8_t kDownloadTypeCode = 0;
    static constexpr int kTypeNameId = 168;
    static constexpr int kSheetCaptionId = 57842;

    CUnitPaintLine();
    ~CUnitPaintLine() override = default;

    const char* GetRuntimeClass() const override { return "CUnitPaintLine"; }
    // Type 0: x, y, height, width, pen style, line width and the shaded colour.
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    // What the reader resets beyond the shape's: the meek value of another style.
    void FinishCopy() override;
    // Keeps a horizontal or vertical line so: a zero extent stays zero.
    void ScaleAbout(int originX, int originY, double sx, double sy) override;
    void ApplyProportions(const QRect& parent) override { CUnit::ApplyProportions(parent); }
    // The geometry, then 4 pen style, 5 line width, 6 line colour.
    static CUnitFieldTable<CUnitPaintLine> Fields();
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    bool ShowPropertyDialog(CWnd* parent) override;
    int GetCursorAt(int x, int y) override;
    // Width and height keep their sign.
    void EndTrack(CWnd* view, int x, int y, int* trackMode) override;
    void TrackCreate(CDC* dc, int x, int y) override;
    // 3 near the start, 7 near the end, 2 near the line, else 0.
    int HitTest(int x, int y) override;
    // Handle 3 moves the start, 7 the end.
    void TrackResize(CWnd* view, QPoint from, QPoint to, int handle) override;
    void DrawHandles(CDC* dc, bool primary) override;
    void Draw(CDC* dc, bool flag) override;

    // The shade percent (-100 .. 100) and the record part that keeps it.
    int ShadePercent() const { return int32_t(m_nFill2); }
    void SetShadePercent(int percent);
};

#pragma once

#include "model/UnitFieldTable.h"
#include "units/shapes/UnitPaint.h"

#include <QPoint>
#include <QRect>

#include <array>

class QPainterPath;

// A part of an ellipse: an open arc, or (m_bPie) a closed sector that takes
// any of the six fill styles. The arc runs clockwise on the screen from
// m_ptStart to m_ptEnd along the ellipse inscribed in m_rcEllipse (GDI takes
// the rays from the centre through the points). The geometry is kept twice:
// the ellipse rectangle with the two points (editing and drawing), and the
// centre, radii and angles derived from them by UpdateAngles (properties,
// page and panel). The unit's rectangle is always the pie's bounding box.
//
// Angles are whole degrees 0 .. 359, counter-clockwise from the positive x
// axis (0 right, 90 up); 0xFFFF stands for a point on the centre.
//
// Properties: 0 centre x, 1 centre y, 2 pen style, 3 line colour, 4 radius x,
// 5 radius y, 6 line width, 7 start angle, 8 end angle, then the colour items
// of the fill style from 9. Two extra handles: 11 the start point, 12 the end.
class CUnitPaintArc : public CUnitFields<CUnitPaintArc, CUnitPaint>
{
public:
    static constexpr uint32_t kTypeKey = 32834;
    static constexpr int kTypeNameId = 149;
    static constexpr int kPieCaptionId = 57877;
    static constexpr uint16_t kOwnVersion = 4;
    enum : int { kHandleStart = 11, kHandleEnd = 12 };
    static constexpr uint8_t kShortArcTypeCode = 9, kArcTypeCode = 10;

    CUnitPaintArc();
    ~CUnitPaintArc() override = default;

    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    // 9 or 10 for an open arc; a pie as the masks 0x0B or 0x0C or the
    // picture 0x0D.
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    // What the reader derives: the angles and radii, the committed geometry.
    void FinishCopy() override;
    void StoreProportions(int mode, const QRect* parent) override;
    void ScaleAbout(int originX, int originY, double sx, double sy) override;
    void ApplyProportions(const QRect& parent) override;
    // The nine arc properties, then the colour items from 9. A constant
    // bound to the centre or a radius folds into the unit's rectangle
    // (the ellipse stays); the angles keep their bindings.
    static CUnitFieldTable<CUnitPaintArc> Fields();
    static bool HasColorItems(const CUnitPaintArc&) { return true; }
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    bool ShowPropertyDialog(CWnd* parent) override;
    int GetCursorAt(int x, int y) override;
    void RestoreGeometry() override;
    void CommitGeometry() override;
    void BeginCreate(int x, int y) override;
    void EndTrack(CWnd* view, int x, int y, int* trackMode) override;
    void TrackCreate(CDC* dc, int x, int y) override;
    void TrackMove(CWnd* view, QPoint from, QPoint to) override;
    int HitTest(int x, int y) override;
    void TrackResize(CWnd* view, QPoint from, QPoint to, int handle) override;
    void DrawHandles(CDC* dc, bool primary) override;
    void Draw(CDC* dc, bool flag) override;

    // The pie's bounding rectangle (the arc together with the centre).
    QRect GetArcBounds() const;
    // Centre, radii and angles as the ellipse rectangle and the points give them.
    struct SAngles
    {
        int32_t centerX, centerY, radiusX, radiusY, startAngle, endAngle;
    };
    SAngles DerivedAngles() const;
    // Centre, radii and angles from the ellipse rectangle and the points.
    void UpdateAngles();
    // The angle of (px, py) seen from (cx, cy); -1 at the centre.
    static int AngleOfPoint(int cx, int cy, int px, int py);
    // Where the ray from the ellipse's centre towards p meets the ellipse;
    // the centre when p lies on it or the ellipse has no extent.
    QPoint ArcPointOnEllipse(QPoint p) const;
    // A pixel of the ellipse whose angle (AngleOfPoint) is `angle` degrees:
    // the one nearest the ellipse's point at that angle, within the
    // ellipse's rectangle. The centre for an ellipse without width or height.
    QPoint PointAtAngle(int angle) const;
    // The unit's rectangle that dragging angle handle `handle` from `from`
    // to `to` would give, worked out on a scratch copy of the geometry alone
    // (the view refuses a step that takes the arc off the screen).
    QRect AngleDragBounds(QPoint from, QPoint to, int handle) const;
    // Sets the unit's rectangle from the pie's bounds.
    void SetRectFromBounds();
    // The pie in logical coordinates, as the fills paint it.
    QPainterPath PiePath() const;

    int32_t m_bPie = 0;
    uint32_t m_crStartHandle = 0x0000FF00;
    uint32_t m_crEndHandle = 0x000000FF;
    CUnitBinding m_bindStartAngle;
    CUnitBinding m_bindEndAngle;
    CUnitBinding m_bindStartX;
    CUnitBinding m_bindStartY;
    CUnitBinding m_bindEndX;
    CUnitBinding m_bindEndY;
    QPoint m_ptStart;
    QPoint m_ptEnd;
    // Kept by its edges: left x(), top y(), right x() + width(), bottom y() + height().
    QRect m_rcEllipse;
    QRect m_rcEllipseSaved;
    QPoint m_ptStartSaved;
    QPoint m_ptEndSaved;
    // The centre of m_rcEllipse.
    int32_t m_nCenterX = 0;
    int32_t m_nCenterY = 0;
    int32_t m_nRadiusX = 0;
    int32_t m_nRadiusY = 0;
    // Kept in 16 bits in the records.
    int32_t m_nStartAngle = 0;
    int32_t m_nEndAngle = 0;
    std::array<double, 4> m_dPointProp{};

private:
    // The native records of an open arc and the forms of a pie.
    void WriteOpenArc(CByteWriter& w, CUnitDownloadContext& ctx);
    void WritePie(CByteWriter& w, CUnitDownloadContext& ctx);
    QRect MaskRect(int lineWidth) const;
};

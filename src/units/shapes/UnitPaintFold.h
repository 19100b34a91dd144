#pragma once

#include "model/UnitFieldTable.h"
#include "units/shapes/UnitPaint.h"

#include <QPoint>

#include <vector>

// The shape drawn through a list of vertices: an open polyline, or a closed
// polygon filled by any of the six fill styles. Vertices are placed by clicks
// and the entry ends with a double click; they are kept in millionths of the
// unit's width and height from its left and top edges (the normalised point
// list), so the shape follows every move and resize of its rectangle. While
// the shape is being created the list holds absolute pixels.
//
// Properties: 0 x, 1 y, 2 pen style, 3 line colour; a polygon adds 4 fill on
// and the colour items of its fill style from 5.
class CUnitPaintFold : public CUnitFields<CUnitPaintFold, CUnitPaint>
{
public:
    static constexpr uint32_t kTypeKey = 32835;
    static constexpr int kTypeNameId = 164;
    static constexpr uint16_t kOwnVersion = 4;
    static constexpr int32_t kScale = 1000000;
    // The most vertices a shape takes: the panel counts them in one byte.
    static constexpr size_t kMaxVertices = 255;

    CUnitPaintFold();
    ~CUnitPaintFold() override = default;

    const char* GetRuntimeClass() const override { return "CUnitPaintFold"; }
    // The shape part, then version, open flag, reserved word, vertex count
    // (u32) and the vertices.
    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    // Native 3 (polygon) or 4 (polyline), the masks 0x0B or 0x0C, or the
    // picture 0x0D.
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    // x, y, pen style, line colour; for a polygon fill on and the colour
    // items. Width, height and line width are not properties. Fill on and
    // the colour items are folded only when the first and last vertices
    // differ (an outline made in the editor).
    static CUnitFieldTable<CUnitPaintFold> Fields();
    static bool HasColorItems(const CUnitPaintFold& u) { return u.IsPolygon(); }
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    bool ShowPropertyDialog(CWnd* parent) override;
    // Ends point entry: closed when the last vertex repeats the first, then
    // the vertices become millionths. An outline of fewer than two vertices
    // is refused: the track mode becomes -1 and the caller drops the unit.
    void EndCreate(CWnd* view, int x, int y, int* trackMode) override;
    // Appends one vertex in pixels (up to kMaxVertices).
    void BeginCreate(int x, int y) override;
    void EndTrack(CWnd* view, int x, int y, int* trackMode) override;
    void TrackCreate(CDC* dc, int x, int y) override;
    void TrackResize(CWnd* view, QPoint from, QPoint to, int handle) override;
    void Draw(CDC* dc, bool flag) override;

    bool IsPolygon() const { return !m_bOpen; }
    // The vertices in pixels against the bound rectangle: absolute, or
    // relative to its top-left corner.
    std::vector<QPoint> PixelPoints(bool relative) const;
    // A coordinate in millionths of an extent (0 for a zero extent), and
    // back; in 64 bits, truncating toward zero.
    static int32_t ToMillionths(int64_t offset, int64_t extent);
    static int32_t FromMillionths(int64_t extent, int64_t millionths);
    // Replaces the vertices by pixel points normalised against their own
    // bounding box.
    void SetNormalizedFrom(const std::vector<QPoint>& pixels, const QRect& box);

    std::vector<QPoint> m_points;
    int32_t m_bOpen = 0;
    QPoint m_ptTrack;
    uint32_t m_crReserved = 0x00FFFFFF;

    bool FirstEqualsLast() const { return !m_points.empty() && m_points.front() == m_points.back(); }

protected:
    // The bounding box of the vertices (pixels) into x, y, width, height.
    void SetGeometryFromPoints();
};

/*
 * Keeps a path of screen points with one time for each segment, and lets the user draw, move,
 * store and send it to the panel. While drawing, BeginCreate adds a point, TrackCreate shows the
 * line to the mouse, EndTrack fits the rectangle, and EndCreate closes the path and works out the
 * times. m_aTimes must have one entry fewer than m_aPoints, or saving fails. Loading, SetPath,
 * EndCreate and moving set m_ptPositionX and m_ptPositionY to the first point. CommitGeometry
 * keeps a copy of the points, from which TrackMove and RestoreGeometry start.
 */
#include "units/shapes/UnitMoveAnimal.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitLoadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/Wnd.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "platform/Dc.h"
#include "platform/GdiRect.h"
#include "platform/PropertySheetService.h"

#include <QObject>

#include <algorithm>
#include <cmath>

namespace {
using MoveAnimalUnit = CUnitMoveAnimal;
// Only the enable and reset bindings are written by this class's SaveToBuffer; the position and
// panel value rows have no place in its part of the record.
constexpr SUnitField<MoveAnimalUnit> kMoveAnimalFields[] = {
    {0, 58000, 1, &MoveAnimalUnit::m_ptPositionX, &MoveAnimalUnit::m_bindPositionX, EFieldValue::Runtime},
    {1, 58001, 1, &MoveAnimalUnit::m_ptPositionY, &MoveAnimalUnit::m_bindPositionY, EFieldValue::Runtime},
    {2, 68, 9, &MoveAnimalUnit::m_nEnable, &MoveAnimalUnit::m_bindEnable, EFieldValue::OnOff},
    {3, 25, 9, &MoveAnimalUnit::m_nReset, &MoveAnimalUnit::m_bindReset, EFieldValue::OnOff},
    {4, 58002, 10, &MoveAnimalUnit::m_nPanelValue, &MoveAnimalUnit::m_bindPanelValue, EFieldValue::Runtime},
};

// The path's points are screen positions: they keep to the range of a unit's
// geometry, so that drawing and moving them cannot overflow.
bool InCoordinateRange(QPoint p)
{
    // Both limits are allowed values. Saving and loading use the same test, so a saved path is not
    // refused for its range when it is read.
    return p.x() >= CUnitLoadContext::kMinCoordinate && p.x() <= CUnitLoadContext::kMaxCoordinate
           && p.y() >= CUnitLoadContext::kMinCoordinate && p.y() <= CUnitLoadContext::kMaxCoordinate;
}

std::string PointRangeError(QPoint p)
{
    return "moving animation point (" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ") outside "
           + std::to_string(CUnitLoadContext::kMinCoordinate) + " to " + std::to_string(
               CUnitLoadContext::kMaxCoordinate);
}
} // namespace

CUnitFieldTable<CUnitMoveAnimal> CUnitMoveAnimal::Fields() { return kMoveAnimalFields; }

std::string CUnitMoveAnimal::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitMoveAnimal::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnit::SaveToBuffer(w, ctx))
        return false;
    // A unit that was never drawn has no path yet; it is stored as the one
    // point of its position, since a record of no points cannot be read.
    const std::vector<QPoint> path = m_aPoints.empty() ? std::vector<QPoint>{QPoint(m_x, m_y)} : m_aPoints;
    // The path has at least one point here, so size() - 1 cannot wrap round. Three points need two
    // times; the single substitute point needs none.
    if (path.size() > kMaxPoints || m_aTimes.size() != path.size() - 1) {
        ctx.Fail("A moving animation needs 1 to " + std::to_string(kMaxPoints) +
                 " points with a time for every segment.");
        return false;
    }
    // Checked before this class writes its first byte.
    for (const QPoint& p : path)
        if (!InCoordinateRange(p)) {
            ctx.Fail(PointRangeError(p));
            return false;
        }
    w.U16(kVersion);
    w.U8(uint8_t(m_nEnable));
    w.U8(uint8_t(m_bOption));
    w.U8(uint8_t(m_nReset));
    // Only the number of points is stored; the number of times follows from it.
    w.U32(uint32_t(path.size()));
    for (const QPoint& p : path) {
        w.I32(p.x());
        w.I32(p.y());
    }
    for (uint32_t t : m_aTimes)
        w.U32(t);
    WriteBinding(w, m_bindEnable, ctx);
    WriteBinding(w, m_bindReset, ctx);
    return ctx.Ok();
}

void CUnitMoveAnimal::FinishCopy()
{
    // A copy gets the same start position that loading would give it.
    if (!m_aPoints.empty()) {
        m_ptPositionX = m_aPoints.front().x();
        m_ptPositionY = m_aPoints.front().y();
    }
}

bool CUnitMoveAnimal::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnit::LoadFromBuffer(r, ctx))
        return false;
    const uint16_t version = r.U16();
    m_nEnable = r.U8();
    m_bOption = r.U8();
    m_nReset = r.U8();
    const uint32_t count = r.U32();
    if (!r.Ok())
        return false;
    // The fields up to the count are the same in both known versions, so the check can wait until
    // they are read.
    if (version > kVersion) {
        r.Fail("moving animation record of unknown version " + std::to_string(version));
        return false;
    }
    // Each point takes two 32-bit numbers, 8 bytes. Testing the count against the remaining data
    // stops a damaged count before the loop starts.
    if (count == 0 || count > kMaxPoints || !r.CanHold(count, 8)) {
        r.Fail("moving animation with " + std::to_string(count) + " points");
        return false;
    }
    m_aPoints.clear();
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t x = r.I32();
        const int32_t y = r.I32();
        // Ok is asked first, so that a record cut short is not reported as a point out of range.
        if (r.Ok() && !InCoordinateRange(QPoint(x, y))) {
            r.Fail(PointRangeError(QPoint(x, y)));
            return false;
        }
        m_aPoints.emplace_back(x, y);
    }
    m_aTimes.clear();
    // Written as i + 1 < count to give one time fewer than points. Version 0 stored the times in
    // 16 bits, later ones use 32.
    for (uint32_t i = 0; i + 1 < count; ++i)
        m_aTimes.push_back(version == 0 ? r.U16() : r.U32());
    if (!ReadBinding(r, m_bindEnable, ctx) || !ReadBinding(r, m_bindReset, ctx))
        return false;
    // The count was at least one, so there is a first point.
    m_ptPositionX = m_aPoints.front().x();
    m_ptPositionY = m_aPoints.front().y();
    return r.Ok();
}

void CUnitMoveAnimal::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    // A record is dynamic if enable or reset is bound. Then each of the two values is followed by
    // its binding; otherwise no binding is written.
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindEnable, &m_bindReset});
    const bool dynamic = m_dynamic == 255;
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    w.U16(uint16_t(m_ptPositionX));
    w.U16(uint16_t(m_ptPositionY));
    w.U8(uint8_t(m_nEnable));
    if (dynamic)
        ctx.Binding(w, m_bindEnable);
    w.U8(uint8_t(m_nReset));
    if (dynamic)
        ctx.Binding(w, m_bindReset);
    w.U8(uint8_t(m_bOption));
    w.U16(uint16_t(m_nPanelValue));
    // The writer of the project record refuses other counts; a unit made in
    // code is held to them here too.
    const size_t n = std::min(m_aPoints.size(), kMaxPoints);
    w.U16(uint16_t(n));
    // The first point is sent as it is, each later one as its distance from the point before,
    // followed by the segment's time. The points (10, 20) and (40, 60) with time 50 go out as 10,
    // 20, then 30, 40, 50.
    for (size_t i = 0; i < n; ++i) {
        if (i == 0) {
            ctx.Value(w, m_aPoints[0].x());
            ctx.Value(w, m_aPoints[0].y());
            continue;
        }
        ctx.Value(w, m_aPoints[i].x() - m_aPoints[i - 1].x());
        ctx.Value(w, m_aPoints[i].y() - m_aPoints[i - 1].y());
        w.U32(i - 1 < m_aTimes.size() ? m_aTimes[i - 1] : 0);
    }
}

bool CUnitMoveAnimal::SetPath(std::vector<QPoint> points, std::vector<uint32_t> times)
{
    // The empty test comes first because size() - 1 would wrap round on an empty list. A refused
    // path leaves the unit unchanged.
    if (points.empty() || points.size() > kMaxPoints || times.size() != points.size() - 1)
        return false;
    m_aPoints = std::move(points);
    m_aTimes = std::move(times);
    // The rectangle is not changed here; FitRectToPath does that.
    m_ptPositionX = m_aPoints.front().x();
    m_ptPositionY = m_aPoints.front().y();
    return true;
}

void CUnitMoveAnimal::FitRectToPath()
{
    if (!m_aPoints.empty()) {
        // Starts from the first point and widens. The points (10, 40) and (30, 20) give x 10, y
        // 20, width 20 and height 20; a single point gives a size of zero.
        int left = m_aPoints[0].x(), top = m_aPoints[0].y(), right = left, bottom = top;
        for (const QPoint& p : m_aPoints) {
            left = std::min(left, p.x()), top = std::min(top, p.y());
            right = std::max(right, p.x()), bottom = std::max(bottom, p.y());
        }
        m_x = left;
        m_y = top;
        m_width = right - left;
        m_height = bottom - top;
    }
    // Calls this class's own version, so the points are saved along with the rectangle, even for
    // an empty path.
    CommitGeometry();
}

void CUnitMoveAnimal::BeginCreate(int x, int y)
{
    // At the limit a further click adds no point but still moves the remembered mouse position.
    if (m_aPoints.size() < kMaxPoints)
        m_aPoints.emplace_back(x, y);
    // The rubber line starts with no length, so the first TrackCreate has nothing visible to
    // remove.
    m_ptLastMouse = QPoint(x, y);
}

void CUnitMoveAnimal::TrackCreate(CDC* dc, int x, int y)
{
    if (!dc || m_aPoints.empty()) {
        m_ptLastMouse = QPoint(x, y);
        return;
    }
    // R2_NOT inverts the pixels, so drawing the same line twice restores what was there.
    const int rop = dc->SetROP2(R2_NOT);
    const CPen pen = dc->SelectObject(CPen(PS_DOT, 0, 0));
    const QPoint last = m_aPoints.back();
    // Removes the old line. It has to use m_ptLastMouse before that is replaced below.
    dc->MoveTo(last.x(), last.y());
    dc->LineTo(m_ptLastMouse.x(), m_ptLastMouse.y());
    m_ptLastMouse = QPoint(x, y);
    dc->MoveTo(last.x(), last.y());
    dc->LineTo(x, y);
    dc->SelectObject(pen);
    dc->SetROP2(rop);
}

void CUnitMoveAnimal::EndTrack(CWnd*, int, int, int* trackMode)
{
    if (trackMode && *trackMode == kTrackCreate) {
        // FitRectToPath commits the rectangle, so the saved values are kept here and put back. The
        // mode stays at creation and the next click can add a point.
        const int32_t sx = m_savedX, sy = m_savedY, sw = m_savedWidth, sh = m_savedHeight;
        FitRectToPath();
        // Drawing goes on: nothing is committed yet.
        m_savedX = sx, m_savedY = sy, m_savedWidth = sw, m_savedHeight = sh;
        return;
    }
    if (trackMode)
        *trackMode = kTrackIdle;
    // The moved path becomes the starting point for the next move.
    CommitGeometry();
}

void CUnitMoveAnimal::EndCreate(CWnd*, int, int, int* trackMode)
{
    FitRectToPath();
    if (trackMode)
        *trackMode = kTrackIdle;
    // Rebuilt from nothing, one entry per segment, with its length in whole pixels as the time: a
    // step of 30 across and 40 down gives 50.
    m_aTimes.clear();
    for (size_t i = 1; i < m_aPoints.size(); ++i) {
        const double dx = m_aPoints[i].x() - m_aPoints[i - 1].x(), dy = m_aPoints[i].y() - m_aPoints[i - 1].y();
        m_aTimes.push_back(uint32_t(std::sqrt(dx * dx + dy * dy)));
    }
    if (!m_aPoints.empty()) {
        m_ptPositionX = m_aPoints.front().x();
        m_ptPositionY = m_aPoints.front().y();
    }
}

int CUnitMoveAnimal::GetCursorAt(int x, int y)
{
    // The rectangle is normalized first, since its sides may be negative. There are no sizing
    // cursors: a hit anywhere inside means move.
    return GdiRect::Contains(GdiRect::Normalized(FieldRect()), x, y) ? CWnd::kCursorSizeAll : CWnd::kCursorNone;
}

void CUnitMoveAnimal::RestoreGeometry()
{
    CUnit::RestoreGeometry();
    // An empty copy means that no points were saved yet, and the present path is kept.
    if (!m_aSavedPoints.empty())
        m_aPoints = m_aSavedPoints;
}

void CUnitMoveAnimal::CommitGeometry()
{
    CUnit::CommitGeometry();
    // Points and rectangle are saved together, so that RestoreGeometry brings back a matching
    // pair.
    m_aSavedPoints = m_aPoints;
}

void CUnitMoveAnimal::TrackMove(CWnd* view, QPoint from, QPoint to)
{
    if (m_lock)
        return;
    if (view)
        view->SetCursor(CWnd::kCursorSizeAll);
    // The base is given no view; cursor and repaint are handled here, the repaint after the points
    // have moved too.
    CUnit::TrackMove(nullptr, from, to);
    const QPoint d = to - from;
    // Counted from the saved points, so repeated calls during one drag do not add up: a saved x of
    // 10 with distances 5 and then 8 gives 15 and then 18.
    if (m_aSavedPoints.size() == m_aPoints.size()) {
        for (size_t i = 0; i < m_aPoints.size(); ++i)
            m_aPoints[i] = m_aSavedPoints[i] + d;
    } else {
        for (QPoint& p : m_aPoints)
            p += d;
    }
    if (!m_aPoints.empty()) {
        m_ptPositionX = m_aPoints.front().x();
        m_ptPositionY = m_aPoints.front().y();
    }
    if (view)
        view->Invalidate(true);
}

void CUnitMoveAnimal::Draw(CDC* dc, bool)
{
    if (!dc || m_aPoints.empty())
        return;
    // The previous pen is kept and selected again at the end, so later drawing on this device
    // context is not dotted.
    const CPen pen = dc->SelectObject(CPen(PS_DOT, 0, 0));
    if (m_aPoints.size() == 1)
        dc->SetPixel(m_aPoints[0].x(), m_aPoints[0].y(), 0);
    else
        dc->Polyline(m_aPoints);
    dc->SelectObject(pen);
}

bool CUnitMoveAnimal::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request;
    request.sheet = "CUnitMoveAnimal";
    request.caption = CCodePage::ToQString(GetTypeName());
    // The pages work on this unit itself, not on a copy.
    request.subject = this;
    request.owner = dynamic_cast<QObject*>(parent);
    request.AddPage("CPageMoveAnimal");
    request.AddPage("CPageMoveCtrl");
    CPropertySheetService::Show(request);
    return true;
}

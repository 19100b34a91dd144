// The editing state machine of the screen view: placing units with the
// current tool, selecting, moving and resizing with the left button (the
// right button and the keys are in PicViewKeys.cpp).
#include "editor/ui/PicView.h"
#include "app/PlacedCompanions.h"

#include "app/DisplayApp.h"
#include "editor/DocTemplate.h"
#include "editor/EditorState.h"
#include "editor/PicDoc.h"
#include "editor/ui/EditorFrame.h"
#include "model/EditorSettings.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/PicCompanions.h"
#include "model/ProjectNodes.h"
#include "model/Unit.h"
#include "model/UnitFactory.h"
#include "platform/Dc.h"
#include "platform/GdiRect.h"
#include "platform/CodePage.h"
#include "platform/MessageService.h"
#include "model/UnitServices.h"
#include "units/data/UnitAlterIf.h"
#include "units/data/UnitAlterSwitch.h"
#include "units/data/UnitKey.h"
#include "units/data/UnitText.h"
#include "units/shapes/UnitPaintArc.h"

#include <QCursor>
#include <QMouseEvent>

#include <algorithm>
#include <array>

namespace {

constexpr uint32_t kLineKey = 32801;
constexpr int kFullWidthTemplateType = 131;

constexpr std::array<unsigned, 3> kPointByPointTools = {32776, 32835, 33026};
// Every tool of a built-in template unit (the keys of the factory's template
// table that have a tool): a tool whose unit this list lacks would be
// chosen by no handler and place nothing.
constexpr std::array<unsigned, 59> kSizedTools = {
    32772, 32773, 32775, 32777, 32778, 32782, 32784, 32815, 32831, 32845, 32847, 32867, 32868, 32880, 32886,
    32887, 32889, 32890, 32892, 32893, 32894, 32895, 32896, 32898, 32900, 32917, 32918, 32919, 32921, 32923,
    32933, 32940, 32941, 32955, 32956, 32959, 32969, 32970, 32971, 32978, 32980, 32983, 32984, 32986, 32987, 32988,
    32994, 32997, 33000, 33002, 33006, 33007, 33008, 33015, 33016, 33021, 33022, 33023, 33028,
};

// Units drawn as a frame of their own size (charts, tables, the alarm bar):
// placed by a click rather than a drag they would have no extent at all, so
// they take this size (cut to the screen).
struct SClickSize
{
    unsigned key;
    int width, height;
};
constexpr std::array<SClickSize, 6> kClickSizes = {{
    {32838, 200, 150}, // XY trend
    {32841, 240, 120}, // table
    {32854, 240, 40},  // alarm bar
    {32873, 200, 150}, // extended XY trend
    {32899, 240, 150}, // time chart
    {32973, 200, 120}, // trend curve
}};

// Shapes and texts drawn by a drag: placed by a click they would be a unit
// of no size, saved and downloaded though nobody can see or grab it. A click
// stands for a drag from the press over this size (a line: this long and
// level; a text: as large as its text).
constexpr std::array<SClickSize, 9> kClickDragSizes = {{
    {32801, 100, 0},  // line
    {32802, 100, 60}, // rectangle
    {32803, 100, 60}, // ellipse
    {32804, 0, 0},    // text: the extent of its text
    {32809, 100, 60}, // round rectangle
    {32834, 60, 60},  // arc: a quarter of an ellipse
    {32916, 100, 100}, // orbit progress
    {32920, 100, 60}, // 3D frame
    {32939, 100, 60}, // block
}};
// The smallest text box a click gives.
constexpr int kMinClickText = 8;

// A template unit's drag smaller than this on either side is taken as a
// click: the unit keeps the size its template gave it.
constexpr int kMinTemplateDrag = 4;

bool Hidden(const CUnit& u) { return (u.m_flags & CUnit::kFlagHidden) && !EditorSettings().g_UserMode; }

// Normalised (left, top, right, bottom) of the fields.
QRect Edges(const CUnit& u)
{
    return GdiRect::Normalized(QRect(u.m_x, u.m_y, u.m_width, u.m_height));
}

// The point moved into `limit` (right and bottom edges included): while a
// unit is placed the mouse stays on the screen.
QPoint ConfineTo(const QRect& limit, QPoint point)
{
    return QPoint(std::clamp(point.x(), limit.left(), limit.left() + limit.width()),
                  std::clamp(point.y(), limit.top(), limit.top() + limit.height()));
}

} // namespace

bool CPicView::IsSizedTool(unsigned id) { return std::find(kSizedTools.begin(), kSizedTools.end(), id) != kSizedTools.end(); }

bool CPicView::IsPointByPointTool(unsigned id)
{
    return std::find(kPointByPointTools.begin(), kPointByPointTools.end(), id) != kPointByPointTools.end();
}

QString CPicView::PointByPointHint(unsigned id)
{
    // A drag, as the other drawing tools take, only shows the next side:
    // these units are clicked point by point. The essential first: beside
    // the panel's and the devices' names the status bar cuts the end.
    switch (id) {
    case 32776:
        return tr("Bar Block: click each corner, double-click to end (Esc drops it)");
    case 32835:
        return tr("Polyline: click each point, double-click to end (Esc drops it)");
    case 33026:
        return tr("Moving Animation: click each point, double-click to end (Esc drops it)");
    default:
        return QString();
    }
}

// ---- hit tests ---------------------------------------------------------------------------------

int CPicView::HitTestSelection(int x, int y, CUnit** hit)
{
    *hit = nullptr;
    const std::vector<CUnit*>& selection = m_pDocument->m_selection;
    for (auto it = selection.rbegin(); it != selection.rend(); ++it) {
        const int cursor = (*it)->GetCursorAt(x, y);
        if (cursor != kCursorNone) {
            SetCursor(cursor);
            *hit = *it;
            return (*it)->HitTest(x, y);
        }
    }
    return CUnit::kHitOutside;
}

std::vector<CUnit*> CPicView::LayerUnits(bool common) const
{
    std::vector<CUnit*> out;
    const CPic* screen = Screen();
    const CPic* layer = common ? ProjectNodes().CommonLayerScreen() : screen;
    // The common layer is shown, and so can be reached, only under the
    // ordinary screens.
    if (!layer || (common && (layer == screen || GetScreenKind(screen) != 0)))
        return out;
    for (const auto& u : layer->m_units)
        if (u)
            out.push_back(u.get());
    return out;
}

CUnit* CPicView::HitUnit(const std::vector<CUnit*>& candidates, int x, int y, bool skipHidden) const
{
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
        if ((!skipHidden || !Hidden(**it)) && (*it)->HitTest(x, y) != CUnit::kHitOutside)
            return *it;
    return nullptr;
}

// ---- the left button ------------------------------------------------------------------------------

void CPicView::OnLButtonDown(QPoint client, bool shift)
{
    CPicDoc* doc = m_pDocument;
    CPic* screen = Screen();
    if (!doc || !screen)
        return;
    QPoint point = ClientToLogical(client);
    const bool grid = EditorSettings().g_ShowGrid != 0;

    if (doc->m_nCurTool != CPicDoc::ID_TOOL_ARROW) {
        if (m_nDragMode != kPlacing) {
            std::string why;
            doc->m_pNewUnit = CUnitFactory::Create(static_cast<uint32_t>(doc->m_nCurTool), &why);
            if (!doc->m_pNewUnit) {
                // The tool cannot place anything: say why, and leave the
                // arrow as the tool rather than a tool that stays pressed.
                doc->m_nCurTool = CPicDoc::ID_TOOL_ARROW;
                CMessageService::MessageBox(QString::fromStdString("This unit cannot be placed: " + why),
                                            MB_OK | MB_ICONEXCLAMATION);
                return;
            }
        }
        CUnit* unit = doc->m_pNewUnit.get();
        if (!unit)
            return;
        m_templateDrag = false;
        // A press beside the screen starts the unit on the screen's edge.
        point = OnScreen(point);
        if (grid) {
            SnapPoint(0, 0, point);
            point = OnScreen(point);
        }
        if (unit->m_templateCode == CUnit::kNoTemplate) {
            if (m_nDragMode == kIdle) {
                // The screen in client points, wherever the view is scrolled.
                m_rectLimit = LogicalRectToClient(QRect(0, 0, screen->m_width, screen->m_height));
                m_nDragMode = kPlacing;
                m_placeFrom = point;
                doc->m_pFocusUnit = unit;
                doc->m_selection.clear();
                unit->BeginCreate(point.x(), point.y());
                Invalidate();
            } else {
                unit->BeginCreate(point.x(), point.y());
            }
            return;
        }
        unit->CommitGeometry();
        // The template's whole size stays on the screen: a press too near the
        // right or bottom edge places the unit as far there as it fits.
        const QRect edges = Edges(*unit);
        const int fitX = std::clamp(point.x(), 0, std::max(0, screen->m_width - edges.width()));
        const int fitY = std::clamp(point.y(), 0, std::max(0, screen->m_height - edges.height()));
        if (CPicCompanions::TemplateType(*unit) == kFullWidthTemplateType) {
            unit->TrackMove(nullptr, QPoint(0, edges.y()), QPoint(0, fitY));
            // The members keep their size and spread over the panel's width.
            const int width = PanelSettings().g_PanelWidth;
            for (auto& member : unit->m_subUnits)
                if (unit->m_width > 0)
                    member->TrackMove(nullptr, QPoint(member->m_savedX, 0),
                                      QPoint(int(int64_t(member->m_savedX - unit->m_x) * width / unit->m_width), 0));
            unit->m_x = 0;
            unit->m_width = width;
            unit->CommitGeometry();
        } else {
            unit->TrackMove(nullptr, edges.topLeft(), QPoint(fitX, fitY));
            // A drag from here gives the unit the dragged rectangle.
            m_templateDrag = true;
            m_templateFrom = m_templateTo = point;
        }
        // Its data objects are made at the release, when the drag has
        // placed it.
        doc->m_pFocusUnit = unit;
        doc->m_selection.clear();
        Invalidate();
        return;
    }

    CUnit* hit = nullptr;
    int code = HitTestSelection(point.x(), point.y(), &hit);
    if (code == CUnit::kHitInside) {
        BeginMove(hit, point.x(), point.y());
    } else if (code != CUnit::kHitOutside) {
        BeginResize(hit, point.x(), point.y(), code);
    } else {
        std::vector<CUnit*> candidates;
        if (!shift) {
            hit = HitUnit(LayerUnits(false), point.x(), point.y(), true);
            if (!hit)
                hit = HitUnit(LayerUnits(true), point.x(), point.y(), true);
        } else if (doc->m_selection.empty()) {
            candidates = LayerUnits(false);
            const std::vector<CUnit*> common = LayerUnits(true);
            candidates.insert(candidates.end(), common.begin(), common.end());
            hit = HitUnit(candidates, point.x(), point.y(), true);
        } else {
            hit = HitUnit(LayerUnits(doc->InCommonLayer(doc->m_selection.front())), point.x(), point.y(), true);
        }
        if (hit) {
            if (!shift)
                doc->m_selection.clear();
            doc->Select(hit);
            doc->m_pFocusUnit = hit;
            CUnit* again = nullptr;
            code = HitTestSelection(point.x(), point.y(), &again);
            if (code == CUnit::kHitInside)
                BeginMove(hit, point.x(), point.y());
            else if (code != CUnit::kHitOutside && again)
                BeginResize(again, point.x(), point.y(), code);
        } else {
            // The rubber band runs until the button is released.
            m_bandActive = true;
            m_bandShift = shift;
            m_bandStart = m_bandEnd = client;
        }
    }
    Invalidate();
}

void CPicView::BeginMove(CUnit* pressed, int x, int y)
{
    CPic* screen = Screen();
    if (!screen || !pressed)
        return;
    m_nDragMode = kMoving;
    // Moving units of the common layer: Undo here puts them back. The level
    // is recorded at the release, when the units have moved: a click costs
    // none.
    m_pressUndo = screen->RecordUndo(m_pDocument->InCommonLayer(pressed));
    QPoint point(x, y);
    if (EditorSettings().g_ShowGrid)
        SnapPoint(0, 0, point);
    m_ptDrag = m_ptLast = point;
    pressed->CommitGeometry();
    QRect u;
    for (const CUnit* s : m_pDocument->m_selection)
        u = u.isNull() ? Edges(*s) : GdiRect::Bounding(u, Edges(*s));
    const int left = u.x(), top = u.y(), right = GdiRect::Right(u) - 1, bottom = GdiRect::Bottom(u) - 1;
    m_rectLimit = GdiRect::FromEdges(point.x() - left, point.y() - top, screen->m_width - (right - point.x()),
                                     screen->m_height - (bottom - point.y()));
}

void CPicView::BeginResize(CUnit* unit, int x, int y, int handle)
{
    CPic* screen = Screen();
    if (!screen || !unit)
        return;
    m_nDragMode = handle;
    m_pressUndo = screen->RecordUndo(m_pDocument->InCommonLayer(unit));
    QPoint point(x, y);
    if (EditorSettings().g_ShowGrid)
        SnapPoint(0, 0, point);
    QPoint anchor = point;
    if (unit->GetTypeKey() == kLineKey) {
        anchor = handle == CUnit::kHandleTopLeft ? QPoint(unit->m_x, unit->m_y)
                                                 : QPoint(unit->m_x + unit->m_width, unit->m_y + unit->m_height);
    } else {
        const int left = std::min(unit->m_x, unit->m_x + unit->m_width - 1);
        const int right = std::max(unit->m_x, unit->m_x + unit->m_width - 1);
        const int top = std::min(unit->m_y, unit->m_y + unit->m_height - 1);
        const int bottom = std::max(unit->m_y, unit->m_y + unit->m_height - 1);
        const int cx = (left + right) / 2, cy = (top + bottom) / 2;
        switch (handle) {
        case CUnit::kHandleTopLeft: anchor = QPoint(left, top); break;
        case CUnit::kHandleTop: anchor = QPoint(cx, top); break;
        case CUnit::kHandleTopRight: anchor = QPoint(right, top); break;
        case CUnit::kHandleRight: anchor = QPoint(right, cy); break;
        case CUnit::kHandleBottomRight: anchor = QPoint(right, bottom); break;
        case CUnit::kHandleBottom: anchor = QPoint(cx, bottom); break;
        case CUnit::kHandleBottomLeft: anchor = QPoint(left, bottom); break;
        case CUnit::kHandleLeft: anchor = QPoint(left, cy); break;
        default: break;
        }
    }
    m_rectLimit = QRect(0, 0, screen->m_width, screen->m_height).translated(point - anchor);
    m_ptDrag = m_ptLast = point;
    unit->CommitGeometry();
}

void CPicView::OnMouseMove(QPoint client, bool leftDown)
{
    CPicDoc* doc = m_pDocument;
    if (!doc || !Screen())
        return;
    QPoint point = ClientToLogical(client);
    SetPositionText(doc->m_selection.empty() ? point
                                             : QPoint(doc->m_selection.front()->m_x, doc->m_selection.front()->m_y));
    if (m_bandActive) {
        m_bandEnd = client;
        Invalidate();
        return;
    }
    const bool grid = EditorSettings().g_ShowGrid != 0;
    if (m_templateDrag && doc->m_pNewUnit) {
        // The rectangle of a template unit being dragged out, on the screen.
        if (leftDown) {
            if (grid)
                SnapPoint(0, 0, point);
            m_templateTo = OnScreen(point);
            m_showToolBox = false;
            Invalidate();
        }
        return;
    }
    if (doc->m_nCurTool != CPicDoc::ID_TOOL_ARROW) {
        viewport()->setCursor(Qt::CrossCursor);
        if (IsSizedTool(static_cast<unsigned>(doc->m_nCurTool)) && m_nDragMode == kIdle) {
            // The box of the tool's size stays whole on the screen.
            const CPic* screen = Screen();
            const QRect room = LogicalRectToClient(QRect(0, 0, std::max(0, screen->m_width - doc->m_sizeTool.width()),
                                                         std::max(0, screen->m_height - doc->m_sizeTool.height())));
            if (const QPoint inside = ConfineTo(room, client); inside != client) {
                if (viewport()->isVisible())
                    QCursor::setPos(viewport()->mapToGlobal(inside));
                point = ClientToLogical(inside);
            }
            m_showToolBox = true;
            doc->m_ptDown = point;
            Invalidate();
        }
    }
    switch (m_nDragMode) {
    case kIdle: {
        CUnit* hit = nullptr;
        if (HitTestSelection(point.x(), point.y(), &hit) == CUnit::kHitOutside &&
            doc->m_nCurTool == CPicDoc::ID_TOOL_ARROW)
            viewport()->setCursor(Qt::ArrowCursor);
        break;
    }
    case kPlacing:
        // The cursor is held inside the screen while the unit is drawn.
        if (const QPoint inside = ConfineTo(m_rectLimit, client); inside != client) {
            if (viewport()->isVisible())
                QCursor::setPos(viewport()->mapToGlobal(inside));
            point = ClientToLogical(inside);
        }
        if (grid)
            SnapPoint(0, 0, point);
        point = OnScreen(point);
        if (CUnit* unit = doc->m_pNewUnit.get()) {
            CDC dc;
            PrepareDC(dc);
            unit->TrackCreate(&dc, point.x(), point.y());
            Invalidate();
        }
        break;
    case kMoving: {
        if (!leftDown)
            break;
        if (grid)
            SnapPoint(m_ptDrag.x(), m_ptDrag.y(), point);
        const QRect& l = m_rectLimit;
        point.setX(std::max(std::min(point.x(), GdiRect::Right(l) - 1), l.x()));
        point.setY(std::max(std::min(point.y(), GdiRect::Bottom(l) - 1), l.y()));
        if (point == m_ptLast)
            break;
        m_ptLast = point;
        for (CUnit* unit : doc->m_selection)
            unit->TrackMove(this, m_ptDrag, point);
        break;
    }
    default: {
        if (!leftDown || !doc->m_pFocusUnit)
            break;
        if (grid)
            SnapToGrid(m_ptDrag.x(), m_ptDrag.y(), point, m_rectLimit);
        if (m_nDragMode < 11) {
            const QRect& l = m_rectLimit;
            point.setX(std::max(std::min(point.x(), GdiRect::Right(l) - 1), l.x()));
            point.setY(std::max(std::min(point.y(), GdiRect::Bottom(l) - 1), l.y()));
        }
        if (point == m_ptLast)
            break;
        // An angle handle may go anywhere, but not take the arc off the screen.
        if (auto* arc = dynamic_cast<CUnitPaintArc*>(doc->m_pFocusUnit);
            arc && (m_nDragMode == CUnitPaintArc::kHandleStart || m_nDragMode == CUnitPaintArc::kHandleEnd)) {
            const QRect r = arc->AngleDragBounds(m_ptDrag, point, m_nDragMode);
            const CPic* screen = Screen();
            if (screen && (r.x() < 0 || r.y() < 0 || GdiRect::Right(r) > screen->m_width ||
                           GdiRect::Bottom(r) > screen->m_height))
                break;
        }
        m_ptLast = point;
        doc->m_pFocusUnit->TrackResize(this, m_ptDrag, point, m_nDragMode);
        break;
    }
    }
}

void CPicView::FinishBand(QPoint client, bool shift)
{
    CPicDoc* doc = m_pDocument;
    m_bandActive = false;
    const QPoint a = ClientToLogical(m_bandStart), b = ClientToLogical(client);
    const QRect band = GdiRect::FromEdges(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
                                          std::max(a.y(), b.y()));
    auto inside = [&band](const CUnit* u) {
        QRect r = band;
        return !Hidden(*u) && u->IsInsideRect(&r);
    };
    if (shift && !doc->m_selection.empty()) {
        for (CUnit* u : LayerUnits(doc->InCommonLayer(doc->m_selection.front())))
            if (inside(u) && !doc->IsSelected(u))
                doc->m_selection.push_back(u);
    } else {
        doc->m_selection.clear();
        for (CUnit* u : LayerUnits(false))
            if (inside(u))
                doc->m_selection.push_back(u);
        if (doc->m_selection.empty())
            for (CUnit* u : LayerUnits(true))
                if (inside(u))
                    doc->m_selection.push_back(u);
    }
    doc->m_pFocusUnit = doc->m_selection.empty() ? nullptr : doc->m_selection.back();
    Invalidate();
}

void CPicView::EndPointEntry(QPoint point)
{
    CPicDoc* doc = m_pDocument;
    CPic* screen = Screen();
    if (!doc || !screen || m_nDragMode != kPlacing || !doc->m_pNewUnit)
        return;
    int mode = m_nDragMode;
    doc->m_pNewUnit->EndCreate(this, point.x(), point.y(), &mode);
    // Every point-by-point unit (polyline, polygon, moving animation) ends
    // with the double click, or when another tool is chosen; one that gives
    // up its creation (an outline without two vertices) is dropped.
    CUnit* unit = mode == -1 ? nullptr : screen->AddUnit(std::move(doc->m_pNewUnit));
    doc->m_pNewUnit.reset();
    m_nDragMode = kIdle;
    doc->m_pFocusUnit = unit;
    EndPlacing();
    Invalidate();
}

void CPicView::EndPlacing()
{
    CPicDoc* doc = m_pDocument;
    doc->m_nCurTool = CPicDoc::ID_TOOL_ARROW;
    m_showToolBox = false;
    m_templateDrag = false;
}

QPoint CPicView::OnScreen(QPoint point) const
{
    const CPic* screen = Screen();
    if (!screen)
        return point;
    return QPoint(std::clamp(point.x(), 0, std::max(0, screen->m_width)),
                  std::clamp(point.y(), 0, std::max(0, screen->m_height)));
}

QRect CPicView::TemplateDragRect() const
{
    const QRect r = GdiRect::FromEdges(std::min(m_templateFrom.x(), m_templateTo.x()),
                                       std::min(m_templateFrom.y(), m_templateTo.y()),
                                       std::max(m_templateFrom.x(), m_templateTo.x()),
                                       std::max(m_templateFrom.y(), m_templateTo.y()));
    return r.width() < kMinTemplateDrag || r.height() < kMinTemplateDrag ? QRect() : r;
}

void CPicView::FitPlacedUnit(CUnit& unit) const
{
    const CPic* screen = Screen();
    if (!screen)
        return;
    const unsigned key = unit.GetTypeKey();
    const auto size = std::find_if(kClickSizes.begin(), kClickSizes.end(),
                                   [key](const SClickSize& s) { return s.key == key; });
    if (size == kClickSizes.end() || unit.m_templateCode != CUnit::kNoTemplate)
        return;
    if (unit.m_width == 0)
        unit.m_width = std::min(size->width, std::max(1, screen->m_width));
    if (unit.m_height == 0)
        unit.m_height = std::min(size->height, std::max(1, screen->m_height));
    const QRect edges = Edges(unit);
    unit.m_x = std::clamp(edges.x(), 0, std::max(0, screen->m_width - edges.width()));
    unit.m_y = std::clamp(edges.y(), 0, std::max(0, screen->m_height - edges.height()));
    unit.m_width = edges.width();
    unit.m_height = edges.height();
    unit.CommitGeometry();
}

QPoint CPicView::ClickedUnitCorner(CUnit& unit, QPoint press) const
{
    const CPic* screen = Screen();
    const unsigned key = unit.GetTypeKey();
    const auto size = std::find_if(kClickDragSizes.begin(), kClickDragSizes.end(),
                                   [key](const SClickSize& s) { return s.key == key; });
    if (!screen || size == kClickDragSizes.end() || unit.m_templateCode != CUnit::kNoTemplate)
        return press;
    int width = size->width, height = size->height;
    if (auto* text = dynamic_cast<CUnitText*>(&unit)) {
        // The text laid out on the whole screen, as wide as it needs.
        text->m_width = std::max(1, screen->m_width);
        text->m_height = std::max(1, screen->m_height);
        QSize extent;
        text->MeasureText(&extent);
        text->m_width = text->m_height = 0;
        width = std::max(kMinClickText, extent.width());
        height = std::max(kMinClickText, extent.height());
    }
    // Forward from the press where the screen has room, else backward; a
    // screen smaller than the size gives what it has.
    auto corner = [](int from, int extent, int limit) {
        if (extent == 0)
            return from;
        if (from + extent <= limit)
            return from + extent;
        if (from - extent >= 0)
            return from - extent;
        return from < limit - from ? limit : 0;
    };
    return QPoint(corner(press.x(), width, screen->m_width), corner(press.y(), height, screen->m_height));
}

void CPicView::OnLButtonUp(QPoint client)
{
    CPicDoc* doc = m_pDocument;
    CPic* screen = Screen();
    if (!doc || !screen)
        return;
    if (m_bandActive) {
        FinishBand(client, m_bandShift);
        return;
    }
    if (m_nDragMode == kPlacing)
        client = ConfineTo(m_rectLimit, client);
    QPoint point = ClientToLogical(client);
    if (EditorSettings().g_ShowGrid)
        SnapPoint(0, 0, point);
    if (m_nDragMode == kPlacing)
        point = OnScreen(point);

    if (doc->m_pNewUnit) {
        if (m_templateDrag) {
            m_templateDrag = false;
            m_templateTo = OnScreen(point);
            if (const QRect r = TemplateDragRect(); !r.isEmpty()) {
                // The template unit takes the dragged rectangle: moved to its
                // corner, then stretched from its own far corner to the other.
                CUnit* unit = doc->m_pNewUnit.get();
                unit->CommitGeometry();
                const QRect edges = Edges(*unit);
                unit->TrackMove(nullptr, edges.topLeft(), r.topLeft());
                unit->CommitGeometry();
                unit->TrackResize(nullptr, QPoint(r.x() + edges.width(), r.y() + edges.height()),
                                  QPoint(r.x() + r.width(), r.y() + r.height()), CUnit::kHandleBottomRight);
            }
        }
        bool clickDrag = false;
        if (m_nDragMode == kPlacing && point == m_placeFrom
            && !IsPointByPointTool(static_cast<unsigned>(doc->m_nCurTool))) {
            // A click: the unit takes the drag it stands for.
            const QPoint corner = ClickedUnitCorner(*doc->m_pNewUnit, point);
            if (corner != point) {
                doc->m_pNewUnit->TrackCreate(nullptr, corner.x(), corner.y());
                point = corner;
                clickDrag = true;
            }
        }
        if (doc->m_pNewUnit->m_templateCode != CUnit::kNoTemplate)
            CreateCompanions(*doc->m_pNewUnit);
        int mode = m_nDragMode;
        doc->m_pNewUnit->EndTrack(this, point.x(), point.y(), &mode);
        m_nDragMode = mode;
        if (mode == -1) {
            // The unit gave up its own creation (a picture whose file choice
            // was cancelled): nothing refers to it any more.
            doc->m_pNewUnit.reset();
            doc->m_pFocusUnit = nullptr;
            EndPlacing();
            m_nDragMode = kIdle;
            Invalidate();
        } else if (mode == kIdle) {
            if (clickDrag) {
                // What the drag drew (an arc turned back at an edge sweeps
                // three quarters of its ellipse) is moved wholly onto the screen.
                CUnit& placed = *doc->m_pNewUnit;
                const QRect r = Edges(placed);
                const int dx = std::max(0, -r.x()) - std::max(0, GdiRect::Right(r) - screen->m_width);
                const int dy = std::max(0, -r.y()) - std::max(0, GdiRect::Bottom(r) - screen->m_height);
                if (dx != 0 || dy != 0) {
                    placed.CommitGeometry();
                    placed.TrackMove(nullptr, r.topLeft(), r.topLeft() + QPoint(dx, dy));
                    placed.CommitGeometry();
                }
            }
            FitPlacedUnit(*doc->m_pNewUnit);
            CUnit* unit = screen->AddUnit(std::move(doc->m_pNewUnit));
            doc->m_selection.assign(1, unit);
            doc->m_pFocusUnit = unit;
            EndPlacing();
            if (unit->m_templateCode != CUnit::kNoTemplate)
                unit->ShowPropertyDialog(this);
            Invalidate();
        }
        return;
    }
    // The level the press recorded ends with this release, kept or not. A
    // release with no move or resize under way (the one after a double
    // click) leaves the undo levels alone.
    std::optional<CPic::UndoLevel> pressed = std::move(m_pressUndo);
    m_pressUndo.reset();
    if (doc->m_selection.empty() || m_nDragMode < kMoving)
        return;
    const int released = m_nDragMode;
    for (CUnit* unit : doc->m_selection) {
        int mode = released;
        unit->EndTrack(this, point.x(), point.y(), &mode);
    }
    m_nDragMode = kIdle;
    if (point != m_ptDrag) {
        if (pressed)
            screen->PushUndo(std::move(*pressed));
        if (released == kMoving)
            OfferContainers(point);
        if (doc->InCommonLayer(doc->m_pFocusUnit))
            RedrawAllScreenViews();
        else
            Invalidate();
    }
}

// The question a unit asks before the moved unit goes into it: 57614 for a
// SWITCH or IF unit that takes further alternatives, 57615 for a key unit
// with a free place among its four; 0 for any other unit.
static unsigned ContainerQuestion(const CUnit& unit)
{
    if (const auto* alternative = dynamic_cast<const CUnitAlterSwitch*>(&unit))
        return alternative->m_isClosed != 1 ? 57614 : 0;
    if (const auto* alternative = dynamic_cast<const CUnitAlterIf*>(&unit))
        return alternative->m_isClosed != 1 && unit.m_subUnits.size() < 2 ? 57614 : 0;
    if (dynamic_cast<const CUnitKey*>(&unit))
        return unit.m_subUnits.size() < 4 ? 57615 : 0;
    return 0;
}

void CPicView::OfferContainers(QPoint point)
{
    CPicDoc* doc = m_pDocument;
    CUnit* moved = doc->m_pFocusUnit;
    COwnerList<CUnit>* layer = moved ? doc->LayerOf(moved) : nullptr;
    if (!layer)
        return;
    const auto selected = [doc](const CUnit* unit) {
        return std::find(doc->m_selection.begin(), doc->m_selection.end(), unit) != doc->m_selection.end();
    };
    for (size_t i = 0; i < layer->size(); ++i) {
        CUnit* container = (*layer)[i].get();
        if (!container || container == moved || selected(container) ||
            container->HitTest(point.x(), point.y()) == CUnit::kHitOutside)
            continue;
        const unsigned question = ContainerQuestion(*container);
        if (question == 0)
            continue;
        const QString text = CCodePage::ToQString(UnitServices().LoadString(static_cast<int>(question)));
        if (CMessageService::MessageBox(text, MB_YESNO | MB_ICONQUESTION) != IDYES)
            continue;
        container->m_width = std::max(container->m_width, std::abs(moved->m_width));
        container->m_height = std::max(container->m_height, std::abs(moved->m_height));
        container->CommitGeometry();
        moved->CommitGeometry();
        const QRect from = Edges(*moved);
        moved->TrackMove(nullptr, from.topLeft(), QPoint(container->m_x, container->m_y));
        moved->CommitGeometry();
        const auto it = std::find_if(layer->begin(), layer->end(), [moved](const auto& u) { return u.get() == moved; });
        if (it == layer->end())
            return;
        std::unique_ptr<CUnit> taken = std::move(*it);
        layer->erase(it);
        container->AddSubUnit(std::move(taken));
        doc->m_selection = {container};
        doc->m_pFocusUnit = container;
        return;
    }
}

void CPicView::OnLButtonDblClk(QPoint client)
{
    CPicDoc* doc = m_pDocument;
    CPic* screen = Screen();
    if (!doc || !screen)
        return;
    QPoint point = ClientToLogical(client);
    const int step = EditorSettings().g_GridStep;
    if (step > 0)
        point = QPoint(point.x() - point.x() % step, point.y() - point.y() % step);
    if (m_nDragMode == kPlacing && doc->m_pNewUnit) {
        EndPointEntry(point);
        return;
    }
    if (m_nDragMode == kIdle && doc->m_pFocusUnit) {
        screen->PushUndo(doc->InCommonLayer(doc->m_pFocusUnit));
        doc->m_pFocusUnit->ShowPropertyDialog(this);
        Invalidate();
    }
}

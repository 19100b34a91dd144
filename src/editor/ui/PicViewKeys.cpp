// The screen view's right button, which ends the placing of a unit or picks
// a unit for the context menu, and its keys: the arrows nudge the selection,
// Delete deletes it and Escape steps back out of what the mouse was doing.
#include "editor/ui/PicView.h"

#include "editor/PicDoc.h"
#include "model/EditorSettings.h"
#include "model/Pic.h"
#include "model/Unit.h"
#include "platform/GdiRect.h"

#include <algorithm>

namespace {

// Normalised (left, top, right, bottom) of the fields.
QRect Edges(const CUnit& u)
{
    return GdiRect::Normalized(QRect(u.m_x, u.m_y, u.m_width, u.m_height));
}

} // namespace

void CPicView::OnRButtonDown(QPoint client, bool shift)
{
    CPicDoc* doc = m_pDocument;
    if (!doc || !Screen())
        return;
    const QPoint point = ClientToLogical(client);
    const unsigned tool = static_cast<unsigned>(doc->m_nCurTool);
    if (tool == CPicDoc::ID_TOOL_ARROW) {
        std::vector<CUnit*> candidates;
        // With a selection, the search stays in the layer of its first unit, so Shift adds units
        // from that same layer. Without one, the common units join the search in user mode only.
        if (doc->m_selection.empty()) {
            candidates = LayerUnits(false);
            if (EditorSettings().g_UserMode) {
                const std::vector<CUnit*> common = LayerUnits(true);
                candidates.insert(candidates.end(), common.begin(), common.end());
            }
        } else {
            candidates = LayerUnits(doc->InCommonLayer(doc->m_selection.front()));
        }
        // A click on a unit that is already selected keeps the whole selection, so the menu can
        // act on all of it.
        for (CUnit* s : doc->m_selection)
            if (s->HitTest(point.x(), point.y()) != CUnit::kHitOutside)
                return;
        // The candidates above depend on the old selection, so it is cleared only after they are
        // collected.
        if (!shift)
            doc->m_selection.clear();
        if (CUnit* hit = HitUnit(candidates, point.x(), point.y(), false)) {
            doc->Select(hit);
            doc->m_pFocusUnit = hit;
        }
    } else if (IsPointByPointTool(tool)) {
        // The focus is dropped together with the unfinished unit, so that it cannot be left
        // pointing at it.
        doc->m_pNewUnit.reset();
        doc->m_pFocusUnit = nullptr;
        EndPlacing();
        m_nDragMode = kIdle;
    } else if (IsSizedTool(tool) && tool != 32956 && tool != 32959) {
        EndPlacing();
    }
    Invalidate();
}

void CPicView::OnKeyDown(int key)
{
    switch (key) {
    case Qt::Key_Left: NudgeSelection(1); break;
    case Qt::Key_Up: NudgeSelection(2); break;
    case Qt::Key_Right: NudgeSelection(0); break;
    case Qt::Key_Down: NudgeSelection(3); break;
    case Qt::Key_Delete:
        if (m_pDocument)
            m_pDocument->OnEditDelete();
        break;
    default: break;
    }
}

// Moves the selection by one logical unit in two passes, first checking every unit and then moving
// them, so a refusal leaves nothing half moved.
void CPicView::NudgeSelection(int direction)
{
    CPic* screen = Screen();
    if (!screen || !m_pDocument)
        return;
    // Indexed by the direction numbers OnKeyDown passes: 0 right, 1 left, 2 up, 3 down.
    static constexpr int kDx[] = {1, -1, 0, 0};
    static constexpr int kDy[] = {0, 0, -1, 1};
    if (direction < 0 || direction > 3)
        return;
    const int dx = kDx[direction], dy = kDy[direction];
    const int w = screen->m_width, h = screen->m_height;
    // Refused as a whole when any unit would go further out than it is.
    for (const CUnit* u : m_pDocument->m_selection) {
        const QRect r = Edges(*u);
        // The a values are the bounds of screen and unit together before the step, the b values
        // after it. With a screen 800 wide, a right edge at 800 going right gives ar 800 and br
        // 801 and is refused, while one already at 810 may still go left, as 809 is no further
        // out.
        const int al = std::min(r.x(), 0), at = std::min(r.y(), 0);
        const int ar = std::max(GdiRect::Right(r), w), ab = std::max(GdiRect::Bottom(r), h);
        const int bl = std::min(r.x() + dx, 0), bt = std::min(r.y() + dy, 0);
        const int br = std::max(GdiRect::Right(r) + dx, w), bb = std::max(GdiRect::Bottom(r) + dy, h);
        if (bl < al || bt < at || br > ar || bb > ab)
            return;
    }
    for (CUnit* u : m_pDocument->m_selection) {
        // The lock is set aside for the move and put back afterwards, so that it cannot hold back
        // the nudge and the unit keeps its setting.
        const int lock = u->m_lock;
        u->m_lock = 0;
        u->TrackMove(this, QPoint(u->m_x, u->m_y), QPoint(u->m_x + dx, u->m_y + dy));
        u->CommitGeometry();
        u->m_lock = lock;
        SetPositionText(QPoint(u->m_x, u->m_y));
    }
    Invalidate();
}

void CPicView::OnChar(int ch)
{
    CPicDoc* doc = m_pDocument;
    if (!doc)
        return;
    if (ch == 27) {
        // One press takes back one thing. A rubber band is dropped first and the selection stays;
        // only when idle does Escape clear the selection.
        if (m_bandActive) {
            m_bandActive = false;
        } else if (m_nDragMode == kIdle) {
            doc->m_selection.clear();
            EndPlacing();
        } else if (m_nDragMode == kPlacing) {
            EndPlacing();
            doc->m_pNewUnit.reset();
            doc->m_pFocusUnit = nullptr;
        } else if (m_nDragMode == kMoving) {
            for (CUnit* u : doc->m_selection)
                u->RestoreGeometry();
            doc->m_selection.clear();
            doc->m_pFocusUnit = nullptr;
        } else if (doc->m_pFocusUnit) {
            // In the remaining modes only the focused unit is put back, and the selection is kept.
            doc->m_pFocusUnit->RestoreGeometry();
        }
        // A move or resize taken back changed nothing: no undo level.
        m_pressUndo.reset();
    }
    m_nDragMode = kIdle;
    Invalidate();
}

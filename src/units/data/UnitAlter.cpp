/*
 * Manages a unit whose sub-units are alternatives, one of which a condition picks. While the
 * condition is bound, Simplify and Flatten keep the whole unit; otherwise they put the live
 * alternative in its place and delete the rest. FoldCondition can bring about the second case by
 * turning a binding with a constant value into a stored index. In the editor the alternatives
 * share one place: they are tracked and scaled with their unit, and Draw shows one at a time.
 */
#include "units/data/UnitAlter.h"

#include "model/UnitAct.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitLoadContext.h"
#include "model/UnitMath.h"
#include "model/UnitNop.h"
#include "model/UnitRef.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/Wnd.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Puts a CUnitNop into each slot that is empty or simplifies to nothing instead of erasing it,
// because the condition picks by position: when the second of three alternatives vanishes, the
// third must still be index 2.
void CUnitAlter::SimplifySlots(UnitList& list)
{
    for (auto& slot : list) {
        CUnit* child = slot.get();
        if (!child || !child->Simplify(slot) || !slot)
            slot = std::make_unique<CUnitNop>();
    }
}

bool CUnitAlter::Simplify(std::unique_ptr<CUnit>& self)
{
    // self must be the pointer that owns this unit, since the code below replaces or resets it.
    if (self.get() != this)
        return false;
    if (IsBound()) {
        SimplifySlots(m_subUnits);
        return true;
    }
    const int live = LiveIndex();
    // An index outside the list or an empty slot means there is nothing to show, so the unit
    // itself goes.
    if (live < 0 || live >= int(m_subUnits.size()) || !m_subUnits[size_t(live)]) {
        self.reset(); // deletes this unit and every alternative
        return false;
    }
    // The live alternative has to leave the list before this unit is deleted, or it would be
    // deleted too.
    std::unique_ptr<CUnit> kept = std::move(m_subUnits[size_t(live)]);
    m_subUnits.erase(m_subUnits.begin() + live);
    CUnit* alternative = kept.get();
    const bool left = alternative->Simplify(kept);
    // From here on this unit no longer exists, so only local variables may be used.
    self = std::move(kept); // deletes this unit with the dead alternatives
    return left && self != nullptr;
}

bool CUnitAlter::Flatten(std::unique_ptr<CUnit>& self, UnitList& out)
{
    if (self.get() != this)
        return false;
    if (IsBound()) {
        SimplifySlots(m_subUnits);
        out.push_back(std::move(self));
        return true;
    }
    const int live = LiveIndex();
    if (live < 0 || live >= int(m_subUnits.size()) || !m_subUnits[size_t(live)]) {
        self.reset();
        return false;
    }
    std::unique_ptr<CUnit> kept = std::move(m_subUnits[size_t(live)]);
    m_subUnits.erase(m_subUnits.begin() + live);
    CUnit* alternative = kept.get();
    // The alternative appends its own result to out, so this unit adds no entry for itself. The
    // return value below says that a live alternative was found, whatever this call returns.
    alternative->Flatten(kept, out);
    self.reset(); // the dead alternatives go with this unit
    return true;
}

CUnit* CUnitAlter::ResolveItemTarget(CUnitItem* item, void** valueField)
{
    if (IsBound())
        return CUnit::ResolveItemTarget(item, valueField);
    // Cleared first, so that the null returns below leave no stale address with the caller.
    if (valueField)
        *valueField = nullptr;
    const int live = LiveIndex();
    if (live < 0 || live >= int(m_subUnits.size()) || !HasItem(item))
        return nullptr;
    const CUnit* alternative = m_subUnits[size_t(live)].get();
    // The first forward that qualifies for the live alternative decides. One that names another
    // item is followed into its nested unit, which may pass it on again; the others give their
    // unit and value field directly.
    for (const CUnitRef& ref : item->forwards) {
        if (!ForwardQualifies(ref, alternative))
            continue;
        if (ref.IsItemForward())
            return ref.nestedUnit ? ref.nestedUnit->ResolveItemTarget(ref.nestedItem, valueField) : nullptr;
        if (valueField)
            *valueField = ref.valueField;
        return ref.unit;
    }
    return nullptr;
}

void CUnitAlter::FoldConditionRow(CUnitAlter& unit, const SUnitField<CUnitAlter>&)
{
    unit.FoldCondition();
}

// An integer result becomes the stored index and the binding is dropped. No value or a missing one
// drops the binding too but keeps m_selectIndex as it was. With any other code, such as
// VT_RUNTIME, the binding stays.
void CUnitAlter::FoldCondition()
{
    int code = VT_NONE;
    const int32_t value = GetBindingInt(m_bindCondition, &code);
    if (code == VT_INT) {
        m_selectIndex = ConditionFromValue(value);
        m_bindCondition.Clear();
    } else if (code == VT_NONE || code == VT_MISSING) {
        m_bindCondition.Clear();
    }
}

CUnitValue CUnitAlter::ConditionRowValue(CUnitAlter& unit, const SUnitField<CUnitAlter>&)
{
    return unit.ConditionAsValue();
}

CUnitValue CUnitAlter::ConditionAsValue() const
{
    CUnitValue v = ResolveBinding(m_bindCondition);
    // Only VT_NONE falls back to the stored condition; other codes, VT_MISSING among them, are
    // passed on unchanged.
    if (v.Code() == VT_NONE)
        return CUnitValue::Int(ConditionValue());
    return v;
}

void CUnitAlter::EndTrack(CWnd* view, int x, int y, int* trackMode)
{
    const int mode = trackMode ? *trackMode : kTrackIdle;
    ForVarsThenSubs([&](CUnit& u) {
        // Each unit gets a copy of the mode, because EndTrack may set the one it is given to idle,
        // as this method does at its end.
        int m = mode;
        u.EndTrack(nullptr, x, y, &m);
    });
    if (mode == kTrackCreate && m_templateCode == kNoTemplate) {
        // A new unit shows its type name: it takes the size of that text at
        // the top-left corner of the dragged rectangle.
        CUnitAct::SizeToTypeName(*this);
    } else if (mode > kTrackMove) {
        // A drag past the opposite edge leaves a negative size, which is turned round here: x 50
        // and width -20 become x 30 and width 20.
        if (m_width < 0) {
            m_x += m_width;
            m_width = -m_width;
        }
        if (m_height < 0) {
            m_y += m_height;
            m_height = -m_height;
        }
        ForVarsThenSubs([&](CUnit& u) {
            int m = mode;
            u.EndTrack(view, x, y, &m);
        });
    }
    // Comes after the sizes are put right, so that the corrected geometry is the one committed.
    CommitGeometry();
    if (trackMode)
        *trackMode = kTrackIdle;
}

// Scales about the side or corner opposite the handle, with factors taken from the saved geometry,
// so from and to must span the whole drag and not its last step. With saved x 10 and width 100,
// moving the left handle 20 to the right gives the fixed edge 110 and the factor (100 - 20) / 100
// = 0.8.
bool CUnitAlter::ScaleByHandle(CUnit& unit, QPoint from, QPoint to, int handle)
{
    const double w0 = unit.m_savedWidth, h0 = unit.m_savedHeight;
    // A saved size of 0 is divided by 1 instead, which keeps the factor finite.
    const double sw = unit.m_savedWidth == 0 ? 1 : w0;
    const double sh = unit.m_savedHeight == 0 ? 1 : h0;
    const double dx = to.x() - from.x(), dy = to.y() - from.y();
    const int left = unit.m_savedX, top = unit.m_savedY;
    const int right = UnitMath::Trunc(static_cast<double>(unit.m_savedX) + unit.m_savedWidth);
    const int bottom = UnitMath::Trunc(static_cast<double>(unit.m_savedY) + unit.m_savedHeight);
    int ox = 0, oy = 0;
    double fx = 1, fy = 1;
    switch (handle) {
    case kHandleTopLeft: ox = right, oy = bottom, fx = (w0 - dx) / sw, fy = (h0 - dy) / sh; break;
    case kHandleTop: ox = right, oy = bottom, fy = (h0 - dy) / sh; break;
    case kHandleTopRight: ox = left, oy = bottom, fx = (w0 + dx) / sw, fy = (h0 - dy) / sh; break;
    case kHandleRight: ox = left, oy = top, fx = (w0 + dx) / sw; break;
    case kHandleBottomRight: ox = left, oy = top, fx = (w0 + dx) / sw, fy = (h0 + dy) / sh; break;
    case kHandleBottom: ox = left, oy = top, fy = (h0 + dy) / sh; break;
    case kHandleBottomLeft: ox = right, oy = top, fx = (w0 - dx) / sw, fy = (h0 + dy) / sh; break;
    case kHandleLeft: ox = right, oy = bottom, fx = (w0 - dx) / sw; break;
    default: return false;
    }
    unit.ScaleAbout(ox, oy, fx, fy);
    // The base scales the children only in layout mode 1; the alternatives
    // always follow their unit.
    if (unit.m_layoutMode != 1)
        for (auto& child : unit.m_subUnits)
            child->ScaleAbout(ox, oy, fx, fy);
    return true;
}

void CUnitAlter::TrackResize(CWnd* view, QPoint from, QPoint to, int handle)
{
    if (m_lock)
        return;
    // The scaling stands first in the test, so it happens without a view as well; only the redraw
    // needs one.
    if (ScaleByHandle(*this, from, to, handle) && view)
        view->Invalidate(true);
}

int CUnitAlter::ShownIndex() const
{
    int code = VT_NONE;
    GetBindingInt(m_bindCondition, &code);
    // A condition known only at run time is shown by its preview index, any other by the stored
    // one. An index outside the list becomes -1, for which Draw paints nothing.
    const int index = code == VT_RUNTIME ? PreviewIndex() : m_selectIndex;
    return index >= 0 && index < int(m_subUnits.size()) ? index : -1;
}

void CUnitAlter::Draw(CDC* dc, bool)
{
    if (!dc || !m_display)
        return;
    // Without alternatives a framed label stands in, so that the unit can still be seen.
    if (m_subUnits.empty()) {
        CUnitAct::DrawFramedLabel(*dc, *this);
        return;
    }
    const int shown = ShownIndex();
    if (shown >= 0)
        m_subUnits[size_t(shown)]->Draw(dc, true);
}

void CUnitAlter::AddAlternative(int, std::unique_ptr<CUnit> unit)
{
    if (!unit)
        return;
    // A negative width reaches left from x, so the origin is shifted to keep the box inside: with
    // m_x 100 and width -30 the target is 130, and the box covers 100 to 130.
    const int targetX = m_x + (unit->m_width < 0 ? -unit->m_width : 0);
    const int targetY = m_y + (unit->m_height < 0 ? -unit->m_height : 0);
    // A move counts from the saved position.
    unit->TrackMove(nullptr, QPoint(0, 0), QPoint(targetX - unit->m_savedX, targetY - unit->m_savedY));
    unit->CommitGeometry();
    AddSubUnit(std::move(unit));
    // The unit takes the largest width and the largest height, the new alternative included: 80 by
    // 20 and 50 by 60 give 80 by 60. Sizes may be negative, hence the absolute values.
    int width = 0, height = 0;
    for (const auto& a : m_subUnits) {
        width = std::max(width, std::abs(a->m_width));
        height = std::max(height, std::abs(a->m_height));
    }
    m_width = width;
    m_height = height;
    CommitGeometry();
}

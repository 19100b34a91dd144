/*
 * Pairs chart views with the stores that sample their values and keeps the two in step. Update
 * first settles the view's ids against the other views of the project, then looks the stores up by
 * those ids, and either copies the view's address into a store it finds or appends a new one built
 * by ChartParts. That order matters: with an id still shared, the lookup would end at another
 * view's store and overwrite its address. StoresOf does the same lookup without changing anything,
 * and the sampling functions work on the record actions inside one store.
 */
#include "inhouse/templates/ChartCompanions.h"

#include "inhouse/templates/ChartParts.h"
#include "inhouse/templates/TemplateParts.h"
#include "model/Pic.h"
#include "model/PicCompanions.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "units/actions/UnitActQueuePick.h"
#include "units/actions/UnitActQueueRecord.h"
#include "units/data/UnitVar.h"

#include <algorithm>

namespace ChartCompanions {

namespace {

using namespace ChartParts;

// Sync compares and copies under this one mask. With a wider mask for the comparison, a part that
// is never copied could make a store look changed on each call.
constexpr int kAddressMask = ADDR_ALL_MASK & ~ADDR_UNITKEY;

// The low 16 bits hold the type and the high ones the version, so a code of 0x0001001E is type 30.
int TypeOf(const CUnit& unit) { return unit.m_templateCode & 0xFFFF; }

// The template type of a view's stores found by link id; -1 for none.
int StoreType(int viewType)
{
    // Time trends and history tables share one store type and so draw on one range of link ids. A
    // trend chart gets -1 because its data objects are found by number instead.
    switch (viewType) {
    case kTimeTrend:
    case kHistoryTable: return kDataSampling;
    case kEventHistory: return kEventPickSave;
    case kXYTrend: return kXYTrendPickSave;
    default: return -1;
    }
}

// The views of every screen of the project but the PickSave one, wherever
// they sit in their screen's unit tree.
std::vector<CUnit*> ProjectViews()
{
    std::vector<CUnit*> out;
    const SProjectNodes& nodes = ProjectNodes();
    // Screens are compared by pointer, so when this is null no screen is left out.
    const CPic* pickSave = nodes.PickSaveScreen();
    for (CTreeNode* node : nodes.InFileOrder()) {
        if (!node)
            continue;
        std::vector<CPic*> screens;
        node->CollectScreens(screens);
        for (CPic* pic : screens)
            if (pic != pickSave)
                for (const auto& u : pic->m_units)
                    for (CUnit* view : CPicCompanions::Owners(*u))
                        out.push_back(view);
    }
    return out;
}

// Null when the named part is not a variable; Sync and Update test for that.
CUnitVar* VariableNamed(CUnit& root, const char* name)
{
    return dynamic_cast<CUnitVar*>(FindTemplatePart(root, name));
}

// An event history samples its trigger bit, the other views their source value.
CUnitVar* SourceOf(CUnit& view)
{
    return VariableNamed(view, TypeOf(view) == kEventHistory ? kTrigger : kSource);
}

// The first match in list order wins. The curves of an XY trend share the link id, so their stores
// need secondId as well; with a null secondId the second id is ignored.
CUnit* FirstStore(const UnitList& pickSave, int type, int32_t linkId, const int32_t* secondId = nullptr)
{
    for (const auto& u : pickSave)
        if (TypeOf(*u) == type && u->m_linkId == linkId && (!secondId || u->m_linkId2 == *secondId))
            return u.get();
    return nullptr;
}

// True only when an address was really replaced, which lets Update report no change for a view
// already in step. With either side null the store stays as it is.
bool Sync(CUnitVar* stored, const CUnitVar* source)
{
    if (!stored || !source || stored->IsSameAddress(source, kAddressMask))
        return false;
    stored->CopyAddress(source, kAddressMask);
    return true;
}

// Gives the view a link id that no other view keeping stores of the same
// type has (0 counts as none for an XY trend). A view that keeps no store (a
// time trend that does not record) pairs with nothing by its id, so sharing
// it is no clash: renumbering the view for it would leave the store placed
// with the view behind, paired with no one.
bool UniqueLinkId(CUnit& view, const UnitList& pickSave, const std::vector<CUnit*>& views)
{
    const int storeType = StoreType(TypeOf(view));
    // Link id 0 is the first id the editor gives a placed view and its store
    // (its companion rule counts from 0); only an XY trend's ids start at 1.
    bool clash = view.m_linkId == 0 && TypeOf(view) == kXYTrend;
    // Starting at 0 makes 1 the lowest id given out, so an XY trend with id 0 and nothing else
    // around becomes 1.
    int32_t largest = 0;
    for (const CUnit* other : views) {
        if (other == &view || StoreType(TypeOf(*other)) != storeType)
            continue;
        clash = clash || (other->m_linkId == view.m_linkId && Records(*other));
        // Views that do not record raise the maximum too, although they cause no clash. The new id
        // then stays clear of theirs if they start recording later.
        largest = std::max(largest, other->m_linkId);
    }
    if (!clash)
        return false;
    // Stores count even when no view owns them, or the view could adopt a leftover one. With two
    // views at id 2 and an abandoned store at 5, the new id is 6.
    for (const auto& u : pickSave)
        if (TypeOf(*u) == storeType)
            largest = std::max(largest, u->m_linkId);
    view.m_linkId = largest + 1;
    return true;
}

// The curves are the members of the view's last sub-unit, so nothing may be added to the view
// behind that group.
std::vector<CUnit*> XYCurves(const CUnit& view)
{
    std::vector<CUnit*> out;
    if (!view.m_subUnits.empty())
        for (const auto& curve : view.m_subUnits.back()->m_subUnits)
            out.push_back(curve.get());
    return out;
}

// Members without a variable are left out because the callers read m_vars.front() unchecked.
std::vector<CUnit*> TrendCurves(const CUnit& view)
{
    std::vector<CUnit*> out;
    for (const auto& member : view.m_subUnits)
        if (member->GetTypeKey() == CPicCompanions::kTrendKey && !member->m_vars.empty())
            out.push_back(member.get());
    return out;
}

CUnit* DataObjectOf(const UnitList& pickSave, int32_t number)
{
    for (const auto& u : pickSave) {
        int32_t n = 0;
        if (CPicCompanions::DataObjectNumber(*u, &n) && n == number)
            return u.get();
    }
    return nullptr;
}

// Gives every trend curve of the view a trend data number that no other
// curve of the project has.
bool UniqueTrendNumbers(CUnit& view, const UnitList& pickSave, const std::vector<CUnit*>& views)
{
    // Holds the curves of the other trend charts at first; the view's own curves join as they are
    // handled, so duplicates within the view are found as well.
    std::vector<CUnit*> others;
    for (CUnit* other : views)
        if (other != &view && TypeOf(*other) == kTrendChart)
            for (CUnit* curve : TrendCurves(*other))
                others.push_back(curve);
    int32_t largest = -1;
    for (const CUnit* curve : others)
        largest = std::max(largest, curve->m_vars.front()->m_width);
    // Data objects without a curve also reserve their numbers, otherwise a renumbered curve could
    // take over an old object.
    for (const auto& u : pickSave) {
        int32_t n = 0;
        if (CPicCompanions::DataObjectNumber(*u, &n))
            largest = std::max(largest, n);
    }
    bool changed = false;
    for (CUnit* curve : TrendCurves(view)) {
        // A reference, so the new number goes straight into the variable's width. With 0 and 1
        // used elsewhere and a data object at 4, two curves that both hold 1 become 5 and 6.
        int32_t& number = curve->m_vars.front()->m_width;
        const bool clash = std::any_of(others.begin(), others.end(),
                                       [&](const CUnit* o) { return o->m_vars.front()->m_width == number; });
        if (clash) {
            number = ++largest;
            changed = true;
        } else {
            // A kept number raises the maximum too: after a kept 9, the next clashing curve gets
            // 10.
            largest = std::max(largest, number);
        }
        others.push_back(curve);
    }
    return changed;
}

} // namespace

bool Records(const CUnit& view)
{
    switch (TypeOf(view)) {
    case kTimeTrend: {
        // The pick action has to be the first member; without it the trend counts as not
        // recording.
        const auto* pick = view.m_subUnits.empty() ? nullptr
                                                   : dynamic_cast<const CUnitActQueuePick*>(view.m_subUnits.front().get());
        return pick && pick->GetNoCompanionFlag() == 0;
    }
    case kTrendChart:
    case kHistoryTable:
    case kXYTrend:
    case kEventHistory: return true;
    default: return false;
    }
}

// Missing stores are skipped, so the result can be shorter than the list of curves and its indexes
// need not match theirs. Records is not asked, so a time trend that stopped recording still finds
// the store it left behind.
std::vector<CUnit*> StoresOf(const CUnit& view, const UnitList& pickSave)
{
    std::vector<CUnit*> out;
    const int type = TypeOf(view);
    if (type == kTrendChart) {
        for (const CUnit* curve : TrendCurves(view))
            if (CUnit* data = DataObjectOf(pickSave, curve->m_vars.front()->m_width))
                out.push_back(data);
    } else if (type == kXYTrend) {
        for (const CUnit* curve : XYCurves(view))
            if (CUnit* store = FirstStore(pickSave, kXYTrendPickSave, view.m_linkId, &curve->m_linkId2))
                out.push_back(store);
    } else if (StoreType(type) >= 0) {
        if (CUnit* store = FirstStore(pickSave, StoreType(type), view.m_linkId))
            out.push_back(store);
    }
    return out;
}

bool Update(CUnit& view, UnitList& pickSave)
{
    // Leaves before any id is touched, so a view without stores is never renumbered.
    if (!Records(view))
        return false;
    const std::vector<CUnit*> views = ProjectViews();
    const int type = TypeOf(view);
    bool changed = false;
    if (type == kTrendChart) {
        // Has to come before the loop, which reads the numbers to find or create the data objects.
        changed = UniqueTrendNumbers(view, pickSave, views);
        for (CUnit* curve : TrendCurves(view)) {
            auto* source = dynamic_cast<CUnitVar*>(curve->m_vars.front().get());
            const int32_t number = curve->m_vars.front()->m_width;
            if (CUnit* data = DataObjectOf(pickSave, number)) {
                // Sync stands on the left of the || so that it runs even when changed is already
                // true; the other way round, later curves would be skipped.
                changed = Sync(StoredVariable(*data), source) || changed;
            } else if (source) {
                pickSave.push_back(TrendDataObject(*source, number));
                changed = true;
            }
        }
        return changed;
    }
    // A renumbered view finds no store under its new id, so the code below makes one and the old
    // store stays with the other view.
    changed = UniqueLinkId(view, pickSave, views);
    if (type == kXYTrend) {
        for (CUnit* curve : XYCurves(view)) {
            CUnitVar* x = VariableNamed(*curve, kXSource);
            CUnitVar* y = VariableNamed(*curve, kYSource);
            if (CUnit* store = FirstStore(pickSave, kXYTrendPickSave, view.m_linkId, &curve->m_linkId2)) {
                changed = Sync(VariableNamed(*store, kXSource), x) || changed;
                changed = Sync(VariableNamed(*store, kYSource), y) || changed;
            } else if (x && y) {
                // A new store needs both variables, while an existing one above takes over X and Y
                // independently.
                pickSave.push_back(XYDataStore(*x, *y, view.m_linkId, curve->m_linkId2));
                changed = true;
            }
        }
        return changed;
    }
    const int storeType = StoreType(type);
    CUnitVar* source = SourceOf(view);
    if (CUnit* store = FirstStore(pickSave, storeType, view.m_linkId)) {
        changed = Sync(StoredVariable(*store), source) || changed;
    } else if (source) {
        pickSave.push_back(DataStore(storeType, *source, view.m_linkId));
        changed = true;
    }
    return changed;
}

SSampling SamplingOf(const CUnit& store)
{
    SSampling s;
    // Only the first record action is read, since SetSampling gives all of a store's records the
    // same values. A store without one yields the defaults of SSampling.
    for (const auto& member : store.m_subUnits)
        if (const auto* record = dynamic_cast<const CUnitActQueueRecord*>(member.get())) {
            s.period = record->m_param1;
            s.count = record->m_param2;
            break;
        }
    return s;
}

bool SetSampling(CUnit& store, const SSampling& sampling)
{
    bool changed = false;
    // Goes on after the first match because an XY store has two records, which have to keep the
    // same period and count.
    for (const auto& member : store.m_subUnits)
        if (auto* record = dynamic_cast<CUnitActQueueRecord*>(member.get()))
            if (record->m_param1 != sampling.period || record->m_param2 != sampling.count) {
                record->m_param1 = sampling.period;
                record->m_param2 = sampling.count;
                changed = true;
            }
    return changed;
}

} // namespace ChartCompanions

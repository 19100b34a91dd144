#include "model/Pic.h"

#include "model/AppServices.h"
#include "model/PicCompanions.h"
#include "model/ProjectNodes.h"
#include "model/ScreenEnvironment.h"
#include "model/TreeNode.h"
#include "model/Unit.h"
#include "model/UnitIdentity.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

// The undo levels of a screen. A level holds deep copies of the screen's
// units (each followed by copies of its companion data objects) and, for a
// step that changes the common layer too, copies of the common layer's
// units. The copies carry the identities of the units they copy, so that a
// restore can see whether it would bring back a unit that lives elsewhere
// now or take away one that came from elsewhere, and is refused then.

namespace {

using Identities = std::unordered_set<uint64_t>;

// The copy is the unit as far as undo is concerned, member by member.
void KeepIdentity(const CUnit& unit, CUnit& copy)
{
    CUnitIdentity::Set(copy, CUnitIdentity::Of(unit));
    const auto pair = [](const CUnit::UnitList& from, CUnit::UnitList& to) {
        for (size_t i = 0; i < std::min(from.size(), to.size()); ++i)
            if (from[i] && to[i])
                KeepIdentity(*from[i], *to[i]);
    };
    pair(unit.m_vars, copy.m_vars);
    pair(unit.m_subUnits, copy.m_subUnits);
}

void Collect(const CUnit& unit, Identities& out)
{
    out.insert(CUnitIdentity::Of(unit));
    for (const auto& u : unit.m_vars)
        if (u)
            Collect(*u, out);
    for (const auto& u : unit.m_subUnits)
        if (u)
            Collect(*u, out);
}

void Collect(const CPic::UnitList& units, Identities& out)
{
    for (const auto& u : units)
        if (u)
            Collect(*u, out);
}

// Whether the level holds `unit`, or it is a unit made since (a group) of
// parts that are all units the level holds.
bool Recorded(const CUnit& unit, const Identities& restored)
{
    if (restored.count(CUnitIdentity::Of(unit)))
        return true;
    if (unit.m_subUnits.empty())
        return false;
    const auto held = [&](const std::unique_ptr<CUnit>& part) { return part && Recorded(*part, restored); };
    return std::all_of(unit.m_subUnits.begin(), unit.m_subUnits.end(), held) &&
           std::all_of(unit.m_vars.begin(), unit.m_vars.end(), held);
}

// Every screen of the project below `node`.
void CollectScreens(const CTreeNode* node, std::vector<const CPic*>& out)
{
    if (!node)
        return;
    if (node->IsLeaf()) {
        if (node->m_pic)
            out.push_back(node->m_pic.get());
        return;
    }
    for (const auto& child : node->m_children)
        CollectScreens(child.get(), out);
}

// Copies of `units` and of their companions in the PickSave screen, with
// each companion's place in that screen's list.
void Record(const CPic::UnitList& units, const CPic* pickSave, CPic::UnitList& out, std::vector<int>& companions,
            std::vector<int>& places)
{
    IAppServices& app = AppServices();
    const auto placeOf = [pickSave](const CUnit* companion) {
        const auto& stores = pickSave->m_units;
        const auto it = std::find_if(stores.begin(), stores.end(), [&](const auto& u) { return u.get() == companion; });
        return it == stores.end() ? -1 : int(it - stores.begin());
    };
    for (const auto& unit : units) {
        std::unique_ptr<CUnit> copy = app.CloneUnit(*unit);
        if (!copy)
            continue; // a unit that cannot be written cannot be recorded either
        KeepIdentity(*unit, *copy);
        out.push_back(std::move(copy));
        places.push_back(-1);
        int count = 0;
        for (CUnit* companion : CPicCompanions::CollectDeep(*unit, pickSave))
            if (std::unique_ptr<CUnit> c = app.CloneUnit(*companion)) {
                KeepIdentity(*companion, *c);
                out.push_back(std::move(c));
                places.push_back(placeOf(companion));
                ++count;
            }
        companions.push_back(count);
    }
}

// The identities of the recorded units (not of their companions), members
// included.
void RecordedUnits(const CPic::UnitList& copies, const std::vector<int>& companions, Identities& out)
{
    size_t at = 0;
    for (int count : companions) {
        if (at >= copies.size())
            break;
        if (copies[at])
            Collect(*copies[at], out);
        at += size_t(count) + 1;
    }
}

// Puts recorded units back and their data stores into the PickSave screen.
// The stores of what the restored lists hold now are freed first: what the
// level recorded takes their places, and the rest goes when Finish is
// called. A store that an owner on another screen pairs with too is left to
// it. A restored owner whose numbers another owner has taken meanwhile gets
// fresh numbers, and its stores with it: a store is never shared.
class CStoreRestore
{
public:
    CStoreRestore(CPic* pickSave, const std::vector<CPic*>& targets) : m_pickSave(pickSave)
    {
        if (!m_pickSave)
            return;
        std::vector<const CPic*> screens;
        for (const CTreeNode* node : ProjectNodes().InFileOrder())
            CollectScreens(node, screens);
        std::unordered_set<const CUnit*> elsewhere;
        for (const CPic* pic : screens)
            if (pic != m_pickSave && std::find(targets.begin(), targets.end(), pic) == targets.end())
                for (const auto& unit : pic->m_units)
                    if (unit)
                        for (const CUnit* c : CPicCompanions::CollectDeep(*unit, m_pickSave))
                            elsewhere.insert(c);
        UnitList& stores = m_pickSave->m_units;
        m_freed.assign(stores.size(), 0);
        for (const CPic* target : targets)
            if (target && target != m_pickSave)
                for (const auto& unit : target->m_units)
                    if (unit)
                        for (const CUnit* c : CPicCompanions::CollectDeep(*unit, m_pickSave))
                            if (!elsewhere.count(c))
                                for (size_t i = 0; i < stores.size(); ++i)
                                    if (stores[i].get() == c)
                                        m_freed[i] = 1;
    }

    // The recorded units into `target` (emptied by the caller), their stores
    // into the PickSave screen.
    void Restore(CPic::UnitList& copies, const std::vector<int>& companions, const std::vector<int>& places,
                 CPic::UnitList& target, const CPic* self)
    {
        size_t at = 0;
        for (int count : companions) {
            if (at >= copies.size())
                break;
            CUnit* unit = copies[at].get();
            target.push_back(std::move(copies[at++]));
            const bool stores = m_pickSave && m_pickSave != self;
            const std::vector<CUnit*> owners = stores ? CPicCompanions::Owners(*unit) : std::vector<CUnit*>{};
            // The recorded stores, each with the restored owner it pairs with
            // (they were recorded owner by owner).
            std::vector<std::pair<CUnit*, CPic::UnitList>> groups;
            for (int c = 0; c < count && at < copies.size(); ++c, ++at) {
                std::unique_ptr<CUnit> copy = std::move(copies[at]);
                if (!stores || !copy)
                    continue;
                auto owner = std::find_if(owners.begin(), owners.end(),
                                          [&](const CUnit* o) { return CPicCompanions::Pairs(*o, *copy); });
                if (owner == owners.end())
                    continue;
                if (at < places.size() && places[at] >= 0)
                    m_places[copy.get()] = places[at];
                auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == *owner; });
                if (group == groups.end())
                    group = groups.emplace(groups.end(), *owner, CPic::UnitList{});
                group->second.push_back(std::move(copy));
            }
            for (auto& [owner, list] : groups)
                PutBack(*owner, list);
        }
    }

    // Freed stores that nothing recorded came back for go, and the stores
    // put back go to the places they had when the level was recorded (in
    // the order of those places), so that a step and its Undo leave the
    // PickSave screen as it was.
    void Finish()
    {
        if (!m_pickSave)
            return;
        UnitList& stores = m_pickSave->m_units;
        for (size_t i = std::min(m_freed.size(), stores.size()); i-- > 0;)
            if (m_freed[i])
                stores.erase(stores.begin() + std::ptrdiff_t(i));
        std::vector<std::pair<int, std::unique_ptr<CUnit>>> placed;
        for (size_t i = stores.size(); i-- > 0;) {
            const auto it = m_places.find(stores[i].get());
            if (it == m_places.end())
                continue;
            placed.emplace_back(it->second, std::move(stores[i]));
            stores.erase(stores.begin() + std::ptrdiff_t(i));
        }
        std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [place, store] : placed)
            stores.insert(stores.begin() + std::ptrdiff_t(std::min(size_t(place), stores.size())), std::move(store));
    }

private:
    using UnitList = CPic::UnitList;

    bool Freed(size_t i) const { return i < m_freed.size() && m_freed[i]; }

    void PutBack(CUnit& owner, UnitList& copies)
    {
        UnitList& stores = m_pickSave->m_units;
        // Another owner took the numbers meanwhile (its store is there and is
        // not one of those freed): this one gets fresh numbers.
        bool taken = false;
        for (const auto& copy : copies)
            for (size_t i = 0; i < stores.size() && !taken; ++i)
                taken = !Freed(i) && stores[i] && CPicCompanions::SameStore(*stores[i], *copy);
        if (taken) {
            std::vector<CUnit*> placed;
            for (auto& copy : copies)
                placed.push_back(m_pickSave->AddUnit(std::move(copy)));
            CPicCompanions::AssignFreshIds(owner, placed, *m_pickSave);
            return;
        }
        for (auto& copy : copies) {
            size_t i = 0;
            while (i < stores.size() && !(Freed(i) && stores[i] && CPicCompanions::SameStore(*stores[i], *copy)))
                ++i;
            if (i < stores.size()) {
                stores[i] = std::move(copy);
                m_freed[i] = 0;
            } else {
                m_pickSave->AddUnit(std::move(copy));
            }
        }
    }

    CPic* m_pickSave;
    std::vector<char> m_freed;
    std::unordered_map<const CUnit*, int> m_places; // the stores put back, by their recorded places
};

} // namespace

void CPic::PushUndo(bool withCommonLayer)
{
    if (std::optional<UndoLevel> level = RecordUndo(withCommonLayer))
        PushUndo(std::move(*level));
}

std::optional<CPic::UndoLevel> CPic::RecordUndo(bool withCommonLayer) const
{
    if (!UndoEnabled())
        return std::nullopt;
    UndoLevel level;
    const CPic* pickSave = ProjectNodes().PickSaveScreen();
    if (pickSave == this)
        pickSave = nullptr; // its own units are no one's companions here
    Record(m_units, pickSave, level.units, level.companions, level.places);
    const CPic* common = withCommonLayer ? ProjectNodes().CommonLayerScreen() : nullptr;
    if (common && common != this) {
        level.withCommonLayer = true;
        Record(common->m_units, pickSave, level.commonUnits, level.commonCompanions, level.commonPlaces);
    }
    return level;
}

void CPic::PushUndo(UndoLevel level)
{
    if (m_undoDepth == kUndoLevels) {
        for (int i = 0; i + 1 < kUndoLevels; ++i)
            m_undo[size_t(i)] = std::move(m_undo[size_t(i + 1)]);
        m_undo[kUndoLevels - 1] = UndoLevel();
        m_undoDepth = kUndoLevels - 1;
    }
    m_undo[size_t(m_undoDepth)] = std::move(level);
    ++m_undoDepth;
}

bool CPic::CanRestore(const UndoLevel& level, const CPic* common, std::string* refusal) const
{
    Identities restored;
    RecordedUnits(level.units, level.companions, restored);
    if (common)
        RecordedUnits(level.commonUnits, level.commonCompanions, restored);

    // Where the units are that this restore does not replace.
    Identities elsewhere;
    std::vector<const CPic*> screens;
    for (const CTreeNode* node : ProjectNodes().InFileOrder())
        CollectScreens(node, screens);
    for (const CPic* pic : screens)
        if (pic != this && pic != common)
            Collect(pic->m_units, elsewhere);
    for (uint64_t id : restored)
        if (elsewhere.count(id)) {
            if (refusal)
                *refusal = "a unit it would bring back has been moved to another screen or to the common layer since, "
                           "and would then be there twice";
            return false;
        }
    // A unit the common layer took in since came from another screen or its
    // own window: the restore would take it out of the project. A group made
    // since of units the level holds takes nothing out: its members come
    // back as they were, as a group made on the screen itself goes.
    if (common)
        for (const auto& unit : common->m_units)
            if (unit && !Recorded(*unit, restored)) {
                if (refusal)
                    *refusal = "the common layer has taken in a unit since (from another screen or in its own "
                               "window), which it would lose";
                return false;
            }
    return true;
}

bool CPic::Undo(std::string* refusal)
{
    if (m_undoDepth == 0)
        return true;
    CPic* common = m_undo[size_t(m_undoDepth - 1)].withCommonLayer ? ProjectNodes().CommonLayerScreen() : nullptr;
    if (common == this)
        common = nullptr;
    if (!CanRestore(m_undo[size_t(m_undoDepth - 1)], common, refusal))
        return false;
    --m_undoDepth;
    UndoLevel level = std::move(m_undo[size_t(m_undoDepth)]);
    m_undo[size_t(m_undoDepth)] = UndoLevel();
    CPic* pickSave = ProjectNodes().PickSaveScreen();
    if (pickSave == this)
        pickSave = nullptr; // its own units are no one's companions here
    CStoreRestore restore(pickSave, common ? std::vector<CPic*>{this, common} : std::vector<CPic*>{this});
    m_units.clear();
    restore.Restore(level.units, level.companions, level.places, m_units, this);
    if (common) {
        common->m_units.clear();
        restore.Restore(level.commonUnits, level.commonCompanions, level.commonPlaces, common->m_units, common);
        // Its own levels knew other units.
        common->ClearUndo();
    }
    restore.Finish();
    return true;
}

void CPic::DropUndo()
{
    if (m_undoDepth == 0)
        return;
    --m_undoDepth;
    m_undo[size_t(m_undoDepth)] = UndoLevel();
}

void CPic::ClearUndo()
{
    while (m_undoDepth > 0)
        DropUndo();
}

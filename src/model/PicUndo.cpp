#include "model/Pic.h"

#include "model/AppServices.h"
#include "model/PicCompanions.h"
#include "model/ProjectNodes.h"
#include "model/ScreenEnvironment.h"
#include "model/TreeNode.h"
#include "model/Unit.h"
#include "model/UnitIdentity.h"

#include <algorithm>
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

// Copies of `units` and of their companions in the PickSave screen.
void Record(const CPic::UnitList& units, const CPic* pickSave, CPic::UnitList& out, std::vector<int>& companions)
{
    IAppServices& app = AppServices();
    for (const auto& unit : units) {
        std::unique_ptr<CUnit> copy = app.CloneUnit(*unit);
        if (!copy)
            continue; // a unit that cannot be written cannot be recorded either
        KeepIdentity(*unit, *copy);
        out.push_back(std::move(copy));
        int count = 0;
        for (CUnit* companion : CPicCompanions::Collect(*unit, pickSave))
            if (std::unique_ptr<CUnit> c = app.CloneUnit(*companion)) {
                KeepIdentity(*companion, *c);
                out.push_back(std::move(c));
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

// Puts the recorded units into `target` and their companion copies into
// the PickSave screen, each in place of the owner's companion there now.
void Restore(CPic::UnitList& copies, const std::vector<int>& companions, CPic::UnitList& target, CPic* pickSave,
             const CPic* self)
{
    size_t at = 0;
    for (int count : companions) {
        if (at >= copies.size())
            break;
        CUnit* owner = copies[at].get();
        target.push_back(std::move(copies[at++]));
        for (int c = 0; c < count && at < copies.size(); ++c, ++at) {
            std::unique_ptr<CUnit> copy = std::move(copies[at]);
            if (!pickSave || pickSave == self)
                continue;
            const int replaced = CPicCompanions::FindReplaced(*owner, *copy, *pickSave);
            if (replaced >= 0)
                pickSave->m_units[size_t(replaced)] = std::move(copy);
            else
                pickSave->m_units.push_back(std::move(copy));
        }
    }
}

} // namespace

void CPic::PushUndo(bool withCommonLayer)
{
    if (!UndoEnabled())
        return;
    if (m_undoDepth == kUndoLevels) {
        for (int i = 0; i + 1 < kUndoLevels; ++i)
            m_undo[size_t(i)] = std::move(m_undo[size_t(i + 1)]);
        m_undo[kUndoLevels - 1] = UndoLevel();
        m_undoDepth = kUndoLevels - 1;
    }
    UndoLevel& level = m_undo[size_t(m_undoDepth)];
    level = UndoLevel();
    const CPic* pickSave = ProjectNodes().PickSaveScreen();
    if (pickSave == this)
        pickSave = nullptr; // its own units are no one's companions here
    Record(m_units, pickSave, level.units, level.companions);
    const CPic* common = withCommonLayer ? ProjectNodes().CommonLayerScreen() : nullptr;
    if (common && common != this) {
        level.withCommonLayer = true;
        Record(common->m_units, pickSave, level.commonUnits, level.commonCompanions);
    }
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
    // own window: the restore would take it out of the project.
    if (common)
        for (const auto& unit : common->m_units)
            if (unit && !restored.count(CUnitIdentity::Of(*unit))) {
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
    m_units.clear();
    Restore(level.units, level.companions, m_units, pickSave, this);
    if (common) {
        common->m_units.clear();
        Restore(level.commonUnits, level.commonCompanions, common->m_units, pickSave, common);
        // Its own levels knew other units.
        common->ClearUndo();
    }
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

/*
 * Carries out four jobs on a unit tree: listing the variables its bindings name, deleting variable
 * units missing from a keep list, turning state groups into pictures and giving data-logging units
 * their places in the save areas. ConvertStatePictures picks the children by template type and
 * ConvertStateChild replaces them. AssignSaveObjects looks up a view unit's companion on the
 * PickSave screen and passes both to Assign, which moves one of the context's two cursors, so the
 * order of the walk decides the places.
 */
#include "model/Unit.h"

#include "model/DeviceAddress.h"
#include "model/Pic.h"
#include "model/PicCompanions.h"
#include "model/ScreenEnvironment.h"
#include "model/UnitAct.h"
#include "model/UnitCompileContext.h"
#include "model/UnitGroup.h"
#include "model/UnitSaveObjects.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

// The compile steps of CUnit that are no virtual operations: the bound
// variables of a tree and the deletion of the variable units nothing uses.

void CUnit::CollectBoundVariables(std::vector<CUnit*>& out)
{
    // Children report before the unit itself, and nothing is filtered: a variable bound to two
    // properties appears twice in `out`.
    ForVarsThenSubs([&](CUnit& u) { u.CollectBoundVariables(out); });
    const int count = GetPropertyCount();
    for (int i = 0; i < count; ++i) {
        void* field = nullptr;
        CUnitBinding* b = nullptr;
        if (GetProperty(i, &field, &b) && b && b->variable)
            out.push_back(b->variable);
    }
}

void CUnit::DeleteUnreferencedVariables(const std::vector<CUnit*>& keep)
{
    for (auto& u : m_subUnits)
        u->DeleteUnreferencedVariables(keep);
    // The same list serves the whole tree, so a variable stays if it is listed, whichever unit
    // uses it. Units are matched by address.
    const std::unordered_set<const CUnit*> kept(keep.begin(), keep.end());
    UnitList remaining;
    remaining.reserve(m_vars.size());
    for (auto& u : m_vars) {
        u->DeleteUnreferencedVariables(keep);
        if (kept.count(u.get()))
            remaining.push_back(std::move(u));
        // else: deleted with the old list below
    }
    // Destroys the units left in the old list. Bindings hold plain pointers, so a variable that is
    // still bound somewhere must be in `keep`.
    m_vars = std::move(remaining);
}

// ---- state pictures --------------------------------------------------------------

namespace {

constexpr uint32_t kGroupKey = CUnitGroup::kTypeKey;
constexpr uint32_t kIfKey = 32863;   // CUnitAlterIf
constexpr uint32_t kTextKey = 32804; // CUnitText

bool HasKey(const CUnit* u, uint32_t key) { return u && u->GetTypeKey() == key; }

CUnit* MemberAt(const CUnit& u, size_t i) { return i < u.m_subUnits.size() ? u.m_subUnits[i].get() : nullptr; }

// A state member: a group is converted in place; an IF with branches has one
// of its branches converted (its first or its last).
void ConvertGroupOrIfBranch(CUnit& parent, size_t i, bool lastBranch)
{
    // An IF with three branches has branch 2 converted when `lastBranch` is set, otherwise branch
    // 0; a branch that is no group stays as it is.
    CUnit* m = MemberAt(parent, i);
    if (HasKey(m, kGroupKey))
        parent.ConvertStateChild(i);
    else if (HasKey(m, kIfKey) && !m->m_subUnits.empty())
        m->ConvertStateChild(lastBranch ? m->m_subUnits.size() - 1 : 0);
}

void ConvertEveryMember(CUnit& u)
{
    for (size_t i = 0; i < u.m_subUnits.size(); ++i)
        u.ConvertStateChild(i);
}

} // namespace

bool CUnit::ConvertStatePictures()
{
    // True means that a listed template type was met, even when no child could be converted.
    switch (m_templateCode & 0xFFFF) {
    case 93:
        ConvertEveryMember(*this);
        return true;
    case 97:
    case 98:
    case 105:
    case 106:
    case 107:
    case 108:
    case 109:
        for (size_t i = 0; i < 2; ++i)
            ConvertGroupOrIfBranch(*this, i, true);
        return true;
    case 110:
        ConvertGroupOrIfBranch(*this, 0, false);
        if (m_subUnits.size() == 2)
            ConvertGroupOrIfBranch(*this, 1, true);
        return true;
    case 111:
        for (size_t i = 0; i < 2; ++i) {
            CUnit* m = MemberAt(*this, i);
            if (HasKey(m, kGroupKey)) {
                ConvertStateChild(i);
            } else if (HasKey(m, kIfKey)) {
                // Goes one level deeper than types 97 to 110: both leading branches of the IF are
                // states, and a branch that is itself an IF has its first branch converted.
                for (size_t j = 0; j < 2; ++j) {
                    CUnit* branch = MemberAt(*m, j);
                    if (HasKey(branch, kGroupKey))
                        m->ConvertStateChild(j);
                    else if (HasKey(branch, kIfKey) && !branch->m_subUnits.empty())
                        branch->ConvertStateChild(0);
                }
            }
        }
        return true;
    case 124:
        if (CUnit* first = MemberAt(*this, 0)) {
            if (!first->m_subUnits.empty())
                first->ConvertStateChild(first->m_subUnits.size() - 1);
            // Read after the conversion above: when `first` has a single child, that child may
            // just have been replaced, and a pointer taken earlier would dangle.
            CUnit* inner = MemberAt(*first, 0);
            if (inner && !inner->m_subUnits.empty())
                ConvertEveryMember(*inner->m_subUnits.back());
        }
        return true;
    case 126:
    case 127:
    case 128:
        if (CUnit* first = MemberAt(*this, 0))
            ConvertEveryMember(*first);
        return true;
    default:
        // Depth-first search among the members; it ends at the first one that reports a listed
        // type, so the members after it are not visited.
        for (auto& m : m_subUnits)
            if (m->ConvertStatePictures())
                return true;
        return false;
    }
}

void CUnit::ConvertStateChild(size_t position)
{
    if (position >= m_subUnits.size())
        return;
    auto* group = dynamic_cast<CUnitGroup*>(m_subUnits[position].get());
    if (!group)
        return;
    // The first text stays a text beside the picture, so the panel can still
    // draw it in its own font.
    std::unique_ptr<CUnit> text;
    size_t textAt = 0;
    for (size_t i = 0; i < group->m_subUnits.size(); ++i) {
        if (HasKey(group->m_subUnits[i].get(), kTextKey)) {
            textAt = i;
            text = std::move(group->m_subUnits[i]);
            group->m_subUnits.erase(group->m_subUnits.begin() + std::ptrdiff_t(i));
            break;
        }
    }
    // The text is out of the group by now, so it does not become part of the picture as well.
    std::unique_ptr<CUnit> picture = group->ConvertToPicture();
    if (!picture) {
        // Without a picture the text returns to its old position, such as 2 of 5, so the order of
        // the members is kept.
        if (text)
            group->m_subUnits.insert(group->m_subUnits.begin() + std::ptrdiff_t(textAt), std::move(text));
        return;
    }
    if (text) {
        auto pair = std::make_unique<CUnitGroup>();
        pair->AddSubUnit(std::move(picture));
        pair->AddSubUnit(std::move(text));
        picture = std::move(pair);
    }
    m_subUnits[position] = std::move(picture); // the group is deleted here
}

// ---- data-logging save objects ------------------------------------------------------

namespace {

struct SaveExports
{
    const char* view;
    const char* pick;
};

// The strings are decorated stdcall names, where @8 is the size of the arguments in bytes; they go
// to CallView and CallPick exactly as spelled here.
constexpr SaveExports kRealTrend{"_SetRealTrendViewSaveObject@8", "_SetRealTrendPickSaveObject@8"};
constexpr SaveExports kTimeTrend{"_SetTimeTrendViewSaveObject@8", "_SetTimeTrendPickSaveObject@8"};
constexpr SaveExports kHistoryTrend{"_SetHistroyTrendViewSaveObject@8", "_SetHistroyTrendPickSaveObject@8"};
constexpr SaveExports kHistoryEvent{"_SetHistroyEventViewSaveObject@8", "_SetHistroyEventPickSaveObject@8"};
constexpr SaveExports kXYTrend{"_SetXYTrendViewSaveObject@8", "_SetXYTrendPickSaveObject@8"};
constexpr SaveExports kHistoryEventEx{"_SetHistroyEventExViewSaveObject@8", "_SetHistroyEventExPickSaveObject@8"};

constexpr uint32_t kTrendKey = 32973; // CUnitTrend

int TemplateTypeOf(const CUnit& u) { return u.m_templateCode & 0xFFFF; }

// The first unit of the PickSave screen of a template type whose link id (and,
// when asked, second id) match.
CUnit* FindCompanion(const CPic* pickSave, int templateType, int32_t linkId, const int32_t* secondId = nullptr)
{
    if (!pickSave)
        return nullptr;
    for (const auto& u : pickSave->m_units)
        if (TemplateTypeOf(*u) == templateType && u->m_linkId == linkId && (!secondId || u->m_linkId2 == *secondId))
            return u.get();
    return nullptr;
}

// The address of the variable unit a data-store companion stores into: the
// one its first member, an action, takes as its operand.
const IDeviceAddress* StoredVariable(const CUnit& companion)
{
    if (companion.m_subUnits.empty())
        return nullptr;
    // A first member of another class, an operand without a variable, or a variable that is no
    // device address ends as null.
    const auto* act = dynamic_cast<const CUnitAct*>(companion.m_subUnits.front().get());
    return act ? dynamic_cast<const IDeviceAddress*>(act->m_bindOperand.variable.Get()) : nullptr;
}

// One assignment: the view object from the cursor's place, the cursor moved
// by the places it used, the companion's pick object from the same place.
// The compile notes each object it gave out (`owner` is the template unit).
void Assign(CUnitCompileContext& ctx, const SaveExports& exports, const CUnit& owner, CUnit& view, CUnit* companion,
            int32_t& cursor)
{
    IUnitSaveObjects& lib = *ctx.saveObjects;
    // Taken before the cursor moves, as view and companion must share one start. With the cursor
    // at 100 and 12 places used, both get 100 and the next view starts at 112. When CallView
    // returns no value the cursor stays and the companion is still called.
    const int32_t start = cursor;
    if (const std::optional<int> used = lib.CallView(exports.view, view, start)) {
        cursor += *used;
        // The area number comes from the cursor's address, so `cursor` must be the context's own
        // field; a local copy would be noted as area 2.
        ctx.saveObjectPlaces.push_back({TemplateTypeOf(owner), view.m_linkId, view.m_linkId2,
                                        &cursor == &ctx.g_FirstSaveCursor ? 1 : 2, start, *used});
    }
    if (companion)
        lib.CallPick(exports.pick, *companion, start);
}

} // namespace

void CUnit::AssignSaveObjects(CUnitCompileContext& ctx)
{
    if (!ctx.saveObjects)
        return;
    IUnitSaveObjects& lib = *ctx.saveObjects;
    const CPic* pickSave = ctx.pickSaveScreen;
    int32_t& first = ctx.g_FirstSaveCursor;
    int32_t& second = ctx.g_SecondSaveCursor;
    switch (TemplateTypeOf(*this)) {
    case 31:
        for (auto& m : m_subUnits)
            if (m->GetTypeKey() == kTrendKey && m->m_linkId != 0)
                Assign(ctx, kRealTrend, *this, *m, CPicCompanions::FindTrendDataObject(*m, pickSave), second);
        break;
    case 144:
        if (m_linkId2 != 0 && !m_subUnits.empty() && ScreenEnvironment().NoCompanionFlag(*m_subUnits.front()) == 0) {
            // A time trend that keeps data always has its companion; without
            // one nothing is assigned.
            if (CUnit* companion = FindCompanion(pickSave, 30, m_linkId)) {
                const IDeviceAddress* v = StoredVariable(*companion);
                // No stored variable, or one without parts, falls to the first area.
                const bool secondArea = v && v->GetPartCount() != 0 && v->GetPart(0) == 31;
                Assign(ctx, kTimeTrend, *this, *this, companion, secondArea ? second : first);
            }
        }
        break;
    case 80:
        if (m_linkId2 == 1) {
            if (CUnit* companion = FindCompanion(pickSave, 30, m_linkId)) {
                // Object type 2 selects the first area and 1 the second; with another type or no
                // address nothing is assigned.
                const auto* v = dynamic_cast<const IDeviceAddress*>(lib.FindUnit(*companion, 3, 2, 1, 5));
                if (v && v->GetObjectType() == 2)
                    Assign(ctx, kHistoryTrend, *this, *this, companion, first);
                else if (v && v->GetObjectType() == 1)
                    Assign(ctx, kHistoryTrend, *this, *this, companion, second);
            }
        }
        break;
    case 68:
        // Unlike type 80, the view is given its start even when no companion is found.
        if (m_linkId2 == 1)
            Assign(ctx, kHistoryEvent, *this, *this, FindCompanion(pickSave, 69, m_linkId), first);
        break;
    case 138:
        // The views are the children of member 6, hence at least seven members. A companion is
        // matched by this unit's link id together with the child's second id.
        if (m_subUnits.size() > 6) {
            for (auto& m : m_subUnits[6]->m_subUnits) {
                if (m->m_linkId == 0)
                    continue;
                CUnit* companion = FindCompanion(pickSave, 139, m_linkId, &m->m_linkId2);
                if (!companion)
                    continue;
                const bool firstArea = companion->m_subUnits.size() > 1 && companion->m_subUnits[1]->m_linkId2 == 1;
                Assign(ctx, kXYTrend, *this, *m, companion, firstArea ? first : second);
            }
        }
        break;
    case 151:
        if (m_linkId2 == 1)
            Assign(ctx, kHistoryEventEx, *this, *this, FindCompanion(pickSave, 152, m_linkId), first);
        break;
    default:
        break;
    }
    // Own places come first, then those of the children, all from the same two cursors; a changed
    // order would shift the later starts.
    ForVarsThenSubs([&](CUnit& u) { u.AssignSaveObjects(ctx); });
}

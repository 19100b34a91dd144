/*
 * Matches owner units to the data stores that go with them in the PickSave screen, and renumbers
 * both sides when they need a pairing of their own. Matching starts from the owner's template
 * type, which selects either a trend data number held in nested units or a link id held on the
 * unit itself. Owners finds the units to ask about, Collect and Pairs apply the same matching from
 * opposite ends, and AssignFreshIds writes new numbers to both sides. Returned pointers refer to
 * units held elsewhere and own nothing.
 */
#include "model/PicCompanions.h"

#include "model/Pic.h"
#include "model/ScreenEnvironment.h"
#include "model/Unit.h"

#include <algorithm>

namespace {

constexpr int kTrendGroupType = 31;
constexpr int kXYTrendType = 138;
constexpr int kXYTrendPickSaveType = 139;
constexpr int kTimeTrendType = 144;

// The companion template type of each owner type that has exactly one.
int SingleCompanionType(int ownerType)
{
    switch (ownerType) {
    case 68: return 69;
    case 80: return 30;
    case kTimeTrendType: return 30;
    case 151: return 152;
    default: return -1;
    }
}

bool TimeTrendKeepsNoCompanion(const CUnit& owner)
{
    // An owner without members has no flag to read and so counts as keeping its companion.
    return !owner.m_subUnits.empty() && ScreenEnvironment().NoCompanionFlag(*owner.m_subUnits.front()) != 0;
}

CUnit* FirstOfTypeAndLink(const CPic& pickSave, int type, int32_t linkId)
{
    for (const auto& u : pickSave.m_units)
        if (CPicCompanions::TemplateType(*u) == type && u->m_linkId == linkId)
            return u.get();
    return nullptr;
}

} // namespace

// The mask drops the high half: 0x0002001F gives 0x1F, which is 31.
int CPicCompanions::TemplateType(const CUnit& unit) { return unit.m_templateCode & 0xFFFF; }

bool CPicCompanions::IsOwnerType(int templateType)
{
    return templateType == kTrendGroupType || templateType == kXYTrendType || SingleCompanionType(templateType) >= 0;
}

namespace {

void CollectOwners(const CUnit& unit, std::vector<CUnit*>& out)
{
    if (CPicCompanions::IsOwnerType(CPicCompanions::TemplateType(unit))) {
        out.push_back(const_cast<CUnit*>(&unit));
        // Stopping here keeps an owner nested inside another owner out of the list.
        return;
    }
    for (const auto& member : unit.m_subUnits)
        if (member)
            CollectOwners(*member, out);
}

} // namespace

std::vector<CUnit*> CPicCompanions::Owners(const CUnit& root)
{
    std::vector<CUnit*> out;
    CollectOwners(root, out);
    return out;
}

bool CPicCompanions::TrendDataNumber(const CUnit& trend, int32_t* number)
{
    if (trend.m_vars.empty())
        return false;
    *number = trend.m_vars.front()->m_width;
    return true;
}

bool CPicCompanions::DataObjectNumber(const CUnit& dataObject, int32_t* number)
{
    // On false the output is left untouched, so callers must test the result before using the
    // number.
    if (dataObject.m_subUnits.empty())
        return false;
    return TrendDataNumber(*dataObject.m_subUnits.front(), number);
}

CUnit* CPicCompanions::FindTrendDataObject(const CUnit& trend, const CPic* pickSave)
{
    int32_t wanted = 0;
    if (!pickSave || !TrendDataNumber(trend, &wanted))
        return nullptr;
    for (const auto& u : pickSave->m_units) {
        int32_t number = 0;
        if (DataObjectNumber(*u, &number) && number == wanted)
            return u.get();
    }
    return nullptr;
}

std::vector<CUnit*> CPicCompanions::Collect(const CUnit& owner, const CPic* pickSave)
{
    std::vector<CUnit*> out;
    if (!pickSave)
        return out;
    const int type = TemplateType(owner);
    if (type == kTrendGroupType) {
        // Follows member order; a curve without a data object adds nothing, so the result can be
        // shorter than the number of curves.
        for (const auto& member : owner.m_subUnits)
            if (member->GetTypeKey() == kTrendKey)
                if (CUnit* data = FindTrendDataObject(*member, pickSave))
                    out.push_back(data);
        return out;
    }
    if (type == kXYTrendType) {
        for (const auto& u : pickSave->m_units)
            if (TemplateType(*u) == kXYTrendPickSaveType && u->m_linkId == owner.m_linkId)
                out.push_back(u.get());
        return out;
    }
    // Pairs makes the same test; the two must agree, or undo would record a store it then refuses
    // to match.
    if (type == kTimeTrendType && TimeTrendKeepsNoCompanion(owner))
        return out;
    const int companionType = SingleCompanionType(type);
    if (companionType >= 0)
        if (CUnit* c = FirstOfTypeAndLink(*pickSave, companionType, owner.m_linkId))
            out.push_back(c);
    return out;
}

// Needs no PickSave screen, so it also works on copies not yet placed in one, as when undo
// regroups recorded stores by owner.
bool CPicCompanions::Pairs(const CUnit& owner, const CUnit& unit)
{
    const int type = TemplateType(owner);
    if (type == kTrendGroupType) {
        int32_t number = 0, wanted = 0;
        if (!DataObjectNumber(unit, &number))
            return false;
        for (const auto& member : owner.m_subUnits)
            if (member->GetTypeKey() == kTrendKey && TrendDataNumber(*member, &wanted) && wanted == number)
                return true;
        return false;
    }
    if (type == kXYTrendType)
        return TemplateType(unit) == kXYTrendPickSaveType && unit.m_linkId == owner.m_linkId;
    if (type == kTimeTrendType && TimeTrendKeepsNoCompanion(owner))
        return false;
    const int companionType = SingleCompanionType(type);
    return companionType >= 0 && TemplateType(unit) == companionType && unit.m_linkId == owner.m_linkId;
}

std::vector<CUnit*> CPicCompanions::CollectDeep(const CUnit& root, const CPic* pickSave)
{
    std::vector<CUnit*> out;
    if (!pickSave)
        return out;
    // Nothing removes duplicates: a store that two owners in the tree pair with appears twice.
    for (const CUnit* owner : Owners(root))
        for (CUnit* c : Collect(*owner, pickSave))
            out.push_back(c);
    return out;
}

bool CPicCompanions::SameStore(const CUnit& a, const CUnit& b)
{
    const int type = TemplateType(a);
    if (type != TemplateType(b))
        return false;
    // Stores paired by link id (and an XY curve's second id).
    const bool linked = type == 30 || type == 69 || type == kXYTrendPickSaveType || type == 152;
    int32_t na = 0, nb = 0;
    // When both units have a number, it alone decides and the link ids are ignored; if either
    // lacks one, the ids below decide.
    if (!linked && DataObjectNumber(a, &na) && DataObjectNumber(b, &nb))
        return na == nb;
    return a.m_linkId == b.m_linkId && a.m_linkId2 == b.m_linkId2;
}

namespace {

// Returns the id after the largest, not the largest itself. With ids 3 and 7, a plus of 0 gives 8
// and a plus of 1 gives 9; with no unit of the type the result is 0.
int32_t LargestLinkId(const CPic& pickSave, int templateType, int32_t plus)
{
    int32_t largest = -1;
    for (const auto& u : pickSave.m_units)
        if (u && CPicCompanions::TemplateType(*u) == templateType)
            largest = std::max(largest, u->m_linkId + plus);
    return largest + 1;
}

void SetDataObjectNumber(CUnit& dataObject, int32_t number)
{
    if (!dataObject.m_subUnits.empty() && dataObject.m_subUnits.front() &&
        !dataObject.m_subUnits.front()->m_vars.empty())
        dataObject.m_subUnits.front()->m_vars.front()->m_width = number;
}

} // namespace

void CPicCompanions::AssignFreshIds(CUnit& owner, const std::vector<CUnit*>& companions, const CPic& pickSave)
{
    // Owner and companions change together, since a link id written to one side only would break
    // the pair.
    auto setAll = [&](int32_t id) {
        owner.m_linkId = id;
        for (CUnit* c : companions)
            c->m_linkId = id;
    };
    switch (TemplateType(owner)) {
    case kTrendGroupType: {
        // Counts trend curves, so companions are matched by position: the second curve takes
        // companions[1].
        size_t next = 0;
        for (auto& member : owner.m_subUnits) {
            if (!member || member->GetTypeKey() != kTrendKey)
                continue;
            // Scanned again for each curve, so the number just given to the previous data object
            // is seen and not reused. Numbers 2 and 5 make largest 6 and k 7; the next curve then
            // gets 9.
            int32_t largest = -1;
            for (const auto& u : pickSave.m_units) {
                int32_t number = 0;
                if (u && DataObjectNumber(*u, &number))
                    largest = std::max(largest, number + 1);
            }
            const int32_t k = largest + 1;
            if (next < companions.size())
                SetDataObjectNumber(*companions[next], k);
            ++next;
            if (!member->m_vars.empty())
                member->m_vars.front()->m_width = k;
        }
        break;
    }
    case 68: setAll(LargestLinkId(pickSave, 69, 0)); break;
    case 80: setAll(LargestLinkId(pickSave, 30, 0)); break;
    case kXYTrendType: {
        // Numbering starts at 1 here, not 0: without stores k stays 1, and with ids 1 and 4 it
        // ends at 5.
        int32_t k = 1;
        for (const auto& u : pickSave.m_units)
            if (u && TemplateType(*u) == kXYTrendPickSaveType && u->m_linkId >= k)
                k = u->m_linkId + 1;
        setAll(k);
        break;
    }
    case kTimeTrendType:
        // The extra 1 leaves a gap: a largest id of 5 gives 7, where type 80 would get 6.
        if (!companions.empty())
            setAll(LargestLinkId(pickSave, 30, 1));
        break;
    case 151: setAll(LargestLinkId(pickSave, 152, 0)); break;
    default: break;
    }
}

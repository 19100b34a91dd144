#include "model/PicCompanions.h"

#include "model/Pic.h"
#include "model/ScreenEnvironment.h"
#include "model/Unit.h"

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

int CPicCompanions::TemplateType(const CUnit& unit) { return unit.m_templateCode & 0xFFFF; }

bool CPicCompanions::TrendDataNumber(const CUnit& trend, int32_t* number)
{
    if (trend.m_vars.empty())
        return false;
    *number = trend.m_vars.front()->m_width;
    return true;
}

bool CPicCompanions::DataObjectNumber(const CUnit& dataObject, int32_t* number)
{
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
    if (type == kTimeTrendType && TimeTrendKeepsNoCompanion(owner))
        return out;
    const int companionType = SingleCompanionType(type);
    if (companionType >= 0)
        if (CUnit* c = FirstOfTypeAndLink(*pickSave, companionType, owner.m_linkId))
            out.push_back(c);
    return out;
}

int CPicCompanions::FindReplaced(const CUnit& owner, const CUnit& companionCopy, const CPic& pickSave)
{
    const int type = TemplateType(owner);
    for (size_t i = 0; i < pickSave.m_units.size(); ++i) {
        const CUnit& u = *pickSave.m_units[i];
        bool match = false;
        if (type == kTrendGroupType) {
            // The copy still carries the trend data number of the member it
            // belongs to, which the restored owner's member carries too.
            int32_t wanted = 0, number = 0;
            match = DataObjectNumber(companionCopy, &wanted) && DataObjectNumber(u, &number) && number == wanted;
        } else if (type == kXYTrendType) {
            match = TemplateType(u) == kXYTrendPickSaveType && u.m_linkId == owner.m_linkId &&
                    u.m_linkId2 == companionCopy.m_linkId2;
        } else {
            match = TemplateType(u) == TemplateType(companionCopy) && u.m_linkId == owner.m_linkId;
        }
        if (match)
            return static_cast<int>(i);
    }
    return -1;
}

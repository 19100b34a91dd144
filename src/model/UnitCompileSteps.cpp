#include "model/Unit.h"

#include "model/UnitGroup.h"

#include <algorithm>
#include <unordered_set>

// The compile steps of CUnit that are no virtual operations: the bound
// variables of a tree and the deletion of the variable units nothing uses.

void CUnit::CollectBoundVariables(std::vector<CUnit*>& out)
{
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
    const std::unordered_set<const CUnit*> kept(keep.begin(), keep.end());
    UnitList remaining;
    remaining.reserve(m_vars.size());
    for (auto& u : m_vars) {
        u->DeleteUnreferencedVariables(keep);
        if (kept.count(u.get()))
            remaining.push_back(std::move(u));
        // else: deleted with the old list below
    }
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
    std::unique_ptr<CUnit> picture = group->ConvertToPicture();
    if (!picture) {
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

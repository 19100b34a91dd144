/*
 * Merges the colour settings of a group's members into shared named items and hands the chosen
 * ones to the group. SetUnits passes member properties and items to Offer, which matches them by
 * their current colour; the resulting items then move between two lists that own them until
 * GetGroupItems gives them away. Their forwards hold plain pointers to members, fields and items,
 * so the members must stay alive while the lists are in use.
 */
#include "editor/UnitColorGroup.h"

#include "model/Unit.h"
#include "model/UnitItem.h"

#include <cstring>

namespace {

// Copies four bytes whatever the field's declared type is, so callers must pass a field at least
// that large.
int FieldValue(const void* field)
{
    int32_t v = 0;
    std::memcpy(&v, field, 4);
    return v;
}

void MoveItem(CUnitColorGroup::ItemList& from, int index, CUnitColorGroup::ItemList& to)
{
    if (index < 0 || index >= static_cast<int>(from.size()))
        return;
    // The pointer is moved out before the erase, which then removes just the emptied slot; the
    // item itself keeps its address.
    to.push_back(std::move(from[size_t(index)]));
    from.erase(from.begin() + index);
}

// A candidate's name for one colour: the member's type name and the
// property's (or item's) name, apart.
std::string Piece(const std::string& type, const std::string& name)
{
    // With one part empty the other stands alone, without a stray blank.
    if (type.empty() || name.empty())
        return type + name;
    return type + " " + name;
}

void Rename(CUnitColorGroup::ItemList& list, int index, const std::string& name)
{
    if (index >= 0 && index < static_cast<int>(list.size()))
        list[size_t(index)]->name = name;
}

} // namespace

int CUnitColorGroup::ItemColor(const CUnitItem& item)
{
    for (const CUnitRef& ref : item.forwards) {
        int v = -1;
        if (ref.IsItemForward()) {
            if (ref.nestedUnit)
                v = ref.nestedUnit->ReadItemValue(ref.nestedItem);
        } else if (const void* field = CUnit::ForwardIntField(ref)) {
            v = FieldValue(field);
        }
        // -1 doubles as "no value", so a forward that reads -1 is passed over and the next one is
        // asked.
        if (v != -1)
            return v;
    }
    return -1;
}

void CUnitColorGroup::Offer(const std::string& name, int color, bool property, CUnit* member, void* field,
                            CUnitItem* item)
{
    CUnitRef forward;
    // Kind 1 addresses a property by its value field, kind 0 a named item of the member; ItemColor
    // reads the two differently.
    if (property) {
        forward.kind = 1;
        forward.unit = member;
        forward.valueField = field;
    } else {
        forward.kind = 0;
        forward.nestedUnit = member;
        forward.nestedItem = item;
    }
    for (auto& candidate : m_candidates) {
        if (candidate->kind == 0 && ItemColor(*candidate) == color) {
            // Each piece stays readable: "Lamp Fill, Key Fill".
            candidate->name += candidate->name.empty() ? name : ", " + name;
            candidate->forwards.push_back(forward);
            return;
        }
    }
    auto candidate = std::make_unique<CUnitItem>();
    candidate->name = name;
    candidate->kind = 0;
    candidate->sourceKind = 0;
    candidate->sourcePropertyIndex = -1;
    candidate->forwards.push_back(forward);
    m_candidates.push_back(std::move(candidate));
}

int CUnitColorGroup::SetUnits(CUnit* group)
{
    // The result is 1 for a null group too, so it tells nothing about whether candidates were
    // found.
    if (!group)
        return 1;
    for (const auto& owned : group->m_subUnits) {
        CUnit* member = owned.get();
        const std::string type = member->GetTypeName();
        std::vector<std::string> names;
        std::vector<int> kinds;
        member->ListProperties(names, kinds);
        for (size_t i = 0; i < names.size() && i < kinds.size(); ++i) {
            if (kinds[i] != 0)
                continue;
            void* field = nullptr;
            // A colour is a 32-bit number; a field of another kind is no colour.
            if (!member->GetProperty(static_cast<int>(i), &field, nullptr) || !field
                || !member->IsIntProperty(static_cast<int>(i)))
                continue;
            Offer(Piece(type, names[i]), FieldValue(field), true, member, field, nullptr);
        }
        for (const auto& item : member->m_items) {
            if (item->kind != 0)
                continue;
            Offer(Piece(type, item->name), member->ReadItemValue(item.get()), false, member, nullptr, item.get());
        }
    }
    return 1;
}

void CUnitColorGroup::Choose(int candidate)
{
    MoveItem(m_candidates, candidate, m_chosen);
}

void CUnitColorGroup::ChooseAll()
{
    // Taking index 0 each time keeps the order; the loop ends because each move shortens the list.
    while (!m_candidates.empty())
        MoveItem(m_candidates, 0, m_chosen);
}

void CUnitColorGroup::Unchoose(int chosen)
{
    MoveItem(m_chosen, chosen, m_candidates);
}

void CUnitColorGroup::UnchooseAll()
{
    while (!m_chosen.empty())
        MoveItem(m_chosen, 0, m_candidates);
}

void CUnitColorGroup::RenameCandidate(int index, const std::string& name)
{
    Rename(m_candidates, index, name);
}

void CUnitColorGroup::RenameChosen(int index, const std::string& name)
{
    Rename(m_chosen, index, name);
}

void CUnitColorGroup::GetGroupItems(CUnit* group)
{
    if (!group)
        return;
    for (auto& item : m_chosen)
        group->AddItem(std::move(item));
    // The pointers were moved to the group, and the emptied slots must go: ItemColor or a rename
    // would dereference them.
    m_chosen.clear();
}

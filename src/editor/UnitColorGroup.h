#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CUnit;
class CUnitItem;

// The candidates of the colour group dialog: when units are grouped, the
// colour properties and colour named items of the members, merged by the
// colour they hold now, each a named item the group may take so that one
// item sets a colour in several members. The dialog moves candidates to the
// chosen list and renames them; after OK the chosen ones become the group's
// named items. Items left in either list are freed with this object.
class CUnitColorGroup
{
public:
    using ItemList = std::vector<std::unique_ptr<CUnitItem>>;

    // Builds the candidates from the group's members, in member order: each
    // member's colour properties (kind 0) in index order, then its colour
    // named items in table order. A colour that a candidate already holds
    // joins it (its name grows by ", " and the member's type name and the
    // property or item name, a space apart); any other makes a new candidate.
    // Returns 1.
    int SetUnits(CUnit* group);
    int GetItemCount() const { return static_cast<int>(m_candidates.size()); }

    // The colour an item stands for: the value of its first forward that
    // is not -1 (a property's 32-bit field, or the nested unit's reading of
    // a named item); -1 when there is none.
    static int ItemColor(const CUnitItem& item);

    const ItemList& Candidates() const { return m_candidates; }
    const ItemList& Chosen() const { return m_chosen; }

    // Moves between the lists, always to the end of the other list; an index
    // outside its list does nothing.
    void Choose(int candidate);
    void ChooseAll();
    void Unchoose(int chosen);
    void UnchooseAll();
    // Renames a candidate or a chosen item (any text, empty and repeated
    // names included).
    void RenameCandidate(int index, const std::string& name);
    void RenameChosen(int index, const std::string& name);

    // Appends every chosen item, in chosen order, to the group's item table;
    // the group owns them from then on.
    void GetGroupItems(CUnit* group);

private:
    void Offer(const std::string& name, int color, bool property, CUnit* member, void* field, CUnitItem* item);

    ItemList m_candidates;
    ItemList m_chosen;
};

#pragma once

#include <cstdint>
#include <vector>

class CPic;
class CUnit;

// Companion data objects: units of the PickSave screen that belong to a
// template unit of another screen, wherever it sits in its screen's unit
// tree (a chart inside a group keeps its stores as a top-level one does),
// and travel with it through undo, delete, copy, cut and paste. A store
// belongs to exactly one owner: the commands never leave it without its
// owner, nor let two owners pair with it. Which units they are depends on the
// owner's template type (the low half of its template code; the version in
// the high half never matters, so an owner and its stores of any template
// version pair alike):
//   31  for every trend-curve member (key 32973): its data object
//   68  the first unit of template type 69 with the owner's link id
//   80  the first unit of template type 30 with the owner's link id
//   144 the first unit of template type 30 with the owner's link id, unless
//       the no-companion flag of the owner's first member is set
//   138 every unit of template type 139 with the owner's link id
//   151 the first unit of template type 152 with the owner's link id
class CPicCompanions
{
public:
    static constexpr uint32_t kTrendKey = 32973;

    static int TemplateType(const CUnit& unit);
    // Whether units of the template type keep companions (31, 68, 80, 138,
    // 144, 151); a time trend may still keep none (its flag).
    static bool IsOwnerType(int templateType);
    // The owners in a unit's tree: the unit itself when it is one, else its
    // members at any depth that are, in member order (an owner's own members
    // are its parts and are not searched).
    static std::vector<CUnit*> Owners(const CUnit& root);
    // The trend data number of a trend curve: the width of its first
    // variable unit. False without variable units.
    static bool TrendDataNumber(const CUnit& trend, int32_t* number);
    // The trend data number of a data object: the width of the first
    // variable unit of its first member. False when it has none.
    static bool DataObjectNumber(const CUnit& dataObject, int32_t* number);
    // The first unit of the PickSave screen whose trend data number is the
    // trend's; null without one.
    static CUnit* FindTrendDataObject(const CUnit& trend, const CPic* pickSave);

    // The owner's companions in the PickSave screen, in the order they are
    // recorded and written. Every command that keeps companions with their
    // owner (undo, unit delete, unit copy and paste, screen copy, cut, paste
    // and delete) pairs them through this.
    static std::vector<CUnit*> Collect(const CUnit& owner, const CPic* pickSave);
    // Whether a unit of the PickSave screen is of the kind and carries the
    // numbers that pair it with the owner (Collect takes the first such unit
    // where an owner has one companion).
    static bool Pairs(const CUnit& owner, const CUnit& unit);
    // The companions of every owner in the unit's tree, owner by owner in
    // the order of Owners.
    static std::vector<CUnit*> CollectDeep(const CUnit& root, const CPic* pickSave);
    // Whether two units of the PickSave screen stand for the same store: the
    // same trend data number for trend data objects, else the same template
    // type, link id and second id.
    static bool SameStore(const CUnit& a, const CUnit& b);
    // Gives an owner and its companions (already in the PickSave screen)
    // numbers that pair them with each other and with nothing else there: for
    // a trend chart one trend data number per trend curve, else one link id,
    // each the next free one for the companion's kind (a time trend without
    // companions keeps its id).
    static void AssignFreshIds(CUnit& owner, const std::vector<CUnit*>& companions, const CPic& pickSave);
};

/*
 * Applies each edit to two structures that must stay in step: the units, owned through m_units,
 * m_subUnits and m_vars, and the node tree, which refers to them by raw pointer. A unit changes
 * place when its unique_ptr passes from one list to another, so its address and the references to
 * it stay valid, and its node is then moved to match. One-step edits work on m_selected; the
 * two-step ones take m_source as the start and a target node as argument. These edits do not test
 * the two pointers for null, so a fitting node must be set before they run.
 */
#include "editor/UnitStructure.h"

#include <algorithm>

// The structure dialog's edits: moving members, taking them out, renaming, binding, linking,
// exposing and removing forwards, each keeping every reference between the units sound.

namespace {

int IndexOfItem(const CUnit& unit, const CUnitItem* item)
{
    return CUnit::IndexOfItem(unit.m_items, item);
}

} // namespace

// ---- tree edits -----------------------------------------------------------------

std::unique_ptr<CUnitStructure::SNode> CUnitStructure::Detach(SNode* node)
{
    // A node without a parent is a root and is owned by m_roots. The caller receives the node with
    // its subtree; dropping the result frees them all, which is how emptied categories disappear.
    auto& list = node->parent ? node->parent->children : m_roots;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == node) {
            std::unique_ptr<SNode> owned = std::move(*it);
            list.erase(it);
            owned->parent = nullptr;
            return owned;
        }
    }
    return nullptr;
}

// The node is detached before it is inserted, so the position counts in the list without it: in A,
// B, C, moving B to 2 first leaves A, C and then gives A, C, B. The node object is not rebuilt, so
// pointers such as m_selected stay valid.
CUnitStructure::SNode* CUnitStructure::MoveNode(SNode* node, SNode* parent, int position)
{
    std::unique_ptr<SNode> owned = Detach(node);
    if (!owned)
        return nullptr;
    owned->parent = parent;
    auto& list = parent ? parent->children : m_roots;
    if (position < 0 || position > static_cast<int>(list.size()))
        position = static_cast<int>(list.size());
    list.insert(list.begin() + position, std::move(owned));
    return node;
}

// Searches only the list given, not the units nested below it. Null tells the caller that the unit
// is owned somewhere else.
std::unique_ptr<CUnit> CUnitStructure::TakeFrom(CUnit::UnitList& list, const CUnit* unit)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == unit) {
            std::unique_ptr<CUnit> owned = std::move(*it);
            list.erase(it);
            return owned;
        }
    }
    return nullptr;
}

std::unique_ptr<CUnit> CUnitStructure::TakeTopLevel(const CUnit* unit)
{
    return TakeFrom(m_units, unit);
}

void CUnitStructure::MoveMember(int delta)
{
    SNode* node = m_selected;
    SNode* containing = ContainingUnitNode(node);
    if (!containing)
        return;
    CUnit::UnitList& list = containing->unit->m_subUnits;
    // Only m_subUnits is searched, so a variable's node is left where it is.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& u) { return u.get() == node->unit; });
    if (it == list.end())
        return;
    const auto index = it - list.begin();
    const auto other = index + delta;
    if (other < 0 || other >= static_cast<long>(list.size()))
        return;
    // Units and sibling nodes must keep the same order. For a delta of 1 or -1 this swap matches
    // the removal and insertion in MoveNode; a larger step would not.
    std::swap(list[size_t(index)], list[size_t(other)]);
    MoveNode(node, node->parent, node->IndexInParent() + delta);
}

void CUnitStructure::TakeOut()
{
    SNode* node = m_selected;
    SNode* containing = ContainingUnitNode(node);
    if (!containing)
        return;
    std::unique_ptr<CUnit> unit = TakeFrom(containing->unit->m_subUnits, node->unit);
    if (!unit)
        unit = TakeFrom(containing->unit->m_vars, node->unit);
    if (!unit)
        return;
    m_units.push_back(std::move(unit));
    // The parent is read before the move, because MoveNode sets it to null for a root.
    SNode* category = node->parent;
    MoveNode(node, nullptr);
    if (category->children.empty())
        Detach(category);
}

void CUnitStructure::RenameUnit()
{
    SNode* node = m_selected;
    std::string name = node->unit->m_name;
    if (!editText || !editText(name, true))
        return;
    node->unit->m_name = name;
    // An empty name is stored in the unit, but the node keeps its previous text.
    if (!name.empty())
        node->text = name;
}

// Clears the reference first; if the owner holds the variable in m_vars, the variable then becomes
// a top-level unit and its node a root.
void CUnitStructure::Unbind()
{
    SNode* node = m_selected;
    SNode* unitNode = UnitNodeOf(node);
    CUnit* owner = unitNode->unit;
    CUnit* variable = nullptr;
    if (node->kind == NodeKind::Property) {
        variable = node->binding->variable;
        node->binding->variable = nullptr;
    } else {
        variable = node->item->variable;
        owner->BindItemToVariable(node->item, nullptr);
    }
    std::unique_ptr<CUnit> owned = TakeFrom(owner->m_vars, variable);
    if (!owned)
        return; // a variable held elsewhere stays where it is
    m_units.push_back(std::move(owned));
    if (SNode* vars = CategoryOf(unitNode, Category::Variables))
        for (const auto& child : vars->children)
            if (child->unit == variable) {
                // MoveNode erases from the vector this loop walks, so the loop must end right
                // after it.
                MoveNode(child.get(), nullptr);
                break;
            }
}

void CUnitStructure::Unlink()
{
    SNode* node = m_selected;
    // A property carries its link in its own binding, while an item's link is changed through its
    // unit, by the item's position among its siblings.
    if (node->kind == NodeKind::Property) {
        node->binding->SetSource(nullptr);
        node->binding->SetPropertyIndex(-1);
    } else {
        UnitNodeOf(node)->unit->BindItemToUnit(node->IndexInParent(), nullptr, -1);
    }
}

void CUnitStructure::RenameItem()
{
    SNode* node = m_selected;
    std::string name = node->text;
    if (!editText || !editText(name, false))
        return;
    node->item->name = name;
    node->text = name;
}

void CUnitStructure::DoBind(SNode* target)
{
    SNode* t = UnitNodeOf(m_source);
    CUnit* owner = t->unit;
    CUnit* variable = target->unit;
    if (m_source->kind == NodeKind::Property)
        m_source->binding->variable = variable;
    else
        owner->BindItemToVariable(m_source->item, variable);
    // A variable that is not top level already has an owner: it gains the reference above, and
    // neither the lists nor the tree change.
    std::unique_ptr<CUnit> owned = TakeTopLevel(variable);
    if (!owned)
        return;
    owner->m_vars.push_back(std::move(owned));
    SNode* vars = CategoryOf(t, Category::Variables);
    if (!vars)
        vars = AddCategory(t, Category::Variables);
    MoveNode(target, vars);
}

void CUnitStructure::DoLink(SNode* target)
{
    SNode* unitNode = UnitNodeOf(target);
    CUnit* owner = unitNode->unit;
    int index = target->IndexInParent();
    // Properties and items share one numbering, properties first: in a unit with 3 properties, the
    // item at position 1 gets index 4.
    if (target->kind == NodeKind::Item)
        index += owner->GetPropertyCount();
    if (m_source->kind == NodeKind::Property) {
        CUnitBinding* b = m_source->binding;
        b->SetSource(owner);
        // A kind 1 binding names a property by index, a kind 0 binding names an item by pointer.
        // ForgetItem relies on this distinction.
        if (target->kind == NodeKind::Property) {
            b->SetKind(1);
            b->SetPropertyIndex(index);
        } else {
            b->SetKind(0);
            b->SetItem(target->item);
        }
    } else {
        // The source's position is applied to the target's unit, so both nodes must belong to the
        // same unit.
        owner->BindItemToUnit(m_source->IndexInParent(), owner, index);
    }
}

void CUnitStructure::DoExpose(SNode* target)
{
    SNode* t = UnitNodeOf(m_source);
    SNode* p = ContainingUnitNode(t);
    if (!p)
        return;
    CUnitRef forward;
    int kind = 0;
    if (m_source->kind == NodeKind::Property) {
        forward.kind = 1;
        forward.unit = t->unit;
        const int index = m_source->IndexInParent();
        t->unit->GetProperty(index, &forward.valueField, nullptr);
        std::vector<std::string> names;
        std::vector<int> kinds;
        t->unit->ListProperties(names, kinds);
        kind = index < static_cast<int>(kinds.size()) ? kinds[size_t(index)] : 0;
    } else {
        forward.kind = 0;
        forward.nestedUnit = t->unit;
        forward.nestedItem = m_source->item;
        kind = m_source->item->kind;
    }
    // An item of the containing unit gains one more forward and keeps its name and kind. With
    // another target a new item is created.
    if (target->kind == NodeKind::Item && UnitNodeOf(target) == p) {
        target->item->forwards.push_back(forward);
        return;
    }
    auto item = std::make_unique<CUnitItem>();
    item->name = t->text + Text(57764) + m_source->text;
    item->kind = kind;
    item->forwards.push_back(forward);
    // The unit owns the item from here on and the local pointer is empty, so the node is filled
    // from the pointer AddItem returns.
    CUnitItem* added = p->unit->AddItem(std::move(item));
    SNode* items = CategoryOf(p, Category::Items);
    if (!items)
        items = AddCategory(p, Category::Items);
    auto node = std::make_unique<SNode>();
    node->kind = NodeKind::Item;
    node->text = added->name;
    node->item = added;
    node->parent = items;
    items->children.push_back(std::move(node));
}

void CUnitStructure::DoMoveInto(SNode* target)
{
    SNode* moved = m_source;
    SNode* into = UnitNodeOf(target);
    // This walk has to come before TakeTopLevel: moving A into a unit below A would leave A owned
    // by its own subtree, out of reach of m_units.
    for (SNode* n = into; n; n = n->parent)
        if (n == moved)
            return; // a unit never becomes a member of itself
    std::unique_ptr<CUnit> owned = TakeTopLevel(moved->unit);
    if (!owned)
        return;
    into->unit->m_subUnits.push_back(std::move(owned));
    SNode* members = CategoryOf(into, Category::Members);
    if (!members)
        members = AddCategory(into, Category::Members);
    MoveNode(moved, members);
    m_selected = moved;
}

void CUnitStructure::DoRemoveForward(SNode* target)
{
    CUnitItem* item = m_source->item;
    // Entry i of this list stands for forward i of the item, so the position of the target node
    // tells which forward to erase.
    const std::vector<SNode*> targets = ForwardNodes(m_source);
    for (size_t i = 0; i < targets.size() && i < item->forwards.size(); ++i) {
        if (targets[i] != target)
            continue;
        item->forwards.erase(item->forwards.begin() + static_cast<long>(i));
        break;
    }
    // An item stays as long as it has a forward left; without one, its node and then the item
    // itself are removed.
    if (!item->forwards.empty())
        return;
    SNode* unitNode = UnitNodeOf(m_source);
    CUnit* owner = unitNode->unit;
    SNode* category = m_source->parent;
    // The result of Detach is dropped below, which frees the node. Pointers to it are therefore
    // cleared, and its unit and category are read beforehand.
    if (m_selected == m_source)
        m_selected = nullptr;
    Detach(m_source);
    m_source = nullptr;
    if (category->children.empty())
        Detach(category);
    // ForgetItem must finish before the erase, which destroys the item that the references still
    // point to.
    ForgetItem(owner, item);
    const int index = IndexOfItem(*owner, item);
    if (index >= 0)
        owner->m_items.erase(owner->m_items.begin() + index);
}

// A named item about to be removed: every reference the units of the dialog
// hold to it goes first, so nothing points into freed memory afterwards.
void CUnitStructure::ForgetItem(CUnit* owner, CUnitItem* item)
{
    // A std::function lets the lambda call itself, so variables and members are reached at every
    // depth.
    std::function<void(CUnit&)> visit = [&](CUnit& unit) {
        for (int i = 0; i < unit.GetPropertyCount(); ++i) {
            CUnitBinding* b = nullptr;
            // Only kind 0 bindings hold an item pointer; a property link to the same owner does
            // not involve this item and stays.
            if (unit.GetProperty(i, nullptr, &b) && b && b->Source() == owner && b->Kind() == 0 && b->Item() == item) {
                b->SetSource(nullptr);
                b->SetItem(nullptr);
            }
        }
        for (auto& other : unit.m_items) {
            if (other->source == owner && other->sourceKind == 0 && other->sourceItem == item) {
                other->source = nullptr;
                other->sourceItem = nullptr;
            }
            auto& f = other->forwards;
            f.erase(std::remove_if(f.begin(), f.end(),
                                   [&](const CUnitRef& r) { return r.kind == 0 && r.nestedUnit == owner && r.nestedItem == item; }),
                    f.end());
        }
        for (auto& v : unit.m_vars)
            visit(*v);
        for (auto& m : unit.m_subUnits)
            visit(*m);
    };
    for (auto& u : m_units)
        visit(*u);
}

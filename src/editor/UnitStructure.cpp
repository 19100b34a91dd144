/*
 * Models a tree over units and turns the selected node into buttons and highlights. BuildTree
 * creates nodes that point into the units held here, Select records a node, and Evaluate derives
 * from it the offers, the state of a pending two-step operation and the highlighted nodes. Buttons
 * lists what can be pressed and Press carries it out, a confirmation acting on the node selected
 * by then. The nodes hold plain pointers, so they must not outlive the units.
 */
#include "editor/UnitStructure.h"

#include "app/DisplayApp.h"

#include <algorithm>

// The structure dialog's model: its tree of units, properties and named items, what a
// selection offers and the buttons. The edits the buttons make are in UnitStructureEdits.cpp.

namespace {

// The buttons' flags in the order they take the five buttons, with captions.
struct SOffer
{
    uint32_t flag;
    unsigned captionId;
};
// The table order decides the button numbers, since Buttons and Press both walk it and count the
// flags that are set. For a first member that has a successor, kMoveUp is missing and button 1 is
// kMoveDown. Changing the order here changes both sides together.
constexpr SOffer kOffers[] = {
    {CUnitStructure::kMoveUp, 57742},         {CUnitStructure::kMoveDown, 57743},
    {CUnitStructure::kMoveIntoStart, 57744},  {CUnitStructure::kTakeOut, 57745},
    {CUnitStructure::kRenameUnit, 57995},     {CUnitStructure::kProperties, 57746},
    {CUnitStructure::kBindStart, 57747},      {CUnitStructure::kLinkStart, 57748},
    {CUnitStructure::kExposeStart, 57749},    {CUnitStructure::kUnbind, 57750},
    {CUnitStructure::kUnlink, 57751},         {CUnitStructure::kRemoveForwardStart, 57752},
    {CUnitStructure::kRenameItem, 57753},
};
constexpr int kButtons = 5;

// The two-step operations in the order a confirmation looks at them, with
// the captions of their confirm and cancel buttons.
struct SOperation
{
    // PendingState counts how many times this mask is held in m_pending: 0 not running, 1 waiting
    // for a target, 2 the selected node is a valid target.
    uint16_t mask;
    unsigned confirmId;
    unsigned cancelId;
};
constexpr SOperation kOperations[] = {
    {CUnitStructure::kBind, 57754, 57755},      {CUnitStructure::kLink, 57756, 57757},
    {CUnitStructure::kExpose, 57758, 57759},    {CUnitStructure::kMoveInto, 57762, 57763},
    {CUnitStructure::kRemoveForward, 57760, 57761},
};

unsigned CategoryString(CUnitStructure::Category c)
{
    switch (c) {
    case CUnitStructure::Category::Variables: return 57738;
    case CUnitStructure::Category::Members: return 57739;
    case CUnitStructure::Category::Properties: return 57740;
    case CUnitStructure::Category::Items: return 57741;
    }
    return 0;
}

} // namespace

int CUnitStructure::SNode::IndexInParent() const
{
    // A top-level node gives -1 although it has a place among the roots, so the result is an index
    // just for nodes below a parent.
    if (!parent)
        return -1;
    for (size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

CUnitStructure::CUnitStructure() = default;
CUnitStructure::~CUnitStructure() = default;

std::string CUnitStructure::Text(unsigned id) const
{
    // The loader is optional; without one the texts are empty.
    return loadString ? loadString(id) : std::string();
}

void CUnitStructure::AddUnitCopies(const std::vector<CUnit*>& units)
{
    // The tree works on clones, so the units passed in are not the ones edited. Null entries and
    // units that cannot be cloned are left out, so fewer units than given may arrive.
    for (CUnit* unit : units)
        if (unit)
            if (std::unique_ptr<CUnit> copy = DisplayApp().CloneUnit(*unit))
                m_units.push_back(std::move(copy));
}

void CUnitStructure::AddUnit(std::unique_ptr<CUnit> unit)
{
    if (unit)
        m_units.push_back(std::move(unit));
}

CUnit::UnitList CUnitStructure::TakeUnits()
{
    // The nodes, the selection and the highlight sets all refer to the units, so they are dropped
    // before the units leave.
    m_roots.clear();
    m_selected = m_source = nullptr;
    m_class2.clear();
    m_class3.clear();
    return std::move(m_units);
}

// ---- building -------------------------------------------------------------------

std::string CUnitStructure::Label(const CUnit& unit)
{
    const std::string type = unit.GetTypeName();
    std::string label;
    do {
        // One counter serves all types: a Lamp followed by a Key gives "Lamp0_(0)" and "Key0_(1)".
        label = type + "0_(" + std::to_string(m_labelNumber++) + ")";
    } while (std::find(m_usedLabels.begin(), m_usedLabels.end(), label) != m_usedLabels.end());
    m_usedLabels.push_back(label);
    return label;
}

void CUnitStructure::BuildTree()
{
    m_roots.clear();
    // Clearing the roots freed the nodes these two pointed to.
    m_selected = m_source = nullptr;
    m_pending = 0;
    m_offer = 0;
    // Starting the numbering afresh gives the same units in the same order the same labels after
    // each rebuild.
    m_usedLabels.clear();
    m_labelNumber = 0;
    for (const auto& unit : m_units)
        AddUnitToTree(unit.get(), nullptr);
    // With nothing selected this just empties the highlight sets, which still hold addresses of
    // the old nodes.
    Evaluate();
}

CUnitStructure::SNode* CUnitStructure::AddCategory(SNode* unitNode, Category category)
{
    auto node = std::make_unique<SNode>();
    node->kind = NodeKind::Category;
    node->category = category;
    node->text = Text(CategoryString(category));
    node->parent = unitNode;
    unitNode->children.push_back(std::move(node));
    // The raw pointer stays good when the vector grows, because growth moves the owning pointers
    // and not the nodes.
    return unitNode->children.back().get();
}

// Recurses through variables and members, so the levels alternate between unit and category, with
// properties and items as leaves below a category. UnitNodeOf and ContainingUnitNode count parents
// on that basis. A category without content is not created, so CategoryOf can return null.
void CUnitStructure::AddUnitToTree(CUnit* unit, SNode* parent)
{
    auto owned = std::make_unique<SNode>();
    SNode* node = owned.get();
    node->kind = NodeKind::Unit;
    node->unit = unit;
    // The label is drawn even when the unit has its own name, so named units use up a number as
    // well: with the second of three units named, the third is numbered 2.
    const std::string label = Label(*unit);
    node->text = unit->m_name.empty() ? label : unit->m_name;
    node->parent = parent;
    (parent ? parent->children : m_roots).push_back(std::move(owned));

    if (!unit->m_vars.empty()) {
        SNode* cat = AddCategory(node, Category::Variables);
        for (const auto& v : unit->m_vars)
            AddUnitToTree(v.get(), cat);
    }
    if (!unit->m_subUnits.empty()) {
        SNode* cat = AddCategory(node, Category::Members);
        for (const auto& m : unit->m_subUnits)
            AddUnitToTree(m.get(), cat);
    }
    std::vector<std::string> names;
    std::vector<int> kinds;
    unit->ListProperties(names, kinds);
    if (!names.empty()) {
        SNode* cat = AddCategory(node, Category::Properties);
        // One node per property, in index order and without gaps: PropertyNode and
        // SetPropertyOffers use a node's place among its siblings as the property index.
        for (size_t i = 0; i < names.size(); ++i) {
            auto p = std::make_unique<SNode>();
            p->kind = NodeKind::Property;
            p->text = names[i];
            unit->GetProperty(static_cast<int>(i), nullptr, &p->binding);
            p->parent = cat;
            cat->children.push_back(std::move(p));
        }
    }
    if (!unit->m_items.empty()) {
        SNode* cat = AddCategory(node, Category::Items);
        for (const auto& item : unit->m_items) {
            auto n = std::make_unique<SNode>();
            n->kind = NodeKind::Item;
            n->text = item->name;
            n->item = item.get();
            n->parent = cat;
            cat->children.push_back(std::move(n));
        }
    }
}

// ---- node helpers ---------------------------------------------------------------

CUnitStructure::SNode* CUnitStructure::UnitNodeOf(SNode* node)
{
    // A unit answers with itself, a category with its parent, and a property or item with the unit
    // two levels up.
    if (!node)
        return nullptr;
    switch (node->kind) {
    case NodeKind::Unit: return node;
    case NodeKind::Category: return node->parent;
    default: return node->parent ? node->parent->parent : nullptr;
    }
}

CUnitStructure::SNode* CUnitStructure::ContainingUnitNode(SNode* unitNode)
{
    // The direct parent is a category, so the containing unit lies two steps up; a top-level unit
    // has none.
    return unitNode && unitNode->parent ? unitNode->parent->parent : nullptr;
}

CUnitStructure::SNode* CUnitStructure::TopLevelNode(SNode* node)
{
    while (node && node->parent)
        node = node->parent;
    return node;
}

CUnitStructure::SNode* CUnitStructure::CategoryOf(SNode* unitNode, Category category)
{
    if (!unitNode)
        return nullptr;
    for (const auto& c : unitNode->children)
        if (c->kind == NodeKind::Category && c->category == category)
            return c.get();
    return nullptr;
}

std::vector<CUnitStructure::SNode*> CUnitStructure::AllNodes() const
{
    std::vector<SNode*> out;
    // Lists a node before its children, in tree order. A std::function is used because the lambda
    // has to call itself by name.
    std::function<void(SNode*)> walk = [&](SNode* n) {
        out.push_back(n);
        for (const auto& c : n->children)
            walk(c.get());
    };
    for (const auto& r : m_roots)
        walk(r.get());
    return out;
}

// The unit node of `unit` at or below `from`, through the variables and
// members categories.
CUnitStructure::SNode* CUnitStructure::FindUnitNode(SNode* from, const CUnit* unit) const
{
    // Searches downwards, variables before members. A unit above or beside the start is not found
    // and gives null.
    if (!from || !unit)
        return nullptr;
    if (from->unit == unit)
        return from;
    for (Category c : {Category::Variables, Category::Members})
        if (SNode* cat = CategoryOf(from, c))
            for (const auto& child : cat->children)
                if (SNode* found = FindUnitNode(child.get(), unit))
                    return found;
    return nullptr;
}

CUnitStructure::SNode* CUnitStructure::PropertyNode(SNode* unitNode, int index) const
{
    SNode* cat = CategoryOf(unitNode, Category::Properties);
    // Negative and too large indices give null, so a looked-up index can be passed in unchecked.
    if (!cat || index < 0 || index >= static_cast<int>(cat->children.size()))
        return nullptr;
    return cat->children[size_t(index)].get();
}

CUnitStructure::SNode* CUnitStructure::ItemNode(SNode* unitNode, const CUnitItem* item) const
{
    if (SNode* cat = CategoryOf(unitNode, Category::Items))
        for (const auto& c : cat->children)
            if (c->item == item)
                return c.get();
    return nullptr;
}

// Whether a named item of the unit containing `unitNode` forwards to the
// unit (any of its properties or items when field and item are null), to
// its property with that value field, or to its named item.
bool CUnitStructure::ContainingItemsForwardTo(SNode* unitNode, const CUnit* unit, const void* field,
                                              const CUnitItem* item) const
{
    // Looks at the directly containing unit, not at those further out. A top-level unit has no
    // container and so is not forwarded to.
    SNode* containing = ContainingUnitNode(unitNode);
    if (!containing)
        return false;
    for (const auto& own : containing->unit->m_items) {
        for (const CUnitRef& ref : own->forwards) {
            if (ref.kind == 1 && ref.unit == unit) {
                if (!field && !item)
                    return true;
                if (field && ref.valueField == field)
                    return true;
            } else if (ref.kind == 0 && ref.nestedUnit == unit) {
                if ((!field && !item) || (item && ref.nestedItem == item))
                    return true;
            }
        }
    }
    return false;
}

std::vector<CUnitStructure::SNode*> CUnitStructure::ForwardNodes(SNode* itemNode) const
{
    std::vector<SNode*> out;
    SNode* unitNode = UnitNodeOf(itemNode);
    if (!itemNode || !itemNode->item)
        return out;
    // Each forward adds one entry, null when its target is not in the tree below the unit, so
    // entry i belongs to forward i. Callers have to expect the nulls.
    for (const CUnitRef& ref : itemNode->item->forwards) {
        if (ref.kind == 1) {
            SNode* target = ref.unit ? FindUnitNode(unitNode, ref.unit) : nullptr;
            SNode* node = target ? PropertyNode(target, ref.unit->GetPropertyIndex(ref.valueField)) : nullptr;
            out.push_back(node);
        } else {
            SNode* target = FindUnitNode(unitNode, ref.nestedUnit);
            out.push_back(target ? ItemNode(target, ref.nestedItem) : nullptr);
        }
    }
    return out;
}

bool CUnitStructure::IsHighlighted(const SNode* node, int colorClass) const
{
    // Class 0 depends on the node's kind alone; classes 2 and 3 are the sets Evaluate fills, with
    // bound variables in 2 and with link sources and forward targets in 3.
    if (colorClass == 0)
        return node && node->kind == NodeKind::Unit;
    if (colorClass == 2)
        return m_class2.count(node) != 0;
    if (colorClass == 3)
        return m_class3.count(node) != 0;
    return false;
}

// ---- selection ------------------------------------------------------------------

void CUnitStructure::Select(SNode* node)
{
    // While an operation is pending, the selection is also the choice of its target; m_source
    // keeps the node where the operation began.
    m_selected = node;
    Evaluate();
}

bool CUnitStructure::IsValidTarget(uint16_t operation, SNode* node) const
{
    SNode* s = m_source;
    SNode* t = UnitNodeOf(s);
    switch (operation) {
    // A variable must be another top-level unit, not the one whose tree holds the source.
    case kBind:
        return node->kind == NodeKind::Unit && !node->parent && node != TopLevelNode(s);
    // A link stays within one unit: another of its properties or items, but not the source itself.
    case kLink:
        return (node->kind == NodeKind::Property || node->kind == NodeKind::Item) && UnitNodeOf(node) == t &&
               node != s;
    // Exposing goes one level up: the containing unit, its items category, or one of its existing
    // items. The category and the unit are both accepted as targets.
    case kExpose: {
        SNode* p = ContainingUnitNode(t);
        if (!p)
            return false;
        return node == p || (node->kind == NodeKind::Category && node->category == Category::Items && node->parent == p) ||
               (node->kind == NodeKind::Item && UnitNodeOf(node) == p);
    }
    case kRemoveForward: {
        const std::vector<SNode*> targets = ForwardNodes(s);
        return std::find(targets.begin(), targets.end(), node) != targets.end();
    }
    // kMoveInto lands here as well; Evaluate judges it by itself and does not ask this function.
    default:
        return false;
    }
}

void CUnitStructure::SetPropertyOffers(SNode* node)
{
    SNode* unitNode = UnitNodeOf(node);
    // Binding needs a second top-level unit as its target, so it is not offered with a single
    // root.
    const bool severalRoots = m_roots.size() >= 2;
    if (node->kind == NodeKind::Property) {
        // This flag has no entry in kOffers, so it adds no button.
        m_offer |= kPropertyNode;
        CUnitBinding* b = node->binding;
        if (b && b->variable) {
            m_offer |= kUnbind;
        } else if (b && b->Source()) {
            // A source in another unit gets neither kUnlink nor a new link or binding; it just
            // keeps the offers made further down. A property without a binding object goes to the
            // last branch and counts as free.
            if (b->Source() == unitNode->unit)
                m_offer |= kUnlink;
        } else {
            m_offer |= kLinkStart;
            if (severalRoots)
                m_offer |= kBindStart;
        }
    } else {
        CUnitItem* item = node->item;
        m_offer |= kRenameItem;
        if (item->variable) {
            m_offer |= kUnbind;
        } else if (item->source) {
            if (item->source == unitNode->unit)
                m_offer |= kUnlink;
        } else {
            m_offer |= kLinkStart;
            if (severalRoots)
                m_offer |= kBindStart;
        }
        // Offered for linked items too; a bound variable alone rules it out.
        if (!item->variable)
            m_offer |= kRemoveForwardStart;
    }
    // Exposing needs a containing unit to receive the item, and is not offered again once one of
    // that unit's items already forwards here.
    if (ContainingUnitNode(unitNode)) {
        void* field = nullptr;
        if (node->kind == NodeKind::Property)
            unitNode->unit->GetProperty(node->IndexInParent(), &field, nullptr);
        const bool forwarded = node->kind == NodeKind::Property
                                   ? field && ContainingItemsForwardTo(unitNode, unitNode->unit, field, nullptr)
                                   : ContainingItemsForwardTo(unitNode, unitNode->unit, nullptr, node->item);
        if (!forwarded)
            m_offer |= kExposeStart;
    }
}

void CUnitStructure::Evaluate()
{
    m_class2.clear();
    m_class3.clear();
    SNode* node = m_selected;
    if (!node)
        return;
    // Offers are recomputed when nothing is pending. During an operation they stay as they are,
    // and Buttons does not look at them.
    if (m_pending == 0) {
        m_offer = 0;
        switch (node->kind) {
        case NodeKind::Category:
            break;
        case NodeKind::Unit:
            m_offer = kProperties | kRenameUnit;
            if (!node->parent) {
                if (m_roots.size() >= 2)
                    m_offer |= kMoveIntoStart;
            } else {
                // A member that the container's items forward to must stay, or those forwards
                // would reach out of the unit.
                if (!ContainingItemsForwardTo(node, node->unit, nullptr, nullptr))
                    m_offer |= kTakeOut;
                // Variables can be taken out but not reordered. Of three members, index 0 gets
                // move down, index 1 both moves and index 2 move up.
                if (node->parent->category == Category::Members) {
                    m_offer |= kPropertyNode;
                    const int index = node->IndexInParent();
                    const CUnit* containing = ContainingUnitNode(node)->unit;
                    if (index > 0)
                        m_offer |= kMoveUp;
                    if (index != static_cast<int>(containing->m_subUnits.size()) - 1)
                        m_offer |= kMoveDown;
                }
            }
            break;
        default:
            SetPropertyOffers(node);
            break;
        }
    } else {
        for (const SOperation& op : kOperations) {
            const int state = PendingState(op.mask);
            if (state == 0)
                continue;
            int next = state;
            if (op.mask == kMoveInto) {
                // Only unit nodes decide; no node of the moved unit's own
                // subtree ever is a target: a unit cannot hold itself.
                bool inside = false;
                for (SNode* n = node; n; n = n->parent)
                    inside = inside || n == m_source;
                if (inside)
                    next = 1;
                else if (node->kind == NodeKind::Unit)
                    next = (!node->parent || node->parent->category == Category::Members) ? 2 : 1;
            } else {
                next = IsValidTarget(op.mask, node) ? 2 : 1;
            }
            // Replaces the operation's old state by the new one without touching the others: going
            // from 1 to 2 adds the mask once, going back subtracts it once.
            m_pending = static_cast<uint16_t>(m_pending - state * op.mask + next * op.mask);
        }
    }

    // Highlights.
    SNode* unitNode = UnitNodeOf(node);
    if (node->kind == NodeKind::Property && node->binding) {
        const CUnitBinding* b = node->binding;
        if (b->variable) {
            // The search runs from the node's own unit downwards, so a variable kept elsewhere in
            // the tree is not highlighted.
            if (SNode* v = FindUnitNode(unitNode, b->variable))
                m_class2.insert(v);
        } else if (b->Source()) {
            if (SNode* src = FindUnitNode(unitNode, b->Source())) {
                SNode* target = b->Kind() == 1 ? PropertyNode(src, b->PropertyIndex()) : ItemNode(src, b->Item());
                if (target)
                    m_class3.insert(target);
            }
        }
    } else if (node->kind == NodeKind::Item && node->item) {
        const CUnitItem* item = node->item;
        if (item->variable) {
            if (SNode* v = FindUnitNode(unitNode, item->variable))
                m_class2.insert(v);
        } else if (item->source && item->source == unitNode->unit && m_pending == 0) {
            SNode* target = item->sourceKind == 1 ? PropertyNode(unitNode, item->sourcePropertyIndex)
                                                  : ItemNode(unitNode, item->sourceItem);
            if (target)
                m_class3.insert(target);
        }
        for (SNode* n : ForwardNodes(node))
            if (n)
                m_class3.insert(n);
    }
}

std::vector<CUnitStructure::SButton> CUnitStructure::Buttons() const
{
    std::vector<SButton> out;
    if (m_pending != 0) {
        for (const SOperation& op : kOperations) {
            const int state = PendingState(op.mask);
            if (state == 0)
                continue;
            // Confirm is listed even without a valid target, but enabled in state 2 alone; cancel
            // is enabled in both states. The loop stops at the first pending operation, the same
            // one Press picks.
            out.push_back({op.confirmId, state == 2});
            out.push_back({op.cancelId, true});
            break;
        }
        return out;
    }
    for (const SOffer& offer : kOffers)
        if ((m_offer & offer.flag) && out.size() < size_t(kButtons))
            out.push_back({offer.captionId, true});
    return out;
}

// ---- buttons --------------------------------------------------------------------

void CUnitStructure::Press(int k)
{
    // Buttons count from 1.
    if (k < 1 || k > kButtons)
        return;
    if (m_pending != 0) {
        uint16_t chosen = 0;
        // 0xFFFF records that an operation is pending without a valid target. It also stops the
        // search, so a later operation in the table cannot be picked instead.
        for (const SOperation& op : kOperations)
            if (!chosen && PendingState(op.mask) != 0)
                chosen = PendingState(op.mask) == 2 ? op.mask : uint16_t(0xFFFF);
        // Cleared before the edit runs, so any button ends the operation: 1 confirms it, the
        // others abandon it, and confirming without a valid target changes nothing.
        m_pending = 0;
        SNode* target = m_selected;
        if (k == 1 && target && chosen != 0xFFFF) {
            switch (chosen) {
            case kBind: DoBind(target); break;
            case kLink: DoLink(target); break;
            case kExpose: DoExpose(target); break;
            case kMoveInto: DoMoveInto(target); break;
            case kRemoveForward: DoRemoveForward(target); break;
            default: break;
            }
        }
        // Reset after the edit, since the source is the other half of the operation; the
        // evaluation that follows then works out ordinary offers again.
        m_source = nullptr;
        Evaluate();
        return;
    }
    int seen = 0;
    uint32_t flag = 0;
    for (const SOffer& offer : kOffers)
        if ((m_offer & offer.flag) && ++seen == k) {
            flag = offer.flag;
            break;
        }
    if (!flag || !m_selected)
        return;
    switch (flag) {
    case kMoveUp: MoveMember(-1); break;
    case kMoveDown: MoveMember(+1); break;
    case kTakeOut: TakeOut(); break;
    case kRenameUnit: RenameUnit(); break;
    case kProperties:
        // The callback is optional; without one the button does nothing but the evaluation below.
        if (showProperties)
            showProperties(*m_selected->unit);
        break;
    case kUnbind: Unbind(); break;
    case kUnlink: Unlink(); break;
    case kRenameItem: RenameItem(); return; // no evaluation follows
    // Each start stores the bare mask, which is state 1, so confirm stays disabled until Select
    // reaches a valid target. The current selection becomes the source.
    case kBindStart: m_pending = kBind; m_source = m_selected; return;
    case kLinkStart: m_pending = kLink; m_source = m_selected; return;
    case kExposeStart: m_pending = kExpose; m_source = m_selected; return;
    case kMoveIntoStart: m_pending = kMoveInto; m_source = m_selected; return;
    case kRemoveForwardStart: m_pending = kRemoveForward; m_source = m_selected; return;
    default: return;
    }
    Evaluate();
}

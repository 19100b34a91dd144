#pragma once

#include "model/Unit.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The model of the unit structure dialog: the selected units (deep copies,
// owned until the dialog ends) shown as a tree of unit nodes with their
// variables, members, properties and named items, and the operations that
// rework that structure: member order, taking members out and moving units
// in, names, binding properties and named items to variable units, links
// within a unit, and exposing members' properties and items as named items of
// the containing unit. One-step operations act on the selected node; the
// two-step ones (bind, link, expose, move into, remove a forward) start at the
// selected node and are confirmed on a valid target. The widget shows the
// tree and the buttons this model gives.
class CUnitStructure
{
public:
    enum class NodeKind { Unit, Category, Property, Item };
    enum class Category { Variables, Members, Properties, Items };

    struct SNode
    {
        NodeKind kind = NodeKind::Unit;
        Category category = Category::Variables; // category nodes
        std::string text;                        // bytes of the model's code page
        CUnit* unit = nullptr;                   // unit nodes
        CUnitBinding* binding = nullptr;         // property nodes
        CUnitItem* item = nullptr;               // named-item nodes
        SNode* parent = nullptr;
        std::vector<std::unique_ptr<SNode>> children;
        bool expanded = false;                   // kept for the widget

        int IndexInParent() const;
    };

    // Offer flags: which one-step buttons the selection offers.
    enum : uint32_t {
        kLinkStart = 0x1,
        kPropertyNode = 0x2, // no button
        kMoveUp = 0x4,
        kMoveDown = 0x8,
        kProperties = 0x10,
        kBindStart = 0x20,
        kExposeStart = 0x40,
        kUnbind = 0x80,
        kUnlink = 0x100,
        kRemoveForwardStart = 0x200,
        kRenameItem = 0x400,
        kMoveIntoStart = 0x800,
        kTakeOut = 0x1000,
        kRenameUnit = 0x2000,
    };
    // The pending word's mask units of the two-step operations.
    enum : uint16_t { kBind = 1, kLink = 4, kExpose = 16, kMoveInto = 64, kRemoveForward = 256 };

    // One button as the model wants it shown.
    struct SButton
    {
        unsigned captionId = 0;
        bool enabled = true;
    };

    CUnitStructure();
    ~CUnitStructure();
    CUnitStructure(const CUnitStructure&) = delete;
    CUnitStructure& operator=(const CUnitStructure&) = delete;

    // Deep copies of the units become top-level units (a unit that cannot be
    // copied is left out).
    void AddUnitCopies(const std::vector<CUnit*>& units);
    // Takes a unit as it is (tests, and callers that made their own copy).
    void AddUnit(std::unique_ptr<CUnit> unit);
    // Builds the tree of the top-level units (the dialog's initialisation).
    void BuildTree();
    // The top-level units, handed over after OK; the model is empty then.
    CUnit::UnitList TakeUnits();
    const CUnit::UnitList& Units() const { return m_units; }

    const std::vector<std::unique_ptr<SNode>>& Roots() const { return m_roots; }
    SNode* Selected() const { return m_selected; }
    // A new selection (null for none) and its evaluation.
    void Select(SNode* node);
    // Offer flags, pending word and the colour classes 2 and 3 of the nodes.
    uint32_t OfferFlags() const { return m_offer; }
    uint16_t Pending() const { return m_pending; }
    int PendingState(uint16_t operation) const { return (m_pending / operation) & 3; }
    bool IsHighlighted(const SNode* node, int colorClass) const;

    // The five buttons 1233, 1235, 1237, 1238, 1239 (fewer: the rest hidden)
    // and whether OK and Cancel are enabled.
    std::vector<SButton> Buttons() const;
    bool OkEnabled() const { return m_pending == 0; }
    // Button k (1 to 5) pressed.
    void Press(int k);

    // What the model asks the dialog for: a text to edit (true on OK), a
    // unit's property dialog, the language texts (category labels and the
    // separator of new item names).
    std::function<bool(std::string& text, bool unitName)> editText;
    std::function<void(CUnit& unit)> showProperties;
    std::function<std::string(unsigned id)> loadString;

    // Helpers on nodes, public for the widget and the tests.
    static SNode* UnitNodeOf(SNode* node);
    static SNode* ContainingUnitNode(SNode* unitNode);
    static SNode* TopLevelNode(SNode* node);
    static SNode* CategoryOf(SNode* unitNode, Category category);
    // Every node in display order (depth first).
    std::vector<SNode*> AllNodes() const;

private:
    std::string Text(unsigned id) const;
    std::string Label(const CUnit& unit);
    void AddUnitToTree(CUnit* unit, SNode* parent);
    SNode* AddCategory(SNode* unitNode, Category category);
    SNode* FindUnitNode(SNode* from, const CUnit* unit) const;
    SNode* PropertyNode(SNode* unitNode, int index) const;
    SNode* ItemNode(SNode* unitNode, const CUnitItem* item) const;
    bool ContainingItemsForwardTo(SNode* unitNode, const CUnit* unit, const void* field, const CUnitItem* item) const;
    std::vector<SNode*> ForwardNodes(SNode* itemNode) const;
    bool IsValidTarget(uint16_t operation, SNode* node) const;
    void Evaluate();
    void SetPropertyOffers(SNode* node);

    // Moves a node (and its subtree) to the end of `parent`'s children, or
    // to the roots for null; returns it.
    SNode* MoveNode(SNode* node, SNode* parent, int position = -1);
    std::unique_ptr<SNode> Detach(SNode* node);
    // Removes the top-level unit from the list and returns it.
    std::unique_ptr<CUnit> TakeTopLevel(const CUnit* unit);
    static std::unique_ptr<CUnit> TakeFrom(CUnit::UnitList& list, const CUnit* unit);

    void MoveMember(int delta);
    void TakeOut();
    void RenameUnit();
    void Unbind();
    void Unlink();
    void RenameItem();
    void DoBind(SNode* target);
    void DoLink(SNode* target);
    void DoExpose(SNode* target);
    void DoMoveInto(SNode* target);
    void DoRemoveForward(SNode* target);
    void ForgetItem(CUnit* owner, CUnitItem* item);

    CUnit::UnitList m_units;
    std::vector<std::unique_ptr<SNode>> m_roots;
    uint16_t m_pending = 0;
    uint32_t m_offer = 0;
    SNode* m_source = nullptr;
    SNode* m_selected = nullptr;
    std::vector<std::string> m_usedLabels;
    int m_labelNumber = 0;
    std::set<const SNode*> m_class2;
    std::set<const SNode*> m_class3;
};

/*
 * Drives the structure editor's model without a dialog: units go in, BuildTree makes the node
 * tree, Select picks a node, and Buttons lists what can be done with it. Some buttons act at once.
 * Others start a pending operation that waits for a second Select as its target and is then
 * confirmed with button 1 or cancelled with button 2. The tests check both the tree and the units
 * beneath it, since an operation has to change the two together.
 */
#include "editor/EditorTestUnits.h"
#include "editor/UnitStructure.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using edunits::ColorUnit;
using edunits::VarUnit;
using Node = CUnitStructure::SNode;
using Cat = CUnitStructure::Category;

class UnitStructureTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Stands in for the string resources. Ids that are not listed give an empty text.
        m.loadString = [](unsigned id) {
            switch (id) {
            case 57738: return std::string("Variables");
            case 57739: return std::string("Members");
            case 57740: return std::string("Properties");
            case 57741: return std::string("Items");
            case 57764: return std::string("_");
            default: return std::string();
            }
        };
        // Plays the text prompt: false means the user cancelled, and an empty string is a real
        // answer. The value stays set for later prompts until a test changes it.
        m.editText = [this](std::string& text, bool) {
            if (!m_nextText)
                return false;
            text = *m_nextText;
            return true;
        };
    }
    // A top-level unit with `members` members (the first named "Valve").
    ColorUnit* AddTop(int members = 0, const char* type = "Lamp")
    {
        // The raw pointer stays valid after the move into the model, because only the ownership
        // changes and not the object's address. Members after the first get no name here, so the
        // tree shows a label for them.
        auto unit = std::make_unique<ColorUnit>(type);
        ColorUnit* raw = unit.get();
        for (int i = 0; i < members; ++i) {
            auto member = std::make_unique<ColorUnit>("Key");
            if (i == 0)
                member->m_name = "Valve";
            raw->AddSubUnit(std::move(member));
        }
        m.AddUnit(std::move(unit));
        return raw;
    }
    Node* Root(int i) const { return m.Roots()[size_t(i)].get(); }
    static Node* Child(Node* unitNode, Cat c, int i)
    {
        // Gives null both when the unit has no such category and when the index is past its end,
        // so a test can ask for a node that may be missing.
        Node* cat = CUnitStructure::CategoryOf(unitNode, c);
        return cat && i < static_cast<int>(cat->children.size()) ? cat->children[size_t(i)].get() : nullptr;
    }
    std::vector<unsigned> Captions() const
    {
        std::vector<unsigned> out;
        for (const auto& b : m.Buttons())
            out.push_back(b.captionId);
        return out;
    }
    // Presses the button that shows the caption.
    void Press(unsigned caption)
    {
        // Buttons are found by caption because their positions change with the selection. The
        // model counts them from 1, hence the + 1 below. The list is a copy, and the loop ends
        // right after the press.
        const auto buttons = m.Buttons();
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i].captionId == caption) {
                m.Press(static_cast<int>(i) + 1);
                return;
            }
        ADD_FAILURE() << "no button " << caption;
    }
    // Meaningful only while an operation is pending, when the first button is the confirm button.
    // At other times this reads whichever button happens to come first.
    bool ConfirmEnabled() const { return !m.Buttons().empty() && m.Buttons()[0].enabled; }

    CUnitStructure m;
    std::optional<std::string> m_nextText;
};

TEST_F(UnitStructureTest, TreeShowsNamesOrLabelsAndTheCategoriesInOrder)
{
    ColorUnit* top = AddTop(2);
    top->AddVariable(std::make_unique<VarUnit>());
    auto item = std::make_unique<CUnitItem>();
    item->name = "Glow";
    top->AddItem(std::move(item));
    m.BuildTree();

    Node* root = Root(0);
    EXPECT_EQ(root->text, "Lamp0_(0)");
    std::vector<std::string> categories;
    for (const auto& c : root->children)
        categories.push_back(c->text);
    EXPECT_EQ(categories, (std::vector<std::string>{"Variables", "Members", "Properties", "Items"}));
    // The number in brackets counts units across the tree: the top unit takes 0, the variable 1,
    // Valve 2 although it shows its name, and the second member 3.
    EXPECT_EQ(Child(root, Cat::Variables, 0)->text, "Var0_(1)");
    EXPECT_EQ(Child(root, Cat::Members, 0)->text, "Valve");   // the name, not the label
    EXPECT_EQ(Child(root, Cat::Members, 1)->text, "Key0_(3)"); // the label counter ran on
    // Property 4 is Fill and property 5 is Line on these units; the tests below rely on both
    // indices.
    EXPECT_EQ(Child(root, Cat::Properties, 4)->text, "Fill");
    EXPECT_EQ(Child(root, Cat::Properties, 4)->binding, &top->m_bindFill);
    EXPECT_EQ(Child(root, Cat::Items, 0)->item, top->m_items[0].get());
    // A variable unit without properties has no categories.
    EXPECT_TRUE(Child(root, Cat::Variables, 0)->children.empty());
}

TEST_F(UnitStructureTest, OffersFollowTheSelectedNode)
{
    ColorUnit* top = AddTop(3);
    m.BuildTree();
    Node* root = Root(0);
    const struct
    {
        const char* what;
        Node* node;
        // The ids are compared in button order. 57742 moves up, 57743 moves down, 57744 moves into
        // another unit, 57745 takes out, 57995 renames, 57747 binds, 57748 links and 57749
        // exposes.
        std::vector<unsigned> captions;
    } cases[] = {
        {"a single top-level unit: no move into", root, {57995, 57746}},
        {"a category", CUnitStructure::CategoryOf(root, Cat::Members), {}},
        {"the first member: no move up", Child(root, Cat::Members, 0), {57743, 57745, 57995, 57746}},
        {"a middle member", Child(root, Cat::Members, 1), {57742, 57743, 57745, 57995, 57746}},
        {"the last member: no move down", Child(root, Cat::Members, 2), {57742, 57745, 57995, 57746}},
        {"an unbound property of a single top-level unit: link only", Child(root, Cat::Properties, 4), {57748}},
        {"a member's unbound property: link and expose", Child(Child(root, Cat::Members, 0), Cat::Properties, 4),
         {57748, 57749}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m.Select(c.node);
        EXPECT_EQ(Captions(), c.captions);
        // Selecting alone starts nothing, so OK stays enabled for each of these nodes.
        EXPECT_TRUE(m.OkEnabled());
    }

    // A member that a named item of its container forwards into cannot be taken out.
    auto item = std::make_unique<CUnitItem>();
    item->name = "Fill";
    item->forwards.push_back(edunits::PropertyForward(top->m_subUnits[1].get(),
                                                      &static_cast<ColorUnit*>(top->m_subUnits[1].get())->m_fill));
    top->AddItem(std::move(item));
    // The item was added behind the model's back, so the tree has to be built again. The lines
    // below fetch their nodes through Root(0) and do not reuse the ones taken from the earlier
    // tree.
    m.BuildTree();
    m.Select(Child(Root(0), Cat::Members, 1));
    // Compared with the middle member above, only 57745 is missing: taking the member out would
    // leave the container's item forwarding to a unit it no longer holds.
    EXPECT_EQ(Captions(), (std::vector<unsigned>{57742, 57743, 57995, 57746}));
    // ... and its forwarded property offers no expose.
    m.Select(Child(Child(Root(0), Cat::Members, 1), Cat::Properties, 4));
    EXPECT_EQ(Captions(), (std::vector<unsigned>{57748}));

    // Two top-level units: move into and bind become possible.
    AddTop();
    m.BuildTree();
    m.Select(Root(1));
    EXPECT_EQ(Captions(), (std::vector<unsigned>{57744, 57995, 57746}));
    m.Select(Child(Root(1), Cat::Properties, 0));
    EXPECT_EQ(Captions(), (std::vector<unsigned>{57747, 57748}));
}

TEST_F(UnitStructureTest, MemberOrderAndTakingOut)
{
    ColorUnit* top = AddTop(3);
    // Units are tracked by pointer, since their indices change with each move.
    CUnit* a = top->m_subUnits[0].get();
    CUnit* b = top->m_subUnits[1].get();
    CUnit* c = top->m_subUnits[2].get();
    m.BuildTree();
    m.Select(Child(Root(0), Cat::Members, 0));
    // Down turns a, b, c into b, a, c. The selection follows the moved unit, so the next press
    // acts on a again without another Select.
    Press(57743); // down
    EXPECT_EQ(top->m_subUnits[1].get(), a);
    EXPECT_EQ(Child(Root(0), Cat::Members, 1)->unit, a);
    EXPECT_EQ(m.Selected()->unit, a);
    Press(57742); // up again
    EXPECT_EQ(top->m_subUnits[0].get(), a);
    EXPECT_EQ(top->m_subUnits[1].get(), b);

    // Takes out the middle member, then the first, then the last one left. The category is looked
    // up anew on each pass because it disappears with its last member.
    for (CUnit* unit : {b, a, c}) {
        Node* cat = CUnitStructure::CategoryOf(Root(0), Cat::Members);
        ASSERT_NE(cat, nullptr);
        for (const auto& child : cat->children)
            if (child->unit == unit)
                m.Select(child.get());
        // Pressed only after the loop over the children has ended, because taking a unit out
        // removes a node from that very list.
        Press(57745);
        // A unit taken out is appended at the end of the units and of the roots, so both lists
        // stay in step.
        EXPECT_EQ(m.Units().back().get(), unit);
        EXPECT_EQ(m.Roots().back()->unit, unit);
    }
    EXPECT_TRUE(top->m_subUnits.empty());
    EXPECT_EQ(CUnitStructure::CategoryOf(Root(0), Cat::Members), nullptr); // the empty category goes
    EXPECT_EQ(m.Units().size(), 4u);
}

TEST_F(UnitStructureTest, BindToATopLevelVariableAndUnbind)
{
    ColorUnit* top = AddTop();
    auto var = std::make_unique<VarUnit>();
    CUnit* v = var.get();
    m.AddUnit(std::move(var));
    m.BuildTree();

    m.Select(Child(Root(0), Cat::Properties, 4));
    Press(57747);
    // State 1 means waiting for a target and state 2 means the selected node is a valid one.
    // Confirm is enabled only in state 2, and OK is blocked while the operation is open.
    EXPECT_EQ(m.PendingState(CUnitStructure::kBind), 1);
    EXPECT_FALSE(ConfirmEnabled());
    EXPECT_FALSE(m.OkEnabled());
    EXPECT_EQ(Captions(), (std::vector<unsigned>{57754, 57755}));
    m.Select(Root(0)); // its own top-level unit is no target
    EXPECT_FALSE(ConfirmEnabled());
    m.Select(Root(1));
    EXPECT_EQ(m.PendingState(CUnitStructure::kBind), 2);
    EXPECT_TRUE(ConfirmEnabled());
    m.Press(1);
    EXPECT_EQ(m.Pending(), 0);
    EXPECT_EQ(top->m_bindFill.variable, v);
    // Binding also moves the variable: it leaves the top-level units, which drop from 2 to 1, and
    // is now owned by the unit whose property uses it.
    ASSERT_EQ(top->m_vars.size(), 1u);
    EXPECT_EQ(top->m_vars[0].get(), v);
    EXPECT_EQ(m.Units().size(), 1u);
    EXPECT_EQ(Child(Root(0), Cat::Variables, 0)->unit, v);

    // The bound property highlights its variable and offers unbinding.
    m.Select(Child(Root(0), Cat::Properties, 4));
    // The bound variable is marked with 2, whereas linked or forwarded properties are marked with
    // 3 in the tests below.
    EXPECT_TRUE(m.IsHighlighted(Child(Root(0), Cat::Variables, 0), 2));
    EXPECT_EQ(Captions(), (std::vector<unsigned>{57750}));
    Press(57750);
    // Unbinding undoes both halves: the property lets go of the variable, and the variable returns
    // to the end of the top-level units. Unlike Members, the Variables category stays when it
    // becomes empty.
    EXPECT_EQ(top->m_bindFill.variable, nullptr);
    EXPECT_TRUE(top->m_vars.empty());
    ASSERT_EQ(m.Units().size(), 2u);
    EXPECT_EQ(m.Roots()[1]->unit, v);
    ASSERT_NE(CUnitStructure::CategoryOf(Root(0), Cat::Variables), nullptr); // stays, empty
    EXPECT_TRUE(CUnitStructure::CategoryOf(Root(0), Cat::Variables)->children.empty());
}

TEST_F(UnitStructureTest, LinkWithinTheUnitAndRemoveTheLink)
{
    ColorUnit* top = AddTop();
    m.BuildTree();
    m.Select(Child(Root(0), Cat::Properties, 4)); // Fill
    Press(57748);
    // Selecting a node while a link is pending names the target and does not end the operation.
    // Neither the property itself nor a unit node counts, only another property.
    m.Select(Child(Root(0), Cat::Properties, 4)); // itself: no target
    EXPECT_FALSE(ConfirmEnabled());
    m.Select(Root(0));
    EXPECT_FALSE(ConfirmEnabled());
    m.Select(Child(Root(0), Cat::Properties, 5)); // Line
    EXPECT_TRUE(ConfirmEnabled());
    m.Press(2); // cancel: nothing happens
    EXPECT_EQ(m.Pending(), 0);
    EXPECT_EQ(top->m_bindFill.Source(), nullptr);

    m.Select(Child(Root(0), Cat::Properties, 4));
    Press(57748);
    m.Select(Child(Root(0), Cat::Properties, 5));
    m.Press(1);
    // A link to a property is stored as the source unit, kind 1 and the property's index, here 5
    // for Line. Removing it resets the index to -1, as 0 is a valid property.
    EXPECT_EQ(top->m_bindFill.Source(), top);
    EXPECT_EQ(top->m_bindFill.Kind(), 1);
    EXPECT_EQ(top->m_bindFill.PropertyIndex(), 5);

    m.Select(Child(Root(0), Cat::Properties, 4));
    EXPECT_TRUE(m.IsHighlighted(Child(Root(0), Cat::Properties, 5), 3));
    EXPECT_EQ(Captions(), (std::vector<unsigned>{57751}));
    Press(57751);
    EXPECT_EQ(top->m_bindFill.Source(), nullptr);
    EXPECT_EQ(top->m_bindFill.PropertyIndex(), -1);
}

TEST_F(UnitStructureTest, ExposeMembersPropertiesThenRemoveTheForwards)
{
    ColorUnit* top = AddTop(2);
    auto* valve = static_cast<ColorUnit*>(top->m_subUnits[0].get());
    m.BuildTree();
    // This node is used through to the end of the test, so exposing and removing forwards must
    // leave the member's nodes in place.
    Node* valveNode = Child(Root(0), Cat::Members, 0);

    // Expose Valve's Fill with the container's unit node as target: a new item.
    m.Select(Child(valveNode, Cat::Properties, 4));
    Press(57749);
    m.Select(Child(Child(Root(0), Cat::Members, 1), Cat::Properties, 4)); // not the container
    EXPECT_FALSE(ConfirmEnabled());
    // The kind of target decides the result: the container's unit node makes a new item, while an
    // existing item node only gains a forward.
    m.Select(Root(0));
    EXPECT_TRUE(ConfirmEnabled());
    m.Press(1);
    ASSERT_EQ(top->m_items.size(), 1u);
    CUnitItem* item = top->m_items[0].get();
    // The new item is named after the member and its property, joined by an underscore.
    EXPECT_EQ(item->name, "Valve_Fill");
    EXPECT_EQ(item->kind, 0);
    ASSERT_EQ(item->forwards.size(), 1u);
    EXPECT_EQ(item->forwards[0].unit, valve);
    EXPECT_EQ(item->forwards[0].valueField, &valve->m_fill);
    Node* itemNode = Child(Root(0), Cat::Items, 0);
    ASSERT_NE(itemNode, nullptr);

    // Expose Valve's Line onto the existing item: only a forward is added.
    m.Select(Child(valveNode, Cat::Properties, 5));
    Press(57749);
    m.Select(itemNode);
    m.Press(1);
    EXPECT_EQ(top->m_items.size(), 1u);
    ASSERT_EQ(item->forwards.size(), 2u);
    EXPECT_EQ(item->forwards[1].valueField, &valve->m_line);

    // The item highlights what it forwards to; Fill offers no second expose.
    m.Select(itemNode);
    EXPECT_TRUE(m.IsHighlighted(Child(valveNode, Cat::Properties, 4), 3));
    EXPECT_TRUE(m.IsHighlighted(Child(valveNode, Cat::Properties, 5), 3));
    m.Select(Child(valveNode, Cat::Properties, 4));
    EXPECT_EQ(Captions(), (std::vector<unsigned>{57748}));

    // Remove one forward, then the last: the item and its category go.
    for (int pass = 0; pass < 2; ++pass) {
        m.Select(itemNode);
        Press(57752);
        m.Select(Child(valveNode, Cat::Properties, 3)); // not forwarded to
        EXPECT_FALSE(ConfirmEnabled());
        m.Select(Child(valveNode, Cat::Properties, pass == 0 ? 5 : 4));
        EXPECT_TRUE(ConfirmEnabled());
        m.Press(1);
    }
    EXPECT_TRUE(top->m_items.empty());
    EXPECT_EQ(CUnitStructure::CategoryOf(Root(0), Cat::Items), nullptr);
}

TEST_F(UnitStructureTest, RemovingAnItemClearsWhatReferredToIt)
{
    ColorUnit* top = AddTop(1);
    auto* member = static_cast<ColorUnit*>(top->m_subUnits[0].get());
    auto item = std::make_unique<CUnitItem>();
    item->name = "Tint";
    item->kind = 0;
    item->forwards.push_back(edunits::PropertyForward(member, &member->m_fill));
    CUnitItem* tint = top->AddItem(std::move(item));
    // Another item forwards to it, a property links to it.
    auto other = std::make_unique<CUnitItem>();
    other->name = "Other";
    CUnitRef nested;
    nested.kind = 0;
    nested.nestedUnit = top;
    nested.nestedItem = tint;
    other->forwards.push_back(nested);
    top->AddItem(std::move(other));
    // Kind 0 links the property to an item, where kind 1 would link it to another property.
    top->m_bindLine.SetSource(top);
    top->m_bindLine.SetKind(0);
    top->m_bindLine.SetItem(tint);
    m.BuildTree();

    m.Select(Child(Root(0), Cat::Items, 0));
    Press(57752);
    // Tint has this one forward, so removing it deletes the item and leaves two references to
    // clear: the nested forward in Other and the link on the Line property.
    m.Select(Child(Child(Root(0), Cat::Members, 0), Cat::Properties, 4));
    m.Press(1);
    ASSERT_EQ(top->m_items.size(), 1u);
    EXPECT_EQ(top->m_items[0]->name, "Other");
    // Other stays although its forwards are now empty. An item goes when its own last forward is
    // removed by hand, not when the clean-up after another item empties it.
    EXPECT_TRUE(top->m_items[0]->forwards.empty());
    EXPECT_EQ(top->m_bindLine.Source(), nullptr);
    EXPECT_EQ(top->m_bindLine.Item(), nullptr);
}

TEST_F(UnitStructureTest, MoveIntoAnotherUnitNeverIntoItself)
{
    ColorUnit* a = AddTop(1);
    ColorUnit* b = AddTop(1, "Key");
    m.BuildTree();
    m.Select(Root(1));
    Press(57744);
    const struct
    {
        const char* what;
        Node* node;
        // The rows depend on their order, as one operation stays pending throughout. The category
        // row expects 2 only because the row before it reached 2; a category neither sets nor
        // clears the target.
        int state;
    } cases[] = {
        {"itself", Root(1), 1},
        {"its own member", Child(Root(1), Cat::Members, 0), 1},
        {"a property inside it", Child(Root(1), Cat::Properties, 0), 1},
        {"the other top-level unit", Root(0), 2},
        {"a category keeps the state", CUnitStructure::CategoryOf(Root(0), Cat::Members), 2},
        {"a member of the other unit", Child(Root(0), Cat::Members, 0), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m.Select(c.node);
        EXPECT_EQ(m.PendingState(CUnitStructure::kMoveInto), c.state);
    }
    // The last row left Valve selected, so that member of the first unit is the target, and b ends
    // up one level deeper than the first unit itself.
    m.Press(1);
    ASSERT_EQ(m.Units().size(), 1u);
    ASSERT_EQ(a->m_subUnits.size(), 1u);
    auto* inner = a->m_subUnits[0].get();
    ASSERT_EQ(inner->m_subUnits.size(), 1u);
    EXPECT_EQ(inner->m_subUnits[0].get(), b);
    // The selection goes along with the moved unit and does not stay on the target.
    EXPECT_EQ(m.Selected()->unit, b);
    EXPECT_EQ(Child(Child(Root(0), Cat::Members, 0), Cat::Members, 0)->unit, b);
}

TEST_F(UnitStructureTest, RenamingUnitsAndItems)
{
    ColorUnit* top = AddTop();
    auto item = std::make_unique<CUnitItem>();
    item->name = "Glow";
    top->AddItem(std::move(item));
    m.BuildTree();

    m.Select(Root(0));
    m_nextText = "Pump";
    Press(57995);
    EXPECT_EQ(top->m_name, "Pump");
    EXPECT_EQ(Root(0)->text, "Pump");
    m_nextText = "";
    // An empty answer is stored as the unit's name, unlike a cancelled prompt, which changes
    // nothing.
    Press(57995);
    EXPECT_EQ(top->m_name, "");
    EXPECT_EQ(Root(0)->text, "Pump"); // an emptied name keeps the node text
    m_nextText.reset();                // cancelled
    Press(57995);
    EXPECT_EQ(Root(0)->text, "Pump");

    m.Select(Child(Root(0), Cat::Items, 0));
    m_nextText = "Shine";
    Press(57753);
    EXPECT_EQ(top->m_items[0]->name, "Shine");
    EXPECT_EQ(Child(Root(0), Cat::Items, 0)->text, "Shine");

    // Hands the units over to the caller and drops the tree, whose nodes point into those units.
    CUnit::UnitList units = m.TakeUnits();
    EXPECT_EQ(units.size(), 1u);
    EXPECT_TRUE(m.Roots().empty());
}

} // namespace

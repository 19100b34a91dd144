/*
 * Tests the model that turns the colours of a group's members into items of the group. SetUnits
 * collects candidates, one for each distinct colour value, and Choose and Unchoose move them
 * between the candidate and chosen lists. GetGroupItems then hands the chosen ones to the group.
 * Items reach the members through forwards, so they go on reading member values once the model is
 * gone.
 */
#include "editor/EditorTestUnits.h"
#include "editor/UnitColorGroup.h"
#include "model/UnitGroup.h"

#include <gtest/gtest.h>

namespace {

using edunits::ColorUnit;

// A group of members; each member is (type name, fill, line).
std::unique_ptr<CUnit> Group(std::initializer_list<std::tuple<const char*, int, int>> members)
{
    auto group = std::make_unique<CUnitGroup>();
    for (const auto& [type, fill, line] : members)
        group->AddSubUnit(std::make_unique<ColorUnit>(type, fill, line));
    return group;
}

std::vector<std::string> Names(const CUnitColorGroup::ItemList& items)
{
    std::vector<std::string> out;
    for (const auto& i : items)
        out.push_back(i->name);
    return out;
}

TEST(UnitColorGroupTest, CandidatesMergeTheMembersColoursByValue)
{
    const struct
    {
        const char* what;
        std::unique_ptr<CUnit> group;
        std::vector<std::string> names;
        std::vector<int> colors;
        std::vector<size_t> forwards;
    } cases[] = {
        {"one member", Group({{"Lamp", 0xFF, 0}}), {"Lamp Fill", "Lamp Line"}, {0xFF, 0}, {1, 1}},
        {"same fill in two members", Group({{"Lamp", 0xFF, 0}, {"Key", 0xFF, 0x00FF00}}),
         {"Lamp Fill, Key Fill", "Lamp Line", "Key Line"}, {0xFF, 0, 0x00FF00}, {2, 1, 1}},
        {"fill and line alike", Group({{"Lamp", 5, 5}}), {"Lamp Fill, Lamp Line"}, {5}, {2}},
        {"no members", Group({}), {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CUnitColorGroup model;
        // SetUnits returns 1 for a group without members too, so the result does not tell whether
        // there are candidates.
        EXPECT_EQ(model.SetUnits(c.group.get()), 1);
        EXPECT_EQ(Names(model.Candidates()), c.names);
        ASSERT_EQ(model.GetItemCount(), static_cast<int>(c.colors.size()));
        for (size_t i = 0; i < c.colors.size(); ++i) {
            EXPECT_EQ(CUnitColorGroup::ItemColor(*model.Candidates()[i]), c.colors[i]);
            EXPECT_EQ(model.Candidates()[i]->forwards.size(), c.forwards[i]);
            EXPECT_EQ(model.Candidates()[i]->kind, 0);
            EXPECT_EQ(model.Candidates()[i]->variable, nullptr);
            EXPECT_EQ(model.Candidates()[i]->source, nullptr);
        }
    }
}

TEST(UnitColorGroupTest, ColourNamedItemsOfMembersJoinOrMakeCandidates)
{
    auto group = std::make_unique<CUnitGroup>();
    auto* lamp = static_cast<ColorUnit*>(group->AddSubUnit(std::make_unique<ColorUnit>("Lamp", 0xFF, 0)));
    // A member with a colour item that holds the lamp's fill, and a plain item.
    auto* panel = static_cast<ColorUnit*>(group->AddSubUnit(std::make_unique<ColorUnit>("Panel", 7, 7)));
    auto item = std::make_unique<CUnitItem>();
    item->name = "Glow";
    item->kind = 0;
    item->forwards.push_back(edunits::PropertyForward(panel, &panel->m_size));
    CUnitItem* glow = panel->AddItem(std::move(item));
    auto plain = std::make_unique<CUnitItem>();
    plain->name = "Count";
    plain->kind = 1;
    plain->forwards.push_back(edunits::PropertyForward(panel, &panel->m_size));
    panel->AddItem(std::move(plain));
    // Set after the forwards were made but before SetUnits, so the value the model compares is
    // 0xFF. That makes Glow join the lamp's fill, while Count reads the same field and is left out
    // because its kind is 1.
    panel->m_size = 0xFF;

    CUnitColorGroup model;
    model.SetUnits(group.get());
    EXPECT_EQ(Names(model.Candidates()),
              (std::vector<std::string>{"Lamp Fill, Panel Glow", "Lamp Line", "Panel Fill, Panel Line"}));
    const CUnitItem& first = *model.Candidates()[0];
    ASSERT_EQ(first.forwards.size(), 2u);
    // A forward of kind 1 points straight at a member's field, and one of kind 0 goes through an
    // item of the member, so Glow is referred to and not copied.
    EXPECT_EQ(first.forwards[0].kind, 1);
    EXPECT_EQ(first.forwards[0].unit, lamp);
    EXPECT_EQ(first.forwards[0].valueField, &lamp->m_fill);
    EXPECT_EQ(first.forwards[1].kind, 0);
    EXPECT_EQ(first.forwards[1].nestedUnit, panel);
    EXPECT_EQ(first.forwards[1].nestedItem, glow);
}

TEST(UnitColorGroupTest, ChosenItemsBecomeTheGroupsItemsInChosenOrder)
{
    auto group = Group({{"A", 1, 2}, {"B", 3, 4}});
    {
        // The candidates start as A Fill, A Line, B Fill, B Line. A chosen item leaves that list,
        // so the indices after it shift: once 2 and 0 are gone, candidate 0 is A Line, which
        // becomes Edge. Unchoose appends B Fill at the end of the candidates, which is why
        // ChooseAll brings it back last.
        CUnitColorGroup model;
        model.SetUnits(group.get());
        ASSERT_EQ(model.GetItemCount(), 4);
        model.Choose(2);   // BFill
        model.Choose(0);   // AFill
        model.Choose(9);   // nothing there
        model.RenameChosen(1, "");
        model.RenameCandidate(0, "Edge");
        EXPECT_EQ(Names(model.Candidates()), (std::vector<std::string>{"Edge", "B Line"}));
        EXPECT_EQ(Names(model.Chosen()), (std::vector<std::string>{"B Fill", ""}));
        model.Unchoose(0);
        model.ChooseAll();
        EXPECT_EQ(Names(model.Chosen()), (std::vector<std::string>{"", "Edge", "B Line", "B Fill"}));
        model.UnchooseAll();
        EXPECT_EQ(model.Chosen().size(), 0u);
        model.ChooseAll();
        // Ownership of the chosen items passes to the group here, which leaves the chosen list
        // empty.
        model.GetGroupItems(group.get());
        EXPECT_TRUE(model.Chosen().empty());
    }
    // The group owns the items after the model is gone; they still read the members.
    ASSERT_EQ(group->m_items.size(), 4u);
    EXPECT_EQ(group->m_items[0]->name, "");
    // Item 3 is B Fill, and B was built with fill 3.
    EXPECT_EQ(group->ReadItemValue(group->m_items[3].get()), 3);

    auto other = Group({{"A", 1, 2}});
    CUnitColorGroup none;
    none.SetUnits(other.get());
    none.GetGroupItems(other.get()); // nothing chosen: the group gets none
    EXPECT_TRUE(other->m_items.empty());
}

} // namespace

#include "model/UnitFactory.h"
#include "model/Pic.h"
#include "model/UnitNop.h"
#include "model/UnitRecord.h"
#include "model/UnitSaveContext.h"
#include "platform/ByteWriter.h"
#include "units/UnitClassTable.h"
#include "units/data/UnitText.h"
#include "units/data/UnitVarRead.h"

#include "support/UnitClassCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

// The member-wise copy of a unit (CUnit::Clone) against the copy through the
// unit record, for every class the factory makes, in a tree that uses every
// kind of reference a record keeps.

namespace clonetest {

std::vector<uint8_t> Record(const CUnit& unit)
{
    std::string error;
    std::vector<uint8_t> bytes = CUnitRecord::ToBytes(unit, &error);
    EXPECT_FALSE(bytes.empty()) << error;
    return bytes;
}

std::vector<CUnitBinding*> PropertyBindings(CUnit& unit)
{
    std::vector<CUnitBinding*> out;
    for (int i = 0; i < unit.GetPropertyCount(); ++i) {
        void* field = nullptr;
        CUnitBinding* b = nullptr;
        if (unit.GetProperty(i, &field, &b) && b && std::find(out.begin(), out.end(), b) == out.end())
            out.push_back(b);
    }
    return out;
}

void* PropertyField(CUnit& unit, int index)
{
    void* field = nullptr;
    return unit.GetProperty(index, &field, nullptr) ? field : nullptr;
}

void CollectTree(const CUnit& unit, std::set<const CUnit*>& units, std::set<const CUnitItem*>& items)
{
    units.insert(&unit);
    for (const auto& item : unit.m_items)
        items.insert(item.get());
    for (const auto& u : unit.m_vars)
        CollectTree(*u, units, items);
    for (const auto& u : unit.m_subUnits)
        CollectTree(*u, units, items);
}

size_t ItemCount(const CUnit& top)
{
    std::set<const CUnit*> units;
    std::set<const CUnitItem*> items;
    CollectTree(top, units, items);
    return items.size();
}

// A unit of the class with two variable units, two member texts and named
// items, its bindings bound in turn to a variable, a member's property, a
// member's item and a unit outside the tree; the items take their values from
// a variable, a member's property and a member's item and forward to members'
// properties and items, one of them to a member written after the item's
// owner (which the record drops).
struct STree
{
    std::unique_ptr<CUnit> top;
    std::unique_ptr<CUnit> outside = std::make_unique<CUnitText>();

    explicit STree(uint32_t key) : top(CreateUnitByKey(key))
    {
        if (!top)
            return;
        top->m_name = "top";
        top->m_x = 10, top->m_y = 20, top->m_width = 30, top->m_height = 40;
        CUnit* var1 = top->AddVariable(std::make_unique<CUnitVarRead>());
        CUnit* var2 = top->AddVariable(std::make_unique<CUnitVarRead>());
        CUnit* first = top->AddSubUnit(std::make_unique<CUnitText>());
        CUnit* second = top->AddSubUnit(std::make_unique<CUnitText>());
        first->m_name = "first";
        second->m_name = "second";

        // The first member's item: valued by the second member (written
        // later, kept: references resolve after the whole record) and
        // forwarding to its own colour and to the second member (dropped).
        auto inner = std::make_unique<CUnitItem>();
        inner->name = "inner";
        inner->source = second;
        inner->sourceKind = 1;
        inner->sourcePropertyIndex = 4;
        inner->forwards.push_back({1, first, PropertyField(*first, 4), nullptr, nullptr});
        inner->forwards.push_back({1, second, PropertyField(*second, 4), nullptr, nullptr});
        CUnitItem* innerItem = first->AddItem(std::move(inner));
        auto outer = std::make_unique<CUnitItem>();
        outer->name = "outer";
        outer->variable = outside.get();
        second->AddItem(std::move(outer));
        second->m_bindX.variable = var2;
        second->m_bindY.SetSource(first);
        second->m_bindY.SetKind(0);
        second->m_bindY.SetItem(innerItem);

        auto byVariable = std::make_unique<CUnitItem>();
        byVariable->name = "by variable";
        byVariable->kind = 3;
        byVariable->variable = var1;
        byVariable->forwards.push_back({1, first, PropertyField(*first, 0), nullptr, nullptr});
        byVariable->forwards.push_back({0, nullptr, nullptr, first, innerItem});
        top->AddItem(std::move(byVariable));
        auto byItem = std::make_unique<CUnitItem>();
        byItem->name = "by item";
        byItem->source = first;
        byItem->sourceKind = 0;
        byItem->sourcePropertyIndex = 9;
        byItem->sourceItem = innerItem;
        top->AddItem(std::move(byItem));
        auto byOutside = std::make_unique<CUnitItem>();
        byOutside->name = "by outside";
        byOutside->source = outside.get();
        byOutside->sourceKind = 1;
        byOutside->sourcePropertyIndex = 2;
        top->AddItem(std::move(byOutside));

        std::vector<CUnitBinding*> bindings = PropertyBindings(*top);
        for (CUnitBinding* b : {&top->m_bindX, &top->m_bindY, &top->m_bindWidth, &top->m_bindHeight})
            if (std::find(bindings.begin(), bindings.end(), b) == bindings.end())
                bindings.push_back(b);
        for (size_t i = 0; i < bindings.size(); ++i) {
            CUnitBinding& b = *bindings[i];
            switch (i % 5) {
            case 0: b.variable = i % 2 ? var1 : var2; break;
            case 1:
                b.SetSource(first);
                b.SetKind(1);
                b.SetPropertyIndex(int(i % 7));
                b.SetItem(innerItem); // not kept for a property link
                break;
            case 2:
                b.SetSource(first);
                b.SetKind(0);
                b.SetPropertyIndex(5); // not kept for an item link
                b.SetItem(innerItem);
                break;
            case 3: b.variable = outside.get(); break;
            case 4:
                b.SetSource(outside.get());
                b.SetPropertyIndex(1);
                break;
            }
        }
    }
};

// Every reference of the tree names a unit or item of the tree, or nothing;
// `bound`: the record keeps bindings beyond the four of the top unit's place.
void ExpectReferencesInside(const CUnit& top, bool bound)
{
    std::set<const CUnit*> units;
    std::set<const CUnitItem*> items;
    CollectTree(top, units, items);
    auto inside = [&](const CUnit* u) { return !u || units.count(u) > 0; };
    auto insideItem = [&](const CUnitItem* i) { return !i || items.count(i) > 0; };

    std::vector<const CUnitBinding*> written;
    CUnitSaveContext ctx;
    ctx.writtenBindings = &written;
    CByteWriter counter = CByteWriter::Counter();
    ASSERT_TRUE(top.SaveToBuffer(counter, ctx)) << ctx.Error();
    if (bound) {
        EXPECT_GT(written.size(), 4u);
    }
    for (const CUnitBinding* b : written) {
        EXPECT_TRUE(inside(b->variable)) << "a binding's variable";
        EXPECT_TRUE(inside(b->Source())) << "a binding's source";
        EXPECT_TRUE(insideItem(b->Item())) << "a binding's item";
    }
    for (const CUnit* u : units)
        for (const auto& item : u->m_items) {
            EXPECT_TRUE(inside(item->variable) && inside(item->source) && insideItem(item->sourceItem))
                << "item " << item->name;
            for (const CUnitRef& ref : item->forwards)
                EXPECT_TRUE(inside(ref.unit) && inside(ref.nestedUnit) && insideItem(ref.nestedItem))
                    << "a forward of item " << item->name;
        }
}

} // namespace clonetest

class UnitCloneTest : public ::testing::TestWithParam<unitclasses::SClassCase>
{
protected:
    void SetUp() override { InstallUnitClassTable(); }
};

TEST_P(UnitCloneTest, GivesTheRecordCopyWithItsReferencesInsideTheCopy)
{
    clonetest::STree tree(GetParam().key);
    ASSERT_TRUE(tree.top);
    const std::vector<uint8_t> source = clonetest::Record(*tree.top);
    ASSERT_FALSE(source.empty());
    std::string error;
    const std::unique_ptr<CUnit> recordCopy =
        CUnitRecord::FromBytes(source, [](uint32_t key) { return CreateUnitByKey(key); }, &error);
    ASSERT_TRUE(recordCopy) << error;
    const std::vector<uint8_t> expected = clonetest::Record(*recordCopy);

    std::unique_ptr<CUnit> copy = tree.top->Clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(typeid(*copy.get()), typeid(*tree.top.get()));
    EXPECT_TRUE(clonetest::Record(*copy) == expected) << "the copy's record differs from the record copy's";
    // Nothing beyond the record: as many units and items as the record copy.
    EXPECT_EQ(copy->GetUnitCount(), recordCopy->GetUnitCount());
    EXPECT_EQ(clonetest::ItemCount(*copy), clonetest::ItemCount(*recordCopy));
    // (The NOP's record keeps its key alone: its copy has no members.)
    ASSERT_NO_FATAL_FAILURE(clonetest::ExpectReferencesInside(*copy, recordCopy->GetUnitCount() > 1));

    // The copy stands alone: the source changed and then gone leave it as it was.
    tree.top->m_subUnits.front()->m_items.clear();
    tree.top->m_vars.pop_back();
    EXPECT_TRUE(clonetest::Record(*copy) == expected) << "after the source changed";
    tree.top.reset();
    tree.outside.reset();
    EXPECT_TRUE(clonetest::Record(*copy) == expected) << "after the source was deleted";
    // And copies again as itself.
    const std::unique_ptr<CUnit> again = copy->Clone();
    ASSERT_TRUE(again);
    EXPECT_TRUE(clonetest::Record(*again) == expected) << "a copy of the copy";
}

INSTANTIATE_TEST_SUITE_P(UnitClasses, UnitCloneTest, ::testing::ValuesIn(unitclasses::EveryClass()),
                         unitclasses::CaseName);

// A NOP among a unit's members keeps its place, but its record keeps nothing
// of its own members and items: references into them become none in the
// copy as in the record copy, and a reference to the NOP itself names the
// copy's NOP.
TEST(UnitCloneNop, MembersAndItemsOfANopBecomeNone)
{
    InstallUnitClassTable();
    auto top = std::make_unique<CUnitText>();
    CUnit* nop = top->AddSubUnit(CreateUnitByKey(CUnitNop::kTypeKey));
    CUnit* after = top->AddSubUnit(std::make_unique<CUnitText>());
    CUnit* inner = nop->AddSubUnit(std::make_unique<CUnitText>());
    CUnit* innerVar = nop->AddVariable(std::make_unique<CUnitVarRead>());
    auto own = std::make_unique<CUnitItem>();
    own->name = "nop's";
    CUnitItem* nopItem = nop->AddItem(std::move(own));
    after->m_bindX.variable = innerVar;
    after->m_bindY.SetSource(inner);
    after->m_bindY.SetKind(1);
    after->m_bindY.SetPropertyIndex(2);
    after->m_bindWidth.SetSource(nop);
    after->m_bindWidth.SetKind(0);
    after->m_bindWidth.SetItem(nopItem);
    after->m_bindHeight.variable = nop;

    const std::vector<uint8_t> source = clonetest::Record(*top);
    std::string error;
    const std::unique_ptr<CUnit> recordCopy =
        CUnitRecord::FromBytes(source, [](uint32_t key) { return CreateUnitByKey(key); }, &error);
    ASSERT_TRUE(recordCopy) << error;
    const std::unique_ptr<CUnit> copy = top->Clone();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(clonetest::Record(*copy) == clonetest::Record(*recordCopy));
    EXPECT_EQ(copy->GetUnitCount(), recordCopy->GetUnitCount());
    ASSERT_EQ(copy->m_subUnits.size(), 2u);
    const CUnit& copiedNop = *copy->m_subUnits[0];
    EXPECT_TRUE(copiedNop.m_vars.empty() && copiedNop.m_subUnits.empty() && copiedNop.m_items.empty());
    const CUnit& copiedAfter = *copy->m_subUnits[1];
    EXPECT_EQ(copiedAfter.m_bindX.variable, nullptr);
    EXPECT_EQ(copiedAfter.m_bindY.Source(), nullptr);
    EXPECT_EQ(copiedAfter.m_bindWidth.Item(), nullptr);
    EXPECT_EQ(copiedAfter.m_bindHeight.variable, &copiedNop);
    ASSERT_NO_FATAL_FAILURE(clonetest::ExpectReferencesInside(*copy, true));
}

// A unit's variable and member lists of none, one (kept inside the list) and
// more units: the member-wise copy, the record copy and a screen's undo give
// the unit back whole, its members' bindings naming the copy's own variables.
TEST(UnitCloneLists, ListsOfNoneOneAndMoreComeBackWhole)
{
    InstallUnitClassTable();
    for (size_t vars : {0u, 1u, 2u, 3u}) {
        for (size_t members : {0u, 1u, 3u}) {
            SCOPED_TRACE(std::to_string(vars) + " variables, " + std::to_string(members) + " members");
            auto top = std::make_unique<CUnitText>();
            std::vector<CUnit*> variables;
            for (size_t i = 0; i < vars; ++i)
                variables.push_back(top->AddVariable(std::make_unique<CUnitVarRead>()));
            for (size_t i = 0; i < members; ++i) {
                CUnit* member = top->AddSubUnit(std::make_unique<CUnitText>());
                member->m_x = int(i + 1);
                if (vars > 0)
                    member->m_bindX.variable = variables[i % vars];
            }
            std::string error;
            const std::unique_ptr<CUnit> recordCopy = CUnitRecord::FromBytes(
                clonetest::Record(*top), [](uint32_t key) { return CreateUnitByKey(key); }, &error);
            ASSERT_TRUE(recordCopy) << error;
            const std::vector<uint8_t> expected = clonetest::Record(*recordCopy);
            EXPECT_EQ(recordCopy->m_vars.size(), vars);
            EXPECT_EQ(recordCopy->m_subUnits.size(), members);

            const std::unique_ptr<CUnit> copy = top->Clone();
            ASSERT_TRUE(copy);
            EXPECT_TRUE(clonetest::Record(*copy) == expected);
            EXPECT_EQ(copy->m_vars.size(), vars);
            EXPECT_EQ(copy->m_subUnits.size(), members);
            ASSERT_NO_FATAL_FAILURE(clonetest::ExpectReferencesInside(*copy, false));

            CPic screen;
            screen.AddUnit(std::move(top));
            screen.PushUndo();
            CUnit& changed = *screen.m_units.front();
            changed.m_subUnits.erase(changed.m_subUnits.begin(), changed.m_subUnits.end());
            changed.m_vars.clear();
            changed.AddSubUnit(std::make_unique<CUnitText>());
            ASSERT_TRUE(screen.Undo());
            ASSERT_EQ(screen.m_units.size(), 1u);
            EXPECT_TRUE(clonetest::Record(*screen.m_units.front()) == expected) << "after an undo";
            ASSERT_NO_FATAL_FAILURE(clonetest::ExpectReferencesInside(*screen.m_units.front(), false));
        }
    }
}

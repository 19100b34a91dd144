#include "model/UnitFactory.h"
#include "model/UnitGroup.h"
#include "model/UnitRecord.h"
#include "units/UnitClassTable.h"
#include "units/actions/UnitActDataAssign.h"
#include "units/data/UnitArray.h"
#include "units/data/UnitVarWrite.h"
#include "units/shapes/UnitPaintRect.h"

#include "support/UnitClassCases.h"

#include <gtest/gtest.h>

// A named item's value is a 32-bit number: GetItemValue, ReadItemValue and
// SetItemValue read and write only the properties that keep a 32-bit number
// (CUnit::IsIntProperty). An item that forwards to a text, a byte or a byte
// string still carries bindings there, but its value never reaches the field.

namespace {

constexpr int32_t kItemValue = 0x5A5A5A5A;

CUnitRef ForwardToProperty(CUnit& unit, int index)
{
    CUnitRef ref;
    ref.kind = 1;
    ref.unit = &unit;
    unit.GetProperty(index, &ref.valueField, nullptr);
    return ref;
}

std::unique_ptr<CUnitItem> ItemForwardingTo(std::initializer_list<CUnitRef> forwards)
{
    auto item = std::make_unique<CUnitItem>();
    item->name = "Value";
    item->kind = 10;
    item->forwards = forwards;
    return item;
}

} // namespace

class ItemValueOfEveryProperty : public ::testing::TestWithParam<unitclasses::SClassCase>
{
protected:
    void SetUp() override { InstallUnitClassTable(); }
};

// Every property of every class behind a group's item: the value goes only
// into the 32-bit fields, and the member still writes and reads back (a
// number written over a text's or a byte string's pointer would not).
TEST_P(ItemValueOfEveryProperty, GoesOnlyIntoNumberFields)
{
    std::unique_ptr<CUnit> probe = CreateUnitByKey(GetParam().key);
    ASSERT_TRUE(probe);
    const int count = probe->GetPropertyCount();
    for (int index = 0; index < count; ++index) {
        SCOPED_TRACE("property " + std::to_string(index));
        auto group = std::make_unique<CUnitGroup>();
        CUnit& member = *group->AddSubUnit(CreateUnitByKey(GetParam().key));
        void* field = nullptr;
        if (!member.GetProperty(index, &field, nullptr) || !field)
            continue;
        CUnitItem* item = group->AddItem(ItemForwardingTo({ForwardToProperty(member, index)}));
        const bool number = member.IsIntProperty(index);

        group->SetItemValue(item, kItemValue);
        EXPECT_EQ(group->GetItemValue(item), number ? kItemValue : -1);
        EXPECT_EQ(group->ReadItemValue(item), number ? kItemValue : -1);

        std::string error;
        const std::vector<uint8_t> bytes = CUnitRecord::ToBytes(*group, &error);
        if (bytes.empty())
            continue; // a value the class's record refuses, with its reason
        // The reader normalises some values (a colour to the panel's), so
        // the record is stable from its first reading on.
        const std::unique_ptr<CUnit> back = CUnitRecord::FromBytes(bytes, CUnitFactory::RecordFactory(), &error);
        ASSERT_TRUE(back) << error;
        const std::vector<uint8_t> again = CUnitRecord::ToBytes(*back);
        const std::unique_ptr<CUnit> third = CUnitRecord::FromBytes(again, CUnitFactory::RecordFactory(), &error);
        ASSERT_TRUE(third) << error;
        EXPECT_EQ(CUnitRecord::ToBytes(*third), again);
    }
}

INSTANTIATE_TEST_SUITE_P(UnitClasses, ItemValueOfEveryProperty, ::testing::ValuesIn(unitclasses::EveryClass()),
                         unitclasses::CaseName);

class NamedItemFields : public ::testing::Test
{
protected:
    void SetUp() override { InstallUnitClassTable(); }
};

TEST_F(NamedItemFields, FieldKindsOfTheClassesThatListTheirPropertiesByHand)
{
    CUnitActDataAssign assign;
    CUnitArray array;
    CUnitVarWrite write;
    CUnitPaintRect rect;
    struct Case
    {
        const char* what;
        CUnit& unit;
        int index;
        bool number;
    };
    const Case cases[] = {
        {"assign: first operand text", assign, 0, false},
        {"assign: second operand text", assign, 1, false},
        {"array: index", array, 0, true},
        {"array: table value, a byte", array, 1, false},
        {"write variable: station", write, 0, true},
        {"write variable: value text", write, write.GetPropertyCount() - 1, false},
        {"rectangle: x", rect, 0, true},
        {"rectangle: its first own property", rect, 4, true},
        {"no such property", rect, 999, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.unit.IsIntProperty(c.index), c.number);
    }
}

// The fuzzer's finding: an item of an action group whose first forward (x
// of a rectangle) gives a value and whose second is the Assign action's
// text. Setting the value it reads wrote four bytes over the text's pointer
// (a bad free when the action went). Now the text keeps its characters, the
// rectangle takes the value, and binding the item still reaches the text.
TEST_F(NamedItemFields, AssignTextBehindAnItemKeepsItsCharacters)
{
    auto group = std::make_unique<CUnitGroup>();
    auto& rect = static_cast<CUnitPaintRect&>(*group->AddSubUnit(std::make_unique<CUnitPaintRect>()));
    auto& assign = static_cast<CUnitActDataAssign&>(*group->AddSubUnit(std::make_unique<CUnitActDataAssign>()));
    group->AddVariable(CreateUnitByKey(CUnitVarWrite::kTypeKey));
    rect.m_x = 0x5A5A;
    assign.m_width = CUnitActDataAssign::kText;
    assign.m_first = "first operand, longer than a short string keeps inline";
    assign.m_second = "second";
    group->AddItem(ItemForwardingTo({ForwardToProperty(rect, 0), ForwardToProperty(assign, 0), ForwardToProperty(assign, 1)}));

    // Through the record, as a file brings it.
    std::string error;
    std::unique_ptr<CUnit> read =
        CUnitRecord::FromBytes(CUnitRecord::ToBytes(*group, &error), CUnitFactory::RecordFactory(), &error);
    ASSERT_TRUE(read) << error;
    CUnitItem* item = read->m_items.front().get();
    ASSERT_EQ(item->forwards.size(), 3u) << "forwards to texts are kept: bindings go through them";
    read->SetItemValue(item, read->ReadItemValue(item));
    read->SetItemValue(item, 77);

    auto& rectBack = static_cast<CUnitPaintRect&>(*read->m_subUnits[0]);
    auto& assignBack = static_cast<CUnitActDataAssign&>(*read->m_subUnits[1]);
    EXPECT_EQ(rectBack.m_x, 77);
    EXPECT_EQ(assignBack.m_first, assign.m_first);
    EXPECT_EQ(assignBack.m_second, "second");
    EXPECT_EQ(read->GetItemValue(item), 77);

    EXPECT_TRUE(read->BindItemToVariable(item, read->m_vars.front().get()));
    EXPECT_EQ(assignBack.m_bindOperand.variable, read->m_vars.front().get());
    EXPECT_EQ(assignBack.m_bindSecond.variable, read->m_vars.front().get());

    // Written and read again: the same bytes.
    const std::vector<uint8_t> bytes = CUnitRecord::ToBytes(*read, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    std::unique_ptr<CUnit> again = CUnitRecord::FromBytes(bytes, CUnitFactory::RecordFactory(), &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(CUnitRecord::ToBytes(*again), bytes);
}

#include "model/UnitFactory.h"
#include "model/UnitRecord.h"
#include "units/UnitClassTable.h"
#include "units/data/UnitText.h"

#include "RecordReadBack.h"
#include "support/UnitClassCases.h"

#include <gtest/gtest.h>

// A binding keeps its link to another unit in a record of its own, made only
// when the binding is linked; these tests drive that through the program's
// unit classes.

namespace {

// The bindings GetProperty reaches, with their property index.
std::vector<std::pair<int, CUnitBinding*>> Bindings(CUnit& unit)
{
    std::vector<std::pair<int, CUnitBinding*>> out;
    for (int i = 0; i < unit.GetPropertyCount(); ++i) {
        void* field = nullptr;
        CUnitBinding* b = nullptr;
        if (unit.GetProperty(i, &field, &b) && b)
            out.emplace_back(i, b);
    }
    return out;
}

class BindingStorageTest : public ::testing::TestWithParam<unitclasses::SClassCase>
{
protected:
    void SetUp() override { InstallUnitClassTable(); }
};

using unitrecord::UnitFromRecord;

} // namespace

TEST_P(BindingStorageTest, OnlyALinkedBindingHoldsALinkThroughSaveReadUnbindAndRebind)
{
    std::unique_ptr<CUnit> unit = CreateUnitByKey(GetParam().key);
    ASSERT_TRUE(unit);
    for (const auto& [index, b] : Bindings(*unit))
        EXPECT_FALSE(b->HasLinkRecord()) << "new unit, property " << index;

    // Link x to the unit's own width, then save and read back.
    unit->m_width = 40;
    unit->m_bindX.SetSource(unit.get());
    unit->m_bindX.SetKind(1);
    unit->m_bindX.SetPropertyIndex(3);
    const std::vector<uint8_t> bytes = CUnitRecord::ToBytes(*unit);
    ASSERT_FALSE(bytes.empty());
    std::unique_ptr<CUnit> back = UnitFromRecord(bytes);
    ASSERT_TRUE(back);
    std::unique_ptr<CUnit> unlinked = CreateUnitByKey(GetParam().key);
    unlinked->m_width = 40;
    if (CUnitRecord::ToBytes(*unlinked) == bytes) {
        // A class whose record keeps no position links (the NOP): nothing links after reading.
        for (const auto& [index, b] : Bindings(*back))
            EXPECT_FALSE(b->HasLinkRecord()) << "read unit, property " << index;
        return;
    }
    EXPECT_EQ(back->m_bindX.Source(), back.get());
    EXPECT_EQ(back->m_bindX.Kind(), 1);
    EXPECT_EQ(back->m_bindX.PropertyIndex(), 3);
    for (const auto& [index, b] : Bindings(*back)) {
        if (b != &back->m_bindX) {
            EXPECT_FALSE(b->HasLinkRecord()) << "read unit, property " << index;
        }
    }
    EXPECT_EQ(CUnitRecord::ToBytes(*back), bytes);

    // Unbinding leaves nothing bound and saves as a unit never linked does.
    back->m_bindX.Clear();
    EXPECT_FALSE(back->m_bindX.IsBound());
    std::unique_ptr<CUnit> plain = CreateUnitByKey(GetParam().key);
    plain->m_width = 40;
    std::unique_ptr<CUnit> plainBack = UnitFromRecord(CUnitRecord::ToBytes(*plain));
    ASSERT_TRUE(plainBack);
    EXPECT_EQ(CUnitRecord::ToBytes(*back), CUnitRecord::ToBytes(*plainBack));

    // Rebinding to a property takes the new link.
    back->m_bindX.SetSource(back.get());
    back->m_bindX.SetPropertyIndex(3);
    EXPECT_EQ(CUnitRecord::ToBytes(*back), bytes);
}

INSTANTIATE_TEST_SUITE_P(UnitClasses, BindingStorageTest, ::testing::ValuesIn(unitclasses::EveryClass()),
                         unitclasses::CaseName);

TEST(BindingCopyTest, ACopyKeepsItsOwnLinkWhenTheOriginalChanges)
{
    CUnitText text;
    CUnitText other;
    CUnitItem item;
    text.m_bindTextColor.SetSource(&other);
    text.m_bindTextColor.SetKind(0);
    text.m_bindTextColor.SetItem(&item);

    CUnitBinding copy = text.m_bindTextColor;
    CUnitBinding assigned;
    assigned.SetSource(&text);
    assigned.SetPropertyIndex(7);
    assigned = text.m_bindTextColor;
    text.m_bindTextColor.SetSource(&text);
    text.m_bindTextColor.SetKind(1);
    text.m_bindTextColor.SetItem(nullptr);
    text.m_bindTextColor.SetPropertyIndex(2);

    for (const CUnitBinding* b : {&copy, &assigned}) {
        EXPECT_EQ(b->Source(), &other);
        EXPECT_EQ(b->Kind(), 0);
        EXPECT_EQ(b->Item(), &item);
        EXPECT_EQ(b->PropertyIndex(), -1);
    }

    // Assigning an unlinked binding drops the link record.
    assigned = text.m_bindBackColor;
    EXPECT_FALSE(assigned.HasLinkRecord());
    EXPECT_FALSE(assigned.IsBound());
}

TEST(BindingCopyTest, TheVariableStaysBesideALinkRecordThroughCopyMoveAndClear)
{
    CUnitText text, variable, other, source;
    variable.m_x = 7;
    CUnitBinding b;
    b.variable = &variable;
    EXPECT_FALSE(b.HasLinkRecord());
    // The link record, made after the variable was set, keeps it.
    b.SetSource(&source);
    b.SetPropertyIndex(4);
    ASSERT_TRUE(b.HasLinkRecord());
    EXPECT_EQ(b.variable.Get(), &variable);
    EXPECT_EQ(b.variable->m_x, 7);
    EXPECT_TRUE(b.IsBound());

    // A copy has both; a new variable of the original leaves the copy alone.
    CUnitBinding copy = b;
    b.variable = &other;
    EXPECT_EQ(copy.variable.Get(), &variable);
    EXPECT_EQ(copy.Source(), &source);
    EXPECT_EQ(copy.PropertyIndex(), 4);
    EXPECT_EQ(b.variable.Get(), &other);
    EXPECT_EQ(b.Source(), &source);

    // Moved: the new binding has both, the old one its variable alone.
    CUnitBinding moved = std::move(copy);
    EXPECT_EQ(moved.variable.Get(), &variable);
    EXPECT_EQ(moved.Source(), &source);
    EXPECT_EQ(copy.variable.Get(), &variable); // NOLINT(bugprone-use-after-move)
    EXPECT_FALSE(copy.HasLinkRecord());
    CUnitBinding target;
    target.SetSource(&text);
    target = std::move(moved);
    EXPECT_EQ(target.variable.Get(), &variable);
    EXPECT_EQ(target.Source(), &source);

    // Cleared: no variable nor source, the link details stay.
    target.Clear();
    EXPECT_FALSE(target.IsBound());
    EXPECT_EQ(target.variable.Get(), nullptr);
    EXPECT_EQ(target.PropertyIndex(), 4);
    target.variable = &variable;
    EXPECT_TRUE(target.IsBound());
    EXPECT_EQ(target.Source(), nullptr);
}

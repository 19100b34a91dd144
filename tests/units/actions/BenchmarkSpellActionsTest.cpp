/*
 * Builds benchmark and spell actions in memory and compares the bytes they produce with records
 * written out by hand. Two encodings are covered: Download gives the panel form, where numbers can
 * shrink to fewer bytes, and CUnitRecord::ToBytes gives the project form, which FromBytes turns
 * back into a unit. The remaining tests cover step arithmetic, constant folding and the property
 * list, whose indexes bindings and names share. Expected offsets are counted from the field
 * layout, so a field added or moved in a record shifts them.
 */
#include "units/actions/UnitActBenchmark.h"
#include "units/actions/UnitActSpell.h"

#include "ActionRecordSupport.h"
#include "model/TestUnits.h"
#include "model/UnitServices.h"
#include "units/actions/OperandText.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace actiontest;

namespace {

// Record fields are 32-bit integers even when the format is float, so a float goes in as its bit
// pattern: 1.5f becomes 0x3FC00000. memcpy copies the bits without breaking the aliasing rules.
int32_t FloatBits(float f)
{
    int32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

} // namespace

TEST(BenchmarkAction, DownloadRecordsByHand)
{
    ExpectFactoryMakes({CUnitActBenchmark::kTypeKey, CUnitActSpell::kTypeKey});
    CUnitActBenchmark fresh;
    int counted = 0;
    Bytes bytes = Download(fresh, &counted);
    // Each group is 14 bytes: format, first value, second value, count, step. The default step 100
    // agrees with (100 - 0) / 1. The further values take 2, 4 and 4 bytes.
    EXPECT_EQ(bytes, Cat(Head(0x50, 0), {0, 100, 0, 0, 0, 0, 0, 0, 0, 1, 100, 0, 0, 0,   // group A
                                         0, 100, 0, 0, 0, 0, 0, 0, 0, 1, 100, 0, 0, 0,   // group B
                                         0, 0, 100, 0, 0, 0, 0, 0, 0, 0}));              // further values
    EXPECT_EQ(counted, int(bytes.size()));

    CUnitActBenchmark further;
    // 70000 is 0x11170 and only its low 16 bits travel, low byte first: 0x70, 0x11. They sit after
    // the 6-byte head and two 14-byte groups.
    further.m_further1 = 70000;
    bytes = Download(further);
    EXPECT_EQ(bytes[6 + 28], 0x70);
    EXPECT_EQ(bytes[6 + 29], 0x11);

    // Binding one value writes every one of the nine bindings.
    CUnitActBenchmark bound;
    BindToChild(bound, bound.m_bindFurther2, 0);
    bytes = Download(bound, &counted);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(counted, int(bytes.size()));
    // The 38 value bytes stay, eight unbound bindings add one zero byte each and the bound one
    // adds four, so 62 bytes in all with the longer head.
    EXPECT_EQ(bytes.size(), kHeadWithChild + 38 + 8 + 4);
    // Read from the left: the empty binding of the first further value, 100 with its link to the
    // child, then four zero bytes for the third value and one for its empty binding.
    EXPECT_EQ(Bytes(bytes.end() - 14, bytes.end()), Cat(Cat({0x00, 100, 0, 0, 0}, kBound0), {0, 0, 0, 0, 0}));
}

// No action part: the unit record, version 1, then the fields with each
// binding after its value.
TEST(BenchmarkAction, ProjectRecordByHand)
{
    CUnitActBenchmark b;
    b.m_formatB = 2;
    b.m_firstB = FloatBits(1.5f);
    b.m_countA = 3;
    const Bytes bytes = CUnitRecord::ToBytes(b);
    // Two version bytes, four single bytes for the formats and counts, and nine 32-bit values with
    // an 8-byte binding each: 114 bytes. Unlike the download form, the first further value keeps
    // all four bytes here.
    const size_t fields = 2 + 4 + 9 * (4 + kUnbound.size());
    const Bytes tail(bytes.end() - long(fields), bytes.end());
    EXPECT_EQ(Bytes(tail.begin(), tail.begin() + 7), (Bytes{0x01, 0x00, 0x00, 100, 0, 0, 0}));
    // Skips the version and group A (format, two bound values, count, bound step), which puts the
    // format of group B at offset 40. The count of group A is at 27.
    const size_t groupB = 2 + 1 + 2 * (4 + 8) + 1 + 4 + 8;
    EXPECT_EQ(tail[groupB], 2);
    EXPECT_EQ(Bytes(tail.begin() + long(groupB) + 1, tail.begin() + long(groupB) + 5), (Bytes{0x00, 0x00, 0xC0, 0x3F}));
    EXPECT_EQ(tail[2 + 1 + 2 * 12], 3);
    // The record begins with the unit record: an action of the same unit
    // record with its action part is 14 bytes longer than that part.
    EXPECT_EQ(bytes.size() - fields + 2 + 4 + 8, CUnitRecord::ToBytes(CUnitActSpell()).size() - 6);
    ExpectRecordsRoundTrip({&b});
}

// The step is (first - second) / count, so a falling range gives a positive step. Integer division
// drops the fraction: 7 / 2 gives 3. Hex values divide as unsigned, 0xFFFFFFFE / 2 = 0x7FFFFFFF,
// while the kUnsigned row still yields a negative step, (1 - 7) / 2 = -3. The last argument, 42,
// is the current step, returned when the count is 0.
TEST(BenchmarkAction, StepOfAGroup)
{
    const struct
    {
        int format;
        int32_t first;
        int32_t second;
        int count;
        int32_t step;
    } cases[] = {
        {COperandText::kDecimal, 1000, 100, 3, 300},
        {COperandText::kDecimal, 100, 1000, 3, -300},
        {COperandText::kDecimal, 7, 0, 2, 3},
        {COperandText::kHex, int32_t(0xFFFFFFFF), 1, 2, 0x7FFFFFFF},
        {COperandText::kUnsigned, 1, 7, 2, -3},
        {COperandText::kFloat, FloatBits(3.0f), FloatBits(1.5f), 3, FloatBits(0.5f)},
        {COperandText::kDecimal, 10, 0, 0, 42}, // no count: the step stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(CUnitActBenchmark::ComputeStep(c.format, c.first, c.second, c.count, 42), c.step);
    }
}

TEST(BenchmarkAction, NineRuntimePropertiesThatFoldAsInts)
{
    CUnitActBenchmark b;
    EXPECT_EQ(b.GetPropertyCount(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(b.GetPropertyValue(i).Code(), VT_RUNTIME) << i;
    EXPECT_EQ(b.GetPropertyValue(9).Code(), VT_MISSING);
    EXPECT_EQ(b.GetPropertyIndex(&b.m_further3), 8);
    testunits::TestVar constant;
    constant.value = CUnitValue::Int(55);
    testunits::TestVar runtime;
    // Folding copies the constant into the field and clears that binding; the variable without a
    // constant value leaves its binding in place for the panel.
    b.m_bindStepB.variable = &constant;
    b.m_bindFirstA.variable = &runtime;
    b.FoldConstantBindings();
    EXPECT_EQ(b.m_stepB, 55);
    EXPECT_TRUE(b.m_bindStepB.IsEmpty());
    EXPECT_TRUE(b.m_bindFirstA.IsBound());
}

class SpellAction : public CProgramStateTest
{
};

TEST_F(SpellAction, RecordsByHand)
{
    CUnitActSpell fresh;
    int counted = 0;
    // The flag is 0xFF even with nothing bound. The operand comes first and the slot count is the
    // last byte.
    EXPECT_EQ(Download(fresh, &counted), Cat(Head(0x3F, 0xFF), {0, 0, 0}));
    EXPECT_EQ(counted, 9);
    CUnitActSpell spell;
    spell.m_operand = 2;
    spell.ResetSlots(3);
    EXPECT_EQ(Download(spell), Cat(Head(0x3F, 0xFF), {2, 0, 3}));
    const Bytes bytes = CUnitRecord::ToBytes(spell);
    // In the project form the slot count is a 32-bit number at the very end, so 3 is stored as 3,
    // 0, 0, 0.
    EXPECT_EQ(Bytes(bytes.end() - 6, bytes.end()), (Bytes{0, 0, 3, 0, 0, 0}));
    ExpectRecordsRoundTrip({&spell});
}

// The slots are offered for binding but neither saved nor sent: a reload
// gives as many unbound slots.
TEST_F(SpellAction, SlotsAreBindableButNotKept)
{
    // Echoing the string id makes the names show which string each property loads; id 104 supplies
    // the pattern that is filled with the slot number.
    UnitServices().loadString = [](int id) { return id == 104 ? std::string("Slot %d") : "S" + std::to_string(id); };
    CUnitActSpell spell;
    spell.ResetSlots(4);
    EXPECT_EQ(spell.GetPropertyCount(), 6);
    std::vector<std::string> names;
    std::vector<int> kinds;
    spell.ListProperties(names, kinds);
    EXPECT_EQ(names, (std::vector<std::string>{"S54", "S53", "Slot 0", "Slot 1", "Slot 2", "Slot 3"}));
    EXPECT_EQ(kinds, (std::vector<int>{7, 10, 10, 10, 10, 10}));
    CUnitBinding* slot3 = nullptr;
    void* field = nullptr;
    // Two fixed properties precede the slots, so slot n is property n + 2 and slot 3 is property
    // 5.
    ASSERT_TRUE(spell.GetProperty(5, &field, &slot3));
    EXPECT_EQ(spell.GetPropertyIndex(field), 5);
    BindToChild(spell, *slot3, 0);
    EXPECT_EQ(spell.GetPropertyValue(0).Code(), VT_INT);
    EXPECT_EQ(spell.GetPropertyValue(5).Code(), VT_RUNTIME);
    EXPECT_EQ(spell.GetPropertyValue(6).Code(), VT_MISSING);
    // MakeLinkable gives the child a property 0, so a saved link could be restored; the empty
    // binding after the reload therefore shows that slot bindings are not written.
    auto again = CUnitRecord::FromBytes(CUnitRecord::ToBytes(spell), MakeLinkable);
    ASSERT_TRUE(again);
    auto& copy = static_cast<CUnitActSpell&>(*again);
    ASSERT_EQ(copy.m_slots.size(), 4u);
    EXPECT_TRUE(copy.m_slots[3].binding.IsEmpty());
}

// The count travels in a byte: more slots are refused by the writer, and a
// stored count outside 0 to 255 by the reader.
TEST_F(SpellAction, SlotCountsBeyondTheCountByteAreRefused)
{
    CUnitActSpell spell;
    spell.ResetSlots(255);
    std::string error;
    Bytes bytes = CUnitRecord::ToBytes(spell, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    spell.ResetSlots(256);
    EXPECT_TRUE(CUnitRecord::ToBytes(spell, &error).empty());
    // Only the last four bytes of an accepted 255-slot record are replaced, so the count alone
    // causes the refusal. The values are 256, -1 and 0x7F000000, low byte first.
    const size_t count = bytes.size() - 4;
    for (const Bytes& stored : {Bytes{0x00, 0x01, 0, 0}, Bytes{0xFF, 0xFF, 0xFF, 0xFF}, Bytes{0, 0, 0, 0x7F}}) {
        std::copy(stored.begin(), stored.end(), bytes.begin() + long(count));
        EXPECT_FALSE(CUnitRecord::FromBytes(bytes, MakeLinkable, &error));
    }
}

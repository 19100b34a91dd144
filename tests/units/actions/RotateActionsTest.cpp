#include "units/actions/UnitActAnimalRotate.h"
#include "units/actions/UnitActAnimalRotateEx.h"

#include "ActionRecordSupport.h"

#include <gtest/gtest.h>

using namespace actiontest;

namespace {

// Where the rotate part starts in a record: after the animal part's version,
// flag, second switch and its binding.
size_t RotatePartAt(const Bytes& record, const CUnitActAnimal& unit)
{
    const size_t rotate = 2 + 4 + 1 + 1 + (unit.RangeForm() ? 8 : 4 + 4 * unit.m_values.size());
    return record.size() - rotate;
}

} // namespace

TEST(RotateActions, FactoryMakesBoth)
{
    ExpectFactoryMakes({CUnitActAnimalRotate::kTypeKey, CUnitActAnimalRotateEx::kTypeKey});
}

// A new action: second switch 1, operand 0, flag 1, option 0, number 0, the
// range form from 0 to 0; flag 0 and two binding bytes counted, not written.
TEST(RotateActions, DownloadRecordsByHand)
{
    CUnitActAnimalRotate rotate;
    CUnitActAnimalRotateEx ex;
    ex.m_flag = 0;
    ex.m_optionValue = 1;
    CUnitActAnimalRotate noOption;
    noOption.m_flag = 0;
    noOption.m_optionValue = 1;
    CUnitActAnimalRotateEx list;
    list.m_mode = 0;
    list.m_number = 0x01020304;
    list.m_values = {10, 70000};
    const struct
    {
        const char* what;
        CUnit* unit;
        Bytes expect;
    } cases[] = {
        {"new rotate", &rotate, Cat(Head(0x56, 0), {1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0})},
        {"extended, flag 0", &ex, Cat(Head(0x5C, 0), {1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0})},
        {"rotate, flag 0", &noOption, Cat(Head(0x56, 0), {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0})},
        {"list form", &list, Cat(Head(0x5C, 0), {1, 0, 1, 0, 4, 3, 2, 1, 0, 2, 10, 0, 0x70, 0x11})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DownloadCountedBeyond(*c.unit, 2), c.expect);
    }

    // The second switch bound: both bindings follow their values.
    CUnitActAnimalRotate bound;
    bound.m_operand = 1;
    BindToChild(bound, bound.m_bindSecond, 0);
    const Bytes bytes = Download(bound);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(Bytes(bytes.begin() + kHeadWithChild, bytes.begin() + kHeadWithChild + 7),
              Cat(Cat({1}, kBound0), {1, 0}));
}

TEST(RotateActions, ProjectRecordsAndVersionZero)
{
    CUnitActAnimalRotate rotate;
    rotate.m_flag = 0;
    rotate.m_number = 7;
    rotate.m_optionValue = 1;
    rotate.m_rangeStart = -1;
    rotate.m_rangeEnd = 300;
    const Bytes bytes = CUnitRecord::ToBytes(rotate);
    const size_t at = RotatePartAt(bytes, rotate);
    const Bytes animal = Cat({0x00, 0x00, 0x00, 0x01}, kUnbound);
    EXPECT_EQ(Bytes(bytes.begin() + long(at) - long(animal.size()), bytes.begin() + long(at)), animal);
    EXPECT_EQ(Bytes(bytes.begin() + long(at), bytes.end()),
              (Bytes{0x01, 0x00, 7, 0, 0, 0, 1, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x2C, 0x01, 0, 0}));

    CUnitActAnimalRotateEx list;
    list.m_mode = 0;
    list.m_values = {1, -2, 3};
    ExpectRecordsRoundTrip({&rotate, &list});
    auto again = CUnitRecord::FromBytes(CUnitRecord::ToBytes(list), MakeLinkable);
    ASSERT_TRUE(again);
    EXPECT_EQ(static_cast<CUnitActAnimal&>(*again).m_values, (std::vector<int32_t>{1, -2, 3}));

    // A version 0 rotate part has no option byte: the rotate action reads
    // none and keeps 0; the extended action always reads one.
    Bytes old = bytes;
    old[at] = 0x00;
    old.erase(old.begin() + long(at) + 6);
    auto older = CUnitRecord::FromBytes(old, MakeLinkable);
    ASSERT_TRUE(older);
    auto& r = static_cast<CUnitActAnimal&>(*older);
    EXPECT_EQ(r.m_optionValue, 0);
    EXPECT_EQ(r.m_mode, 1);
    EXPECT_EQ(r.m_rangeEnd, 300);
    CUnitActAnimalRotateEx ex;
    ex.m_optionValue = 1;
    Bytes exOld = CUnitRecord::ToBytes(ex);
    exOld[RotatePartAt(exOld, ex)] = 0x00;
    auto exRead = CUnitRecord::FromBytes(exOld, MakeLinkable);
    ASSERT_TRUE(exRead);
    EXPECT_EQ(static_cast<CUnitActAnimal&>(*exRead).m_optionValue, 1);
}

// The list travels with a count byte: the writer refuses more than 255
// values, the reader refuses a larger count before it sizes anything.
TEST(RotateActions, ListsLongerThanTheCountByteAreRefused)
{
    CUnitActAnimalRotate full;
    full.m_mode = 0;
    full.m_values.assign(255, 1);
    std::string error;
    Bytes bytes = CUnitRecord::ToBytes(full, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    full.m_values.push_back(1);
    EXPECT_TRUE(CUnitRecord::ToBytes(full, &error).empty());

    // The count of the stored list made 256, then a huge count.
    const size_t count = bytes.size() - 255 * 4 - 4;
    ASSERT_EQ(bytes[count], 255);
    bytes[count] = 0x00;
    bytes[count + 1] = 0x01;
    bytes.insert(bytes.end(), {1, 0, 0, 0});
    EXPECT_FALSE(CUnitRecord::FromBytes(bytes, MakeLinkable, &error));
    bytes[count + 3] = 0x7F;
    EXPECT_FALSE(CUnitRecord::FromBytes(bytes, MakeLinkable, &error));
}

TEST(RotateActions, ValueListText)
{
    const struct
    {
        std::string text;
        std::vector<int32_t> values;
    } cases[] = {
        {"10,20,30,", {10, 20, 30}}, {"", {0}}, {"a,5", {0, 5}}, {",,", {0, 0}}, {"7", {7}}, {"-3, 4", {-3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CUnitActAnimal::ParseValueList(c.text), c.values);
        EXPECT_EQ(CUnitActAnimal::CountValueItems(c.text), c.values.size());
    }
    CUnitActAnimalRotate r;
    r.m_values = {1, -2};
    EXPECT_EQ(r.ValueListText(), "1,-2");
}

// Property 0 is the second switch (no value on the PC), 1 the operand.
TEST(RotateActions, Properties)
{
    CUnitActAnimalRotate r;
    r.m_operand = 4;
    EXPECT_EQ(r.GetPropertyCount(), 2);
    EXPECT_EQ(r.GetPropertyValue(0).Code(), VT_MISSING);
    EXPECT_EQ(r.GetPropertyValue(1).Code(), VT_INT);
    EXPECT_EQ(r.GetPropertyValue(1).Bits32(), 4u);
    EXPECT_EQ(r.GetPropertyIndex(&r.m_second), 0);
    EXPECT_EQ(r.GetPropertyIndex(&r.m_operand), 1);
    EXPECT_EQ(r.GetValue().Code(), VT_RUNTIME);
}

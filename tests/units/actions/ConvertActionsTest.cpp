/*
 * Checks the linear conversion of a number from an input range to an output range, in a plain
 * action and in an extended one that derives from it and adds a percentage. Ranges fills the
 * shared fields, after which a test encodes the unit, reads it back or calls GetValue to run the
 * conversion on the PC. Each side has its own format, and format 2 makes its 32-bit fields hold
 * float bits, so formats and values have to be set to match.
 */
#include "units/actions/UnitActConvert.h"
#include "units/actions/UnitActConvertEx.h"

#include "model/PanelFormat.h"
#include "model/TestUnits.h"
#include "model/UnitCompileContext.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitFactory.h"
#include "model/UnitNop.h"
#include "model/UnitRecord.h"
#include "platform/ByteWriter.h"
#include "units/actions/OperandText.h"

#include "support/ActionValues.h"
#include "support/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>

using testunits::TestVar;

using namespace recordbytes;

using actiontest::AsFloat;
using actiontest::F;
using actiontest::NewUnit;

namespace {

// Low byte first, as the records store numbers: 50 gives 0x32, 0, 0, 0 and -1 gives four 0xFF
// bytes. Each cast keeps just eight bits, so the sign fill of the shifts does not matter.
Bytes Le32(int32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(uint32_t(v) >> 24)}; }

// Takes each minimum before its maximum, the reverse of the record order. Formats and percentage
// keep what they had, so callers set those separately. An extended action can be passed too,
// through its base.
void Ranges(CUnitActConvert& c, int32_t value, int32_t inMin, int32_t inMax, int32_t outMin, int32_t outMax)
{
    c.m_operand = value;
    c.m_inMin = inMin;
    c.m_inMax = inMax;
    c.m_outMin = outMin;
    c.m_outMax = outMax;
}

} // namespace

TEST(ConvertActions, DefaultsAndNames)
{
    auto plain = NewUnit(32938);
    auto ex = NewUnit(32833);
    // Both pointers are dereferenced below, so a key the factory does not make has to end the test
    // here.
    ASSERT_TRUE(plain && ex);
    EXPECT_EQ(plain->GetTypeName(), " Convert ");
    EXPECT_EQ(ex->GetTypeName(), "ConvertEx");
    EXPECT_EQ(plain->GetPropertyCount(), 5);
    EXPECT_EQ(ex->GetPropertyCount(), 6);
    const auto& c = static_cast<CUnitActConvertEx&>(*ex);
    EXPECT_EQ(c.m_operand, 50);
    EXPECT_EQ(c.m_inMax, 100);
    EXPECT_EQ(c.m_outMax, 100);
    EXPECT_EQ(c.m_percent, 100);
    EXPECT_EQ(plain->GetValue().Code(), VT_INT);
    EXPECT_EQ(plain->GetValue().Bits32(), 50u);
}

// Maxima travel before minima; the extended record adds the percentage.
TEST(ConvertActions, DownloadRecords)
{
    CUnitActConvert plain;
    Ranges(plain, 7, 1, 2, 3, 4);
    plain.m_inFormat = 0x101;
    plain.m_outFormat = 2;
    // Input format, maximum, minimum and operand, then output format, maximum and minimum: 22
    // bytes. The input format 0x101 travels as its low byte, 1.
    const Bytes fields = Cat(Cat(Cat({1}, Le32(2)), Cat(Le32(1), Le32(7))), Cat(Cat({2}, Le32(4)), Le32(3)));
    int counted = 0;
    Bytes bytes = Download(plain, &counted);
    EXPECT_EQ(bytes, Cat({0x32, 0, 0, 0, 0, 0}, fields));
    EXPECT_EQ(counted, int(bytes.size()));

    CUnitActConvertEx ex;
    Ranges(ex, 7, 1, 2, 3, 4);
    ex.m_inFormat = 1;
    ex.m_outFormat = 2;
    ex.m_percent = 50;
    bytes = Download(ex, &counted);
    EXPECT_EQ(bytes, Cat(Cat({0x4F, 0, 0, 0, 0, 0}, fields), Le32(50)));
    EXPECT_EQ(counted, int(bytes.size()));

    // Bound percentage: every binding follows its value.
    ex.m_bindPercent.SetSource(ex.AddSubUnit(std::make_unique<CUnitNop>()));
    ex.m_bindPercent.SetPropertyIndex(0);
    bytes = Download(ex, &counted);
    EXPECT_EQ(counted, int(bytes.size()));
    EXPECT_EQ(bytes[1], 0xFF);
    const Bytes none = {0};
    // The five unbound values each gain one zero byte, while the two format bytes have no binding
    // and gain nothing: 22 bytes become 27. The percentage and its 4-byte link come after them.
    const Bytes dynamicFields =
        Cat(Cat(Cat(Cat({1}, Le32(2)), none), Cat(Cat(Le32(1), none), Cat(Le32(7), none))),
            Cat(Cat(Cat({2}, Le32(4)), none), Cat(Le32(3), none)));
    EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.end()), Cat(Cat(dynamicFields, Le32(50)), {0x02, 0x01, 0x00, 0x00}));
}

TEST(ConvertActions, RecordsRoundTrip)
{
    CUnitActConvert plain;
    Ranges(plain, -1, 2, 3, 4, 5);
    plain.m_inFormat = 3;
    plain.m_outFormat = 0x102;
    CUnitActConvertEx ex;
    Ranges(ex, 1, 2, 3, 4, 5);
    ex.m_percent = 250;
    // Kept for the size comparison after the loop; the size does not depend on the values, since
    // the numbers have fixed widths.
    const size_t plainSize = CUnitRecord::ToBytes(plain).size();
    for (CUnit* unit : std::initializer_list<CUnit*>{&plain, &ex}) {
        SCOPED_TRACE(unit->GetTypeKey());
        std::string error;
        const Bytes bytes = CUnitRecord::ToBytes(*unit, &error);
        ASSERT_FALSE(bytes.empty()) << error;
        EXPECT_EQ(unit->GetSaveSize(), int(bytes.size()));
        auto copy = CUnitRecord::FromBytes(bytes, NewUnit, &error);
        ASSERT_TRUE(copy) << error;
        EXPECT_EQ(CUnitRecord::ToBytes(*copy), bytes);
        // Every proper prefix from four bytes up has to be refused, so a record that ends inside a
        // field never yields a unit.
        for (size_t cut = 4; cut < bytes.size(); ++cut)
            EXPECT_FALSE(CUnitRecord::FromBytes(Bytes(bytes.begin(), bytes.begin() + long(cut)), NewUnit)) << cut;
    }
    EXPECT_EQ(CUnitRecord::ToBytes(ex).size(), plainSize + 6 + 8); // version, percentage, unbound binding
    auto copy = CUnitRecord::FromBytes(CUnitRecord::ToBytes(ex), NewUnit);
    ASSERT_TRUE(copy);
    const auto& c = static_cast<CUnitActConvertEx&>(*copy);
    EXPECT_EQ(c.m_percent, 250);
    EXPECT_EQ(c.m_inMin, 2);
    EXPECT_EQ(c.m_outMax, 5);
    copy = CUnitRecord::FromBytes(CUnitRecord::ToBytes(plain), NewUnit);
    ASSERT_TRUE(copy);
    // The format was set to 0x102 but is saved as one byte, so it returns as 2. The byte
    // comparison in the loop cannot show this, because both units write the same low byte.
    EXPECT_EQ(static_cast<CUnitActConvert&>(*copy).m_outFormat, 2);
    EXPECT_EQ(static_cast<CUnitActConvert&>(*copy).m_operand, -1);
}

// The result is outMin + (value - inMin) * (outMax - outMin) / (inMax - inMin): 33 of 0 to 100 on
// 0 to 10 is 3.3, or 3 as an integer. The plain action limits it to the output range. In the
// extended rows a non-zero percentage takes the place of the operand: 50 gives 5 although 75 would
// map to 7.5, and 100 gives 10 with operand 3. At percentage 0 the operand counts and 150 runs on
// to 15.
TEST(ConvertActions, EvaluatedOnThePc)
{
    const struct
    {
        bool ex;
        int32_t value, inMin, inMax, outMin, outMax;
        int inFormat, outFormat, percent;
        int code;
        double expect;
    } cases[] = {
        {false, 150, 0, 100, 0, 1000, 0, 0, 0, VT_INT, 1000}, // clamped
        {false, -5, 0, 100, 0, 1000, 0, 0, 0, VT_INT, 0},
        {false, 33, 0, 100, 0, 10, 0, 0, 0, VT_INT, 3},
        {false, 33, 0, 100, 0, F(10.0f), 0, 2, 0, VT_FLOAT, 3.3},
        {false, F(0.5f), 0, F(1.0f), 0, F(4.0f), 2, 2, 0, VT_FLOAT, 2.0},
        {false, 5, 5, 5, 0, 9, 0, 0, 0, VT_INT, 9}, // no input width: the output maximum
        {true, 75, 0, 100, 0, 10, 0, 0, 50, VT_INT, 5},
        {true, 3, 0, 100, 0, 10, 0, 0, 100, VT_INT, 10},
        {true, 33, 0, 100, 0, F(10.0f), 0, 2, 0, VT_FLOAT, 3.3},
        {true, 150, 0, 100, 0, 10, 0, 0, 0, VT_INT, 15}, // not clamped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ex << " " << c.value << " " << c.percent);
        CUnitActConvert plain;
        CUnitActConvertEx ex;
        // The cast gives both branches one lvalue type, so the reference names the chosen object
        // itself instead of a copy cut down to the base, and GetValue runs the extended conversion
        // when that row asks for it.
        CUnitActConvert& a = c.ex ? static_cast<CUnitActConvert&>(ex) : plain;
        Ranges(a, c.value, c.inMin, c.inMax, c.outMin, c.outMax);
        a.m_inFormat = c.inFormat;
        a.m_outFormat = c.outFormat;
        ex.m_percent = c.percent;
        const CUnitValue v = a.GetValue();
        EXPECT_EQ(v.Code(), c.code);
        // Floats are compared with a tolerance because 3.3 has no exact binary form; integer
        // results have to match exactly.
        if (c.code == VT_FLOAT)
            EXPECT_NEAR(AsFloat(v), c.expect, 1e-5);
        else
            EXPECT_EQ(int32_t(v.Bits32()), int32_t(c.expect));
    }
}

TEST(ConvertActions, BoundOperandsFoldingAndProperties)
{
    TestVar ten;
    ten.value = CUnitValue::Int(10);
    TestVar runtime;
    CUnitActConvertEx ex;
    Ranges(ex, 50, 0, 100, 0, 100);
    // With percentage 0 the operand decides, and the bound maximum 10 is used instead of the
    // stored 100: 50 * 10 / 100 = 5.
    ex.m_percent = 0;
    ex.m_bindOutMax.variable = &ten;
    EXPECT_EQ(ex.GetValue().Bits32(), 5u);
    // One operand known only on the panel is enough to make the whole result unknown on the PC.
    ex.m_bindPercent.variable = &runtime;
    EXPECT_EQ(ex.GetValue().Code(), VT_RUNTIME);
    // Set before folding, because the integer constant 10 is converted to the output format as it
    // is stored: the field then holds the bits of 10.0f.
    ex.m_outFormat = 2;
    ex.FoldConstantBindings();
    EXPECT_EQ(ex.m_outMax, F(10.0f));
    EXPECT_TRUE(ex.m_bindOutMax.IsEmpty());
    EXPECT_EQ(ex.m_bindPercent.variable, &runtime);

    EXPECT_EQ(ex.GetPropertyValue(0).Code(), VT_INT);
    EXPECT_EQ(ex.GetPropertyValue(2).Code(), VT_U32);
    EXPECT_EQ(ex.GetPropertyValue(2).Bits32(), 100u);
    EXPECT_EQ(ex.GetPropertyValue(5).Code(), VT_RUNTIME);
    ex.m_bindPercent.Clear();
    EXPECT_EQ(ex.GetPropertyValue(5).Code(), VT_INT);
    EXPECT_EQ(ex.GetPropertyValue(6).Code(), VT_MISSING);
    // Property order puts minima before maxima, unlike the download record. Bindings name
    // properties by these indexes.
    const void* fields[] = {&ex.m_operand, &ex.m_inMin, &ex.m_inMax, &ex.m_outMin, &ex.m_outMax, &ex.m_percent};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(ex.GetPropertyIndex(fields[i]), i);
        void* field = nullptr;
        ASSERT_TRUE(ex.GetProperty(i, &field, nullptr));
        EXPECT_EQ(field, fields[i]);
    }
    // Formats are not properties, so their address gives -1, as does a field of another unit. The
    // plain action ends at index 4, one short of the percentage.
    EXPECT_EQ(ex.GetPropertyIndex(&ex.m_inFormat), -1);
    EXPECT_FALSE(ex.GetProperty(6, nullptr, nullptr));
    CUnitActConvert plain;
    EXPECT_FALSE(plain.GetProperty(5, nullptr, nullptr));
    EXPECT_EQ(plain.GetPropertyIndex(&ex.m_percent), -1);
}

/*
 * Checks the power, root, trigonometric and inverse trigonometric actions: their names, downloaded
 * and stored records, results computed on the PC, and how bound operands are read and folded.
 * Operands are 32-bit patterns whose meaning depends on a format, a unit or the class, so float
 * operands are passed through F to get their bits. The tests build units locally, set fields and
 * bindings, and compare bytes or CUnitValue results with tables of expected ones. Format 2 marks a
 * float operand in these tables.
 */
#include "units/actions/UnitActATriangle.h"
#include "units/actions/UnitActExponentPow.h"
#include "units/actions/UnitActExponentSqrt.h"
#include "units/actions/UnitActTriangle.h"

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

#include <cmath>
#include <cstring>

using testunits::TestVar;

using namespace recordbytes;

using actiontest::AsFloat;
using actiontest::F;
using actiontest::NewUnit;

namespace {

// Takes the common base class so that one helper fills both power and root. The operands are
// stored as given, so a float has to come in as its bits together with format 2.
void Exponent(CUnitActExponent& a, int32_t first, int fa, int32_t second, int fb)
{
    a.m_operand = first;
    a.m_firstFormat = fa;
    a.m_second = second;
    a.m_secondFormat = fb;
}

} // namespace

TEST(PowerTrigActions, FactoryAndTypeNames)
{
    const struct
    {
        uint32_t key;
        uint8_t function;
        const char* name;
    } cases[] = {
        {32992, 0, "Pow"},     {32993, 0, "Sqrt"},    {32990, 0, "sin "},      {32990, 3, "ctan"},
        {32990, 7, "sin "},    {32991, 1, "arccos "}, {32991, 3, "arcctan"},   {32991, 9, "arcsin "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << int(c.function));
        auto unit = NewUnit(c.key);
        ASSERT_TRUE(unit);
        // The keys for power and root have no function, so both casts fail for them and the
        // table's 0 stays unused.
        if (auto* t = dynamic_cast<CUnitActTriangle*>(unit.get()))
            t->m_function = c.function;
        if (auto* t = dynamic_cast<CUnitActATriangle*>(unit.get()))
            t->m_function = c.function;
        // The trailing spaces are part of the names. The function numbers 7 and 9 fall back to the
        // sine names instead of giving an empty one.
        EXPECT_EQ(unit->GetTypeName(), c.name);
    }
    EXPECT_EQ(CUnitActATriangle().m_unit, 1);
}

TEST(PowerTrigActions, DownloadRecordsByHand)
{
    CUnitActExponentPow pow;
    // Each operand goes out as one format byte and four value bytes, low byte first: format 0x101
    // is cut to 1, and 10 becomes 10 0 0 0.
    Exponent(pow, 2, 0, 10, 0x101);
    CUnitActExponentSqrt root;
    // 2.0f has the bits 0x40000000, so only the last of its four bytes is not zero.
    Exponent(root, F(2.0f), 2, 3, 3);
    CUnitActTriangle trig;
    trig.m_function = 2;
    trig.m_unit = 1;
    trig.m_format = 2;
    trig.m_operand = F(0.5f);
    CUnitActATriangle arc;
    arc.m_function = 3;
    // The arc record has no format byte: function 3, the default unit 1, then 1.0f as 0x3F800000.
    arc.m_operand = F(1.0f);
    const struct
    {
        const char* what;
        CUnit* unit;
        Bytes expect;
    } cases[] = {
        {"pow", &pow, Cat(Head(0x42, 0), {0, 2, 0, 0, 0, 1, 10, 0, 0, 0})},
        {"sqrt", &root, Cat(Head(0x43, 0), {2, 0, 0, 0, 0x40, 3, 3, 0, 0, 0})},
        {"trig", &trig, Cat(Head(0x40, 0), {2, 1, 2, 0x00, 0x00, 0x00, 0x3F})},
        {"arc", &arc, Cat(Head(0x41, 0), {3, 1, 0x00, 0x00, 0x80, 0x3F})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int counted = 0;
        const Bytes bytes = Download(*c.unit, &counted);
        EXPECT_EQ(bytes, c.expect);
        // The size that Download reports must match the bytes really produced.
        EXPECT_EQ(counted, int(bytes.size()));
    }

    // A bound operand: flag 255 and every binding after its value.
    const Bytes link = {0x02, 0x01, 0x00, 0x00};
    // The unit takes ownership of the child, and AddSubUnit returns the pointer that the binding
    // refers to.
    pow.m_bindSecond.SetSource(pow.AddSubUnit(std::make_unique<CUnitNop>()));
    pow.m_bindSecond.SetPropertyIndex(0);
    Bytes bytes = Download(pow);
    EXPECT_EQ(bytes[1], 0xFF);
    // With a child in the head the operand data starts at byte 12. The zero after the first value
    // says that it is unbound; the link follows the second value.
    EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.end()), Cat({0, 2, 0, 0, 0, 0, 1, 10, 0, 0, 0}, link));
    arc.m_bindOperand.SetSource(arc.AddSubUnit(std::make_unique<CUnitNop>()));
    arc.m_bindOperand.SetPropertyIndex(0);
    bytes = Download(arc);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.end()), Cat({3, 1, 0x00, 0x00, 0x80, 0x3F}, link));
}

TEST(PowerTrigActions, RecordsRoundTrip)
{
    CUnitActExponentPow pow;
    Exponent(pow, 3, 1, -4, 0x102);
    CUnitActExponentSqrt root;
    Exponent(root, F(9.0f), 2, 2, 0);
    CUnitActTriangle trig;
    trig.m_function = 3;
    trig.m_unit = 1;
    trig.m_format = 2;
    CUnitActATriangle arc;
    arc.m_function = 2;
    arc.m_unit = 0;
    // A trigonometric action stores 5 bytes of its own, so taking them off a new one's record
    // leaves the length of the part common to these actions.
    const size_t actionPart = CUnitRecord::ToBytes(CUnitActTriangle()).size() - 5;
    const struct
    {
        CUnit* unit;
        size_t extra; // after the action part; an unbound binding saves 8 bytes
    } cases[] = {{&pow, 8 + 8}, {&root, 8 + 8}, {&trig, 5}, {&arc, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit->GetTypeKey());
        std::string error;
        const Bytes bytes = CUnitRecord::ToBytes(*c.unit, &error);
        ASSERT_FALSE(bytes.empty()) << error;
        EXPECT_EQ(bytes.size(), actionPart + c.extra);
        EXPECT_EQ(c.unit->GetSaveSize(), int(bytes.size()));
        auto copy = CUnitRecord::FromBytes(bytes, NewUnit, &error);
        ASSERT_TRUE(copy) << error;
        // Reading and writing again must give the same bytes, even where the first writing
        // narrowed a field.
        EXPECT_EQ(CUnitRecord::ToBytes(*copy), bytes);
        // Every shorter prefix from four bytes up has to be refused, so a cut record never yields
        // a half-filled unit.
        for (size_t cut = 4; cut < bytes.size(); ++cut)
            EXPECT_FALSE(CUnitRecord::FromBytes(Bytes(bytes.begin(), bytes.begin() + long(cut)), NewUnit)) << cut;
    }
    auto copy = CUnitRecord::FromBytes(CUnitRecord::ToBytes(pow), NewUnit);
    ASSERT_TRUE(copy);
    const auto& p = static_cast<CUnitActExponentPow&>(*copy);
    EXPECT_EQ(p.m_firstFormat, 1);
    // 0x102 was set; the record keeps only its low byte.
    EXPECT_EQ(p.m_secondFormat, 2);
    EXPECT_EQ(p.m_second, -4);
    copy = CUnitRecord::FromBytes(CUnitRecord::ToBytes(arc), NewUnit);
    ASSERT_TRUE(copy);
    EXPECT_EQ(static_cast<CUnitActATriangle&>(*copy).m_function, 2);
    EXPECT_EQ(static_cast<CUnitActATriangle&>(*copy).m_unit, 0);
}

TEST(PowerTrigActions, EvaluatedOnThePc)
{
    // The power results are integers with the fraction dropped: 2.5 squared is 6.25 and gives 6,
    // and 2 to the 0.5 is about 1.41 and gives 1. The roots stay floats; there the second operand
    // is the degree, so 27 with 3 gives 3.0.
    const struct
    {
        bool root;
        int32_t a;
        int fa;
        int32_t b;
        int fb;
        int code;
        double expect;
    } exponent[] = {
        {false, 2, 0, 10, 0, VT_INT, 1024},
        {false, F(2.5f), 2, 2, 0, VT_INT, 6},
        {false, 2, 0, F(0.5f), 2, VT_INT, 1},
        {false, -8, 0, F(0.5f), 2, VT_INT, 0}, // no number
        {true, 9, 0, 2, 0, VT_FLOAT, 3.0},
        {true, 27, 0, 3, 0, VT_FLOAT, 3.0},
        {true, F(6.25f), 2, 2, 3, VT_FLOAT, 2.5},
    };
    for (const auto& c : exponent) {
        SCOPED_TRACE(testing::Message() << c.root << " " << c.a << " " << c.b);
        CUnitActExponentPow pow;
        CUnitActExponentSqrt root;
        CUnitActExponent& a = c.root ? static_cast<CUnitActExponent&>(root) : pow;
        Exponent(a, c.a, c.fa, c.b, c.fb);
        const CUnitValue v = a.GetValue();
        EXPECT_EQ(v.Code(), c.code);
        if (c.code == VT_FLOAT)
            EXPECT_FLOAT_EQ(AsFloat(v), float(c.expect));
        else
            EXPECT_EQ(int32_t(v.Bits32()), int32_t(c.expect));
    }

    // The format is left alone in these rows, so the unit decides how the operand is read: as
    // float bits with unit 1, as a whole number with unit 0, where 1 gives the cosine of 1.0.
    // Function 8 is unknown and gives 0.0.
    const struct
    {
        uint8_t function, unit;
        int32_t operand;
        double expect;
    } trig[] = {
        {0, 1, F(0.5f), std::sin(0.5)}, {1, 0, 1, std::cos(1.0)}, {3, 1, F(1.0f), 1.0 / std::tan(1.0)},
        {2, 0, 0, 0.0},                 {8, 1, F(1.0f), 0.0},
    };
    for (const auto& c : trig) {
        SCOPED_TRACE(testing::Message() << int(c.function) << " " << int(c.unit));
        CUnitActTriangle t;
        t.m_function = c.function;
        t.m_unit = c.unit;
        t.m_operand = c.operand;
        const CUnitValue v = t.GetValue();
        EXPECT_EQ(v.Code(), VT_FLOAT);
        EXPECT_FLOAT_EQ(AsFloat(v), float(c.expect));
    }

    // Here the operand is a float in both units and the unit shapes the result: radians as a float
    // with unit 1, whole degrees with unit 0. The arc tangent of 0.5 is about 26.57 degrees and is
    // cut to 26. Function 7 is unknown and gives 0.0.
    const struct
    {
        uint8_t function, unit;
        float operand;
        int code;
        double expect;
    } arc[] = {
        {0, 1, 1.0f, VT_FLOAT, 1.5707963}, {0, 0, 1.0f, VT_INT, 90},  {3, 1, 1.0f, VT_FLOAT, 0.7853982},
        {3, 0, 1.0f, VT_INT, 45},          {2, 0, 0.5f, VT_INT, 26},  {1, 1, 1.0f, VT_FLOAT, 0.0},
        {7, 1, 0.5f, VT_FLOAT, 0.0},
    };
    for (const auto& c : arc) {
        SCOPED_TRACE(testing::Message() << int(c.function) << " " << int(c.unit) << " " << c.operand);
        CUnitActATriangle t;
        t.m_function = c.function;
        t.m_unit = c.unit;
        t.m_operand = F(c.operand);
        const CUnitValue v = t.GetValue();
        EXPECT_EQ(v.Code(), c.code);
        if (c.code == VT_FLOAT)
            EXPECT_NEAR(AsFloat(v), c.expect, 1e-6);
        else
            EXPECT_EQ(int32_t(v.Bits32()), int32_t(c.expect));
    }
}

// Bound operands on the PC, folding, and the operands' property values.
TEST(PowerTrigActions, BoundOperandsAndFolding)
{
    // The bindings below keep plain pointers to these variables, so they are declared first and
    // outlive the units.
    TestVar three;
    three.value = CUnitValue::Int(3);
    TestVar one;
    one.value = CUnitValue::Int(1);
    TestVar runtime;

    CUnitActExponentPow pow;
    Exponent(pow, 0, 0, 2, 0);
    pow.m_bindOperand.variable = &three;
    // The binding wins over the stored 0: 3 to the power of 2 is 9.
    EXPECT_EQ(pow.GetValue().Bits32(), 9u);
    pow.m_bindSecond.variable = &runtime;
    EXPECT_EQ(pow.GetValue().Code(), VT_RUNTIME);
    // Folding treats each binding by itself: the constant 3 moves into the operand and its binding
    // is cleared, while the runtime source has nothing to copy and stays bound.
    pow.FoldConstantBindings();
    EXPECT_EQ(pow.m_operand, 3);
    EXPECT_TRUE(pow.m_bindOperand.IsEmpty());
    EXPECT_EQ(pow.m_bindSecond.variable, &runtime);

    CUnitActExponentSqrt root;
    Exponent(root, F(2.5f), 2, 7, 0);
    // The property's type follows the operand's own format: 2 gives a float, 0 an integer.
    EXPECT_EQ(root.GetPropertyValue(0).Code(), VT_FLOAT);
    EXPECT_FLOAT_EQ(AsFloat(root.GetPropertyValue(0)), 2.5f);
    EXPECT_EQ(root.GetPropertyValue(1).Code(), VT_INT);
    EXPECT_EQ(root.GetPropertyValue(1).Bits32(), 7u);
    EXPECT_EQ(root.GetPropertyValue(2).Code(), VT_MISSING);
    EXPECT_EQ(root.GetPropertyIndex(&root.m_second), 1);
    EXPECT_EQ(root.GetPropertyIndex(&root.m_firstFormat), -1);

    CUnitActATriangle arc;
    arc.m_bindOperand.variable = &runtime;
    EXPECT_EQ(arc.GetValue().Code(), VT_RUNTIME);
    arc.FoldConstantBindings();
    EXPECT_EQ(arc.m_bindOperand.variable, &runtime);
    arc.m_bindOperand.variable = &one; // an int source is read as 1.0
    EXPECT_NEAR(AsFloat(arc.GetValue()), 1.5707963, 1e-6);
    arc.FoldConstantBindings();
    EXPECT_TRUE(arc.m_bindOperand.IsEmpty());
    // The folded operand holds the bits of 1.0f, not the integer 1, because this class reads its
    // operand as a float.
    EXPECT_EQ(arc.m_operand, F(1.0f));

    CUnitActTriangle trig;
    trig.m_format = 2;
    trig.m_operand = F(0.5f);
    EXPECT_EQ(trig.GetPropertyValue(0).Code(), VT_INT); // the bits, whatever the format
    EXPECT_EQ(trig.GetPropertyValue(0).Bits32(), uint32_t(F(0.5f)));
    EXPECT_EQ(trig.GetPropertyValue(1).Code(), VT_MISSING);
    trig.m_bindOperand.variable = &three;
    trig.FoldConstantBindings();
    // Folding converts to the operand's form: the integer 3 is stored as the bits of 3.0f, whereas
    // the power's format 0 operand above received a plain 3.
    EXPECT_EQ(trig.m_operand, F(3.0f));
}

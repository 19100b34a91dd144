/*
 * Checks the comparison, arithmetic and logic actions and the plain Not action from creation to
 * evaluation. The operands are raw 32-bit values, and separate format fields decide whether the
 * bits are read as an integer or a float. The same units are downloaded, saved and reloaded,
 * evaluated on the PC, and folded, which turns bindings with known values into stored operands. An
 * operator past the last valid one is tried in several tests, and must give an empty name or a
 * zero result rather than a failure.
 */
#include "units/actions/UnitActNot.h"
#include "units/actions/UnitActOpteCompare.h"
#include "units/actions/UnitActOpteGeneral.h"
#include "units/actions/UnitActOpteLogic.h"

#include "model/PanelFormat.h"
#include "model/TestUnits.h"
#include "model/UnitCompileContext.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitFactory.h"
#include "model/UnitNop.h"
#include "model/UnitRecord.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"
#include "units/actions/OperandText.h"

#include "support/ActionValues.h"
#include "support/RecordBytes.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <cstring>

using testunits::TestRect;
using testunits::TestVar;

using namespace recordbytes;

using actiontest::AsFloat;
using actiontest::F;
using actiontest::NewUnit;

namespace {

// Operands are stored as bits, so a float has to be passed through F: F(2.0f) is stored as
// 0x40000000. The formats are left alone, and the caller must set them to match.
void Opte(CUnitActOpte& a, uint8_t op, int32_t first, int32_t second)
{
    a.m_operator = op;
    a.m_operand = first;
    a.m_second = second;
}

} // namespace

class ExpressionActions : public CProgramStateTest
{
};

TEST_F(ExpressionActions, FactoryAndTypeNames)
{
    // The stub puts the string id into the result, so "S59" proves which string the Not action
    // asks for without needing real resources.
    UnitServices().loadString = [](int id) { return "S" + std::to_string(id); };
    const struct
    {
        uint32_t key;
        uint8_t op;
        const char* name;
    } cases[] = {
        {32931, 0, " > "}, {32931, 5, " != "}, {32931, 6, ""},  {32926, 0, " + "},
        {32926, 3, " / "}, {32926, 4, ""},     {32928, 0, " And "}, {32928, 1, " OR "},
        {32928, 2, " Not "}, {32928, 3, ""},   {32840, 0, "S59"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << int(c.op));
        auto unit = NewUnit(c.key);
        ASSERT_TRUE(unit);
        // Only units with an operator take one; for others the cast gives null and the operator in
        // the table is ignored.
        if (auto* opte = dynamic_cast<CUnitActOpte*>(unit.get()))
            opte->m_operator = c.op;
        EXPECT_EQ(unit->GetTypeName(), c.name);
    }
}

// Shows which fields are narrowed and how the logic operator picks the record code. Format 0x102
// goes as 2, and the And operand 0x100 goes as 0 because logic operands are sent as their low
// byte. Operator 2 sends just the first operand under code 0x17, and the unknown operator 9 falls
// back to And's code 0x29.
TEST_F(ExpressionActions, DownloadRecordsByHand)
{
    CUnitActOpteCompare compare;
    Opte(compare, 3, -1, 0x01020304);
    compare.m_format = 0x102;
    CUnitActOpteGeneral arith;
    Opte(arith, 2, 7, F(2.0f));
    arith.m_firstFormat = 1;
    arith.m_secondFormat = 2;
    CUnitActOpteLogic logicAnd;
    Opte(logicAnd, 0, 1, 0x100);
    CUnitActOpteLogic logicOr;
    Opte(logicOr, 1, 0, 1);
    CUnitActOpteLogic logicNot;
    Opte(logicNot, 2, 7, 1);
    CUnitActOpteLogic logicOdd;
    Opte(logicOdd, 9, 1, 1);
    // Shares code 0x17 with the logic Not but sends the value already inverted: operand 0 goes as
    // 1 and 7 goes as 0, whereas the logic Not sends its 7 unchanged.
    CUnitActNot notZero;
    CUnitActNot notSeven;
    notSeven.m_operand = 7;

    const struct
    {
        const char* what;
        CUnit* unit;
        Bytes expect;
    } cases[] = {
        {"compare", &compare, Cat(Head(0x2B, 0), {3, 2, 0xFF, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1})},
        {"arithmetic", &arith, Cat(Head(0x28, 0), {2, 1, 7, 0, 0, 0, 2, 0x00, 0x00, 0x00, 0x40})},
        {"and", &logicAnd, Cat(Head(0x29, 0), {1, 0})},
        {"or", &logicOr, Cat(Head(0x2A, 0), {0, 1})},
        {"logic not keeps its operand", &logicNot, Cat(Head(0x17, 0), {7})},
        {"logic other operator", &logicOdd, Cat(Head(0x29, 0), {1, 1})},
        {"not of 0", &notZero, Cat(Head(0x17, 0), {1})},
        {"not of 7", &notSeven, Cat(Head(0x17, 0), {0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int counted = 0;
        const Bytes bytes = Download(*c.unit, &counted);
        EXPECT_EQ(bytes, c.expect);
        EXPECT_EQ(counted, int(bytes.size()));
    }
}

// One bound operand makes the record dynamic and writes every binding the
// operator uses; Not's second operand neither counts nor is written.
TEST_F(ExpressionActions, BoundOperandsMakeTheRecordDynamic)
{
    // The bytes expected for a binding to property 0 of the unit's only child, and below it those
    // for an empty binding.
    const Bytes link = {0x02, 0x01, 0x00, 0x00};
    const Bytes none = {0x00};
    CUnitActOpteCompare compare;
    Opte(compare, 1, 1, 2);
    CUnitActOpteGeneral arith;
    Opte(arith, 0, 1, 2);
    CUnitActOpteLogic logicOr;
    Opte(logicOr, 1, 1, 0);
    CUnitActOpteLogic logicNot;
    Opte(logicNot, 2, 1, 0);
    CUnitActNot notAction;
    const struct
    {
        const char* what;
        CUnitAct* unit;
        CUnitBinding* bound;
        uint8_t flag;
        Bytes fields;
    } cases[] = {
        {"compare second", &compare, &compare.m_bindSecond, 255,
         Cat(Cat(Cat({1, 0, 1, 0, 0, 0}, none), {2, 0, 0, 0}), link)},
        {"arithmetic first", &arith, &arith.m_bindOperand, 255,
         Cat(Cat({0, 0, 1, 0, 0, 0}, link), Cat({0, 2, 0, 0, 0}, none))},
        {"or second", &logicOr, &logicOr.m_bindSecond, 255, Cat(Cat({1}, none), Cat({0}, link))},
        {"not ignores the second", &logicNot, &logicNot.m_bindSecond, 0, {1}},
        {"not first", &logicNot, &logicNot.m_bindOperand, 255, Cat({1}, link)},
        {"not action", &notAction, &notAction.m_bindOperand, 255, Cat({1}, link)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto nop = std::make_unique<CUnitNop>();
        // The binding takes the raw pointer before ownership moves to the unit. The child object
        // itself stays where it is, so the pointer remains valid after AddSubUnit.
        c.bound->SetSource(nop.get());
        c.bound->SetPropertyIndex(0);
        c.unit->AddSubUnit(std::move(nop));
        int counted = 0;
        const Bytes bytes = Download(*c.unit, &counted);
        EXPECT_EQ(counted, int(bytes.size()));
        // The fields start at byte 12, after a head that includes the child. This must be an
        // ASSERT, since the iterator arithmetic below would run past the end of a shorter record.
        ASSERT_GE(bytes.size(), 12u);
        EXPECT_EQ(bytes[1], c.flag);
        EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.end()), c.fields);
        // The binding is cleared first because it points at the child that the next line destroys.
        // Both steps are needed as logicNot serves two cases: a leftover binding or child would
        // change the bytes of the second one.
        c.bound->Clear();
        c.unit->m_subUnits.clear();
    }
}

TEST_F(ExpressionActions, RecordsRoundTrip)
{
    CUnitActOpteCompare compare;
    Opte(compare, 4, 5, -6);
    compare.m_format = 2;
    CUnitActOpteGeneral arith;
    Opte(arith, 3, 7, 8);
    arith.m_firstFormat = 0x101; // the record keeps the low bytes
    arith.m_secondFormat = 3;
    CUnitActOpteLogic logic;
    Opte(logic, 2, 1, 0);
    CUnitActNot notAction;
    notAction.m_operand = 9;
    // The plain Not adds nothing to the common action part, so its record length is the base from
    // which the other sizes are counted.
    const Bytes actionPart = CUnitRecord::ToBytes(notAction);
    const struct
    {
        CUnit* unit;
        size_t extra; // bytes after the action part (an unbound binding saves 8)
    } cases[] = {{&compare, 7 + 8 + 3}, {&arith, 7 + 8 + 4}, {&logic, 7 + 8}, {&notAction, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit->GetTypeKey());
        std::string error;
        const Bytes bytes = CUnitRecord::ToBytes(*c.unit, &error);
        ASSERT_FALSE(bytes.empty()) << error;
        EXPECT_EQ(bytes.size(), actionPart.size() + c.extra);
        EXPECT_EQ(c.unit->GetSaveSize(), int(bytes.size()));
        auto copy = CUnitRecord::FromBytes(bytes, NewUnit, &error);
        ASSERT_TRUE(copy) << error;
        // Saving the copy again and comparing bytes shows that nothing written was lost, without a
        // list of fields for each type.
        EXPECT_EQ(CUnitRecord::ToBytes(*copy), bytes);
        // Each shortened record from 4 bytes up must be refused, so that the reader never accepts
        // a unit whose last fields were cut off.
        for (size_t cut = 4; cut < bytes.size(); ++cut)
            EXPECT_FALSE(CUnitRecord::FromBytes(Bytes(bytes.begin(), bytes.begin() + long(cut)), NewUnit)) << cut;
    }
    // Equal bytes cannot show that a value was narrowed on the first save, so the fields are read
    // directly: 0x101 comes back as 1.
    auto copy = CUnitRecord::FromBytes(CUnitRecord::ToBytes(arith), NewUnit);
    ASSERT_TRUE(copy);
    const auto& a = static_cast<CUnitActOpteGeneral&>(*copy);
    EXPECT_EQ(a.m_operator, 3);
    EXPECT_EQ(a.m_operand, 7);
    EXPECT_EQ(a.m_second, 8);
    EXPECT_EQ(a.m_firstFormat, 1);
    EXPECT_EQ(a.m_secondFormat, 3);
    copy = CUnitRecord::FromBytes(CUnitRecord::ToBytes(compare), NewUnit);
    ASSERT_TRUE(copy);
    EXPECT_EQ(static_cast<CUnitActOpteCompare&>(*copy).m_format, 2);
    EXPECT_EQ(static_cast<CUnitActOpteCompare&>(*copy).m_second, -6);
}

// Float equality has a tolerance but the strict comparisons have none. For 1.0 and 1.0000005 both
// == and < hold, and >= holds through the equality while > does not. Integers are compared as
// signed, so -1 is less than 1.
TEST_F(ExpressionActions, CompareOnThePc)
{
    const struct
    {
        bool isFloat;
        int32_t a, b;
        int expect[6]; // > == < >= <= !=
    } cases[] = {
        {false, 5, 5, {0, 1, 0, 1, 1, 0}},
        {false, -1, 1, {0, 0, 1, 0, 1, 1}},
        {true, F(1.0f), F(1.0000005f), {0, 1, 1, 1, 1, 0}},
        {true, F(2.5f), F(2.5f), {0, 1, 0, 1, 1, 0}},
        {true, F(3.0f), F(2.0f), {1, 0, 0, 1, 0, 1}},
    };
    for (const auto& c : cases) {
        // Operator 6 is one past the last; it still gives an on/off value, which is off.
        for (uint8_t op = 0; op < 7; ++op) {
            SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " op " << int(op));
            CUnitActOpteCompare compare;
            Opte(compare, op, c.a, c.b);
            compare.m_format = c.isFloat ? 2 : 0;
            const CUnitValue v = compare.GetValue();
            EXPECT_EQ(v.Code(), VT_ONOFF);
            EXPECT_EQ(int(v.Bits32()), op < 6 ? c.expect[op] : 0);
        }
    }
}

// A single float operand makes the whole result a float: 7 / 2 is 3 but 7 / 2.0 is 3.5. Integer
// division drops the fraction towards zero, so -7 / 2 is -3. Results stay within the 32-bit range:
// the largest integer plus 1 stays put, and 1 / 0 gives that same largest integer.
TEST_F(ExpressionActions, ArithmeticAndLogicOnThePc)
{
    const struct
    {
        uint8_t op;
        int32_t a, b;
        int fa, fb;
        int code;
        double expect;
    } arith[] = {
        {3, 7, 2, 0, 0, VT_INT, 3},
        {3, 7, F(2.0f), 0, 2, VT_FLOAT, 3.5},
        {3, -7, 2, 0, 0, VT_INT, -3},
        {0, 2147483647, 1, 0, 0, VT_INT, 2147483647}, // held at the end of the range
        {1, F(1.5f), 0x10, 2, 1, VT_FLOAT, -14.5},
        {2, -4, 3, 3, 0, VT_INT, -12},
        {3, 1, 0, 0, 0, VT_INT, 2147483647},
        {3, 0, 0, 0, 0, VT_INT, 0}, // no number
        {4, 1, 1, 0, 0, VT_INT, 0},
    };
    for (const auto& c : arith) {
        SCOPED_TRACE(testing::Message() << int(c.op) << " " << c.a << " " << c.b);
        CUnitActOpteGeneral a;
        Opte(a, c.op, c.a, c.b);
        a.m_firstFormat = c.fa;
        a.m_secondFormat = c.fb;
        const CUnitValue v = a.GetValue();
        EXPECT_EQ(v.Code(), c.code);
        if (c.code == VT_FLOAT)
            EXPECT_FLOAT_EQ(AsFloat(v), float(c.expect));
        else
            EXPECT_EQ(int32_t(v.Bits32()), int32_t(c.expect));
    }

    // The operands count as true or false, not as bit patterns: 2 And 3 gives 1, where a bitwise
    // And would give 2. Operator 2 looks at the first operand alone, and the unknown operator 3
    // gives 0.
    const struct
    {
        uint8_t op;
        int32_t a, b;
        uint32_t expect;
    } logic[] = {{0, 5, 0, 0}, {1, 5, 0, 1}, {0, 2, 3, 1}, {1, 0, 0, 0}, {2, 0, 1, 1}, {2, 4, 0, 0}, {3, 1, 1, 0}};
    for (const auto& c : logic) {
        SCOPED_TRACE(testing::Message() << int(c.op) << " " << c.a << " " << c.b);
        CUnitActOpteLogic l;
        Opte(l, c.op, c.a, c.b);
        EXPECT_EQ(l.GetValue().Code(), VT_ONOFF);
        EXPECT_EQ(l.GetValue().Bits32(), c.expect);
    }
    CUnitActNot n;
    EXPECT_EQ(n.GetValue().Bits32(), 1u);
    n.m_operand = -3;
    EXPECT_EQ(n.GetValue().Bits32(), 0u);
    EXPECT_EQ(n.GetValue().Code(), VT_ONOFF);
}

// A bound operand is used when it has a value; one known only on the panel
// or missing stops the evaluation with its type, and folding keeps or clears
// the binding accordingly.
TEST_F(ExpressionActions, BoundOperandsOnThePcAndFolding)
{
    TestVar ten;
    ten.value = CUnitValue::Int(10);
    TestVar half;
    half.value = CUnitValue::Float(0.5f);
    TestVar runtime;
    TestRect source;

    // The bound value replaces the stored one, so the sum is 1 + 10 = 11 and the stored 2 plays no
    // part. The values are read before folding, because folding removes the bindings they depend
    // on.
    CUnitActOpteGeneral arith;
    Opte(arith, 0, 1, 2);
    arith.m_bindSecond.variable = &ten;
    EXPECT_EQ(arith.GetValue().Bits32(), 11u);
    arith.m_bindOperand.variable = &runtime;
    EXPECT_EQ(arith.GetValue().Code(), VT_RUNTIME);
    // The variable is taken off before a source is set, so that the missing property alone decides
    // the next result.
    arith.m_bindOperand.variable = nullptr;
    arith.m_bindOperand.SetSource(&source);
    arith.m_bindOperand.SetPropertyIndex(9);
    EXPECT_EQ(arith.GetValue().Code(), VT_MISSING);
    // The two bindings are cleared for different reasons. The missing one has no value to give, so
    // the stored 1 stays; the known one writes its 10 over the stored 2.
    arith.FoldConstantBindings();
    EXPECT_TRUE(arith.m_bindOperand.IsEmpty());
    EXPECT_EQ(arith.m_operand, 1);
    EXPECT_TRUE(arith.m_bindSecond.IsEmpty());
    EXPECT_EQ(arith.m_second, 10);

    CUnitActOpteCompare compare;
    Opte(compare, 1, F(1.0f), 0);
    compare.m_format = 2;
    compare.m_bindSecond.variable = &half;
    EXPECT_EQ(compare.GetValue().Bits32(), 0u);
    EXPECT_FLOAT_EQ(AsFloat(compare.GetPropertyValue(0)), 1.0f);
    EXPECT_EQ(compare.GetPropertyValue(0).Code(), VT_FLOAT);
    EXPECT_EQ(compare.GetPropertyValue(2).Code(), VT_MISSING);
    // A value known only at run time cannot be folded, so this binding must survive while the
    // second one is folded in the same call. The second operand then holds the bits of 0.5f, as
    // its format expects.
    compare.m_bindOperand.variable = &runtime;
    compare.FoldConstantBindings();
    EXPECT_EQ(compare.m_bindOperand.variable, &runtime);
    EXPECT_TRUE(compare.m_bindSecond.IsEmpty());
    EXPECT_EQ(compare.m_second, F(0.5f));

    CUnitActOpteLogic logic;
    Opte(logic, 2, 1, 0);
    logic.m_bindSecond.variable = &ten; // folded even though Not does not use it
    logic.FoldConstantBindings();
    EXPECT_EQ(logic.m_second, 10);
    EXPECT_TRUE(logic.m_bindSecond.IsEmpty());
    EXPECT_EQ(logic.GetPropertyValue(1).Code(), VT_INT);
    // Only the two operands are properties; any other field, such as the operator, gives -1.
    EXPECT_EQ(logic.GetPropertyIndex(&logic.m_second), 1);
    EXPECT_EQ(logic.GetPropertyIndex(&logic.m_operator), -1);

    // Each operand has its own format here, so the two properties of one unit can differ in type.
    CUnitActOpteGeneral general;
    Opte(general, 0, 1, F(2.0f));
    general.m_secondFormat = 2;
    EXPECT_EQ(general.GetPropertyValue(0).Code(), VT_INT);
    EXPECT_EQ(general.GetPropertyValue(1).Code(), VT_FLOAT);
}

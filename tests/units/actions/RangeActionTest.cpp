/*
 * Checks the range action, which tests a value against a lower and an upper bound that can be
 * switched off separately. The tests cover its download record with and without bindings, its
 * saved record in versions 2 and 1, and its evaluation on the PC. The operand and the bounds are
 * 32-bit fields that hold either integers or the bits of a float, depending on the format, so
 * float cases pass their values through COperandText::FromFloat.
 */
#include "units/actions/UnitActRange.h"

#include "model/PanelFormat.h"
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

using namespace recordbytes;

using actiontest::NewUnit;

namespace {

// The size of the action part of a record: the password-level action's
// record, which has no fields of its own.
size_t ActionPartSize() { return CUnitRecord::ToBytes(*CreateUnitByKey(32882)).size(); }

// A unit whose value is known only while the panel runs.
class RuntimeSource final : public CUnitNop
{
public:
    // Ignores the index, so a binding to this unit is a run-time one whichever property it names.
    CUnitValue GetPropertyValue(int) override { return CUnitValue::None(VT_RUNTIME); }
};

} // namespace

TEST(RangeAction, DownloadRecordByHand)
{
    CUnitActRange range;
    // Negative, to show the value travels as a signed four-byte number: FB FF FF FF.
    range.m_operand = -5;
    range.m_format = 3;
    range.m_upperCheck = 0;
    range.m_upper = 0x1234;
    range.m_lower = -1;
    int counted = 0;
    const Bytes bytes = Download(range, &counted);
    const Bytes expect = {0x24, 0x00, 0x00, 0x00, 0x00, 0x00,       // head
                          0x03, 0xFB, 0xFF, 0xFF, 0xFF,             // format, value
                          0x00, 0x34, 0x12, 0x00, 0x00,             // upper check, upper bound
                          0x01, 0xFF, 0xFF, 0xFF, 0xFF};            // lower check, lower bound
    EXPECT_EQ(bytes, expect);
    EXPECT_EQ(counted, int(bytes.size()));

    // One bound binding: all three bindings travel, the unbound ones as one
    // byte 0 each.
    CUnit* nop = range.AddSubUnit(std::make_unique<CUnitNop>());
    // A child alone does not make the record dynamic. The second byte changes to FF only after a
    // binding points to the child.
    const Bytes unbound = Download(range);
    EXPECT_EQ(unbound[1], 0x00);
    range.m_bindLower.SetSource(nop);
    range.m_bindLower.SetPropertyIndex(0);
    const Bytes dynamic = Download(range, &counted);
    EXPECT_EQ(counted, int(dynamic.size()));
    EXPECT_EQ(dynamic[1], 0xFF);
    // The static fields take 15 bytes: format 1, value 4, and twice a check byte with a four-byte
    // bound. What precedes them, the child's record included, is equally long in both downloads.
    const size_t head = unbound.size() - 15;
    // A 0 follows the value and the upper bound, which are unbound. The lower bound is followed by
    // 02 01 00 00: a 2, child number 1 in two bytes, property 0.
    Bytes fields = {0x03, 0xFB, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x34, 0x12, 0x00, 0x00, 0x00,
                    0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x01, 0x00, 0x00};
    EXPECT_EQ(Bytes(dynamic.begin() + long(head), dynamic.end()), fields);
}

TEST(RangeAction, RecordRoundTripAndVersionOne)
{
    CUnitActRange range;
    range.m_operand = 7;
    range.m_format = 2;
    range.m_upperCheck = 0;
    range.m_upper = COperandText::FromFloat(2.5f);
    range.m_lower = -3;
    std::string error;
    const Bytes bytes = CUnitRecord::ToBytes(range, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    auto copy = CUnitRecord::FromBytes(bytes, NewUnit, &error);
    ASSERT_TRUE(copy) << error;
    EXPECT_EQ(copy->GetSaveSize(), int(bytes.size()));
    EXPECT_EQ(CUnitRecord::ToBytes(*copy), bytes);
    // Every shorter prefix has to be refused. The loop starts at 4 so that the type key is
    // complete and reading gets as far as the fields.
    for (size_t cut = 4; cut < bytes.size(); ++cut)
        EXPECT_FALSE(CUnitRecord::FromBytes(Bytes(bytes.begin(), bytes.begin() + long(cut)), NewUnit)) << cut;

    // The fields after the action part, up to the upper bound's binding.
    const size_t action = ActionPartSize();
    // Version 2, format 2, upper check 0, then 2.5f, whose bits 0x40200000 are stored as 00 00 20
    // 40.
    EXPECT_EQ(Bytes(bytes.begin() + long(action), bytes.begin() + long(action) + 8),
              (Bytes{0x02, 0x00, 0x02, 0x00, 0x00, 0x00, 0x20, 0x40}));

    // Version 1 has no bindings after the bounds.
    Bytes v1(bytes.begin(), bytes.begin() + long(action));
    // Version 1, format 0, upper check 1, upper bound 0x64 (100), lower check 0, lower bound 0x0A
    // (10).
    const Bytes fields = {0x01, 0x00, 0x00, 0x01, 0x64, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00};
    v1.insert(v1.end(), fields.begin(), fields.end());
    auto old = CUnitRecord::FromBytes(v1, NewUnit, &error);
    ASSERT_TRUE(old) << error;
    const auto& r = static_cast<CUnitActRange&>(*old);
    EXPECT_EQ(r.m_format, 0);
    EXPECT_EQ(r.m_upperCheck, 1);
    EXPECT_EQ(r.m_upper, 100);
    EXPECT_EQ(r.m_lowerCheck, 0);
    EXPECT_EQ(r.m_lower, 10);
}

TEST(RangeAction, EvaluatesOnThePc)
{
    const float f25 = 2.5f;
    const struct
    {
        const char* what;
        // In the rows the lower bound and its check stand before the upper ones, the reverse of
        // the record's order.
        int32_t format, value, lower, upper, lowerCheck, upperCheck;
        uint32_t expect;
    } cases[] = {
        {"defaults", 0, 0, 0, 100, 1, 1, 1},
        {"above the upper bound", 0, 101, 0, 100, 1, 1, 0},
        {"upper check off", 0, 101, 0, 100, 1, 0, 1},
        {"equal to the upper bound", 0, 100, 0, 100, 1, 1, 1},
        {"equal to the lower bound", 0, 0, 0, 100, 1, 1, 1},
        {"negative, signed in hexadecimal", 1, -5, -10, -1, 1, 1, 1},
        {"negative below the lower bound", 3, -11, -10, -1, 1, 1, 0},
        {"lower check off", 0, -11, -10, -1, 0, 1, 1},
        {"float inside", 2, COperandText::FromFloat(2.25f), COperandText::FromFloat(2.0f),
         COperandText::FromFloat(f25), 1, 1, 1},
        {"float above", 2, COperandText::FromFloat(2.75f), COperandText::FromFloat(2.0f),
         COperandText::FromFloat(f25), 1, 1, 0},
    };
    // Both bounds are inclusive: 100 and 0 lie inside 0 to 100, 101 does not. A check that is off
    // lets its side pass, so 101 gives 1 without the upper check.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CUnitActRange range;
        range.m_format = c.format;
        range.m_operand = c.value;
        range.m_lower = c.lower;
        range.m_upper = c.upper;
        range.m_lowerCheck = c.lowerCheck;
        range.m_upperCheck = c.upperCheck;
        const CUnitValue v = range.GetValue();
        EXPECT_EQ(v.Code(), VT_ONOFF);
        EXPECT_EQ(v.Bits32(), c.expect);
    }

    CUnitActRange range;
    RuntimeSource source;
    range.m_bindOperand.SetSource(&source);
    // With the operand known only to the panel, the result is reported as a run-time value instead
    // of being computed from the stored operand.
    EXPECT_EQ(range.GetValue().Code(), VT_RUNTIME);
    // Folding keeps a binding whose value only the panel knows.
    range.FoldConstantBindings();
    EXPECT_FALSE(range.m_bindOperand.IsEmpty());

    range.m_format = 2;
    range.m_upper = COperandText::FromFloat(1.5f);
    // The type of a bound follows the format: float in format 2, integer in format 0, with the
    // stored bits unchanged.
    EXPECT_EQ(range.GetPropertyValue(1).Code(), VT_FLOAT);
    EXPECT_EQ(range.GetPropertyValue(1).Bits32(), uint32_t(COperandText::FromFloat(1.5f)));
    range.m_format = 0;
    EXPECT_EQ(range.GetPropertyValue(2).Code(), VT_INT);
    EXPECT_EQ(range.GetPropertyValue(3).Code(), VT_MISSING);
    EXPECT_EQ(range.GetPropertyIndex(&range.m_lower), 2);
    // The format is a plain field and not a property, so its address is not found.
    EXPECT_EQ(range.GetPropertyIndex(&range.m_format), -1);
}

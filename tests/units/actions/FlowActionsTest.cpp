/*
 * Checks the password, loop and macro-call actions, again by comparing bytes with hand-written
 * ones. The macro call stores a name but downloads a position, which it looks up in the global
 * macro manager at that moment. The tests that depend on positions therefore fill the manager
 * first, and the fixture empties it after each test. Some fields take part in only one format or
 * in none, such as the loop's spare value, and the tests fix where each one is dropped.
 */
#include "units/actions/UnitActCallMacro.h"
#include "units/actions/UnitActFor.h"
#include "units/actions/UnitActOpenpassword.h"
#include "units/actions/UnitActPassword.h"

#include "ActionRecordSupport.h"
#include "macros/MacroFunc.h"
#include "macros/MacroManager.h"

#include <gtest/gtest.h>

using namespace actiontest;

namespace {

// The macro manager is shared by the whole process. Without the clean-up, macros from one test
// would shift the positions that the next one expects.
class FlowActions : public testing::Test
{
protected:
    void TearDown() override { GetMacroManager()->RemoveAll(); }

    // Hands ownership to the manager. Positions follow the order of the calls, starting at 0.
    static void AddMacro(const std::string& name)
    {
        auto func = std::make_unique<CMacroFunc>();
        func->SetName(name);
        GetMacroManager()->AddFunc(std::move(func));
    }
};

} // namespace

// Every record from the field tables, counted and written alike.
TEST_F(FlowActions, DownloadRecordsByHand)
{
    // "Init" only takes position 0, so that "Main" is found at 1 and its index cannot be mistaken
    // for a default of zero.
    AddMacro("Init");
    AddMacro("Main");
    CUnitActPassword level;
    level.m_operand = 3;
    CUnitActPassword levelBig;
    levelBig.m_operand = 0x105; // the level travels as one byte
    CUnitActOpenpassword open;
    open.m_operand = -2;
    CUnitActFor loop;
    loop.m_operand = 1;
    loop.m_second = 0x10203;
    loop.m_third = -1;
    CUnitActCallMacro call;
    call.SetMacroName("Main");
    // The flag goes as its low byte, 0x01, in front of the 32-bit position. An unknown name sends
    // position -1, four FF bytes, and is not an error.
    call.SetOptionFlag(0x101);
    CUnitActCallMacro unknown;
    unknown.SetMacroName("main"); // names compare exactly
    unknown.m_operand = 7;        // never sent

    ExpectDownloads({
        {"password level", &level, Cat(Head(0x20, 0), {0x03})},
        {"password level low byte", &levelBig, Cat(Head(0x20, 0), {0x05})},
        {"open password", &open, Cat(Head(0x21, 0), {0xFE, 0xFF, 0xFF, 0xFF})},
        {"loop", &loop,
         Cat(Head(0x48, 0), {0x01, 0x00, 0x00, 0x00, 0x03, 0x02, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"call macro", &call, Cat(Head(0x5E, 0), {0x01, 0x01, 0x00, 0x00, 0x00})},
        {"call macro, unknown name", &unknown, Cat(Head(0x5E, 0), {0x00, 0xFF, 0xFF, 0xFF, 0xFF})},
    });
}

// Bound values make the record dynamic, every binding the record carries is
// written (unbound ones as one zero byte); the password level and the loop's
// spare value never send a binding.
TEST_F(FlowActions, BoundValuesAndTheFlag)
{
    const Bytes& bound0 = kBound0;
    CUnitActPassword level;
    level.m_operand = 2;
    BindToChild(level, level.m_bindOperand, 0);
    CUnitActOpenpassword open;
    open.m_operand = 9;
    BindToChild(open, open.m_bindOperand, 0);
    CUnitActFor loop;
    loop.m_second = 5;
    BindToChild(loop, loop.m_bindSecond, 0);
    // The loop's third value starts at 1, which is why 01 00 00 00 ends both loop records below
    // although no test line sets it. With just the spare value bound, the record stays static:
    // three plain 32-bit values with no binding bytes between them.
    CUnitActFor spare;
    BindToChild(spare, spare.m_bindSpare, 0);

    ExpectBoundFields({
        {"password level", &level, 0x00, {0x02}},
        {"open password", &open, 0xFF, Cat({0x09, 0x00, 0x00, 0x00}, bound0)},
        {"loop, second bound", &loop, 0xFF,
         Cat(Cat({0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00}, bound0), {0x01, 0x00, 0x00, 0x00})},
        {"loop, spare bound", &spare, 0x00, {0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x00, 0x00}},
    });
}

TEST_F(FlowActions, RecordsRoundTripAndTruncation)
{
    CUnitActPassword level;
    level.m_operand = 4;
    CUnitActOpenpassword open;
    open.m_operand = 77;
    CUnitActFor loop;
    loop.m_operand = -3;
    loop.m_second = 300;
    loop.m_third = 2;
    CUnitActCallMacro call;
    call.SetMacroName("Start Motor");
    call.SetOptionFlag(1);
    call.m_operand = 6;
    // A call without a macro name must also survive saving and loading.
    CUnitActCallMacro empty;
    ExpectRecordsRoundTrip({&level, &open, &loop, &call, &empty});

    // The fields after the action part, by hand.
    const size_t action = CUnitRecord::ToBytes(CUnitActPassword()).size();
    // The loop's first operand belongs to the common action part, so the own fields begin with two
    // zero bytes, then the second value 300 (0x12C, bytes 2C 01 00 00) and the third value 2.
    const Bytes loopBytes = CUnitRecord::ToBytes(loop);
    EXPECT_EQ(Bytes(loopBytes.begin() + long(action), loopBytes.begin() + long(action) + 10),
              (Bytes{0x00, 0x00, 0x2C, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00}));
    const Bytes callBytes = CUnitRecord::ToBytes(call);
    // Two leading bytes, a 32-bit name length, the 11 characters of "Start Motor" and a 32-bit
    // option flag. The size is asserted first because the slice below relies on it.
    ASSERT_EQ(callBytes.size(), action + 2 + 4 + 11 + 4);
    EXPECT_EQ(Bytes(callBytes.begin() + long(action), callBytes.begin() + long(action) + 6),
              (Bytes{0x00, 0x00, 0x0B, 0x00, 0x00, 0x00}));
    auto copy = CUnitRecord::FromBytes(callBytes, MakeLinkable);
    ASSERT_TRUE(copy);
    const auto& c = static_cast<CUnitActCallMacro&>(*copy);
    EXPECT_EQ(c.GetMacroName(), "Start Motor");
    EXPECT_EQ(c.GetOptionFlag(), 1);
    EXPECT_EQ(c.m_operand, 6);

    // The spare value is not kept.
    CUnitActFor spare;
    // Both the value and its binding are set to something other than their defaults; otherwise a
    // record that did keep them would look the same after loading.
    spare.m_spare = 9;
    CUnitNop other;
    spare.m_bindSpare.SetSource(&other);
    auto back = CUnitRecord::FromBytes(CUnitRecord::ToBytes(spare), MakeLinkable);
    ASSERT_TRUE(back);
    EXPECT_EQ(static_cast<CUnitActFor&>(*back).m_spare, 0);
    EXPECT_TRUE(static_cast<CUnitActFor&>(*back).m_bindSpare.IsEmpty());
}

// The position goes by the list at download time and by exact name.
TEST_F(FlowActions, MacroIndexFollowsTheList)
{
    AddMacro("One");
    AddMacro("Two");
    AddMacro("Three");
    CUnitActCallMacro call;
    const struct
    {
        const char* name;
        int index;
    } cases[] = {{"Three", 2}, {"One", 0}, {"three", -1}, {"Four", -1}, {"", -1}};
    // Case matters, and a name that is not in the list, the empty one included, gives -1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        call.SetMacroName(c.name);
        EXPECT_EQ(call.FindMacroIndex(), c.index);
    }
    call.SetMacroName("Three");
    // Removing "Two" moves "Three" from position 2 to 1. The call action is not touched in
    // between, so the new index shows that the position is looked up each time and not remembered.
    auto removed = GetMacroManager()->RemoveFunc(GetMacroManager()->GetAt(1));
    EXPECT_EQ(call.FindMacroIndex(), 1);
    const Bytes bytes = Download(call);
    EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), (Bytes{0x01, 0x00, 0x00, 0x00}));
}

TEST_F(FlowActions, ValuesOnThePc)
{
    CUnitActPassword level;
    EXPECT_EQ(level.GetValue().Code(), VT_ONOFF);
    EXPECT_EQ(level.GetValue().Bits32(), 1u);
    level.m_operand = 2;
    EXPECT_EQ(level.GetValue().Code(), VT_RUNTIME);
    // Back to 0, the level that gave a known "on" above, so that the binding alone can be what
    // makes the value unknown.
    level.m_operand = 0;
    BindToChild(level, level.m_bindOperand, 0);
    EXPECT_EQ(level.GetValue().Code(), VT_RUNTIME);
    EXPECT_EQ(CUnitActOpenpassword().GetValue().Code(), VT_RUNTIME);
    EXPECT_EQ(CUnitActFor().GetValue().Code(), VT_NONE);
    EXPECT_EQ(CUnitActCallMacro().GetValue().Code(), VT_NONE);

    CUnitActFor loop;
    loop.m_operand = 4;
    loop.m_second = 8;
    // The spare value counts as property 2 but is known only at run time, while the third value is
    // no property at all. Indexes outside 0 to 2, negative ones included, give VT_MISSING and do
    // not fail.
    ExpectPropertyValues(loop, {{0, VT_INT, 4}, {1, VT_INT, 8}, {2, VT_RUNTIME, 0}, {3, VT_MISSING, 0},
                                {-1, VT_MISSING, 0}});
    EXPECT_EQ(loop.GetPropertyIndex(&loop.m_operand), 0);
    EXPECT_EQ(loop.GetPropertyIndex(&loop.m_second), 1);
    EXPECT_EQ(loop.GetPropertyIndex(&loop.m_spare), 2);
    EXPECT_EQ(loop.GetPropertyIndex(&loop.m_third), -1);
    EXPECT_EQ(PropertyKinds(loop), (std::vector<int>{10, 10, 10}));
}

// Folding clears bindings without a source, on every operand of the loop,
// the spare value included.
TEST_F(FlowActions, LoopFoldsAllThreeOperands)
{
    CUnitActFor loop;
    loop.m_operand = 1;
    loop.m_second = 2;
    loop.m_spare = 3;
    // The loop serves as its own source, which saves creating another unit; what matters is that
    // property 40 cannot be found. The stored values 1, 2 and 3 must come through unchanged, since
    // a missing source has nothing to replace them with.
    for (CUnitBinding* b : {&loop.m_bindOperand, &loop.m_bindSecond, &loop.m_bindSpare}) {
        b->SetSource(&loop); // a property the unit does not have: missing
        b->SetPropertyIndex(40);
    }
    loop.FoldConstantBindings();
    EXPECT_TRUE(loop.m_bindOperand.IsEmpty());
    EXPECT_TRUE(loop.m_bindSecond.IsEmpty());
    EXPECT_TRUE(loop.m_bindSpare.IsEmpty());
    EXPECT_EQ(loop.m_operand, 1);
    EXPECT_EQ(loop.m_second, 2);
    EXPECT_EQ(loop.m_spare, 3);
}

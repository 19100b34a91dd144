/*
 * Checks the IF and SWITCH units from several sides: their saved and download bytes, how their
 * condition folds, and which alternative is kept, reported dead, shown in the editor or followed
 * by a named item. Expected bytes are spelled out by hand, and saved records are also read back
 * through CUnitRecord::FromBytes and saved again. Alternatives carry short names, so a test can
 * tell which one survived. A test that binds the condition to a constant must call
 * FoldConstantBindings before Simplify or Flatten, because those act on the folded index.
 */
#include "units/data/UnitAlterIf.h"
#include "units/data/UnitAlterSwitch.h"

#include "model/PanelFormat.h"
#include "model/PreviewState.h"
#include "model/TestUnits.h"
#include "model/UnitCompileContext.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitFactory.h"
#include "model/UnitGroup.h"
#include "model/UnitNop.h"
#include "model/UnitRecord.h"
#include "model/UnitServices.h"

#include "support/RecordBytes.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

using namespace recordbytes;

namespace {

using testunits::TestOrProgramUnit;
using testunits::TestRect;
using testunits::TestVar;

// The unit record part of a unit with this geometry and no children: the
// same bytes a group writes, under the given type key.
Bytes BaseRecord(uint32_t key, const CUnit& like)
{
    // A group saves just the common unit part, so its bytes can stand as the expected start of
    // another unit's record once the key is replaced. Only geometry is copied from the given unit;
    // a name or children on it would make the comparison fail.
    CUnitGroup g;
    g.m_x = like.m_x, g.m_y = like.m_y, g.m_width = like.m_width, g.m_height = like.m_height;
    Bytes b = CUnitRecord::ToBytes(g);
    // The key is stored low byte first in the first four bytes, so 0x0000800D becomes 0D 80 00 00.
    for (int i = 0; i < 4; ++i)
        b[size_t(i)] = uint8_t(key >> (8 * i));
    return b;
}

// The name is what later identifies an alternative after units have been moved or replaced; the
// size matters only in the geometry test.
std::unique_ptr<TestRect> Rect(const char* name, int w = 10, int h = 10)
{
    auto r = std::make_unique<TestRect>();
    r->m_name = name;
    r->m_width = w;
    r->m_height = h;
    return r;
}

// A SWITCH whose property 4 answers `value` as a compile-time int.
std::unique_ptr<CUnitAlterSwitch> Constant(int32_t value)
{
    auto s = std::make_unique<CUnitAlterSwitch>();
    // With no binding on the condition, a SWITCH answers property 4 with its own index, which
    // makes it usable as a constant source.
    s->m_selectIndex = value;
    return s;
}

} // namespace

class AlterUnit : public CProgramStateTest
{
};

// Record tail: u16 version, u8 closed, u8 index (low byte), condition binding.
TEST_F(AlterUnit, ProjectRecordByHandRoundTripAndTruncation)
{
    CUnitAlterIf iff;
    iff.m_x = 3, iff.m_y = 4, iff.m_width = 50, iff.m_height = 20;
    iff.m_isClosed = 1;
    iff.m_selectIndex = 1;
    CUnitAlterSwitch sw;
    sw.m_selectIndex = 300; // one byte in the record: 44
    const struct
    {
        const char* what;
        CUnitAlter* unit;
        Bytes tail;
        // Expected index after loading, which differs from the saved one when it does not fit in a
        // byte.
        int32_t indexAfter;
    } cases[] = {
        {"IF", &iff, Cat({0x01, 0x00, 0x01, 0x01}, kUnbound), 1},
        {"SWITCH", &sw, Cat({0x01, 0x00, 0x00, 0x2C}, kUnbound), 44},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const Bytes bytes = CUnitRecord::ToBytes(*c.unit, &error);
        EXPECT_EQ(bytes, Cat(BaseRecord(c.unit->GetTypeKey(), *c.unit), c.tail)) << error;
        // The size is computed apart from the writing, so the two must be kept in step whenever a
        // field is added to the record.
        EXPECT_EQ(c.unit->GetSaveSize(), int(bytes.size()));
        auto copy = CUnitRecord::FromBytes(bytes, TestOrProgramUnit, &error);
        ASSERT_NE(copy, nullptr) << error;
        auto* alter = dynamic_cast<CUnitAlter*>(copy.get());
        ASSERT_NE(alter, nullptr);
        EXPECT_EQ(alter->m_selectIndex, c.indexAfter);
        EXPECT_EQ(alter->m_isClosed, c.unit->m_isClosed);
        // The reloaded SWITCH holds 44 rather than 300, yet it saves to the same bytes, because
        // 300 is 0x12C and its low byte 0x2C was already what the record held.
        EXPECT_EQ(CUnitRecord::ToBytes(*copy), bytes);
        // Tries each proper prefix, from the empty record up to one byte short, so a missing
        // bounds check on any field shows up as a successful load.
        for (size_t cut = 0; cut < bytes.size(); ++cut)
            EXPECT_FALSE(CUnitRecord::FromBytes(Bytes(bytes.begin(), bytes.begin() + long(cut)), TestOrProgramUnit)) << cut;
    }
}

TEST_F(AlterUnit, AlternativesAndBoundConditionSurviveTheRecord)
{
    CUnitAlterSwitch sw;
    // The unit owns the variable and the binding holds a plain pointer to it, so the variable has
    // to be added before it can be bound.
    CUnit* var = sw.AddVariable(std::make_unique<TestVar>());
    sw.AddSubUnit(Rect("a"));
    sw.AddSubUnit(Rect("b"));
    sw.m_bindCondition.variable = var;
    const Bytes bytes = CUnitRecord::ToBytes(sw);
    EXPECT_EQ(sw.GetSaveSize(), int(bytes.size()));
    auto copy = CUnitRecord::FromBytes(bytes, TestOrProgramUnit);
    ASSERT_NE(copy, nullptr);
    auto& loaded = dynamic_cast<CUnitAlterSwitch&>(*copy);
    ASSERT_EQ(loaded.m_subUnits.size(), 2u);
    EXPECT_EQ(loaded.m_subUnits[1]->m_name, "b");
    ASSERT_EQ(loaded.m_vars.size(), 1u);
    // The binding must be resolved to the copy's own variable; pointing at the original's would
    // leave it dangling once the original is destroyed.
    EXPECT_EQ(loaded.m_bindCondition.variable, loaded.m_vars[0].get());
    EXPECT_EQ(CUnitRecord::ToBytes(loaded), bytes);
}

// Code, flag, no children, x y height width in the value width, condition.
TEST_F(AlterUnit, DownloadRecordsByHand)
{
    CUnitAlterIf ifTrue;
    // Four different values make a swap of fields visible, above all height being sent before
    // width. 0x102 goes out as 02 01 with 16-bit values and is cut to 02 with 8-bit ones.
    ifTrue.m_x = 0x102, ifTrue.m_y = 3, ifTrue.m_height = 4, ifTrue.m_width = 5;
    CUnitAlterIf ifFalse;
    // An IF sends the truth of its condition in one byte, not its index: index 0 gives 1 and index
    // 1 gives 0. A SWITCH sends the index itself in two bytes, so 300 arrives whole as 2C 01.
    ifFalse.m_selectIndex = 1;
    CUnitAlterSwitch sw;
    sw.m_selectIndex = 300;
    sw.m_x = 7;
    const struct
    {
        const char* what;
        CUnit* unit;
        int bits;
        Bytes expect;
    } cases[] = {
        {"IF true", &ifTrue, 16, {0x15, 0, 0, 0, 0, 0, 0x02, 0x01, 3, 0, 4, 0, 5, 0, 0x01}},
        {"IF true, 8-bit values", &ifTrue, 8, {0x15, 0, 0, 0, 0, 0, 0x02, 3, 4, 5, 0x01}},
        {"IF false", &ifFalse, 16, {0x15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00}},
        {"SWITCH 300", &sw, 16, {0x14, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0x2C, 0x01}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Download(*c.unit, c.bits), c.expect);
    }
}

// Binding only the condition makes the record dynamic: every geometry value
// is followed by a one-byte unbound binding and the condition by its own.
TEST_F(AlterUnit, BoundConditionMakesTheRecordDynamic)
{
    CUnitAlterSwitch sw;
    sw.m_selectIndex = 2;
    CUnit* var = sw.AddVariable(std::make_unique<CUnitNop>());
    sw.m_bindCondition.variable = var;
    // The second byte is 0xFF for a dynamic record and 0 for a constant one. The geometry takes 12
    // bytes here: four values of two bytes, with a one-byte binding after each.
    const Bytes expect = {0x14, 0xFF, 0x00, 0x00, 0x01, 0x00, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x00, // head, NOP variable
                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                                     // x y h w, unbound
                          0x02, 0x00, 0x01, 0x01, 0x00};                                           // index, variable 1
    EXPECT_EQ(Download(sw), expect);
}

// A bound SWITCH keeps every slot: an alternative that simplifies to nothing
// becomes a NOP placeholder in its place.
TEST_F(AlterUnit, BoundSwitchKeepsSlotsWithPlaceholders)
{
    auto made = std::make_unique<CUnitAlterSwitch>();
    // The reference stays usable after the pointer moves into owner. Simplify takes the owning
    // pointer because it may replace the unit, and the later comparison with &sw proves that this
    // one stayed.
    CUnitAlterSwitch& sw = *made;
    std::unique_ptr<CUnit> owner = std::move(made);
    CUnit* var = sw.AddVariable(std::make_unique<TestVar>()); // known only on the panel
    sw.m_bindCondition.variable = var;
    sw.AddSubUnit(std::make_unique<CUnitNop>());
    sw.AddSubUnit(std::make_unique<CUnitNop>());
    sw.AddSubUnit(std::make_unique<CUnitGroup>()); // empty group: nothing left
    sw.FoldConstantBindings();
    ASSERT_TRUE(sw.IsBound());
    std::vector<CUnit*> dead;
    // While the condition is known only on the panel, any alternative may still be chosen, so none
    // may be reported as dead.
    sw.CollectDeadBranches(dead);
    EXPECT_TRUE(dead.empty());
    ASSERT_TRUE(sw.Simplify(owner));
    ASSERT_EQ(owner.get(), &sw);
    ASSERT_EQ(sw.m_subUnits.size(), 3u);
    // Dropping the empty group would shorten the list, and an index of 2 arriving on the panel
    // would then name no alternative.
    EXPECT_NE(dynamic_cast<CUnitNop*>(sw.m_subUnits[2].get()), nullptr);
    const Bytes nop = {0x0E, 0, 0, 0, 0, 0};
    Bytes expect = {0x14, 0xFF, 0x03, 0x00};
    expect = Cat(Cat(Cat(expect, nop), nop), nop);
    expect = Cat(expect, {0x01, 0x00, 0, 0, 0, 0});               // the variable's common part
    expect = Cat(expect, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});    // geometry, unbound
    // Units are numbered in the order they are sent: the SWITCH is 0, its three placeholders are 1
    // to 3, and the variable is therefore 4.
    expect = Cat(expect, {0x00, 0x00, 0x01, 0x04, 0x00});          // index 0, variable is unit 4
    EXPECT_EQ(Download(sw), expect);
}

// A constant condition: the live alternative stands for the unit, or nothing
// is left when it names no alternative.
TEST_F(AlterUnit, ConstantConditionKeepsOnlyTheLiveAlternative)
{
    // The cases with a source start from a different index than the one expected, so a fold that
    // does nothing is noticed. For example, "IF constant 5" starts at 1; the nonzero value folds
    // to index 0, which keeps "a", while a source of 0 folds to index 1 and keeps "b".
    const struct
    {
        const char* what;
        bool isIf;
        int32_t select;   // without a source
        int source;       // >= 0: bound to a constant of this value
        int alternatives;
        const char* kept; // null: nothing left
    } cases[] = {
        {"IF constant 5", true, 1, 5, 2, "a"},
        {"IF constant 0", true, 0, 0, 2, "b"},
        {"IF second missing", true, 1, -1, 1, nullptr},
        {"IF unbound true", true, 0, -1, 2, "a"},
        {"SWITCH constant 2", false, 0, 2, 3, "c"},
        {"SWITCH index 1", false, 1, -1, 3, "b"},
        {"SWITCH out of range", false, 7, -1, 3, nullptr},
    };
    const char* names[] = {"a", "b", "c"};
    for (bool flatten : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (flatten ? " (flatten)" : " (simplify)"));
            // Declared before owner, so it is destroyed after the unit whose binding points to it.
            // It is built for -1 as well but stays unbound then.
            std::unique_ptr<CUnitAlterSwitch> source = Constant(c.source);
            std::unique_ptr<CUnit> owner;
            if (c.isIf)
                owner = std::make_unique<CUnitAlterIf>();
            else
                owner = std::make_unique<CUnitAlterSwitch>();
            auto* alter = static_cast<CUnitAlter*>(owner.get());
            alter->m_selectIndex = c.select;
            for (int i = 0; i < c.alternatives; ++i)
                alter->AddSubUnit(Rect(names[i]));
            if (c.source >= 0) {
                alter->m_bindCondition.SetSource(source.get());
                alter->m_bindCondition.SetPropertyIndex(4);
            }
            alter->FoldConstantBindings();
            EXPECT_FALSE(alter->IsBound());
            CUnit::UnitList out;
            bool left;
            if (flatten) {
                // Flatten delivers the result in the list and Simplify delivers it in owner.
                // Moving the list's element back into owner lets both ways share the checks below.
                alter->Flatten(owner, out);
                left = !out.empty();
                if (left)
                    owner = std::move(out.front());
            } else {
                left = alter->Simplify(owner);
            }
            EXPECT_EQ(left, c.kept != nullptr);
            if (c.kept) {
                ASSERT_NE(owner, nullptr);
                EXPECT_EQ(owner->m_name, c.kept);
                // Moving the pointer out empties the element but does not remove it, so the list
                // still has size 1 after Flatten.
                EXPECT_EQ(out.size(), flatten ? 1u : 0u);
            } else {
                // Holds for both ways: a unit that leaves nothing behind must also give up its
                // owning pointer.
                EXPECT_EQ(owner, nullptr);
            }
        }
    }
}

TEST_F(AlterUnit, DeadBranchesOfConstantConditions)
{
    // Without a binding the index alone decides. The expected names follow the order of the
    // alternatives, and an index that names none makes them all dead.
    const struct
    {
        const char* what;
        bool isIf;
        int32_t select;
        int alternatives;
        std::vector<std::string> dead;
    } cases[] = {
        {"IF true", true, 0, 2, {"b"}},
        {"IF false", true, 1, 2, {"a"}},
        {"IF true, one alternative", true, 0, 1, {}},
        {"SWITCH 1", false, 1, 3, {"a", "c"}},
        {"SWITCH out of range", false, 5, 3, {"a", "b", "c"}},
    };
    const char* names[] = {"a", "b", "c"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CUnitAlter> alter;
        if (c.isIf)
            alter = std::make_unique<CUnitAlterIf>();
        else
            alter = std::make_unique<CUnitAlterSwitch>();
        alter->m_selectIndex = c.select;
        for (int i = 0; i < c.alternatives; ++i)
            alter->AddSubUnit(Rect(names[i]));
        std::vector<CUnit*> dead;
        alter->CollectDeadBranches(dead);
        std::vector<std::string> got;
        for (CUnit* u : dead)
            got.push_back(u->m_name);
        EXPECT_EQ(got, c.dead);
    }
}

TEST_F(AlterUnit, EditorShowsTheChosenOrPreviewedAlternative)
{
    TestVar runtime;
    CUnitAlterSwitch sw;
    for (const char* n : {"a", "b", "c"})
        sw.AddSubUnit(Rect(n));
    sw.m_selectIndex = 1;
    // An unbound SWITCH shows its own index and ignores the preview state.
    EXPECT_EQ(sw.ShownIndex(), 1);
    sw.m_bindCondition.variable = &runtime;
    // Once bound, the preview index takes over from the stored index of 1. With three
    // alternatives, 7 is limited to 2.
    PreviewState().g_PreviewStateIndex = 7; // beyond the last: the last
    EXPECT_EQ(sw.ShownIndex(), 2);
    PreviewState().g_PreviewStateIndex = 0;
    EXPECT_EQ(sw.ShownIndex(), 0);

    CUnitAlterIf iff;
    iff.AddSubUnit(Rect("a"));
    iff.AddSubUnit(Rect("b"));
    iff.m_bindCondition.variable = &runtime;
    PreviewState().g_PreviewStateApplies = 1;
    // For an IF the preview is an on/off state rather than an index: off shows the second
    // alternative and on shows the first.
    PreviewState().g_PreviewOnState = 0;
    EXPECT_EQ(iff.ShownIndex(), 1);
    PreviewState().g_PreviewOnState = 1;
    EXPECT_EQ(iff.ShownIndex(), 0);
    iff.m_bindCondition.Clear();
    iff.m_selectIndex = 5; // names no alternative
    // Unlike the preview index, a stored index beyond the alternatives is not limited to the last
    // one; -1 says that nothing is shown.
    EXPECT_EQ(iff.ShownIndex(), -1);
}

TEST_F(AlterUnit, ConditionProperty)
{
    CUnitAlterIf iff;
    CUnitAlterSwitch sw;
    sw.m_selectIndex = 6;
    iff.m_selectIndex = 0;
    EXPECT_EQ(iff.GetPropertyValue(4).Code(), VT_INT);
    // The IF answers with its truth value, the reverse of its index, so another unit bound to this
    // property sees 1 while the first alternative is chosen.
    EXPECT_EQ(iff.GetPropertyValue(4).Bits32(), 1u);
    iff.m_selectIndex = 1;
    EXPECT_EQ(iff.GetPropertyValue(4).Bits32(), 0u);
    EXPECT_EQ(sw.GetPropertyValue(4).Bits32(), 6u);
    EXPECT_EQ(sw.GetPropertyValue(5).Code(), VT_MISSING);
    void* field = nullptr;
    CUnitBinding* binding = nullptr;
    ASSERT_TRUE(sw.GetProperty(4, &field, &binding));
    // GetProperty hands out the unit's own field and binding, so a write through these pointers
    // changes the unit. GetPropertyIndex is the way back from the field's address.
    EXPECT_EQ(field, &sw.m_selectIndex);
    EXPECT_EQ(binding, &sw.m_bindCondition);
    EXPECT_EQ(sw.GetPropertyIndex(&sw.m_selectIndex), 4);
    EXPECT_EQ(sw.GetPropertyIndex(&sw.m_width), 3);
    EXPECT_FALSE(sw.GetProperty(5, &field, &binding));
    std::vector<std::string> names;
    std::vector<int> kinds;
    sw.ListProperties(names, kinds);
    EXPECT_EQ(kinds, (std::vector<int>{1, 1, 1, 1, 10}));
}

// A value known only on the panel keeps the binding; a missing source counts
// as a constant and keeps the index.
TEST_F(AlterUnit, FoldingTheCondition)
{
    TestVar runtime;
    CUnitAlterSwitch sw;
    sw.m_selectIndex = 3;
    sw.m_bindCondition.variable = &runtime;
    sw.FoldConstantBindings();
    EXPECT_TRUE(sw.IsBound());
    // A missing value can be folded, unlike a runtime one, but it supplies no number. The binding
    // goes and the index of 3 is left as it was.
    runtime.value = CUnitValue::None(VT_MISSING);
    sw.FoldConstantBindings();
    EXPECT_FALSE(sw.IsBound());
    EXPECT_EQ(sw.m_selectIndex, 3);
}

TEST_F(AlterUnit, AddedAlternativesMoveInAndCloseTheIf)
{
    CUnitAlterIf iff;
    iff.m_x = 100, iff.m_y = 50;
    iff.CommitGeometry();
    auto first = Rect("a", 30, 10);
    first->m_x = 7, first->m_y = 8;
    first->CommitGeometry();
    iff.AddAlternative(0, std::move(first));
    EXPECT_EQ(iff.m_isClosed, 0);
    // A negative width means that x is the right edge. To put the left edge at 100, x must become
    // 100 + 20 = 120.
    auto second = Rect("b", -20, 40); // drawn leftwards
    second->m_x = 300, second->m_y = 9;
    second->CommitGeometry();
    iff.AddAlternative(0, std::move(second));
    EXPECT_EQ(iff.m_isClosed, 1);
    ASSERT_EQ(iff.m_subUnits.size(), 2u);
    EXPECT_EQ(iff.m_subUnits[0]->m_x, 100);
    EXPECT_EQ(iff.m_subUnits[0]->m_y, 50);
    EXPECT_EQ(iff.m_subUnits[1]->m_x, 120); // its left edge at the unit's x
    // The unit grows to the largest extent in each direction: width from 30 and |-20|, height from
    // 10 and 40.
    EXPECT_EQ(iff.m_width, 30);
    EXPECT_EQ(iff.m_height, 40);
    // The new size must also reach the saved geometry, not just the current one.
    EXPECT_EQ(iff.m_savedWidth, 30);
}

TEST_F(AlterUnit, PlacingTakesTheSizeOfTheTypeName)
{
    // A fixed measure keeps the result independent of installed fonts: "IF" is 2 * 8 = 16 wide and
    // "SWITCH" is 6 * 8 = 48.
    UnitServices().measureText = [](const std::string& text) { return QSize(int(text.size()) * 8, 13); };
    for (bool isIf : {true, false}) {
        std::unique_ptr<CUnitAlter> u;
        if (isIf)
            u = std::make_unique<CUnitAlterIf>();
        else
            u = std::make_unique<CUnitAlterSwitch>();
        // Dragging up and to the left gives negative sizes. The corner is normalised first, to 200
        // - 50 = 150 and 100 - 30 = 70, and then the text size replaces the dragged one.
        u->m_x = 200, u->m_y = 100, u->m_width = -50, u->m_height = -30;
        int mode = CUnit::kTrackCreate;
        u->EndTrack(nullptr, 0, 0, &mode);
        EXPECT_EQ(mode, CUnit::kTrackIdle);
        EXPECT_EQ(u->m_x, 150);
        EXPECT_EQ(u->m_y, 70);
        EXPECT_EQ(u->m_width, isIf ? 16 : 48);
        EXPECT_EQ(u->m_height, 13);
    }
}

// With a constant condition a named item follows only forwards into the live
// alternative.
TEST_F(AlterUnit, ItemsOfAConstantSwitchFollowTheLiveAlternative)
{
    CUnitAlterSwitch sw;
    CUnit* a = sw.AddSubUnit(Rect("a"));
    CUnit* b = sw.AddSubUnit(Rect("b"));
    CUnitItem* item = sw.AddItem(testunits::MakeItem("width"));
    // The item forwards to both alternatives, so the index alone decides which target is resolved.
    item->forwards.push_back(testunits::PropertyForward(a, &a->m_width));
    item->forwards.push_back(testunits::PropertyForward(b, &b->m_width));
    void* field = nullptr;
    sw.m_selectIndex = 1;
    EXPECT_EQ(sw.ResolveItemTarget(item, &field), b);
    EXPECT_EQ(field, &b->m_width);
    sw.m_selectIndex = 0;
    EXPECT_EQ(sw.ResolveItemTarget(item, &field), a);
    sw.m_selectIndex = 4;
    EXPECT_EQ(sw.ResolveItemTarget(item, &field), nullptr);
    // The field pointer is reset on failure; otherwise it would still hold the address from the
    // preceding call.
    EXPECT_EQ(field, nullptr);
}

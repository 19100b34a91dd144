/*
 * Compares the key unit with bytes and values worked out by hand, from its project record to its
 * look in the editor. Much depends on m_touchArea: a touch area is sent under 0x22 with its height
 * and width, while with 0 it is sent under 0x23 with a key code in their place. Project records
 * pass through CUnitRecord with TestOrProgramUnit as factory, and download records through
 * Download. The first two children are the released and the pressed look, so child positions have
 * to survive each compile step. Some tests change shared state such as PreviewState() and
 * UnitServices(), and the fixture rests on CProgramStateTest.
 */
#include "units/data/UnitKey.h"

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
#include "model/Wnd.h"
#include "platform/Dc.h"
#include "units/data/UnitAlterSwitch.h"

#include "support/RecordBytes.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

using namespace recordbytes;

namespace {

using testunits::TestOrProgramUnit;
using testunits::TestRect;
using testunits::TestVar;

// Remembers that it was drawn.
class DrawnRect : public TestRect
{
public:
    // Counting calls instead of reading pixels shows exactly which child the key chose to draw.
    int draws = 0;
    void Draw(CDC*, bool) override { ++draws; }
};

} // namespace

class KeyUnit : public CProgramStateTest
{
};

// Record tail: u16 version, u8 touch area, u8 key state, its binding, u8 key
// code, its binding.
TEST_F(KeyUnit, ProjectRecordByHandRoundTripAndTruncation)
{
    CUnitKey key;
    key.m_x = 5, key.m_y = 6, key.m_width = 40, key.m_height = 30;
    key.m_touchArea = 0;
    key.m_keyState = 3;
    key.m_keyCode = 7;
    // A group with the same geometry supplies the base part, so only the key's own tail has to be
    // spelled out by hand.
    CUnitGroup like;
    like.m_x = 5, like.m_y = 6, like.m_width = 40, like.m_height = 30;
    Bytes expect = CUnitRecord::ToBytes(like);
    // The first four bytes hold the type key, low byte first. They are the one place where the two
    // base parts differ, so the group's key is overwritten with the key unit's.
    for (int i = 0; i < 4; ++i)
        expect[size_t(i)] = uint8_t(CUnitKey::kTypeKey >> (8 * i));
    // Version 1 in two bytes, touch area 0, key state 3 and its binding, then key code 7 and its
    // binding.
    expect = Cat(Cat(Cat(expect, {0x01, 0x00, 0x00, 0x03}), kUnbound), Cat({0x07}, kUnbound));
    std::string error;
    const Bytes bytes = CUnitRecord::ToBytes(key, &error);
    EXPECT_EQ(bytes, expect) << error;
    EXPECT_EQ(key.GetSaveSize(), int(bytes.size()));
    auto copy = CUnitRecord::FromBytes(bytes, TestOrProgramUnit, &error);
    ASSERT_NE(copy, nullptr) << error;
    auto& loaded = dynamic_cast<CUnitKey&>(*copy);
    EXPECT_EQ(loaded.m_touchArea, 0);
    EXPECT_EQ(loaded.m_keyState, 3);
    EXPECT_EQ(loaded.m_keyCode, 7);
    EXPECT_EQ(CUnitRecord::ToBytes(loaded), bytes);
    // Each shorter piece of the record has to be refused, down to no bytes at all.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(CUnitRecord::FromBytes(Bytes(bytes.begin(), bytes.begin() + long(cut)), TestOrProgramUnit)) << cut;
}

TEST_F(KeyUnit, ChildrenAndBindingsSurviveTheRecord)
{
    CUnitKey key;
    // The key owns the variable; the pointer is kept only to bind two values to the same one.
    CUnit* var = key.AddVariable(std::make_unique<TestVar>());
    for (const char* n : {"up", "down", "act"})
        key.AddSubUnit(std::make_unique<TestRect>())->m_name = n;
    key.m_bindKeyCode.variable = var;
    key.m_bindKeyState.variable = var;
    const Bytes bytes = CUnitRecord::ToBytes(key);
    EXPECT_EQ(key.GetSaveSize(), int(bytes.size()));
    auto copy = CUnitRecord::FromBytes(bytes, TestOrProgramUnit);
    ASSERT_NE(copy, nullptr);
    auto& loaded = dynamic_cast<CUnitKey&>(*copy);
    ASSERT_EQ(loaded.m_subUnits.size(), 3u);
    EXPECT_EQ(loaded.m_subUnits[2]->m_name, "act");
    // The bindings of the copy have to point at the copy's own variable. A pointer to the first
    // key's variable would be left hanging once that key is gone.
    EXPECT_EQ(loaded.m_bindKeyCode.variable, loaded.m_vars[0].get());
    EXPECT_EQ(loaded.m_bindKeyState.variable, loaded.m_vars[0].get());
    EXPECT_EQ(CUnitRecord::ToBytes(loaded), bytes);
}

TEST_F(KeyUnit, DownloadRecordsByHand)
{
    // x is 0x102 so that both of its bytes show: 0x02, then 0x01. Height 4 goes before width 5.
    CUnitKey fresh;
    fresh.m_x = 0x102, fresh.m_y = 3, fresh.m_height = 4, fresh.m_width = 5;
    fresh.m_keyState = 9; // never sent

    // Width and height are set but do not appear in the expected bytes: a panel key sends x, y and
    // the code.
    CUnitKey panel;
    panel.m_touchArea = 0;
    panel.m_keyCode = 7;
    panel.m_x = 1, panel.m_y = 2, panel.m_width = 50, panel.m_height = 60;

    // The bound code makes the record dynamic: 0xFF in the second byte, an empty binding after x
    // and y, and 1, 1, 0 after the 7 for unit 1, the variable.
    CUnitKey boundCode;
    boundCode.m_touchArea = 0;
    boundCode.m_keyCode = 7;
    boundCode.m_x = 1, boundCode.m_y = 2;
    boundCode.m_bindKeyCode.variable = boundCode.AddVariable(std::make_unique<CUnitNop>());

    // The variable is still counted and written as a NOP, but the second byte stays 0, so no
    // bindings follow the coordinates.
    CUnitKey touchWithCode; // the key code plays no part in a touch area
    touchWithCode.m_bindKeyCode.variable = touchWithCode.AddVariable(std::make_unique<CUnitNop>());

    // A NOP on its own: type 0x0E, static, no children and no variables, each count in two bytes.
    const Bytes nop = {0x0E, 0, 0, 0, 0, 0};
    const struct
    {
        const char* what;
        CUnit* unit;
        Bytes expect;
    } cases[] = {
        {"fresh touch area", &fresh, {0x22, 0, 0, 0, 0, 0, 0x02, 0x01, 3, 0, 4, 0, 5, 0}},
        {"panel key 7", &panel, {0x23, 0, 0, 0, 0, 0, 1, 0, 2, 0, 7}},
        {"bound key code", &boundCode,
         Cat(Cat({0x23, 0xFF, 0, 0, 1, 0}, nop), {1, 0, 0, 2, 0, 0, 7, 0x01, 0x01, 0x00})},
        {"touch area, key code bound", &touchWithCode,
         Cat(Cat({0x22, 0, 0, 0, 1, 0}, nop), {0, 0, 0, 0, 0, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Download(*c.unit), c.expect);
    }
}

// Children keep their slots: one that simplifies to nothing is replaced by a
// NOP placeholder, and the key stays itself.
TEST_F(KeyUnit, EmptyChildBecomesAPlaceholder)
{
    for (bool flatten : {false, true}) {
        SCOPED_TRACE(flatten ? "flatten" : "simplify");
        auto made = std::make_unique<CUnitKey>();
        // `owner` holds the key from the next line on, as both compile steps may replace what it
        // holds. The plain pointer lets the test check that the same object comes back.
        CUnitKey* key = made.get();
        std::unique_ptr<CUnit> owner = std::move(made);
        key->AddSubUnit(std::make_unique<CUnitNop>());
        key->AddSubUnit(std::make_unique<CUnitNop>());
        // The empty group in the third slot is the child that simplifies to nothing; the NOPs
        // around it would show a slot that was dropped or moved.
        key->AddSubUnit(std::make_unique<CUnitGroup>());
        key->AddSubUnit(std::make_unique<CUnitNop>());
        if (flatten) {
            CUnit::UnitList out;
            ASSERT_TRUE(key->Flatten(owner, out));
            ASSERT_EQ(out.size(), 1u);
            EXPECT_EQ(out[0].get(), key);
            // Takes the key back before `out` goes out of scope. Otherwise the list would destroy
            // it and the checks below would use a dead object.
            owner = std::move(out[0]);
        } else {
            ASSERT_TRUE(key->Simplify(owner));
            EXPECT_EQ(owner.get(), key);
        }
        ASSERT_EQ(key->m_subUnits.size(), 4u);
        for (auto& child : key->m_subUnits)
            EXPECT_NE(dynamic_cast<CUnitNop*>(child.get()), nullptr);
        const Bytes nop = {0x0E, 0, 0, 0, 0, 0};
        // The child count, 4, is followed by the children's records. Only then come the variable
        // count and four coordinates, the ten zero bytes added at the end.
        Bytes expect = {0x22, 0, 4, 0};
        for (int i = 0; i < 4; ++i)
            expect = Cat(expect, nop);
        expect = Cat(expect, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        EXPECT_EQ(Download(*key), expect);
    }
}

TEST_F(KeyUnit, FoldingTheKeyCode)
{
    CUnitAlterSwitch constant;
    // 0x107 does not fit the one-byte key code: folding keeps the low byte, 7. Both sources are
    // declared outside the loop so that they outlive each key bound to them.
    constant.m_selectIndex = 0x107;
    TestVar runtime;
    const struct
    {
        const char* what;
        CUnit* variable;
        CUnit* source;
        bool stillBound;
        int32_t code;
    } cases[] = {
        {"constant", nullptr, &constant, false, 7},
        {"panel value", &runtime, nullptr, true, 9},
        {"unbound", nullptr, nullptr, false, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CUnitKey key;
        key.m_keyCode = 9;
        key.m_bindKeyCode.variable = c.variable;
        // The binding reads property 4 of its source. Only the first row has one; the other two
        // must leave the code at 9.
        key.m_bindKeyCode.SetSource(c.source);
        key.m_bindKeyCode.SetPropertyIndex(4);
        // The key state is bound to the panel value in all three rows and must still be bound
        // after the fold.
        key.m_bindKeyState.variable = &runtime;
        key.FoldConstantBindings();
        EXPECT_EQ(key.m_bindKeyCode.IsBound(), c.stillBound);
        EXPECT_EQ(key.m_keyCode, c.code);
        EXPECT_TRUE(key.m_bindKeyState.IsBound());
    }
}

TEST_F(KeyUnit, PropertyValues)
{
    CUnitKey key;
    key.m_keyCode = 7;
    EXPECT_EQ(key.GetPropertyValue(4).Code(), VT_RUNTIME);
    EXPECT_EQ(key.GetPropertyValue(5).Code(), VT_NONE); // a touch area has no key code
    // The same property 5 now answers with a byte, because the unit has become a panel key. Index
    // 6 is one past the last property.
    key.m_touchArea = 0;
    EXPECT_EQ(key.GetPropertyValue(5).Code(), VT_U8);
    EXPECT_EQ(key.GetPropertyValue(5).Bits8(), 7);
    EXPECT_EQ(key.GetPropertyValue(6).Code(), VT_MISSING);
    EXPECT_EQ(key.GetPropertyIndex(&key.m_keyState), 4);
    EXPECT_EQ(key.GetPropertyIndex(&key.m_keyCode), 5);
    EXPECT_EQ(key.GetPropertyIndex(&key.m_height), 2);
    std::vector<std::string> names;
    std::vector<int> kinds;
    key.ListProperties(names, kinds);
    EXPECT_EQ(kinds, (std::vector<int>{1, 1, 1, 1, 9, 10}));
}

TEST_F(KeyUnit, DrawsTheReleasedOrPressedLook)
{
    CUnitKey key;
    // AddSubUnit hands back the object it was given, so the cast to the counting type holds.
    auto* up = static_cast<DrawnRect*>(key.AddSubUnit(std::make_unique<DrawnRect>()));
    auto* down = static_cast<DrawnRect*>(key.AddSubUnit(std::make_unique<DrawnRect>()));
    auto* other = static_cast<DrawnRect*>(key.AddSubUnit(std::make_unique<DrawnRect>()));
    CDC dc;
    key.Draw(&dc, false);
    // With the preview state on, the second child is drawn instead of the first.
    PreviewState().g_PreviewOnState = 1;
    key.Draw(&dc, false);
    // The preview state is still on, so a key that ignored m_display would bring the second count
    // to 2.
    key.m_display = 0;
    key.Draw(&dc, false);
    EXPECT_EQ(up->draws, 1);
    EXPECT_EQ(down->draws, 1);
    EXPECT_EQ(other->draws, 0);
}

TEST_F(KeyUnit, PlacingAndCursorsUseTheNormalisedRectangle)
{
    UnitServices().measureText = [](const std::string&) { return QSize(24, 13); };
    CUnitKey key;
    // Negative sizes stand for a drag up and to the left. Normalised, the rectangle runs from
    // (150, 70) to (200, 100), so (150, 70) is a corner.
    key.m_x = 200, key.m_y = 100, key.m_width = -50, key.m_height = -30;
    const int atCorner = key.GetCursorAt(150, 70);
    EXPECT_EQ(atCorner, CWnd::kCursorSizeNWSE);
    int mode = CUnit::kTrackCreate;
    key.EndTrack(nullptr, 0, 0, &mode);
    EXPECT_EQ(mode, CUnit::kTrackIdle);
    // The corner comes from the normalised rectangle and the size from the measured text, not from
    // the 50 by 30 that was dragged or the end point (0, 0).
    EXPECT_EQ(key.FieldRect(), QRect(150, 70, 24, 13));
}

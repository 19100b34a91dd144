/*
 * Checks how CUnit turns a property binding or a named item into a value, and how it writes, binds
 * and folds such links. A table first puts one CUnitValue behind a variable and reads it through a
 * typed getter, comparing both the result and the reported code. Later tests build small graphs of
 * rectangles, items and forwards, where a forward leads either to a field of a unit or to another
 * item. Reads, writes and bindings started at an outer item must reach the fields at the end of
 * these paths, and must stop on cycles. Expected values use the property order x, y, height,
 * width, with named items numbered after the properties.
 */
#include "model/Unit.h"

#include "TestUnits.h"
#include "model/UnitAct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace testunits;

namespace {

// Copies the bytes so the pattern survives, where a cast would convert the number. For 2.5f the
// result is 0x40200000, not 2.
uint32_t BitsOf(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

enum class Read { Int, Long, Float, Color, String };

// One row of the table: a source value, the getter to apply and what it must return. Numeric reads
// ignore text, and string reads ignore number.
struct ReadCase
{
    const char* what;
    CUnitValue source;
    Read read;
    // A double holds each signed and unsigned 32-bit integer exactly, so one field serves the int,
    // long and colour reads.
    double number;       // expected result of the numeric reads
    std::string text;    // expected result of GetBindingString
    // The code the getter must report. It tells a converted value from a neutral result, which the
    // returned number alone cannot do.
    int code;
};

// GoogleTest prints a failing parameter with this operator. It is found through the namespace of
// ReadCase, so it has to stay beside that type.
std::ostream& operator<<(std::ostream& os, const ReadCase& c) { return os << c.what; }

class TypedReadTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(TypedReadTest, ConvertsByTheCodeOfTheBoundValue)
{
    const ReadCase& c = GetParam();
    TestVar var;
    var.value = c.source;
    CUnitBinding b;
    b.variable = &var;
    // No row expects -100, so a getter that forgets to set the code fails the comparison at the
    // end.
    int code = -100;
    switch (c.read) {
    case Read::Int: EXPECT_EQ(CUnit::GetBindingInt(b, &code), int32_t(c.number)); break;
    // The detour through int64_t keeps unsigned patterns above 2147483647 usable in the table,
    // because converting such a double straight to int32_t is undefined.
    case Read::Long: EXPECT_EQ(CUnit::GetBindingLong(b, &code), int32_t(int64_t(c.number))); break;
    case Read::Float: EXPECT_FLOAT_EQ(CUnit::GetBindingFloat(b, &code), float(c.number)); break;
    case Read::Color: EXPECT_EQ(CUnit::GetBindingColor(b, &code), uint32_t(int64_t(c.number))); break;
    case Read::String: EXPECT_EQ(CUnit::GetBindingString(b, &code), c.text); break;
    }
    EXPECT_EQ(code, c.code);
}

// Equal bytes make the expected first word 0x41414141 whatever the byte order, and the length of
// 12 shows up in the type word.
std::vector<uint8_t> Twelve() { return std::vector<uint8_t>(12, 0x41); }

// A successful read reports the code of the getter: 10 int, 6 long, 9 float, 5 colour, 3 string.
// Text that parses to zero reports 0, just like "abc", so the two cannot be told apart;
// "0.0000001" also reports 0 but keeps its value. Int truncates a float towards zero, while long
// returns its bits. The pattern 0xFFFFFFFF is -1 as an int but 4294967295 as a float. A failed
// colour read yields 0xFFFFFFFF instead of 0. Unconvertible blocks report 0 or, for codes such as
// 7, 8 and 18, their own code.
INSTANTIATE_TEST_SUITE_P(
    Table, TypedReadTest,
    ::testing::Values(
        // no value: neutral result, code kept
        ReadCase{"int none", CUnitValue::None(0), Read::Int, 0, "", 0},
        ReadCase{"int missing", CUnitValue::None(14), Read::Int, 0, "", 14},
        ReadCase{"int runtime", CUnitValue::None(17), Read::Int, 0, "", 17},
        ReadCase{"float runtime", CUnitValue::None(17), Read::Float, 0, "", 17},
        ReadCase{"colour missing", CUnitValue::None(14), Read::Color, 0xFFFFFFFF, "", 14},
        ReadCase{"string runtime", CUnitValue::None(17), Read::String, 0, "", 17},
        // numbers
        ReadCase{"int u8", CUnitValue::U8(200), Read::Int, 200, "", 10},
        ReadCase{"int u16", CUnitValue::U16(60000), Read::Int, 60000, "", 10},
        ReadCase{"int i8", CUnitValue::I8(-3), Read::Int, -3, "", 10},
        ReadCase{"int i16", CUnitValue::I16(-300), Read::Int, -300, "", 10},
        ReadCase{"int u32", CUnitValue::U32(0xFFFFFFFF), Read::Int, -1, "", 10},
        ReadCase{"int int", CUnitValue::Int(-5), Read::Int, -5, "", 10},
        ReadCase{"int raw", CUnitValue::Raw(7), Read::Int, 7, "", 10},
        ReadCase{"int on/off", CUnitValue::OnOff(1), Read::Int, 1, "", 10},
        ReadCase{"int float 2.9", CUnitValue::Float(2.9f), Read::Int, 2, "", 10},
        ReadCase{"int float -2.9", CUnitValue::Float(-2.9f), Read::Int, -2, "", 10},
        ReadCase{"int huge float saturates", CUnitValue::Float(1e20f), Read::Int, 2147483647, "", 10},
        ReadCase{"int text 12x", CUnitValue::Text("12x"), Read::Int, 12, "", 10},
        ReadCase{"int text 0", CUnitValue::Text("0"), Read::Int, 0, "", 0},
        ReadCase{"int text abc", CUnitValue::Text("abc"), Read::Int, 0, "", 0},
        ReadCase{"int colour", CUnitValue::Color(0x123456), Read::Int, 0, "", 0},
        ReadCase{"int bytes", CUnitValue::ByteString(Twelve()), Read::Int, 0, "", 0},
        ReadCase{"int code 13", CUnitValue::FromBlock(13, {1, 2, 3, 4}), Read::Int, 0, "", 0},
        ReadCase{"int code 7", CUnitValue::FromBlock(7, {1, 2, 3, 4}), Read::Int, 0, "", 7},
        ReadCase{"int code 18", CUnitValue::FromBlock(18, {1, 2, 3, 4}), Read::Int, 0, "", 18},
        ReadCase{"long float bits", CUnitValue::Float(2.5f), Read::Long, double(BitsOf(2.5f)), "", 6},
        ReadCase{"long u8", CUnitValue::U8(200), Read::Long, 200, "", 6},
        ReadCase{"long i16", CUnitValue::I16(-2), Read::Long, -2, "", 6},
        ReadCase{"long text", CUnitValue::Text("-42"), Read::Long, -42, "", 6},
        ReadCase{"long text 0", CUnitValue::Text("0"), Read::Long, 0, "", 0},
        ReadCase{"long colour", CUnitValue::Color(5), Read::Long, 0, "", 0},
        ReadCase{"float u32 max", CUnitValue::U32(0xFFFFFFFF), Read::Float, 4294967295.0, "", 9},
        ReadCase{"float int -1", CUnitValue::Int(-1), Read::Float, -1.0, "", 9},
        ReadCase{"float float", CUnitValue::Float(1.25f), Read::Float, 1.25, "", 9},
        ReadCase{"float i8", CUnitValue::I8(-8), Read::Float, -8.0, "", 9},
        ReadCase{"float text", CUnitValue::Text("2.5"), Read::Float, 2.5, "", 9},
        ReadCase{"float tiny text keeps value", CUnitValue::Text("0.0000001"), Read::Float, 0.0000001, "", 0},
        ReadCase{"float colour", CUnitValue::Color(5), Read::Float, 0, "", 0},
        ReadCase{"float code 8", CUnitValue::FromBlock(8, {1, 2, 3, 4}), Read::Float, 0, "", 8},
        ReadCase{"colour colour", CUnitValue::Color(0x00123456), Read::Color, 0x00123456, "", 5},
        ReadCase{"colour int", CUnitValue::Int(5), Read::Color, 0xFFFFFFFF, "", 0},
        ReadCase{"colour unbound", CUnitValue::None(0), Read::Color, 0xFFFFFFFF, "", 0},
        ReadCase{"colour text", CUnitValue::Text("red"), Read::Color, 0xFFFFFFFF, "", 0},
        ReadCase{"string text", CUnitValue::Text("hello"), Read::String, 0, "hello", 3},
        ReadCase{"string int", CUnitValue::Int(3), Read::String, 0, "", 0},
        ReadCase{"string bytes", CUnitValue::ByteString(Twelve()), Read::String, 0, "", 0},
        ReadCase{"string code 7", CUnitValue::FromBlock(7, {}), Read::String, 0, "", 7}));

// The type word combines both parts: 12 * 65536 + 4 = 786436, from which Code() must give back
// just the 4.
TEST(UnitValueTest, ByteStringCarriesItsLengthInTheUpperHalf)
{
    const CUnitValue v = CUnitValue::ByteString(Twelve());
    EXPECT_EQ(v.Type(), 12 * 65536 + 4);
    EXPECT_EQ(v.Code(), 4);
    TestVar var;
    var.value = v;
    CUnitBinding b;
    b.variable = &var;
    int code = -1;
    // Only the code matters here: a byte string has no float reading, so it drops to 0.
    CUnit::GetBindingFloat(b, &code);
    EXPECT_EQ(code, 0);
    // The raw read does no conversion. It hands over the first four bytes and keeps the code of
    // the block.
    EXPECT_EQ(CUnit::GetBindingRaw(b, &code), 0x41414141u);
    EXPECT_EQ(code, 4);
}

// A block may be shorter than its code suggests. The single byte 0x01 reads as 1, so the absent
// upper bytes count as zero, and text ends with its block even without a terminator.
TEST(UnitValueTest, ShortBlocksNeverReadOutsideThemselves)
{
    TestVar var;
    var.value = CUnitValue::FromBlock(VT_INT, {0x01});
    CUnitBinding b;
    b.variable = &var;
    int code = 0;
    EXPECT_EQ(CUnit::GetBindingInt(b, &code), 1);
    var.value = CUnitValue::FromBlock(VT_TEXT, {'4', '2'}); // no terminator
    EXPECT_EQ(CUnit::GetBindingInt(b, &code), 42);
}

// The fields hold 1 to 4 in property order, so index i has to give i + 1 and a swap of height and
// width would show. The indexes just outside, -1 and 4, give a missing value without a block.
TEST(UnitBindingTest, UnboundBasePropertiesGiveTheirFieldsWithCode15)
{
    TestRect u;
    u.m_x = 1, u.m_y = 2, u.m_height = 3, u.m_width = 4;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const CUnitValue v = u.GetPropertyValue(i);
        EXPECT_EQ(v.Code(), VT_RAW);
        EXPECT_EQ(v.Block().size(), 4u);
        EXPECT_EQ(int32_t(v.Bits32()), i + 1) << "0 x, 1 y, 2 height, 3 width";
    }
    EXPECT_EQ(u.GetPropertyValue(4).Code(), VT_MISSING);
    EXPECT_FALSE(u.GetPropertyValue(4).HasBlock());
    EXPECT_EQ(u.GetPropertyValue(-1).Code(), VT_MISSING);
}

TEST(UnitBindingTest, BoundPropertiesGiveTheBoundValue)
{
    TestRect u;
    u.m_x = 99;
    TestVar var; // known only on the panel
    u.m_bindX.variable = &var;
    EXPECT_EQ(u.GetPropertyValue(0).Code(), VT_RUNTIME);
    // The stored 99 must not leak out, or a caller would take a stale field for the value of a
    // variable that is unknown here.
    EXPECT_FALSE(u.GetPropertyValue(0).HasBlock()) << "not the stored value";

    TestRect source;
    source.m_height = 33;
    // A link to a property needs three parts: the source unit, kind 1 and the property index, here
    // 2 for the height.
    u.m_bindY.SetSource(&source);
    u.m_bindY.SetKind(1);
    u.m_bindY.SetPropertyIndex(2);
    int code = 0;
    EXPECT_EQ(CUnit::GetBindingInt(u.m_bindY, &code), 33);
    EXPECT_EQ(code, VT_INT);
    // Typed getters report the type they converted to, but GetPropertyValue hands on the value of
    // the source unchanged, so the same link shows VT_INT above and VT_RAW here.
    EXPECT_EQ(u.GetPropertyValue(1).Code(), VT_RAW) << "the source's own raw field, passed on";

    // Both a variable and a source: the variable wins.
    var.value = CUnitValue::Int(5);
    // The link to the height of 33 is still in place, so reading 5 proves the precedence.
    u.m_bindY.variable = &var;
    EXPECT_EQ(CUnit::GetBindingInt(u.m_bindY, &code), 5);

    // A source property outside the source's properties is missing.
    u.m_bindY.variable = nullptr;
    // The variable had to be removed first, since it would hide the bad index.
    u.m_bindY.SetPropertyIndex(9);
    EXPECT_EQ(CUnit::GetBindingInt(u.m_bindY, &code), 0);
    EXPECT_EQ(code, VT_MISSING);

    // Without variable and source the result is VT_NONE, which differs from VT_MISSING, the answer
    // for a link that leads nowhere.
    CUnitBinding unbound;
    EXPECT_EQ(CUnit::ResolveBinding(unbound).Code(), VT_NONE);
}

TEST(UnitBindingTest, BindingCyclesEndAsMissing)
{
    // The x of each rectangle is bound to the x of the other, so following the links without a
    // guard would not end.
    TestRect a, b;
    a.m_bindX.SetSource(&b);
    a.m_bindX.SetPropertyIndex(0);
    b.m_bindX.SetSource(&a);
    b.m_bindX.SetPropertyIndex(0);
    int code = 0;
    EXPECT_EQ(CUnit::GetBindingInt(a.m_bindX, &code), 0);
    EXPECT_EQ(code, VT_MISSING);
    EXPECT_EQ(a.GetPropertyValue(0).Code(), VT_MISSING);

    // An item that forwards to itself, and a binding to that item.
    TestRect c;
    CUnitItem* item = c.AddItem(MakeItem("loop"));
    item->forwards.push_back(ItemForward(&c, item));
    EXPECT_EQ(c.GetItemSourceValue(item).Code(), VT_MISSING);
    // For the two number reads, -1 stands for "no value found".
    EXPECT_EQ(c.GetItemValue(item), -1);
    EXPECT_EQ(c.ReadItemValue(item), -1);
    // Starts non-null so that the test can see the failed lookup clear it.
    void* field = &c;
    EXPECT_EQ(c.ResolveItemTarget(item, &field), nullptr);
    EXPECT_EQ(field, nullptr);
    // These three calls have no expectations of their own; the check is that they return at all.
    // The last one takes the position of the item in the list instead of its pointer.
    c.SetItemValue(item, 3);
    c.BindItemToVariable(item, &a);
    c.BindItemToUnit(0, &a, 1);
    // A cycle that runs through an item's own link.
    item->forwards.clear();
    // Kind 0 makes sourceItem the target of the link, so the item now names itself as its source.
    item->source = &c;
    item->sourceKind = 0;
    item->sourceItem = item;
    EXPECT_EQ(c.GetItemSourceValue(item).Code(), VT_MISSING);
}

TEST(UnitItemTest, ForwardGraphsVisitEachItemOncePerWalk)
{
    // 40 items, each forwarding twice to the next, the last to the unit's x:
    // followed forward by forward that is 2^40 visits; each item once, 41.
    TestRect unit;
    unit.m_x = 17;
    std::vector<CUnitItem*> items;
    for (int i = 0; i < 40; ++i)
        items.push_back(unit.AddItem(MakeItem("Level")));
    for (size_t i = 0; i + 1 < items.size(); ++i) {
        items[i]->forwards.push_back(ItemForward(&unit, items[i + 1]));
        items[i]->forwards.push_back(ItemForward(&unit, items[i + 1]));
    }
    // The last item meets itself before it meets the field. The walk must drop the repeated item
    // and still go on to the next forward, otherwise x would not be reached.
    items.back()->forwards.push_back(ItemForward(&unit, items.back()));
    items.back()->forwards.push_back(PropertyForward(&unit, &unit.m_x));

    EXPECT_EQ(unit.GetItemValue(items[0]), 17);
    EXPECT_EQ(unit.ReadItemValue(items[0]), 17);
    unit.SetItemValue(items[0], 23);
    EXPECT_EQ(unit.m_x, 23);
    TestVar var;
    EXPECT_TRUE(unit.BindItemToVariable(items[0], &var));
    EXPECT_EQ(unit.m_bindX.variable, &var);
    // Items between the first and the last are bound too, not just the field at the end of the
    // chain.
    for (CUnitItem* item : items)
        EXPECT_EQ(item->variable, &var);
    TestRect source;
    // Index 2 is below the four properties of the source, so it selects the height and not a named
    // item.
    unit.BindItemToUnit(0, &source, 2);
    EXPECT_EQ(unit.m_bindX.Source(), &source);
    EXPECT_EQ(unit.m_bindX.PropertyIndex(), 2);
    // Every walk starts afresh: a second read sees the same.
    EXPECT_EQ(unit.GetItemValue(items[0]), 23);
}

// group: members [rect1, rect2 (item "Inner" -> its own width)]
struct ItemFixture
{
    // The group owns both members, so the raw pointers below are valid as long as the fixture
    // lives.
    TestRect group;
    TestRect* rect1;
    TestRect* rect2;
    CUnitItem* inner;

    ItemFixture()
    {
        // AddSubUnit returns the base type. The downcast holds because the object handed in was
        // just made as a TestRect.
        rect1 = static_cast<TestRect*>(group.AddSubUnit(std::make_unique<TestRect>()));
        rect2 = static_cast<TestRect*>(group.AddSubUnit(std::make_unique<TestRect>()));
        inner = rect2->AddItem(MakeItem("Inner", 0));
        inner->forwards.push_back(PropertyForward(rect2, &rect2->m_width));
    }
};

TEST(UnitItemTest, ItemValueFollowsOnlyTheFirstForward)
{
    ItemFixture f;
    f.rect1->m_x = 11;
    f.rect2->m_y = 22;
    CUnitItem* item = f.group.AddItem(MakeItem("Pos"));
    item->forwards.push_back(PropertyForward(f.rect1, &f.rect1->m_x));
    item->forwards.push_back(PropertyForward(f.rect2, &f.rect2->m_y));
    // Gives 11 from the first forward; the 22 behind the second is not consulted.
    CUnitValue v = f.group.GetItemSourceValue(item);
    EXPECT_EQ(v.Code(), VT_RAW);
    EXPECT_EQ(int32_t(v.Bits32()), 11);

    // Its own binding comes first.
    TestVar var;
    var.value = CUnitValue::Int(5);
    item->variable = &var;
    // The variable on the item hides the forwards, so 5 replaces 11.
    EXPECT_EQ(int32_t(f.group.GetItemSourceValue(item).Bits32()), 5);

    // A named-item forward.
    f.rect2->m_width = 44;
    CUnitItem* nested = f.group.AddItem(MakeItem("Nested"));
    // The path is Nested, then Inner, then the width of rect2, which gives 44.
    nested->forwards.push_back(ItemForward(f.rect2, f.inner));
    EXPECT_EQ(int32_t(f.group.GetItemSourceValue(nested).Bits32()), 44);

    CUnitItem* empty = f.group.AddItem(MakeItem("Empty"));
    EXPECT_EQ(f.group.GetItemSourceValue(empty).Code(), VT_MISSING);
    // An item that is not in the list of the group is answered as missing, even though the pointer
    // itself is valid.
    CUnitItem stranger;
    EXPECT_EQ(f.group.GetItemSourceValue(&stranger).Code(), VT_MISSING);

    // A binding linked to the named item reads it.
    TestRect reader;
    reader.m_bindX.SetSource(&f.group);
    reader.m_bindX.SetKind(0);
    reader.m_bindX.SetItem(nested);
    int code = 0;
    EXPECT_EQ(CUnit::GetBindingInt(reader.m_bindX, &code), 44);
    EXPECT_EQ(code, VT_INT);
}

TEST(UnitItemTest, GetItemValueSkipsMinusOneAndSetItemValueWritesEveryForward)
{
    ItemFixture f;
    // A field holding -1 counts as having no value, so the search moves on to the nested item and
    // finds 7. A genuine -1 therefore cannot be told from an absent value.
    f.rect1->m_x = -1;
    f.rect2->m_width = 7;
    CUnitItem* item = f.group.AddItem(MakeItem("Pos"));
    item->forwards.push_back(PropertyForward(f.rect1, &f.rect1->m_x));
    item->forwards.push_back(ItemForward(f.rect2, f.inner));
    EXPECT_EQ(f.group.GetItemValue(item), 7);
    EXPECT_EQ(f.group.ReadItemValue(item), 7);
    f.rect2->m_width = -1;
    EXPECT_EQ(f.group.GetItemValue(item), -1);

    // Writing differs from reading: it does not stop at the first usable forward but fills both
    // fields, the second through the nested item.
    f.group.SetItemValue(item, 123);
    EXPECT_EQ(f.rect1->m_x, 123);
    EXPECT_EQ(f.rect2->m_width, 123);
    EXPECT_TRUE(f.rect1->m_bindX.IsEmpty()) << "bindings are not touched";
}

TEST(UnitItemTest, BindItemToVariablePushesTheVariableDown)
{
    ItemFixture f;
    TestVar var;
    CUnitItem* item = f.group.AddItem(MakeItem("Pos"));
    item->forwards.push_back(PropertyForward(f.rect1, &f.rect1->m_height));
    item->forwards.push_back(ItemForward(f.rect2, f.inner));
    TestRect linked;
    // Set beforehand so that the later unbinding can be shown to remove the variable without this
    // link.
    f.rect1->m_bindHeight.SetSource(&linked);

    EXPECT_TRUE(f.group.BindItemToVariable(item, &var));
    EXPECT_EQ(item->variable, &var);
    EXPECT_EQ(f.rect1->m_bindHeight.variable, &var);
    EXPECT_EQ(f.rect2->m_bindWidth.variable, &var);
    EXPECT_EQ(f.inner->variable, &var);

    // A null variable travels the same paths as a real one and clears what was bound. It still
    // counts as success, unlike the null item below.
    EXPECT_TRUE(f.group.BindItemToVariable(item, nullptr));
    EXPECT_EQ(item->variable, nullptr);
    EXPECT_EQ(f.rect1->m_bindHeight.variable, nullptr);
    EXPECT_EQ(f.rect1->m_bindHeight.Source(), &linked) << "links to units stay";
    EXPECT_EQ(f.rect2->m_bindWidth.variable, nullptr);

    EXPECT_FALSE(f.group.BindItemToVariable(nullptr, &var));
}

TEST(UnitItemTest, BindItemToUnitUsesTheCombinedIndex)
{
    ItemFixture f;
    CUnitItem* item = f.group.AddItem(MakeItem("Pos"));
    item->forwards.push_back(PropertyForward(f.rect1, &f.rect1->m_x));
    item->forwards.push_back(ItemForward(f.rect2, f.inner));
    // Combined indexes 0 to 3 are therefore properties, 4 is "first" and 5 is "second".
    TestRect source; // 4 properties, then its items
    source.AddItem(MakeItem("first"));
    CUnitItem* second = source.AddItem(MakeItem("second"));

    // 5 - 4 = 1 picks the second named item, and the link is stored as kind 0 with the item
    // pointer.
    f.group.BindItemToUnit(0, &source, 5);
    EXPECT_EQ(item->source, &source);
    EXPECT_EQ(item->sourceKind, 0);
    EXPECT_EQ(item->sourceItem, second);
    EXPECT_EQ(f.rect1->m_bindX.Source(), &source);
    EXPECT_EQ(f.rect1->m_bindX.Kind(), 0);
    EXPECT_EQ(f.rect1->m_bindX.Item(), second);
    EXPECT_EQ(f.rect2->m_bindWidth.Source(), &source) << "through the nested item";
    EXPECT_EQ(f.rect2->m_bindWidth.Item(), second);

    // The same call with an index below 4 switches the existing links to kind 1 and a property
    // index.
    f.group.BindItemToUnit(0, &source, 2);
    EXPECT_EQ(item->sourceKind, 1);
    EXPECT_EQ(item->sourcePropertyIndex, 2);
    EXPECT_EQ(f.rect1->m_bindX.Kind(), 1);
    EXPECT_EQ(f.rect1->m_bindX.PropertyIndex(), 2);

    // Unlinking treats the two levels differently: the item keeps its old kind and index, while
    // the binding of the member takes over the -1.
    f.group.BindItemToUnit(0, nullptr, -1);
    EXPECT_EQ(item->source, nullptr);
    EXPECT_EQ(item->sourceKind, 1) << "kept";
    EXPECT_EQ(item->sourcePropertyIndex, 2) << "kept";
    EXPECT_EQ(f.rect1->m_bindX.Source(), nullptr);
    EXPECT_EQ(f.rect1->m_bindX.Kind(), 1);
    EXPECT_EQ(f.rect1->m_bindX.PropertyIndex(), -1);

    f.group.BindItemToUnit(7, &source, 0); // no such item: nothing changes
    EXPECT_EQ(item->source, nullptr);
}

TEST(UnitItemTest, LinkItemToChildNamesNewItemsAfterTheChild)
{
    ItemFixture f;
    // Variables of the group are selected with negative child references and members with positive
    // ones, both counted from 1.
    CUnit* var = f.group.AddVariable(std::make_unique<TestRect>());
    f.group.AddSubUnit(std::make_unique<CUnitNop>());

    EXPECT_EQ(f.group.LinkItemToChild(0, 0, 0), -1) << "childRef 0 selects nothing";
    EXPECT_EQ(f.group.LinkItemToChild(0, 9, 0), -1);
    EXPECT_EQ(f.group.LinkItemToChild(0, -9, 0), -1);
    // Index 9 asks for the sixth named item of rect2, which has just one.
    EXPECT_EQ(f.group.LinkItemToChild(0, 2, 4 + 5), -1) << "no such named item";
    EXPECT_EQ(f.group.LinkItemToChild(0, 3, 0), -1) << "a NOP has no properties";
    // The refused calls must not leave a half-made item behind.
    EXPECT_TRUE(f.group.m_items.empty());

    // The list is empty, so position 5 does not exist and a new item is appended; the return value
    // 0 is its real position. Its name joins "Rect" of the child with "X" of the property.
    EXPECT_EQ(f.group.LinkItemToChild(5, 1, 0), 0);
    ASSERT_EQ(f.group.m_items.size(), 1u);
    EXPECT_EQ(f.group.m_items[0]->name, "RectX");
    EXPECT_EQ(f.group.m_items[0]->kind, 1);
    ASSERT_EQ(f.group.m_items[0]->forwards.size(), 1u);
    EXPECT_EQ(f.group.m_items[0]->forwards[0].valueField, &f.rect1->m_x);

    // Item 0 exists now, so it gains a second forward and keeps its name. Reference -1 is the
    // first variable, and property 3 is its width.
    EXPECT_EQ(f.group.LinkItemToChild(0, -1, 3), 0) << "appended to the existing item";
    EXPECT_EQ(f.group.m_items[0]->forwards[1].unit, var);
    EXPECT_EQ(f.group.m_items[0]->forwards[1].valueField, &var->m_width);

    // Position 1 equals the list size, so another item is created. Index 4 - 4 = 0 selects Inner,
    // and the new item has kind 0 because it forwards to an item.
    EXPECT_EQ(f.group.LinkItemToChild(1, 2, 4), 1) << "the child's first named item";
    EXPECT_EQ(f.group.m_items[1]->name, "RectInner");
    EXPECT_EQ(f.group.m_items[1]->kind, 0);
    EXPECT_EQ(f.group.m_items[1]->forwards[0].nestedItem, f.inner);
}

TEST(UnitItemTest, ResolveItemTargetAndResolveItemBindings)
{
    ItemFixture f;
    CUnitItem* outer = f.group.AddItem(MakeItem("Outer"));
    outer->forwards.push_back(ItemForward(f.rect2, f.inner));
    void* field = nullptr;
    // Returns the unit at the end of the path and, through the second argument, the address of the
    // field in it.
    EXPECT_EQ(f.group.ResolveItemTarget(outer, &field), f.rect2);
    EXPECT_EQ(field, &f.rect2->m_width);

    // A member linked to the group's item becomes a direct property link.
    f.rect1->m_bindY.SetSource(&f.group);
    f.rect1->m_bindY.SetKind(0);
    f.rect1->m_bindY.SetItem(outer);
    CUnitItem* nowhere = f.group.AddItem(MakeItem("Nowhere"));
    f.rect1->m_bindX.SetSource(&f.group);
    f.rect1->m_bindX.SetKind(0);
    f.rect1->m_bindX.SetItem(nowhere);
    // Replaces links to items of the group by links to what these items lead to: Outer ends at the
    // width of rect2, which is kind 1 with index 3. A link whose item has no target is removed.
    f.group.ResolveItemBindings();
    EXPECT_EQ(f.rect1->m_bindY.Source(), f.rect2);
    EXPECT_EQ(f.rect1->m_bindY.Kind(), 1);
    EXPECT_EQ(f.rect1->m_bindY.PropertyIndex(), 3);
    EXPECT_EQ(f.rect1->m_bindX.Source(), nullptr) << "an item that forwards nowhere";
}

TEST(UnitBindingTest, FoldConstantBindingsKeepsOnlyRuntimeBindings)
{
    TestRect source;
    source.m_y = 7;
    TestVar runtime;
    TestRect u;
    u.m_x = 1;
    u.m_bindX.SetSource(&source); // gives an int (raw field): folded
    u.m_bindX.SetPropertyIndex(1);
    u.m_bindY.variable = &runtime; // known only on the panel: stays
    u.m_bindWidth.SetSource(&source); // missing property: cleared
    u.m_bindWidth.SetPropertyIndex(9);
    u.m_width = 5;
    // Folding writes a value that is already known into the field and drops the link, so x turns
    // from 1 into 7. A missing value also loses its link but leaves the field alone, so the width
    // stays 5.
    u.FoldConstantBindings();
    EXPECT_EQ(u.m_x, 7);
    EXPECT_TRUE(u.m_bindX.IsEmpty());
    EXPECT_EQ(u.m_bindY.variable, &runtime);
    EXPECT_TRUE(u.m_bindWidth.IsEmpty());
    EXPECT_EQ(u.m_width, 5);
}

} // namespace

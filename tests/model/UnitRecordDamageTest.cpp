/*
 * Feeds the record reader bytes that are cut short, patched or built with impossible counts and
 * indexes, and checks how it reacts. Damage to the structure, the names or the geometry makes
 * CUnitRecord::FromBytes return null with a message, while a reference that names nothing is
 * dropped and the rest of the record loads. The bytes come from ByteBuilder and Builder, or from
 * CUnitRecord::ToBytes with a few bytes overwritten in place, so these tests depend on the field
 * order of the record. The writer is held to the same limits as the reader.
 */
#include "model/UnitRecord.h"

#include "TestUnits.h"
#include "UnitRecordTestSupport.h"
#include "model/Unit.h"
#include "model/UnitNop.h"
#include "model/UnitSaveContext.h"
#include "model/WriteBinding.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace testunits;
using namespace unitrecordtest;

namespace {

TEST(UnitRecordTest, TruncationAtEveryOffsetFailsCleanly)
{
    for (int v : {3, 8}) {
        const std::vector<uint8_t> bytes = BuildTree(v, SampleValues());
        // The loop stops before the full length, so even a record short of just its last byte must
        // fail. At n = 0 the input is empty.
        for (size_t n = 0; n < bytes.size(); ++n) {
            SCOPED_TRACE("version " + std::to_string(v) + ", " + std::to_string(n) + " bytes");
            const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(n));
            std::string error;
            EXPECT_EQ(CUnitRecord::FromBytes(cut, TestUnitFactory, &error), nullptr);
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(UnitRecordTest, DamagedRecordsAreRefused)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // Starts a record with the type key and data version 8. The builder is returned by value, so a
    // case chains further fields onto its own copy.
    auto head = [](uint32_t key) {
        ByteBuilder b;
        b.u32(key).u16(8);
        return b;
    };
    // After the head come a 16-bit variable count, a 16-bit member count and a 32-bit item count.
    // An impossible count must be reported as one, with "runs past the end"; a name length beyond
    // the data gives "end of data" instead.
    const std::vector<Case> cases = {
        {"unknown key", head(4242).u16(0).b, "unknown unit type key 4242"},
        {"unknown key of a child", head(kRectKey).u16(1).u32(4243).u16(8).u16(0).u16(0).u32(0).b,
         "unknown unit type key 4243"},
        {"variable count past the end", head(kRectKey).u16(0xFFFF).u32(kRectKey).b, "runs past the end"},
        {"member count past the end", head(kRectKey).u16(0).u16(0xFFFF).b, "runs past the end"},
        {"item count past the end", head(kRectKey).u16(0).u16(0).u32(0xFFFFFFFF).b, "runs past the end"},
        {"forward count past the end",
         head(kRectKey).u16(0).u16(0).u32(1).u16(1).u8(0).i32(0).i32(-1).i32(-1).u32(0x10000000).b, "runs past the end"},
        {"item name past the end", head(kRectKey).u16(0).u16(0).u32(1).u16(0xFFFF).raw(std::vector<uint8_t>(20, 0)).b, "end of data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(CUnitRecord::FromBytes(c.bytes, TestUnitFactory, &error), nullptr);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // Names whose field holds no terminating zero: longer than the writer
    // takes, so a file that opened could not be saved again.
    {
        TestRect u;
        // 254 letters and the zero make 255, the largest value the one-byte length can hold.
        u.m_name.assign(254, 'n');
        std::vector<uint8_t> bytes = CUnitRecord::ToBytes(u);
        const std::vector<uint8_t> field = [] {
            std::vector<uint8_t> f{255};
            f.insert(f.end(), 254, 'n');
            f.push_back(0);
            return f;
        }();
        // Finds the whole name field: the length byte, 254 letters and the zero. Offset 255 from
        // its start is therefore the zero, and overwriting it leaves 255 letters with no end.
        const auto at = std::search(bytes.begin(), bytes.end(), field.begin(), field.end());
        ASSERT_NE(at, bytes.end());
        *(at + 255) = 'n';
        std::string error;
        EXPECT_EQ(CUnitRecord::FromBytes(bytes, TestUnitFactory, &error), nullptr);
        EXPECT_NE(error.find("unit name of 255 bytes"), std::string::npos) << error;
    }
    {
        TestRect u;
        u.AddItem(MakeItem(std::string(65534, 'i')));
        std::vector<uint8_t> bytes = CUnitRecord::ToBytes(u);
        // The item's name length follows 14 bytes: key 4, version 2, variable count 2, member
        // count 2 and item count 4. The name starts at 16, so its zero is at 16 + 65534.
        ASSERT_EQ(bytes[14] | bytes[15] << 8, 65535);
        bytes[16 + 65534] = 'i';
        std::string error;
        EXPECT_EQ(CUnitRecord::FromBytes(bytes, TestUnitFactory, &error), nullptr);
        EXPECT_NE(error.find("item name of 65535 bytes"), std::string::npos) << error;
    }
    // Geometry outside what the position page can enter.
    struct Geometry
    {
        // A field may run from -32768 to 32767. The first row uses both ends, and the others put
        // one field outside. The smallest int is spelled -2147483647 - 1 because 2147483648 does
        // not fit an int literal.
        int x, y, width, height;
        bool ok;
    } geometries[] = {
        {-32768, 32767, 32767, -32768, true},
        {0, 0, 2147483647, 1, false},
        {0, 0, 1, -32769, false},
        {32768, 0, 1, 1, false},
        {0, -2147483647 - 1, 1, 1, false},
    };
    for (const Geometry& g : geometries) {
        SCOPED_TRACE(std::to_string(g.x) + " " + std::to_string(g.y) + " " + std::to_string(g.width) + " "
                     + std::to_string(g.height));
        // The writer refuses what the reader would refuse, so that no file
        // is saved that cannot be opened again.
        TestRect u;
        u.m_x = g.x, u.m_y = g.y, u.m_width = g.width, u.m_height = g.height;
        std::string error;
        EXPECT_EQ(CUnitRecord::ToBytes(u, &error).empty(), !g.ok);
        if (!g.ok) {
            EXPECT_NE(error.find("unit geometry"), std::string::npos) << error;
        }
        // The reader, given the geometry in a record (width, height, x, y).
        TestRect sound;
        // Four different values make the 16 bytes easy to find and fix their order: 1111 is
        // 0x0457, stored as 57 04 00 00.
        sound.m_width = 1111, sound.m_height = 2222, sound.m_x = 3333, sound.m_y = 4444;
        std::vector<uint8_t> bytes = CUnitRecord::ToBytes(sound);
        const std::vector<uint8_t> from = {0x57, 0x04, 0, 0, 0xAE, 0x08, 0, 0, 0x05, 0x0D, 0, 0, 0x5C, 0x11, 0, 0};
        const auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
        ASSERT_NE(at, bytes.end());
        int i = 0;
        // The shift works on an unsigned copy, so a negative value gives its two's complement
        // bytes, low byte first: -32769 is 0xFFFF7FFF and becomes FF 7F FF FF.
        for (int32_t v : {g.width, g.height, g.x, g.y})
            for (int b = 0; b < 4; ++b)
                at[i++] = uint8_t(uint32_t(v) >> (8 * b));
        // Clears what the writer reported, so that the text checked below comes from the reader.
        error.clear();
        const auto copy = CUnitRecord::FromBytes(bytes, TestUnitFactory, &error);
        EXPECT_EQ(copy != nullptr, g.ok);
        if (!g.ok) {
            EXPECT_NE(error.find("unit geometry"), std::string::npos) << error;
        }
    }
    std::string error;
    EXPECT_EQ(CUnitRecord::FromBytes(head(kRectKey).b, nullptr, &error), nullptr) << "no factory";
    EXPECT_NE(error.find("unknown unit type key"), std::string::npos);
}

// Nested member records, `depth` units deep, in the version 1 form.
std::vector<uint8_t> Nested(int depth)
{
    Builder B{1, {}};
    std::function<void(int)> unit = [&](int left) {
        B.Head(kRectKey);
        B.VarCount(0);
        // The innermost unit, with left == 1, has no member. A member's whole record sits between
        // its parent's member count and item count, which is why the recursion comes in the
        // middle.
        B.SubCount(left > 1 ? 1 : 0);
        if (left > 1)
            unit(left - 1);
        B.ItemCount(0);
        B.Tail(Fields{});
        for (int i = 0; i < 4; ++i)
            B.Unbound();
    };
    unit(depth);
    return B.b.b;
}

TEST(UnitRecordTest, NestingDepthIsLimited)
{
    std::string error;
    // 150 levels must load and 5000 must be refused with a message instead of being followed to
    // the bottom. Where the limit lies between them is not checked here.
    EXPECT_TRUE(CUnitRecord::FromBytes(Nested(150), TestUnitFactory, &error)) << error;
    EXPECT_EQ(CUnitRecord::FromBytes(Nested(5000), TestUnitFactory, &error), nullptr);
    EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
}

TEST(UnitRecordTest, ReferencesOutsideTheRecordReadAsNone)
{
    // Indexes past the loaded units (and negative ones) keep the record
    // readable; the references come back empty and stray forwards are dropped.
    Builder B{8, {}};
    B.Head(kRectKey);
    B.VarCount(0);
    B.SubCount(0);
    B.ItemCount(2);
    B.ItemHead("i", 1);
    B.ItemSourceVar(99);
    // A forward is a kind, a unit index and an index within that unit, with kind 1 for a property
    // and 0 for an item. Unit 0 has two items and four properties, so item 7 and property 9 name
    // nothing, as do units 99 and -5.
    B.Forwards({{1, 99, 0}, {1, 0, 1}, {0, 0, 7}, {1, 0, 9}, {1, -5, 0}});
    B.ItemHead("j", 1);
    B.ItemSourceLink(99, 0, 0);
    B.Forwards({});
    B.Tail(Fields{});
    B.Var(99);
    B.Link(99, 1, 0, 4);
    B.Var(-5);
    B.Link(0, 0, 12, 4);
    std::string error;
    auto u = CUnitRecord::FromBytes(B.b.b, TestUnitFactory, &error);
    ASSERT_TRUE(u) << error;
    const CUnitItem& i = *u->m_items[0];
    EXPECT_EQ(i.variable, nullptr);
    ASSERT_EQ(i.forwards.size(), 1u) << "only the forward to y of unit 0 names something";
    EXPECT_EQ(i.forwards[0].valueField, &u->m_y);
    EXPECT_EQ(u->m_items[1]->source, nullptr);
    EXPECT_TRUE(u->m_bindX.IsEmpty());
    EXPECT_TRUE(u->m_bindY.IsEmpty());
    EXPECT_TRUE(u->m_bindWidth.IsEmpty());
    EXPECT_TRUE(u->m_bindHeight.IsEmpty()) << "item 12 does not exist";
}

// A link, an item's source or a forward read from a file names a property or
// an item its unit has, or the reader drops it; and the writer never writes
// an index its unit cannot follow (45 accepted template files were written
// back with such indexes).
TEST(UnitRecordTest, IndexesOutOfRangeAreDroppedWhenReadAndNeverWritten)
{
    Builder B{8, {}};
    B.Head(kRectKey);
    B.VarCount(0);
    B.SubCount(1);
    {
        // The member is built apart and its bytes are appended unchanged. That works because unit
        // indexes count through the whole record: 0 is the top unit and 1 is this member.
        Builder M{8, {}};
        M.Head(kRectKey);
        M.VarCount(0);
        M.SubCount(0);
        M.ItemCount(1);
        M.ItemHead("m", 1);
        M.ItemSourceUnbound();
        M.Forwards({});
        M.Tail(Fields{});
        M.Link(0, 1, 3, 4);  // the top unit's width: kept
        M.Link(0, 1, 4, 4);  // a fifth property: dropped
        M.Link(0, 0, 0, 4);  // the top unit's item "i": kept
        M.Link(1, 0, 1, 4);  // its own second item: dropped
        B.b.b.insert(B.b.b.end(), M.b.b.begin(), M.b.b.end());
    }
    // These items come after the member in the record, although a link of the member names item 0.
    // The reader therefore cannot resolve that link while it is reading the member.
    B.ItemCount(3);
    B.ItemHead("i", 1);
    B.ItemSourceLink(1, 1, -1); // property -1
    // Property indexes run x, y, height, width, unlike the record's field order, so index 2 is the
    // member's height. Property 255 and item 1 name nothing, which leaves two forwards.
    B.Forwards({{1, 1, 2}, {1, 1, 255}, {0, 1, 0}, {0, 1, 1}});
    B.ItemHead("j", 1);
    B.ItemSourceLink(1, 0, 2); // item 2 of the member, which has one
    B.Forwards({});
    B.ItemHead("k", 1);
    B.ItemSourceLink(1, 1, 0); // the member's x: kept
    B.Forwards({});
    B.Tail(Fields{});
    for (int i = 0; i < 4; ++i)
        B.Unbound();
    std::string error;
    auto u = CUnitRecord::FromBytes(B.b.b, TestUnitFactory, &error);
    ASSERT_TRUE(u) << error;
    CUnit& member = *u->m_subUnits[0];
    EXPECT_EQ(member.m_bindX.Source(), u.get());
    EXPECT_EQ(member.m_bindX.PropertyIndex(), 3);
    EXPECT_TRUE(member.m_bindY.IsEmpty());
    EXPECT_EQ(member.m_bindWidth.Item(), u->m_items[0].get());
    EXPECT_TRUE(member.m_bindHeight.IsEmpty());
    EXPECT_EQ(u->m_items[0]->source, nullptr);
    EXPECT_EQ(u->m_items[1]->source, nullptr);
    EXPECT_EQ(u->m_items[2]->source, &member);
    ASSERT_EQ(u->m_items[0]->forwards.size(), 2u) << "the height and the member's item";
    EXPECT_EQ(u->m_items[0]->forwards[0].valueField, &member.m_height);
    EXPECT_EQ(u->m_items[0]->forwards[1].nestedItem, member.m_items[0].get());

    // What is left is written in range: read back, it is the same.
    const std::vector<uint8_t> written = CUnitRecord::ToBytes(*u, &error);
    ASSERT_FALSE(written.empty()) << error;
    auto again = CUnitRecord::FromBytes(written, TestUnitFactory, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(CUnitRecord::ToBytes(*again), written);
    EXPECT_EQ(again->m_items[0]->forwards.size(), 2u);

    // In memory a link or forward can point where the unit no longer has
    // anything (a unit whose properties changed); it is not written.
    member.m_bindY.SetSource(u.get());
    member.m_bindY.SetKind(1);
    member.m_bindY.SetPropertyIndex(9);
    u->m_items[1]->source = &member;
    u->m_items[1]->sourceKind = 1;
    u->m_items[1]->sourcePropertyIndex = 17;
    CUnitRef stray;
    stray.unit = &member;
    // The address is a real field of the member but not one of its four properties, so there is no
    // index to write for it.
    stray.valueField = &member.m_linkId;
    u->m_items[0]->forwards.push_back(stray);
    // Equal bytes mean that the stored forward count leaves out the dropped entry too. GetSaveSize
    // has to skip the same references, or its size would disagree with the data.
    EXPECT_EQ(CUnitRecord::ToBytes(*u), written);
    EXPECT_EQ(u->GetSaveSize(), int(written.size()));
}

TEST(UnitRecordTest, TextsTooLongForTheirLengthFieldAreRefused)
{
    struct Case
    {
        const char* what;
        std::function<void(CUnit&)> prepare;
        bool ok;
    };
    // The stored length counts the closing zero: 254 + 1 fits one byte and 65534 + 1 fits two,
    // while one more letter does not fit. The member case shows that a text too long below the top
    // unit fails the whole save.
    const std::vector<Case> cases = {
        {"name of 254", [](CUnit& u) { u.m_name.assign(254, 'n'); }, true},
        {"name of 255", [](CUnit& u) { u.m_name.assign(255, 'n'); }, false},
        {"member name of 300",
         [](CUnit& u) { u.AddSubUnit(std::make_unique<TestRect>())->m_name.assign(300, 'n'); }, false},
        {"item name of 65534", [](CUnit& u) { u.AddItem(MakeItem(std::string(65534, 'i'))); }, true},
        {"item name of 65535", [](CUnit& u) { u.AddItem(MakeItem(std::string(65535, 'i'))); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestRect u;
        c.prepare(u);
        std::string error;
        const std::vector<uint8_t> bytes = CUnitRecord::ToBytes(u, &error);
        EXPECT_EQ(!bytes.empty(), c.ok);
        EXPECT_EQ(error.empty(), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(u.GetSaveSize(), int(bytes.size()));
            auto copy = CUnitRecord::FromBytes(bytes, TestUnitFactory);
            ASSERT_TRUE(copy);
            EXPECT_EQ(CUnitRecord::ToBytes(*copy), bytes);
        } else {
            EXPECT_EQ(u.GetSaveSize(), -1);
            EXPECT_NE(error.find("longer than"), std::string::npos);
        }
    }
}

} // namespace

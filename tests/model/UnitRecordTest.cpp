/*
 * Checks the binary form of a unit tree in both directions. Records built for a range of data
 * versions are read into units, compared field by field and pointer by pointer, then written again
 * and compared with the expected version 8 bytes. Other tests fix the layout byte by byte, along
 * with the forms of bindings and strings. References between units are stored as indexes in the
 * order the units are saved, so saving needs a context that knows this order, and reading turns
 * the indexes back into pointers inside the new tree.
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

// ---- reading back what was built ------------------------------------------------

void ExpectFields(const CUnit& u, const Fields& f)
{
    EXPECT_EQ(u.m_display, f.display);
    EXPECT_EQ(u.m_flags, f.flags);
    EXPECT_EQ(u.m_templateCode, f.templ);
    EXPECT_EQ(u.m_lock, f.lock);
    EXPECT_EQ(std::vector<int>({u.m_x, u.m_y, u.m_width, u.m_height}),
              std::vector<int>({f.x, f.y, f.width, f.height}));
    EXPECT_EQ(std::vector<int>({u.m_savedX, u.m_savedY, u.m_savedWidth, u.m_savedHeight}),
              std::vector<int>({f.x, f.y, f.width, f.height}))
        << "geometry committed after loading";
    EXPECT_EQ(u.m_linkId, f.link1);
    EXPECT_EQ(u.m_linkId2, f.link2);
    EXPECT_EQ(u.m_name, f.name);
    EXPECT_EQ(u.m_layoutMode, f.layout);
    const CUnit::SProportions& p = u.Proportions();
    EXPECT_EQ(std::vector<double>({p.fx, p.fy, p.fw, p.fh}), std::vector<double>({f.fx, f.fy, f.fw, f.fh}));
}

// Expects the tree from BuildTree: a top unit with one variable and one child, and a leaf below
// the child. References are compared by address, which proves that they lead to the loaded units
// themselves. A failed ASSERT leaves this helper but not the calling test.
void ExpectTree(const CUnit& top, int v, const TreeValues& t)
{
    ASSERT_EQ(top.GetTypeKey(), kRectKey);
    EXPECT_EQ(top.m_dataVersion, v);
    ASSERT_EQ(top.m_vars.size(), 1u);
    ASSERT_EQ(top.m_subUnits.size(), 1u);
    auto* var = dynamic_cast<TestVar*>(top.m_vars[0].get());
    ASSERT_NE(var, nullptr);
    EXPECT_EQ(var->field, 77);
    CUnit* child = top.m_subUnits[0].get();
    ASSERT_EQ(child->m_subUnits.size(), 1u);
    CUnit* leaf = child->m_subUnits[0].get();
    CUnit* self = const_cast<CUnit*>(&top);

    ExpectFields(top, t.top);
    ExpectFields(*var, t.var);
    ExpectFields(*child, t.child);
    ExpectFields(*leaf, t.leaf);

    // Child's item and bindings.
    ASSERT_EQ(child->m_items.size(), 1u);
    const CUnitItem& inner = *child->m_items[0];
    EXPECT_EQ(inner.name, "Inner");
    EXPECT_EQ(inner.kind, 0);
    EXPECT_EQ(inner.variable, nullptr);
    EXPECT_EQ(inner.source, nullptr);
    ASSERT_EQ(inner.forwards.size(), 1u);
    EXPECT_EQ(inner.forwards[0].kind, 1);
    EXPECT_EQ(inner.forwards[0].unit, leaf);
    EXPECT_EQ(inner.forwards[0].valueField, &leaf->m_width);
    EXPECT_EQ(child->m_bindX.variable, var);
    EXPECT_EQ(child->m_bindX.Source(), nullptr);
    EXPECT_EQ(child->m_bindY.variable, nullptr);
    EXPECT_EQ(child->m_bindY.Source(), self);
    EXPECT_EQ(child->m_bindY.Kind(), 1);
    EXPECT_EQ(child->m_bindY.PropertyIndex(), 2);
    EXPECT_TRUE(child->m_bindWidth.IsEmpty());
    EXPECT_EQ(child->m_bindHeight.Source(), self);
    EXPECT_EQ(child->m_bindHeight.Kind(), 0);
    // The number of top items is asserted further down, so an empty list must not be indexed here.
    EXPECT_EQ(child->m_bindHeight.Item(), top.m_items.empty() ? nullptr : top.m_items[0].get());

    // Top's items and bindings.
    ASSERT_EQ(top.m_items.size(), 3u);
    const CUnitItem& pos = *top.m_items[0];
    EXPECT_EQ(pos.name, "Pos");
    EXPECT_EQ(pos.kind, 1);
    EXPECT_EQ(pos.variable, var);
    EXPECT_EQ(pos.source, nullptr);
    ASSERT_EQ(pos.forwards.size(), 2u);
    EXPECT_EQ(pos.forwards[0].kind, 1);
    EXPECT_EQ(pos.forwards[0].unit, child);
    EXPECT_EQ(pos.forwards[0].valueField, &child->m_x);
    // Kind 0 names an item, so the target is nestedUnit with nestedItem; the kind 1 forward above
    // uses unit with valueField, the address of the field itself.
    EXPECT_EQ(pos.forwards[1].kind, 0);
    EXPECT_EQ(pos.forwards[1].nestedUnit, child);
    EXPECT_EQ(pos.forwards[1].nestedItem, &inner);
    const CUnitItem& link = *top.m_items[1];
    EXPECT_EQ(link.name, "Link");
    EXPECT_EQ(link.source, child);
    EXPECT_EQ(link.sourceKind, 1);
    EXPECT_EQ(link.sourcePropertyIndex, 1);
    EXPECT_TRUE(link.forwards.empty());
    const CUnitItem& via = *top.m_items[2];
    EXPECT_EQ(via.kind, 5);
    EXPECT_EQ(via.source, child);
    EXPECT_EQ(via.sourceKind, 0);
    EXPECT_EQ(via.sourceItem, &inner);
    EXPECT_TRUE(top.m_bindX.IsEmpty());
    EXPECT_EQ(top.m_bindY.variable, var);
    EXPECT_EQ(top.m_bindWidth.Source(), leaf);
    EXPECT_EQ(top.m_bindWidth.Kind(), 1);
    EXPECT_EQ(top.m_bindWidth.PropertyIndex(), 0);
    EXPECT_TRUE(top.m_bindHeight.IsEmpty());
}

class UnitRecordVersionTest : public ::testing::TestWithParam<int>
{
};

TEST_P(UnitRecordVersionTest, ReadsTheRecordOfEveryVersion)
{
    const int v = GetParam();
    const TreeValues values = SampleValues();
    const std::vector<uint8_t> bytes = BuildTree(v, values);
    std::string error;
    std::unique_ptr<CUnit> top = CUnitRecord::FromBytes(bytes, TestUnitFactory, &error);
    ASSERT_TRUE(top) << error;
    // What version v could not hold is missing after reading, so the tree is compared with what
    // SurvivingValues leaves. The unit keeps the version it was read with in m_dataVersion,
    // although it is written back as 8.
    ExpectTree(*top, v, SurvivingValues(values, v));

    // Written again as version 8: exactly the version 8 record of what survived.
    const std::vector<uint8_t> expected = BuildTree(8, SurvivingValues(values, v));
    const std::vector<uint8_t> written = CUnitRecord::ToBytes(*top, &error);
    EXPECT_EQ(written, expected) << error;
    EXPECT_EQ(top->GetSaveSize(), int(written.size()));

    // And once more through reading: the same bytes.
    std::unique_ptr<CUnit> again = CUnitRecord::FromBytes(written, TestUnitFactory, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(CUnitRecord::ToBytes(*again), written);
}

// 9 and 300 are above version 8, which the writer uses, and must load as well; 300 (0x012C) also
// needs the second byte of the version field.
INSTANTIATE_TEST_SUITE_P(Versions, UnitRecordVersionTest, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 300),
                         [](const auto& info) { return "v" + std::to_string(info.param); });

TEST(UnitRecordTest, MinimalRecordByteForByte)
{
    TestRect u;
    // Four different numbers, so that swapped fields would show: the record holds width and height
    // before x and y.
    u.m_x = 1, u.m_y = 2, u.m_width = 4, u.m_height = 3;
    u.m_name = "A";
    const std::vector<uint8_t> expected = {
        0x88, 0x13, 0x00, 0x00, // type key 5000
        0x08, 0x00,             // data version 8
        0x00, 0x00,             // no variable units
        0x00, 0x00,             // no member units
        0x00, 0x00, 0x00, 0x00, // no items
        0x01,                   // display flag
        0x00, 0x00, 0x00, 0x00, // flags
        0xFF, 0xFF, 0xFF, 0xFF, // template code -1
        0x00,                   // lock
        0x04, 0x00, 0x00, 0x00, // width
        0x03, 0x00, 0x00, 0x00, // height
        0x01, 0x00, 0x00, 0x00, // x
        0x02, 0x00, 0x00, 0x00, // y
        0x00, 0x00, 0x00, 0x00, // link id
        0x00, 0x00, 0x00, 0x00, // second link id
        0x02, 'A', 0x00,        // name length 2, "A", zero
        0x01,                   // layout mode
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // fx, fy
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // fw, fh
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, // x binding unbound
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, // y
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, // width
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, // height
    };
    EXPECT_EQ(CUnitRecord::ToBytes(u), expected);
    // 14 bytes up to the items, 10 for display, flags, template code and lock, 16 of geometry, 8
    // of link ids, 3 of name, 1 of layout mode, 32 of fractions and 32 of bindings make 116.
    EXPECT_EQ(u.GetSaveSize(), 116);

    // No name: length 1 and a single zero byte.
    u.m_name.clear();
    const std::vector<uint8_t> unnamed = CUnitRecord::ToBytes(u);
    // The letter is gone but the zero stays, so the record is one byte shorter.
    ASSERT_EQ(unnamed.size(), 115u);
    EXPECT_EQ(unnamed[50], 0x01);
    EXPECT_EQ(unnamed[51], 0x00);
}

TEST(UnitRecordTest, BindingSaveForms)
{
    // Saved in this order below, the units get the indexes 0, 1 and 2. The unit named outside is
    // left out of the context.
    TestRect a, b, c;
    c.AddItem(MakeItem("first"));
    CUnitItem* second = c.AddItem(MakeItem("second"));
    TestRect outside;
    struct Case
    {
        const char* what;
        CUnitBinding binding;
        std::vector<uint8_t> bytes;
    };
    auto link = [](CUnit* s, int kind, int index, CUnitItem* item) {
        CUnitBinding bd;
        bd.SetSource(s);
        bd.SetKind(kind);
        bd.SetPropertyIndex(index);
        bd.SetItem(item);
        return bd;
    };
    auto var = [](CUnit* u) {
        CUnitBinding bd;
        bd.variable = u;
        return bd;
    };
    const std::vector<uint8_t> kUnboundBytes(8, 0xFF);
    CUnitBinding both = link(&b, 1, 3, nullptr);
    both.variable = &a;
    // A binding takes one of three lengths: 4 bytes for a variable index, 13 for a link (-1, unit
    // index, kind byte, item or property index) and 8 for none (-1 twice). A unit that is not in
    // the context gets the index 0x7FFFFFFF, which keeps the field's length and lies past the
    // units a reader will have loaded.
    const std::vector<Case> cases = {
        {"unbound", CUnitBinding{}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"variable, first unit", var(&a), {0, 0, 0, 0}},
        {"link, first unit", link(&a, 1, 2, nullptr), {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 2, 0, 0, 0}},
        {"property 3 of the third unit", link(&c, 1, 3, nullptr),
         {0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 1, 3, 0, 0, 0}},
        // A link the source cannot follow (left by a change of the source)
        // is written as none, as the reader would read it.
        {"property 5, which the source does not have", link(&c, 1, 5, nullptr), kUnboundBytes},
        {"an item that is not the source's", link(&b, 0, -1, second), kUnboundBytes},
        {"named item", link(&c, 0, -1, second), {0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0, 1, 0, 0, 0}},
        {"variable wins", both, {0, 0, 0, 0}},
        {"variable outside the record", var(&outside), {0xFF, 0xFF, 0xFF, 0x7F}},
        {"source outside the record", link(&outside, 1, 0, nullptr),
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CUnitSaveContext ctx;
        ctx.AddSavedUnit(&a);
        ctx.AddSavedUnit(&b);
        ctx.AddSavedUnit(&c);
        CByteWriter w;
        WriteBinding(w, k.binding, ctx);
        // Must come after the writing and before the buffer is compared: it settles the unit
        // indexes in bytes already written. A binding may name a unit that is saved later, whose
        // index is not known at that moment.
        ctx.ResolveIndexFixups(w);
        EXPECT_EQ(w.Buffer(), k.bytes);
        EXPECT_EQ(CUnit::GetBindingSaveSize(k.binding), int(k.bytes.size()));
        CByteWriter counter = CByteWriter::Counter();
        // This context holds no units. The length must not depend on whether a unit is found, so a
        // counting pass can run without the indexes.
        CUnitSaveContext ctx2;
        WriteBinding(counter, k.binding, ctx2);
        EXPECT_EQ(counter.Size(), k.bytes.size());
    }
}

TEST(UnitRecordTest, BindingWithVariableAndSourceComesBackAsVariableOnly)
{
    auto top = std::make_unique<TestRect>();
    CUnit* var = top->AddVariable(std::make_unique<TestVar>());
    CUnit* member = top->AddSubUnit(std::make_unique<TestRect>());
    member->m_bindX.variable = var;
    // The record has room for one of the two. The variable is written, so the link to the top unit
    // is lost in the copy.
    member->m_bindX.SetSource(top.get());
    member->m_bindX.SetPropertyIndex(1);
    auto copy = CUnitRecord::FromBytes(CUnitRecord::ToBytes(*top), TestUnitFactory);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->m_subUnits[0]->m_bindX.variable, copy->m_vars[0].get());
    EXPECT_EQ(copy->m_subUnits[0]->m_bindX.Source(), nullptr);
}

TEST(UnitRecordTest, IndexesFollowAPreOrderWalkWithVariablesFirst)
{
    auto top = std::make_unique<TestRect>();
    CUnit* var = top->AddVariable(std::make_unique<TestRect>());
    CUnit* varMember = var->AddSubUnit(std::make_unique<TestRect>());
    CUnit* member = top->AddSubUnit(std::make_unique<TestRect>());
    CByteWriter w;
    CUnitSaveContext ctx;
    ASSERT_TRUE(top->SaveToBuffer(w, ctx));
    // A variable's own members come before the members of the unit that holds it, so member has
    // index 3. Changing the order of this walk would make existing records point at other units.
    EXPECT_EQ(ctx.SavedUnits(), (std::vector<const CUnit*>{top.get(), var, varMember, member}));
    EXPECT_EQ(CUnit::IndexOfUnit(ctx.SavedUnits(), member), 3);
    EXPECT_EQ(CUnit::IndexOfUnit(ctx.SavedUnits(), nullptr), -1);
}

TEST(UnitRecordTest, Version3LinksUseCombinedIndexes)
{
    // A version 3 record whose x binding links to item 2 of the unit itself,
    // a unit of 4 properties: combined index 6 in the fourth byte.
    Builder B{3, {}};
    B.Head(kRectKey);
    B.VarCount(0);
    B.SubCount(0);
    B.ItemCount(3);
    for (const char* n : {"a", "b", "c"}) {
        B.ItemHead(n, 0);
        B.ItemSourceUnbound();
        B.Forwards({});
    }
    B.Tail(Fields{});
    // The first byte, 0xFF, means no variable. The combined index 6 lies past the 4 properties, so
    // it names item 6 - 4 = 2 and the kind becomes 0. The split depends on how many properties the
    // linked unit has.
    B.b.u8(0xFF).u8(0).u8(0).u8(6).u8(0);
    B.Unbound();
    B.Unbound();
    B.Unbound();
    auto u = CUnitRecord::FromBytes(B.b.b, TestUnitFactory);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->m_bindX.Source(), u.get());
    EXPECT_EQ(u->m_bindX.Kind(), 0);
    EXPECT_EQ(u->m_bindX.Item(), u->m_items[2].get());
}

TEST(UnitRecordTest, MemberSavedAloneKeepsItsRecordReadable)
{
    auto group = std::make_unique<TestRect>();
    CUnit* var = group->AddVariable(std::make_unique<TestVar>());
    CUnit* member = group->AddSubUnit(std::make_unique<TestRect>());
    member->m_bindX.variable = var;
    member->m_bindY.SetSource(group.get());
    member->m_bindY.SetPropertyIndex(0);
    member->m_x = 42;
    std::string error;
    // The variable and the group lie outside the member's own record. Their references are written
    // with an index that no loaded unit has, and the reader drops them, so both bindings come back
    // empty without failing the read.
    const std::vector<uint8_t> bytes = CUnitRecord::ToBytes(*member, &error);
    ASSERT_EQ(int(bytes.size()), member->GetSaveSize()) << error;
    auto copy = CUnitRecord::FromBytes(bytes, TestUnitFactory, &error);
    ASSERT_TRUE(copy) << error;
    EXPECT_EQ(copy->m_x, 42);
    EXPECT_TRUE(copy->m_bindX.IsEmpty());
    EXPECT_TRUE(copy->m_bindY.IsEmpty());
}

TEST(UnitRecordTest, StringForms)
{
    CUnitSaveContext ctx;
    CByteWriter w;
    // Both forms store the characters without a closing zero, after a length of four bytes in
    // WriteString32 and one byte in WriteString8.
    CUnit::WriteString32(w, "abc");
    CUnit::WriteString8(w, "xy", ctx);
    EXPECT_EQ(w.Buffer(), (std::vector<uint8_t>{3, 0, 0, 0, 'a', 'b', 'c', 2, 'x', 'y'}));
    EXPECT_TRUE(ctx.Ok());
    // 255 is the largest length one byte can hold. A longer text marks the context as failed, so
    // Ok() has to be asked after the writing.
    CUnit::WriteString8(w, std::string(255, 's'), ctx);
    EXPECT_TRUE(ctx.Ok());
    CUnit::WriteString8(w, std::string(256, 's'), ctx);
    EXPECT_FALSE(ctx.Ok());

    std::string text = "kept";
    // A length of zero or below succeeds and leaves the text as it was, so a caller that reuses a
    // string keeps its old content. 0xFFFFFFFF counts as -1.
    std::vector<uint8_t> zero = {0, 0, 0, 0};
    CByteReader r0(zero);
    EXPECT_TRUE(CUnit::ReadString32(r0, text));
    EXPECT_EQ(text, "kept");
    std::vector<uint8_t> negative = {0xFF, 0xFF, 0xFF, 0xFF};
    CByteReader rn(negative);
    EXPECT_TRUE(CUnit::ReadString32(rn, text));
    EXPECT_EQ(text, "kept");
    std::vector<uint8_t> two = {2, 0, 0, 0, 'o', 'k'};
    CByteReader r2(two);
    EXPECT_TRUE(CUnit::ReadString32(r2, text));
    EXPECT_EQ(text, "ok");
    // The length asks for 9 characters where one is left. The read fails, and the text still holds
    // its earlier value.
    std::vector<uint8_t> past = {9, 0, 0, 0, 'o'};
    CByteReader rp(past);
    EXPECT_FALSE(CUnit::ReadString32(rp, text));
    EXPECT_EQ(text, "ok");
}

TEST(UnitRecordTest, NopRecordIsItsTypeKeyAlone)
{
    CUnitNop nop;
    nop.m_width = 99;
    nop.m_x = 5;
    nop.m_name = "ignored";
    const std::vector<uint8_t> bytes = CUnitRecord::ToBytes(nop);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x6D, 0, 0, 0}));
    EXPECT_EQ(nop.GetSaveSize(), 4);
    CByteReader r(bytes);
    auto copy = CUnitRecord::Read(r, TestUnitFactory);
    ASSERT_TRUE(copy);
    // The reader must stop right after the key, or a record that follows in the same buffer would
    // be read from the wrong place.
    EXPECT_EQ(r.Pos(), 4u);
    EXPECT_EQ(copy->m_width, 20);
    EXPECT_EQ(copy->m_height, 10);
    EXPECT_EQ(copy->m_x, 0);
    EXPECT_TRUE(copy->m_name.empty());

    // As a member it still takes its place among the unit indexes.
    auto group = std::make_unique<TestRect>();
    group->AddSubUnit(std::make_unique<CUnitNop>());
    CUnit* rect = group->AddSubUnit(std::make_unique<TestRect>());
    group->m_bindX.SetSource(rect);
    group->m_bindX.SetPropertyIndex(3);
    auto again = CUnitRecord::FromBytes(CUnitRecord::ToBytes(*group), TestUnitFactory);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->m_subUnits.size(), 2u);
    EXPECT_EQ(again->m_subUnits[0]->GetTypeKey(), CUnitNop::kTypeKey);
    EXPECT_EQ(again->m_bindX.Source(), again->m_subUnits[1].get());
}

TEST(UnitRecordTest, SeveralRecordsInOneBufferEachHaveTheirOwnIndexes)
{
    auto a = std::make_unique<TestRect>();
    CUnit* var = a->AddVariable(std::make_unique<TestVar>());
    a->m_bindX.variable = var;
    TestRect b;
    // The second unit links to itself. Indexes start again at 0 for its record, so the link must
    // not be resolved against units of the record before it.
    b.m_bindY.SetSource(&b);
    b.m_bindY.SetPropertyIndex(0);
    CByteWriter w;
    ASSERT_TRUE(CUnitRecord::Write(w, *a));
    ASSERT_TRUE(CUnitRecord::Write(w, b));
    const std::vector<uint8_t> bytes = w.Take();
    CByteReader r(bytes);
    auto ra = CUnitRecord::Read(r, TestUnitFactory);
    // The reads must follow the order of writing. A record has no length in front, so the second
    // one begins where the first read stopped.
    auto rb = CUnitRecord::Read(r, TestUnitFactory);
    ASSERT_TRUE(ra && rb);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(ra->m_bindX.variable, ra->m_vars[0].get());
    EXPECT_EQ(rb->m_bindY.Source(), rb.get());

    // A record that fails part-way leaves nothing behind for the next one.
    const std::vector<uint8_t> first = CUnitRecord::ToBytes(*a);
    for (size_t cut = 1; cut < first.size(); ++cut) {
        SCOPED_TRACE(cut);
        ASSERT_EQ(CUnitRecord::FromBytes(std::vector<uint8_t>(first.begin(), first.begin() + ptrdiff_t(cut)), TestUnitFactory),
                  nullptr);
        CByteReader next(bytes);
        // Skips the first record in the shared buffer, which is as long as the bytes ToBytes gave
        // for the same unit, so the read starts at the second record.
        next.Skip(first.size());
        const auto again = CUnitRecord::Read(next, TestUnitFactory);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->m_bindY.Source(), again.get());
    }
}

// A unit made by a reader for its record is told so in its constructors (it
// may leave out defaults the record replaces); a unit its constructor makes,
// a unit the factory makes for no record, and a unit made once the read has
// begun are not.
class TestRecordAware : public TestRect
{
public:
    static constexpr uint32_t kKey = 5100;
    // Members are initialised in the order of their declaration, so madeForRecord is asked before
    // inner is made. Declaring inner first could change the answer for this unit.
    TestRecordAware() : madeForRecord(IsMadeForRecord()), inner(std::make_unique<TestInner>()) {}
    uint32_t GetTypeKey() const override { return kKey; }
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override
    {
        // Made before the base reads its fields but after the factory has returned this unit, so
        // it must see false.
        later = std::make_unique<TestInner>();
        return CUnit::LoadFromBuffer(r, ctx);
    }

    struct TestInner : TestRect
    {
        bool madeForRecord = IsMadeForRecord();
    };
    bool madeForRecord;
    std::unique_ptr<TestInner> inner;
    std::unique_ptr<TestInner> later;
};

TEST(UnitRecordTest, OnlyTheUnitOfTheRecordIsToldItIsMadeForIt)
{
    bool failedMade = false;
    auto factory = [&](uint32_t key) -> std::unique_ptr<CUnit> {
        if (key == TestRecordAware::kKey)
            return std::make_unique<TestRecordAware>();
        // A key the factory does not know leaves nothing pending for the
        // next unit made.
        failedMade = true;
        return nullptr;
    };
    TestRecordAware unit;
    EXPECT_FALSE(unit.madeForRecord);
    unit.AddVariable(std::make_unique<TestRecordAware>());
    const std::vector<uint8_t> bytes = CUnitRecord::ToBytes(unit);
    std::unique_ptr<CUnit> read = CUnitRecord::FromBytes(bytes, factory);
    ASSERT_TRUE(read);
    auto* aware = dynamic_cast<TestRecordAware*>(read.get());
    ASSERT_NE(aware, nullptr);
    EXPECT_TRUE(aware->madeForRecord);
    EXPECT_FALSE(aware->inner->madeForRecord);
    EXPECT_FALSE(aware->later->madeForRecord);
    ASSERT_EQ(aware->m_vars.size(), 1u);
    EXPECT_TRUE(dynamic_cast<TestRecordAware&>(*aware->m_vars[0]).madeForRecord);
    // Equal bytes also show that inner and later are not part of the record, as they were not
    // added as variables or members.
    EXPECT_EQ(CUnitRecord::ToBytes(*read), bytes);

    std::vector<uint8_t> unknown = bytes;
    // Flips bits in the low byte of the key: 5100 is 0x13EC, and 0xEC ^ 0x55 = 0xB9 gives 5049,
    // which this factory does not make.
    unknown[0] ^= 0x55;
    EXPECT_EQ(CUnitRecord::FromBytes(unknown, factory), nullptr);
    EXPECT_TRUE(failedMade);
    EXPECT_FALSE(TestRecordAware().madeForRecord);
}

} // namespace

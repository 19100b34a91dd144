#include "model/UnitRecord.h"

#include "TestUnits.h"
#include "model/Unit.h"
#include "model/UnitNop.h"
#include "model/UnitSaveContext.h"
#include "model/WriteBinding.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace testunits;

namespace {

// ---- hand-built records, field by field from the record layout --------------------

struct Fields
{
    int display = 1, flags = 0, templ = -1, lock = 0;
    int width = 0, height = 0, x = 0, y = 0;
    int link1 = 0, link2 = 0;
    std::string name;
    int layout = 1;
    double fx = 0, fy = 0, fw = 0, fh = 0;
};

// The values a record of that version can carry; the rest stays at the
// constructor values.
Fields Surviving(Fields f, int v)
{
    if (v < 3)
        f.flags = 0;
    else if (v == 3)
        f.flags &= 0xFF;
    if (v < 5)
        f.link1 = f.link2 = 0;
    if (v < 6) {
        f.layout = 1;
        f.fx = f.fy = f.fw = f.fh = 0;
    }
    if (v < 7)
        f.name.clear();
    return f;
}

struct Builder
{
    int v;
    Bytes b;

    void Head(uint32_t key) { b.u32(key).u16(uint16_t(v)); }
    void VarCount(unsigned n) { v >= 8 ? b.u16(n) : b.u8(n); }
    void SubCount(unsigned n) { v >= 2 ? b.u16(n) : b.u8(n); }
    void ItemCount(unsigned n) { v >= 4 ? b.u32(n) : b.u8(n); }
    void Tail(const Fields& f)
    {
        b.u8(f.display);
        if (v >= 4)
            b.i32(f.flags);
        else if (v == 3)
            b.u8(f.flags);
        b.i32(f.templ).u8(f.lock).i32(f.width).i32(f.height).i32(f.x).i32(f.y);
        if (v >= 5)
            b.i32(f.link1).i32(f.link2);
        if (v >= 7)
            b.u8(unsigned(f.name.size() + 1)).text(f.name).u8(0);
        if (v >= 6)
            b.u8(f.layout).dbl(f.fx).dbl(f.fy).dbl(f.fw).dbl(f.fh);
    }
    // Binding save form; versions 1 to 3 the 5-byte form with combined indexes.
    void Unbound()
    {
        if (v >= 4)
            b.i32(-1).i32(-1);
        else
            b.u8(0xFF).u8(0xFF).u8(0).u8(0).u8(0);
    }
    void Var(int unit)
    {
        if (v >= 4)
            b.i32(unit);
        else
            b.u8(unit).u8(0xFF).u8(0).u8(0).u8(0);
    }
    void Link(int unit, int kind, int index, int sourcePropertyCount)
    {
        if (v >= 4)
            b.i32(-1).i32(unit).u8(kind).i32(index);
        else
            b.u8(0xFF).u8(unit).u8(kind).u8(kind == 0 ? sourcePropertyCount + index : index).u8(0);
    }
    // Item source; the old form keeps the item index in its own byte.
    void ItemSourceUnbound() { Unbound(); }
    void ItemSourceVar(int unit) { Var(unit); }
    void ItemSourceLink(int unit, int kind, int index)
    {
        if (v >= 4)
            b.i32(-1).i32(unit).u8(kind).i32(index);
        else
            b.u8(0xFF).u8(unit).u8(kind).u8(kind == 1 ? index : 0).u8(kind == 0 ? index : 0);
    }
    void ItemHead(const std::string& name, int kind) { b.u16(unsigned(name.size() + 1)).text(name).u8(0).i32(kind); }
    struct Fwd
    {
        int kind, unit, index;
    };
    void Forwards(std::initializer_list<Fwd> list)
    {
        v >= 4 ? b.u32(uint32_t(list.size())) : b.u8(unsigned(list.size()));
        for (const Fwd& f : list) {
            b.u8(f.kind);
            if (v >= 4)
                b.i32(f.unit).i32(f.index);
            else
                b.u8(f.unit).u8(f.index);
        }
    }
};

struct TreeValues
{
    Fields top, var, child, leaf;
};

TreeValues SampleValues()
{
    TreeValues t;
    t.top.display = 1;
    t.top.flags = 0x41; // hidden and a value this system never sets: kept whole
    t.top.templ = 0x7FFF001F;
    t.top.lock = 1;
    t.top.width = 120, t.top.height = 80, t.top.x = 10, t.top.y = -20;
    t.top.link1 = 7, t.top.link2 = 8;
    t.top.name = "Top";
    t.top.layout = 0;
    t.top.fx = 0.25, t.top.fy = 0.5, t.top.fw = 0.125, t.top.fh = 1.0;
    t.var.display = 0;
    t.var.name = "V";
    t.child.width = 30, t.child.height = 20, t.child.x = 1, t.child.y = 2;
    t.child.name = "Child";
    t.child.flags = 1;
    t.leaf.width = 5, t.leaf.height = 6;
    return t;
}

TreeValues SurvivingValues(const TreeValues& t, int v)
{
    return {Surviving(t.top, v), Surviving(t.var, v), Surviving(t.child, v), Surviving(t.leaf, v)};
}

// Unit 0 Top (Rect) owns variable unit 1 (Var, class field 77) and member
// unit 2 Child (Rect), which owns member unit 3 (Rect).
//   Child: item "Inner" (kind 0), no source, forward to the width of unit 3;
//          x bound to variable 1, y linked to property 2 of unit 0,
//          width unbound, height linked to item 0 of unit 0.
//   Top:   item "Pos"  (kind 1) bound to variable 1, forwards to x of unit 2
//                      and to item 0 of unit 2;
//          item "Link" (kind 0) linked to property 1 of unit 2;
//          item "Via"  (kind 5) linked to item 0 of unit 2;
//          x unbound, y bound to variable 1, width linked to property 0 of
//          unit 3, height unbound.
std::vector<uint8_t> BuildTree(int v, const TreeValues& t)
{
    Builder B{v, {}};
    B.Head(kRectKey);
    B.VarCount(1);
    {
        B.Head(kVarKey);
        B.VarCount(0);
        B.SubCount(0);
        B.ItemCount(0);
        B.Tail(t.var);
        for (int i = 0; i < 4; ++i)
            B.Unbound();
        B.b.i32(77);
    }
    B.SubCount(1);
    {
        B.Head(kRectKey);
        B.VarCount(0);
        B.SubCount(1);
        {
            B.Head(kRectKey);
            B.VarCount(0);
            B.SubCount(0);
            B.ItemCount(0);
            B.Tail(t.leaf);
            for (int i = 0; i < 4; ++i)
                B.Unbound();
        }
        B.ItemCount(1);
        B.ItemHead("Inner", 0);
        B.ItemSourceUnbound();
        B.Forwards({{1, 3, 3}});
        B.Tail(t.child);
        B.Var(1);
        B.Link(0, 1, 2, 4);
        B.Unbound();
        B.Link(0, 0, 0, 4);
    }
    B.ItemCount(3);
    B.ItemHead("Pos", 1);
    B.ItemSourceVar(1);
    B.Forwards({{1, 2, 0}, {0, 2, 0}});
    B.ItemHead("Link", 0);
    B.ItemSourceLink(2, 1, 1);
    B.Forwards({});
    B.ItemHead("Via", 5);
    B.ItemSourceLink(2, 0, 0);
    B.Forwards({});
    B.Tail(t.top);
    B.Unbound();
    B.Var(1);
    B.Link(3, 1, 0, 4);
    B.Unbound();
    return B.b.b;
}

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
    std::unique_ptr<CUnit> top = CUnitRecord::FromBytes(bytes, Factory, &error);
    ASSERT_TRUE(top) << error;
    ExpectTree(*top, v, SurvivingValues(values, v));

    // Written again as version 8: exactly the version 8 record of what survived.
    const std::vector<uint8_t> expected = BuildTree(8, SurvivingValues(values, v));
    const std::vector<uint8_t> written = CUnitRecord::ToBytes(*top, &error);
    EXPECT_EQ(written, expected) << error;
    EXPECT_EQ(top->GetSaveSize(), int(written.size()));

    // And once more through reading: the same bytes.
    std::unique_ptr<CUnit> again = CUnitRecord::FromBytes(written, Factory, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(CUnitRecord::ToBytes(*again), written);
}

INSTANTIATE_TEST_SUITE_P(Versions, UnitRecordVersionTest, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 300),
                         [](const auto& info) { return "v" + std::to_string(info.param); });

TEST(UnitRecordTest, MinimalRecordByteForByte)
{
    TestRect u;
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
    EXPECT_EQ(u.GetSaveSize(), 116);

    // No name: length 1 and a single zero byte.
    u.m_name.clear();
    const std::vector<uint8_t> unnamed = CUnitRecord::ToBytes(u);
    ASSERT_EQ(unnamed.size(), 115u);
    EXPECT_EQ(unnamed[50], 0x01);
    EXPECT_EQ(unnamed[51], 0x00);
}

TEST(UnitRecordTest, BindingSaveForms)
{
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
        ctx.ResolveIndexFixups(w);
        EXPECT_EQ(w.Buffer(), k.bytes);
        EXPECT_EQ(CUnit::GetBindingSaveSize(k.binding), int(k.bytes.size()));
        CByteWriter counter = CByteWriter::Counter();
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
    member->m_bindX.SetSource(top.get());
    member->m_bindX.SetPropertyIndex(1);
    auto copy = CUnitRecord::FromBytes(CUnitRecord::ToBytes(*top), Factory);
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
    B.b.u8(0xFF).u8(0).u8(0).u8(6).u8(0);
    B.Unbound();
    B.Unbound();
    B.Unbound();
    auto u = CUnitRecord::FromBytes(B.b.b, Factory);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->m_bindX.Source(), u.get());
    EXPECT_EQ(u->m_bindX.Kind(), 0);
    EXPECT_EQ(u->m_bindX.Item(), u->m_items[2].get());
}

TEST(UnitRecordTest, TruncationAtEveryOffsetFailsCleanly)
{
    for (int v : {3, 8}) {
        const std::vector<uint8_t> bytes = BuildTree(v, SampleValues());
        for (size_t n = 0; n < bytes.size(); ++n) {
            SCOPED_TRACE("version " + std::to_string(v) + ", " + std::to_string(n) + " bytes");
            const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(n));
            std::string error;
            EXPECT_EQ(CUnitRecord::FromBytes(cut, Factory, &error), nullptr);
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
    auto head = [](uint32_t key) {
        Bytes b;
        b.u32(key).u16(8);
        return b;
    };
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
        EXPECT_EQ(CUnitRecord::FromBytes(c.bytes, Factory, &error), nullptr);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // Names whose field holds no terminating zero: longer than the writer
    // takes, so a file that opened could not be saved again.
    {
        TestRect u;
        u.m_name.assign(254, 'n');
        std::vector<uint8_t> bytes = CUnitRecord::ToBytes(u);
        const std::vector<uint8_t> field = [] {
            std::vector<uint8_t> f{255};
            f.insert(f.end(), 254, 'n');
            f.push_back(0);
            return f;
        }();
        const auto at = std::search(bytes.begin(), bytes.end(), field.begin(), field.end());
        ASSERT_NE(at, bytes.end());
        *(at + 255) = 'n';
        std::string error;
        EXPECT_EQ(CUnitRecord::FromBytes(bytes, Factory, &error), nullptr);
        EXPECT_NE(error.find("unit name of 255 bytes"), std::string::npos) << error;
    }
    {
        TestRect u;
        u.AddItem(MakeItem(std::string(65534, 'i')));
        std::vector<uint8_t> bytes = CUnitRecord::ToBytes(u);
        ASSERT_EQ(bytes[14] | bytes[15] << 8, 65535);
        bytes[16 + 65534] = 'i';
        std::string error;
        EXPECT_EQ(CUnitRecord::FromBytes(bytes, Factory, &error), nullptr);
        EXPECT_NE(error.find("item name of 65535 bytes"), std::string::npos) << error;
    }
    // Geometry outside what the position page can enter.
    struct Geometry
    {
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
        sound.m_width = 1111, sound.m_height = 2222, sound.m_x = 3333, sound.m_y = 4444;
        std::vector<uint8_t> bytes = CUnitRecord::ToBytes(sound);
        const std::vector<uint8_t> from = {0x57, 0x04, 0, 0, 0xAE, 0x08, 0, 0, 0x05, 0x0D, 0, 0, 0x5C, 0x11, 0, 0};
        const auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
        ASSERT_NE(at, bytes.end());
        int i = 0;
        for (int32_t v : {g.width, g.height, g.x, g.y})
            for (int b = 0; b < 4; ++b)
                at[i++] = uint8_t(uint32_t(v) >> (8 * b));
        error.clear();
        const auto copy = CUnitRecord::FromBytes(bytes, Factory, &error);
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
    EXPECT_TRUE(CUnitRecord::FromBytes(Nested(150), Factory, &error)) << error;
    EXPECT_EQ(CUnitRecord::FromBytes(Nested(5000), Factory, &error), nullptr);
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
    auto u = CUnitRecord::FromBytes(B.b.b, Factory, &error);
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
    B.ItemCount(3);
    B.ItemHead("i", 1);
    B.ItemSourceLink(1, 1, -1); // property -1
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
    auto u = CUnitRecord::FromBytes(B.b.b, Factory, &error);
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
    auto again = CUnitRecord::FromBytes(written, Factory, &error);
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
    stray.valueField = &member.m_linkId;
    u->m_items[0]->forwards.push_back(stray);
    EXPECT_EQ(CUnitRecord::ToBytes(*u), written);
    EXPECT_EQ(u->GetSaveSize(), int(written.size()));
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
    const std::vector<uint8_t> bytes = CUnitRecord::ToBytes(*member, &error);
    ASSERT_EQ(int(bytes.size()), member->GetSaveSize()) << error;
    auto copy = CUnitRecord::FromBytes(bytes, Factory, &error);
    ASSERT_TRUE(copy) << error;
    EXPECT_EQ(copy->m_x, 42);
    EXPECT_TRUE(copy->m_bindX.IsEmpty());
    EXPECT_TRUE(copy->m_bindY.IsEmpty());
}

TEST(UnitRecordTest, TextsTooLongForTheirLengthFieldAreRefused)
{
    struct Case
    {
        const char* what;
        std::function<void(CUnit&)> prepare;
        bool ok;
    };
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
            auto copy = CUnitRecord::FromBytes(bytes, Factory);
            ASSERT_TRUE(copy);
            EXPECT_EQ(CUnitRecord::ToBytes(*copy), bytes);
        } else {
            EXPECT_EQ(u.GetSaveSize(), -1);
            EXPECT_NE(error.find("longer than"), std::string::npos);
        }
    }
}

TEST(UnitRecordTest, StringForms)
{
    CUnitSaveContext ctx;
    CByteWriter w;
    CUnit::WriteString32(w, "abc");
    CUnit::WriteString8(w, "xy", ctx);
    EXPECT_EQ(w.Buffer(), (std::vector<uint8_t>{3, 0, 0, 0, 'a', 'b', 'c', 2, 'x', 'y'}));
    EXPECT_TRUE(ctx.Ok());
    CUnit::WriteString8(w, std::string(255, 's'), ctx);
    EXPECT_TRUE(ctx.Ok());
    CUnit::WriteString8(w, std::string(256, 's'), ctx);
    EXPECT_FALSE(ctx.Ok());

    std::string text = "kept";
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
    auto copy = CUnitRecord::Read(r, Factory);
    ASSERT_TRUE(copy);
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
    auto again = CUnitRecord::FromBytes(CUnitRecord::ToBytes(*group), Factory);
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
    b.m_bindY.SetSource(&b);
    b.m_bindY.SetPropertyIndex(0);
    CByteWriter w;
    ASSERT_TRUE(CUnitRecord::Write(w, *a));
    ASSERT_TRUE(CUnitRecord::Write(w, b));
    const std::vector<uint8_t> bytes = w.Take();
    CByteReader r(bytes);
    auto ra = CUnitRecord::Read(r, Factory);
    auto rb = CUnitRecord::Read(r, Factory);
    ASSERT_TRUE(ra && rb);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(ra->m_bindX.variable, ra->m_vars[0].get());
    EXPECT_EQ(rb->m_bindY.Source(), rb.get());

    // A record that fails part-way leaves nothing behind for the next one.
    const std::vector<uint8_t> first = CUnitRecord::ToBytes(*a);
    for (size_t cut = 1; cut < first.size(); ++cut) {
        SCOPED_TRACE(cut);
        ASSERT_EQ(CUnitRecord::FromBytes(std::vector<uint8_t>(first.begin(), first.begin() + ptrdiff_t(cut)), Factory),
                  nullptr);
        CByteReader next(bytes);
        next.Skip(first.size());
        const auto again = CUnitRecord::Read(next, Factory);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->m_bindY.Source(), again.get());
    }
}

} // namespace

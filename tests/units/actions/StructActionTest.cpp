/*
 * Checks how the struct action, whose member list can grow, is written for download, stored as a
 * project record and exposed as properties. The download tests build an action from a plain member
 * list, strip the fixed head and compare the remaining bytes with hand-written ones. The storage
 * tests locate the struct part by measuring a memberless record, then compare, reload, truncate or
 * corrupt it. The last tests cover how property indexes shift with the member count, which
 * bindings folding clears, and which variables survive a replaced list.
 */
#include "units/actions/UnitActStruct.h"

#include "ActionRecordSupport.h"
#include "model/UnitRecord.h"

#include <gtest/gtest.h>

using namespace actiontest;

namespace {

StructMember Member(int kind, int value) { return StructMember{kind, value, {}}; }

// Puts the list straight into the field, bypassing SetMembers, so a test can also build lists the
// writer has to refuse.
std::unique_ptr<CUnitActStruct> With(std::vector<StructMember> members)
{
    auto s = std::make_unique<CUnitActStruct>();
    s->m_members = std::move(members);
    return s;
}

// The record after the base part (always dynamic; unbound bindings are one
// zero byte).
Bytes Fields(CUnitActStruct& s)
{
    // The counting pass and the writing pass must agree on the length; the head removed below is
    // six bytes because these actions have no child.
    int counted = 0;
    const Bytes bytes = Download(s, &counted);
    EXPECT_EQ(counted, int(bytes.size()));
    EXPECT_EQ(bytes[0], 0x3E);
    EXPECT_EQ(bytes[1], 0xFF);
    return Bytes(bytes.begin() + 6, bytes.end());
}

} // namespace

TEST(StructAction, DownloadRecordsByHand)
{
    // The operand travels as one byte, so 0x107 is sent as 0x07. With no members the word count is
    // 0, and the trailing byte 9 follows with its own binding byte.
    auto empty = With({});
    empty->m_operand = 0x107;
    empty->m_trailing = 9;
    EXPECT_EQ(Fields(*empty), (Bytes{0x00, 0x07, 0x00, 0x00, 0x09, 0x00}));

    // Kinds 0, 2 and 4 (length 3): S = 1 + 2 + 5 = 8, four words.
    auto mixed = With({Member(0, 0x1FF), Member(2, 300), Member(4, 3)});
    // Each member opens with its kind plus one, so kinds 0, 2 and 4 appear as 1, 3 and 5. An 8-bit
    // value keeps its low byte, 0x1FF becoming 0xFF, and a text counts its two length bytes
    // towards S.
    EXPECT_EQ(Fields(*mixed), (Bytes{0x03, 0x00, 0x00,                         // count, operand, binding
                                    0x01, 0xFF, 0x00,                         // byte
                                    0x03, 0x2C, 0x01, 0x00,                   // 16 bits
                                    0x05, 0x03, 0x00, 0x65, 0x65, 0x65, 0x00, // text of three
                                    0x04, 0x00, 0x00}));
    // S is halved and rounded up: a single byte still takes one word, a 32-bit value takes two,
    // and a text without characters takes one for its length field.
    const struct
    {
        std::vector<StructMember> members;
        uint8_t words;
    } counts[] = {
        {{Member(0, 1), Member(1, 2)}, 1},
        {{Member(0, 1)}, 1},
        {{Member(3, -1)}, 2},
        {{Member(4, -5)}, 1}, // a negative length sends no bytes
    };
    for (const auto& c : counts) {
        auto s = With(c.members);
        const Bytes f = Fields(*s);
        // The word count stands third from the end, before the trailing byte and that byte's
        // unbound binding.
        EXPECT_EQ(f[f.size() - 3], c.words);
    }

    // A text longer than 16 bits can say is sent at the longest length, so
    // the length and the bytes agree.
    auto longText = With({Member(4, 70000)});
    const Bytes f = Fields(*longText);
    // Three bytes up to the operand's binding, one for the kind, two for the length, 65535
    // characters, one for the member's binding and three at the end.
    ASSERT_EQ(f.size(), 3 + 1 + 2 + 0xFFFF + 1 + 3);
    EXPECT_EQ(f[4], 0xFF);
    EXPECT_EQ(f[5], 0xFF);
}

TEST(StructAction, BindingsFollowEveryValue)
{
    const Bytes& bound0 = kBound0;
    auto s = With({Member(0, 4)});
    CUnit* nop = s->AddSubUnit(std::make_unique<CUnitNop>());
    s->m_members[0].binding.SetSource(nop);
    s->m_members[0].binding.SetPropertyIndex(0);
    const Bytes bytes = Download(*s);
    // The child's record lengthens the head from six bytes to twelve. The member's binding comes
    // right after its value 4, ahead of the word count.
    EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.end()),
              Cat(Cat({0x01, 0x00, 0x00, 0x01, 0x04}, bound0), {0x01, 0x00, 0x00}));
}

// Values that fit a byte keep the stored layout (version 0); a larger value
// is kept whole in a version 1 record, and both read back.
TEST(StructAction, RecordsKeepTheFullValue)
{
    // After the action part: version, count, trailing byte, unbound binding.
    const size_t action = CUnitRecord::ToBytes(CUnitActStruct()).size() - 15;
    auto small = With({Member(0, 200), Member(2, 7)});
    small->m_trailing = 3;
    const Bytes smallBytes = CUnitRecord::ToBytes(*small);
    EXPECT_EQ(Bytes(smallBytes.begin() + long(action), smallBytes.end()),
              Cat(Cat(Cat({0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0xC8}, kUnbound), Cat({0x02, 0x07}, kUnbound)),
                  Cat({0x03}, kUnbound)));

    // 300 does not fit a byte, which moves the whole record to version 1: every member then takes
    // four value bytes, low byte first, so -2 is stored as FE FF FF FF.
    auto big = With({Member(2, 300), Member(3, -2)});
    const Bytes bigBytes = CUnitRecord::ToBytes(*big);
    EXPECT_EQ(Bytes(bigBytes.begin() + long(action), bigBytes.end()),
              Cat(Cat(Cat({0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x2C, 0x01, 0x00, 0x00}, kUnbound),
                      Cat({0x03, 0xFE, 0xFF, 0xFF, 0xFF}, kUnbound)),
                  Cat({0x00}, kUnbound)));
    for (const Bytes* bytes : {&smallBytes, &bigBytes}) {
        std::string error;
        auto copy = CUnitRecord::FromBytes(*bytes, NewUnit, &error);
        ASSERT_TRUE(copy) << error;
        EXPECT_EQ(copy->GetSaveSize(), int(bytes->size()));
        EXPECT_EQ(CUnitRecord::ToBytes(*copy), *bytes);
        // A record cut short at any of these lengths must be refused, not loaded with fields left
        // out.
        for (size_t cut = 4; cut < bytes->size(); ++cut)
            EXPECT_FALSE(CUnitRecord::FromBytes(Bytes(bytes->begin(), bytes->begin() + long(cut)), NewUnit)) << cut;
    }
    auto copy = CUnitRecord::FromBytes(bigBytes, NewUnit);
    EXPECT_EQ(static_cast<CUnitActStruct&>(*copy).m_members[0].value, 300);
    EXPECT_EQ(static_cast<CUnitActStruct&>(*copy).m_members[1].value, -2);

    // An old record that lost the upper bits still reads as it was stored.
    Bytes old = smallBytes;
    // Offset 7 is the first member's value, after two version bytes, four count bytes and the
    // kind. 0x2C is what remains of 300 in one byte, and it reads as 44.
    old[action + 7] = 0x2C;
    auto oldCopy = CUnitRecord::FromBytes(old, NewUnit);
    ASSERT_TRUE(oldCopy);
    EXPECT_EQ(static_cast<CUnitActStruct&>(*oldCopy).m_members[0].value, 44);
}

TEST(StructAction, BadCountsKindsAndVersionsFailTheLoad)
{
    // The 15 bytes are two for the version, four for the count, one trailing byte and eight for an
    // unbound binding.
    const size_t action = CUnitRecord::ToBytes(CUnitActStruct()).size() - 15;
    const Bytes good = CUnitRecord::ToBytes(*With({Member(0, 1)}));
    // Each case spoils one byte of a valid one-member record. 0x40 claims 64 members where one is
    // stored, 0x01 in the top count byte claims over 16 million, and kind 5 and version 2 lie just
    // past the known ones.
    const struct
    {
        const char* what;
        size_t at;
        uint8_t byte;
    } cases[] = {
        {"count past the record", action + 2, 0x40},
        {"count in the high bytes", action + 5, 0x01},
        {"unknown kind", action + 6, 0x05},
        {"unknown version", action, 0x02},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = good;
        bad[c.at] = c.byte;
        std::string error;
        EXPECT_FALSE(CUnitRecord::FromBytes(bad, NewUnit, &error));
        EXPECT_FALSE(error.empty());
    }

    // One member over the limit makes the writer return nothing and name the limit in its error;
    // exactly at the limit it still writes.
    std::vector<StructMember> many(CUnitActStruct::kMaxMembers + 1);
    std::string error;
    EXPECT_TRUE(CUnitRecord::ToBytes(*With(many), &error).empty());
    EXPECT_NE(error.find("255"), std::string::npos) << error;
    many.pop_back();
    EXPECT_FALSE(CUnitRecord::ToBytes(*With(many)).empty());
}

TEST(StructAction, PropertiesFollowTheMembers)
{
    auto owned = With({Member(0, 0x1FF), Member(2, 0x12345), Member(4, 6)});
    CUnitActStruct& s = *owned;
    s.m_operand = 5;
    // Index 0 is the operand, the members follow in order, and the trailing byte comes last, so
    // its index is the member count plus one. Values are cut to their kind's width, 0x12345 giving
    // 0x2345, and a text reports its length.
    const struct
    {
        int index;
        int code;
        uint32_t bits;
    } cases[] = {{0, VT_INT, 5}, {1, VT_U8, 0xFF}, {2, VT_U16, 0x2345}, {3, VT_U32, 6},
                 {4, VT_RUNTIME, 0}, {5, VT_MISSING, 0}, {-1, VT_MISSING, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const CUnitValue v = s.GetPropertyValue(c.index);
        EXPECT_EQ(v.Code(), c.code);
        if (c.code != VT_RUNTIME && c.code != VT_MISSING) {
            EXPECT_EQ(v.Bits32(), c.bits);
        }
    }
    EXPECT_EQ(s.GetPropertyCount(), 5);
    EXPECT_EQ(s.GetPropertyIndex(&s.m_members[1].value), 2);
    EXPECT_EQ(s.GetPropertyIndex(&s.m_trailing), 4);
    // Only a member's value counts as a property; its kind has no index.
    EXPECT_EQ(s.GetPropertyIndex(&s.m_members[1].kind), -1);
    void* field = nullptr;
    CUnitBinding* b = nullptr;
    EXPECT_TRUE(s.GetProperty(3, &field, &b));
    EXPECT_EQ(b, &s.m_members[2].binding);
    EXPECT_FALSE(s.GetProperty(5, &field, &b));
    std::vector<std::string> names;
    std::vector<int> kinds;
    s.ListProperties(names, kinds);
    EXPECT_EQ(kinds, std::vector<int>(5, 10));
    EXPECT_EQ(s.GetValue().Code(), VT_RUNTIME);

    // Folding: text members and the trailing byte keep their bindings.
    for (CUnitBinding* bind : {&s.m_bindOperand, &s.m_members[0].binding, &s.m_members[2].binding, &s.m_bindTrailing}) {
        // Index 40 lies far beyond the five properties this action has as a source.
        bind->SetSource(&s);
        bind->SetPropertyIndex(40);
    }
    s.FoldConstantBindings();
    EXPECT_TRUE(s.m_bindOperand.IsEmpty());
    EXPECT_TRUE(s.m_members[0].binding.IsEmpty());
    EXPECT_FALSE(s.m_members[2].binding.IsEmpty());
    EXPECT_FALSE(s.m_bindTrailing.IsEmpty());
}

// Replacing the members deletes exactly the variables no new member uses.
TEST(StructAction, SetMembersDeletesUnusedVariables)
{
    // The action owns the variables, while members and this test hold plain pointers to them.
    CUnitActStruct s;
    std::vector<CUnit*> vars;
    for (int i = 0; i < 3; ++i) {
        CUnit* v = s.AddVariable(std::make_unique<CUnitNop>());
        vars.push_back(v);
        StructMember m = Member(0, i);
        m.binding.SetSource(v);
        m.binding.variable = v;
        m.binding.SetPropertyIndex(0);
        s.m_members.push_back(m);
    }
    // Leaving out the middle member leaves its variable unused. After the call vars[1] points to a
    // deleted unit, so only the other two pointers are compared, and the survivors keep their
    // order.
    std::vector<StructMember> kept = {s.m_members[0], s.m_members[2]};
    s.SetMembers(kept);
    ASSERT_EQ(s.m_vars.size(), 2u);
    EXPECT_EQ(s.m_vars[0].get(), vars[0]);
    EXPECT_EQ(s.m_vars[1].get(), vars[2]);
    ASSERT_EQ(s.m_members.size(), 2u);
    EXPECT_EQ(s.m_members[1].binding.variable, vars[2]);
}

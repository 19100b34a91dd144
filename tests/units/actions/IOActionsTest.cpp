/*
 * Pins down, byte by byte, how the export and import actions are downloaded and stored, and checks
 * their bindings, entry limits and property lists. The record tests fill in a unit's fields, turn
 * it into bytes with Download or CUnitRecord::ToBytes and compare these with bytes written out by
 * hand; stored records are also read back through FromBytes. Export records contain texts fetched
 * through UnitServices().loadString, so the fixture has to install its loader before a test body
 * runs.
 */
#include "units/actions/UnitActIOExport.h"
#include "units/actions/UnitActIOImport.h"

#include "ActionRecordSupport.h"
#include "model/UnitServices.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

using namespace actiontest;

namespace {

class IOActions : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        // Makes each text predictable from its id, 58048 giving "S58048", so that records and
        // property names can be written out by hand.
        UnitServices().loadString = [](int id) { return "S" + std::to_string(id); };
    }
};

// After the head: option bytes, number 1, the 16-bit number, no entries,
// the extra flag 1 with two zero bytes, the bound byte 1, an empty text, the
// operand 1 and the mode.
Bytes CommonOfNew(uint8_t mode)
{
    return {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, mode};
}

// The length before each text counts its closing zero: "S58048" has 6 characters, so 7.
const Bytes kLanguageTexts = {7, 'S', '5', '8', '0', '4', '8', 0, 7, 'S', '5', '8', '0', '4', '9', 0};

} // namespace

TEST_F(IOActions, DownloadRecordsByHand)
{
    ExpectFactoryMakes({CUnitActIOExport::kTypeKey, CUnitActIOImport::kTypeKey});
    CUnitActIOExport fresh;
    CUnitActIOExport mode1;
    mode1.m_mode = 1;
    CUnitActIOExport mode2;
    mode2.m_mode = 2;
    // Mode 2 sends one byte of this number ahead of the 1 that mode 0 also sends, so 0x1FF goes
    // out as 0xFF and the 1 after it is not its high byte.
    mode2.m_number2 = 0x1FF;
    CUnitActIOExport noExtra;
    // With the flag at 0 its two value bytes drop out and the common part shrinks from 18 bytes to
    // 16. Mode 3 then sends the two tail bytes and no language texts.
    noExtra.m_extraFlag = 0;
    noExtra.m_mode = 3;
    noExtra.m_tail1 = 5;
    noExtra.m_tail2 = 6;
    CUnitActIOImport import;
    import.m_number3 = 0x01020304;
    CUnitActIOImport import1;
    import1.m_mode = 1;
    // 70000 is 0x11170; only the low 16 bits go, as 0x70 0x11, with m_number3 behind them as four
    // zero bytes.
    import1.m_number2 = 70000;
    CUnitActIOExport entries;
    // An empty name still takes two bytes, the length 1 and its zero. The value follows as four
    // bytes, low byte first.
    entries.m_entries = {{"ab", 0x01020304}, {"", 9}};
    entries.m_text = "t";
    const Bytes noExtraCommon = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 3};
    ExpectDownloads({
        {"new export", &fresh, Cat(Cat(Head(0x59, 0), CommonOfNew(0)), Cat(Cat({1}, kLanguageTexts), {0}))},
        {"export mode 1", &mode1, Cat(Cat(Head(0x59, 0), CommonOfNew(1)), Cat(kLanguageTexts, {0}))},
        {"export mode 2", &mode2, Cat(Cat(Head(0x59, 0), CommonOfNew(2)), Cat(Cat({0xFF, 1}, kLanguageTexts), {0}))},
        {"export without extra values", &noExtra, Cat(Head(0x59, 0), Cat(noExtraCommon, {5, 6}))},
        {"new import", &import, Cat(Cat(Head(0x5A, 0), CommonOfNew(0)), {4, 3, 2, 1})},
        {"import mode 1", &import1, Cat(Cat(Head(0x5A, 0), CommonOfNew(1)), {0x70, 0x11, 0, 0, 0, 0})},
        {"entries and text", &entries,
         Cat(Head(0x59, 0), Cat({0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 'a', 'b', 0, 4, 3, 2, 1, 1, 0, 9, 0, 0, 0, 1, 0, 0, 1,
                                 2, 0, 't', 0, 1, 0, 1},
                                Cat(kLanguageTexts, {0})))},
    });
}

// Only the bindings the mode uses decide the flag; once dynamic, each of
// them follows its value.
TEST_F(IOActions, BindingsAndTheFlag)
{
    // A new export is in mode 0, which leaves m_number2 out, so this binding must not raise the
    // flag.
    CUnitActIOExport unused;
    BindToChild(unused, unused.m_bindNumber2, 0);
    EXPECT_EQ(Download(unused)[1], 0);
    CUnitActIOExport used;
    used.m_mode = 2;
    BindToChild(used, used.m_bindNumber2, 0);
    const Bytes bytes = Download(used);
    EXPECT_EQ(bytes[1], 0xFF);
    // The child lengthens the head, so the comparison starts behind it. In a dynamic record a
    // bindable value without a binding is followed by a zero; m_number2 is followed by kBound0
    // instead.
    EXPECT_EQ(Bytes(bytes.begin() + kHeadWithChild, bytes.end()),
              Cat(Cat({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 2, 0}, kBound0),
                  Cat(Cat({1}, kLanguageTexts), {0})));
    CUnitActIOImport spare;
    BindToChild(spare, spare.m_bindSpare1, 0);
    EXPECT_EQ(Download(spare)[1], 0) << "spare values are never sent";
}

TEST_F(IOActions, ProjectRecordsByHand)
{
    CUnitActIOExport e;
    e.m_option1 = 1;
    e.m_number16 = 0x10203;
    e.m_entries = {{"ab", 5}};
    e.m_extra1 = 0x1234;
    e.m_text = "x";
    e.m_tail2 = 7;
    const Bytes bytes = CUnitRecord::ToBytes(e);
    // Stored fields are wider than downloaded ones: m_number16 = 0x10203 keeps four bytes, 3 2 1
    // 0, and the entry count takes two.
    const Bytes tail = Cat(Cat(Cat({0, 0, 1, 0, 0, 0, 0, 0}, kUnbound),
                               Cat({3, 2, 1, 0, 1, 0, 3, 'a', 'b', 0, 5, 0, 0, 0, 1, 0x34, 0x12, 0, 0, 1}, kUnbound)),
                           Cat(Cat({0, 0, 0, 0, 0}, kUnbound), {2, 0, 'x', 0, 0, 0, 1, 7}));
    ASSERT_GT(bytes.size(), tail.size());
    EXPECT_EQ(Bytes(bytes.end() - long(tail.size()), bytes.end()), tail);

    CUnitActIOImport i;
    i.m_number3 = -2;
    i.m_mode = 1;
    const Bytes imp = CUnitRecord::ToBytes(i);
    // Six bytes and the eight of an unbound binding make the 14; -2 is stored as FE FF FF FF.
    EXPECT_EQ(Bytes(imp.end() - 14, imp.end()), Cat({0, 0, 0xFE, 0xFF, 0xFF, 0xFF}, kUnbound));
    ExpectRecordsRoundTrip({&e, &i});

    // Spare bindings are not kept.
    CUnitActIOImport spare;
    BindToChild(spare, spare.m_bindSpare2, 0);
    auto again = CUnitRecord::FromBytes(CUnitRecord::ToBytes(spare), MakeLinkable);
    ASSERT_TRUE(again);
    EXPECT_TRUE(static_cast<CUnitActIOImport&>(*again).m_bindSpare2.IsEmpty());
    auto copy = CUnitRecord::FromBytes(bytes, MakeLinkable);
    ASSERT_TRUE(copy);
    EXPECT_EQ(static_cast<CUnitActIOExport&>(*copy).m_entries, e.m_entries);
}

// 255 entries of 254 characters each are what the panel takes; more is
// refused by the writer, and a stored count beyond it by the reader.
TEST_F(IOActions, EntryLimits)
{
    CUnitActIOExport e;
    e.m_entries.assign(255, {std::string(254, 'n'), 1});
    std::string error;
    Bytes bytes = CUnitRecord::ToBytes(e, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    const Bytes down = Download(e);
    EXPECT_EQ(down[6 + 8], 255) << "the count";
    EXPECT_EQ(down[6 + 9], 255) << "a name of 254 characters with its zero";
    e.m_entries[0].name += 'n';
    EXPECT_TRUE(CUnitRecord::ToBytes(e, &error).empty());
    // Back to 254 characters, so that the next refusal can only come from the 256th entry.
    e.m_entries[0].name.pop_back();
    e.m_entries.push_back({"x", 0});
    EXPECT_TRUE(CUnitRecord::ToBytes(e, &error).empty());

    CUnitActIOExport one;
    one.m_entries = {{"a", 1}};
    Bytes stored = CUnitRecord::ToBytes(one);
    const Bytes entry = {2, 'a', 0, 1, 0, 0, 0};
    // The entry is found by its bytes because the two-byte count sits directly before it, low byte
    // first: 00 01 turns the count of 1 into 256.
    auto at = std::search(stored.begin(), stored.end(), entry.begin(), entry.end());
    ASSERT_NE(at, stored.end());
    at[-2] = 0x00;
    at[-1] = 0x01; // 256 entries
    EXPECT_FALSE(CUnitRecord::FromBytes(stored, MakeLinkable, &error));
}

TEST_F(IOActions, Properties)
{
    CUnitActIOExport e;
    CUnitActIOImport i;
    EXPECT_EQ(e.GetPropertyCount(), 7);
    EXPECT_EQ(i.GetPropertyCount(), 8);
    std::vector<std::string> names;
    std::vector<int> kinds;
    e.ListProperties(names, kinds);
    EXPECT_EQ(kinds, (std::vector<int>{9, 10, 10, 10, 10, 9, 9}));
    names.clear();
    kinds.clear();
    i.ListProperties(names, kinds);
    EXPECT_EQ(kinds, (std::vector<int>{9, 10, 10, 10, 10, 10, 9, 9}));
    EXPECT_EQ(names[4], "S58062");
    // The import's additional property sits at index 4 and moves the later ones up, so the runtime
    // value at 4 in the export is at 5 here.
    EXPECT_EQ(i.GetPropertyIndex(&i.m_number3), 4);
    const struct
    {
        CUnit* unit;
        int index;
        int code;
    } cases[] = {{&e, 0, VT_ONOFF}, {&e, 1, VT_INT}, {&e, 3, VT_INT}, {&e, 4, VT_RUNTIME}, {&e, 6, VT_RUNTIME},
                 {&e, 7, VT_MISSING}, {&i, 4, VT_INT}, {&i, 5, VT_RUNTIME}, {&i, 8, VT_MISSING}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(c.unit->GetPropertyValue(c.index).Code(), c.code);
    }
    EXPECT_EQ(e.GetValue().Code(), VT_NONE);
}

/*
 * These tests pin down how the data value and assign units are written, read back, folded and
 * exposed as properties. Most of them fill a unit's public fields directly, run Download or
 * CUnitRecord::ToBytes on it and compare the result with bytes worked out by hand. The two output
 * forms differ: a download converts the assign texts to numbers according to width and format,
 * while the project record stores them as text. Bindings are set either to a child unit, for the
 * download layout, or to a TestVar, for folding and property values.
 */
#include "units/actions/UnitActDataAssign.h"
#include "units/actions/UnitActDataValue.h"

#include "model/PanelFormat.h"
#include "model/TestUnits.h"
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

using testunits::TestVar;

using namespace recordbytes;

using actiontest::NewUnit;

namespace {

// Sets the plain fields and leaves both bindings alone, so a test that needs a bound operand sets
// the binding itself. The operands stay text here, and out-of-range or unreadable numbers only
// take effect when the unit is downloaded or asked for a property value.
void Assign(CUnitActDataAssign& a, uint8_t width, int32_t format, const char* first, const char* second,
            uint8_t length = 0)
{
    a.m_width = width;
    a.m_format = format;
    a.m_first = first;
    a.m_second = second;
    a.m_length = length;
}

} // namespace

// The property counts matter to the property test below: index 1 is already missing on the value
// unit, index 2 on the assign.
TEST(DataActions, FactoryAndNames)
{
    const struct
    {
        uint32_t key;
        const char* name;
        int properties;
    } cases[] = {{32957, " Data ", 1}, {32958, " Assign ", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto unit = NewUnit(c.key);
        ASSERT_TRUE(unit);
        EXPECT_EQ(unit->GetTypeName(), c.name);
        EXPECT_EQ(unit->GetPropertyCount(), c.properties);
    }
}

// Unbound records from the field tables, counted and written alike.
TEST(DataActions, DownloadRecordsByHand)
{
    CUnitActDataValue value;
    value.m_format = COperandText::kFloat;
    // The operand holds the float's bit pattern, not a rounded number: 1.5 is 0x3FC00000, which
    // the record shows low byte first as 00 00 C0 3F.
    ASSERT_TRUE(COperandText::ReadPrefixed("1.5", value.m_format, value.m_operand));
    CUnitActDataValue negative;
    negative.m_operand = -2;

    CUnitActDataAssign word;
    // 70000 is 0x11170, so the word keeps 0x1170 and is written as 70 11. The second operand, -1,
    // becomes FF FF.
    Assign(word, 1, 0, "70000", "-1");  // low 16 bits: 4464
    CUnitActDataAssign hexByte;
    // Format 1 reads the text as hexadecimal, so "ff" gives 255.
    Assign(hexByte, 0, 1, "ff", "zz");  // no hex digit: 0
    CUnitActDataAssign longFloat;
    // Format 2 reads floats, and text that is no number gives four zero bytes instead of failing
    // the download.
    Assign(longFloat, 2, 2, "1.5", "abc");
    CUnitActDataAssign unsignedLong;
    Assign(unsignedLong, 2, 3, "4294967295", "7");
    CUnitActDataAssign text;
    Assign(text, 3, 0, "AB", "HELLO", 5); // short first text padded
    CUnitActDataAssign odd;
    // Length 2 cuts "XYZ" to X Y and pads "Q" with a zero, and the format 0x102 is written as its
    // low byte, 2.
    Assign(odd, 9, 0x102, "XYZ", "Q", 2);  // above 3 counts as text

    // After the head, an assign record holds the width, the format's low byte, the byte count of
    // one operand and then both operands. The count is 1, 2 or 4 for widths 0, 1 and 2, and
    // m_length for text.
    const struct
    {
        const char* what;
        CUnit* unit;
        Bytes expect;
    } cases[] = {
        {"value float 1.5", &value, Cat(Head(0x31, 0), {0x00, 0x00, 0xC0, 0x3F})},
        {"value -2", &negative, Cat(Head(0x31, 0), {0xFE, 0xFF, 0xFF, 0xFF})},
        {"assign word", &word, Cat(Head(0x39, 0), {1, 0, 2, 0x70, 0x11, 0xFF, 0xFF})},
        {"assign hex byte", &hexByte, Cat(Head(0x39, 0), {0, 1, 1, 0xFF, 0x00})},
        {"assign float", &longFloat, Cat(Head(0x39, 0), {2, 2, 4, 0x00, 0x00, 0xC0, 0x3F, 0, 0, 0, 0})},
        {"assign unsigned", &unsignedLong, Cat(Head(0x39, 0), {2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0})},
        {"assign text", &text, Cat(Head(0x39, 0), {3, 0, 5, 'A', 'B', 0, 0, 0, 'H', 'E', 'L', 'L', 'O'})},
        {"assign other width", &odd, Cat(Head(0x39, 0), {9, 2, 2, 'X', 'Y', 'Q', 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int counted = 0;
        const Bytes bytes = Download(*c.unit, &counted);
        EXPECT_EQ(bytes, c.expect);
        EXPECT_EQ(counted, int(bytes.size()));
    }
}

// One bound operand makes the record dynamic; every binding of the kind is
// then written after its value, an unbound one as a single zero byte.
TEST(DataActions, BoundOperandsMakeTheRecordDynamic)
{
    const Bytes link = {0x02, 0x01, 0x00, 0x00}; // the first child's property 0
    {
        CUnitActDataValue value;
        CUnit* nop = value.AddSubUnit(std::make_unique<CUnitNop>());
        value.m_operand = 3;
        value.m_bindOperand.SetSource(nop);
        value.m_bindOperand.SetPropertyIndex(0);
        int counted = 0;
        const Bytes bytes = Download(value, &counted);
        EXPECT_EQ(counted, int(bytes.size()));
        // With one child in the record the fields start at offset 12. The eight bytes after it are
        // the four-byte operand and the four-byte link.
        ASSERT_EQ(bytes.size(), 12u + 8u);
        EXPECT_EQ(bytes[1], 0xFF);
        EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.end()), Cat({0x03, 0, 0, 0}, link));
    }
    // Binds one operand per pass, since the link must follow the operand it belongs to and the
    // zero byte must follow the other.
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        CUnitActDataAssign a;
        Assign(a, 0, 0, "1", "2");
        CUnit* nop = a.AddSubUnit(std::make_unique<CUnitNop>());
        CUnitBinding& bound = which == 0 ? a.m_bindOperand : a.m_bindSecond;
        bound.SetSource(nop);
        bound.SetPropertyIndex(0);
        int counted = 0;
        const Bytes bytes = Download(a, &counted);
        EXPECT_EQ(counted, int(bytes.size()));
        EXPECT_EQ(bytes[1], 0xFF);
        // Both layouts are ten bytes long and differ only in order: 1, link, 2, 0 when the first
        // operand is bound, and 1, 0, 2, link when the second is. A size check alone would not
        // notice swapped bindings.
        const Bytes fields = which == 0 ? Cat(Cat({0, 0, 1, 1}, link), {2, 0}) : Cat({0, 0, 1, 1, 0, 2}, link);
        EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.end()), fields);
    }
}

TEST(DataActions, RecordsRoundTripAndKeepTheLowByte)
{
    CUnitActDataValue value;
    value.m_format = 0x103; // the record keeps the low byte
    value.m_operand = -7;
    CUnitActDataAssign assign;
    Assign(assign, 3, 1, "first", "second", 6);
    CUnitActDataAssign empty;
    // The list type is spelled out because the three addresses have different pointer types, from
    // which no common element type can be deduced.
    for (CUnit* unit : std::initializer_list<CUnit*>{&value, &assign, &empty}) {
        SCOPED_TRACE(unit->GetTypeKey());
        std::string error;
        const Bytes bytes = CUnitRecord::ToBytes(*unit, &error);
        ASSERT_FALSE(bytes.empty()) << error;
        EXPECT_EQ(unit->GetSaveSize(), int(bytes.size()));
        auto copy = CUnitRecord::FromBytes(bytes, NewUnit, &error);
        ASSERT_TRUE(copy) << error;
        EXPECT_EQ(copy->GetTypeKey(), unit->GetTypeKey());
        EXPECT_EQ(CUnitRecord::ToBytes(*copy), bytes);
        // Cuts the record at each length from four bytes to one short of the whole. The reader
        // must refuse every such prefix instead of returning a partly filled unit.
        for (size_t cut = 4; cut < bytes.size(); ++cut)
            EXPECT_FALSE(CUnitRecord::FromBytes(Bytes(bytes.begin(), bytes.begin() + long(cut)), NewUnit)) << cut;
    }
    // Comparing bytes cannot show what became of the format, because 0x103 and 3 produce the same
    // record. The fields of the copies are therefore checked directly.
    auto copy = CUnitRecord::FromBytes(CUnitRecord::ToBytes(value), NewUnit);
    ASSERT_TRUE(copy);
    EXPECT_EQ(static_cast<CUnitActDataValue&>(*copy).m_format, 3);
    EXPECT_EQ(static_cast<CUnitActDataValue&>(*copy).m_operand, -7);
    copy = CUnitRecord::FromBytes(CUnitRecord::ToBytes(assign), NewUnit);
    ASSERT_TRUE(copy);
    const auto& a = static_cast<CUnitActDataAssign&>(*copy);
    EXPECT_EQ(a.m_width, 3);
    EXPECT_EQ(a.m_format, 1);
    EXPECT_EQ(a.m_first, "first");
    EXPECT_EQ(a.m_second, "second");
    EXPECT_EQ(a.m_length, 6);

    // The assign fields follow the data part: version 0, width, second text
    // and its binding, first text, length.
    const Bytes dataPart = CUnitRecord::ToBytes(CUnitActDataAssign());
    // Two version bytes, the width 3, then the second text closed by a zero byte. The second text
    // comes before the first one, unlike in the download.
    const Bytes tail = {0, 0, 3, 's', 'e', 'c', 'o', 'n', 'd', 0};
    const Bytes whole = CUnitRecord::ToBytes(assign);
    // The assign record begins with the same data part as a value record, so the size of a default
    // value record is the offset of the assign's own fields.
    const size_t fieldsAt = CUnitRecord::ToBytes(CUnitActDataValue()).size();
    ASSERT_GT(whole.size(), fieldsAt + tail.size());
    EXPECT_EQ(Bytes(whole.begin() + long(fieldsAt), whole.begin() + long(fieldsAt + tail.size())), tail);
    EXPECT_EQ(whole.back(), 6);
    // A default assign differs in size only by the missing letters: 5 for "first" and 6 for
    // "second".
    EXPECT_EQ(dataPart.size() + 11u, whole.size()); // the two texts
}

// Folding the data value by its format; the assign folds only its second
// operand, into its text form.
TEST(DataActions, Folding)
{
    TestVar intVar;
    intVar.value = CUnitValue::Int(255);
    TestVar floatVar;
    floatVar.value = CUnitValue::Float(2.5f);
    TestVar textVar;
    textVar.value = CUnitValue::Text("WORLD");
    // Gets no value, so folding has nothing to copy and must keep a binding to it.
    TestVar runtimeVar;

    {
        // A successful fold copies the constant into m_operand and empties the binding, so the
        // unit then downloads as an unbound one.
        CUnitActDataValue v;
        v.m_bindOperand.variable = &intVar;
        v.FoldConstantBindings();
        EXPECT_EQ(v.m_operand, 255);
        EXPECT_TRUE(v.m_bindOperand.IsEmpty());

        CUnitActDataValue f;
        f.m_format = COperandText::kFloat;
        f.m_bindOperand.variable = &floatVar;
        f.FoldConstantBindings();
        // As in the download test, the operand carries float bits, so it has to be read through
        // AsFloat.
        EXPECT_EQ(COperandText::AsFloat(f.m_operand), 2.5f);
        EXPECT_TRUE(f.m_bindOperand.IsEmpty());

        CUnitActDataValue live;
        live.m_bindOperand.variable = &runtimeVar;
        live.FoldConstantBindings();
        EXPECT_TRUE(live.m_bindOperand.IsBound());
    }

    // Each row starts from the text "old" and length 1. A row that still expects both shows that
    // nothing was folded in, and its last column tells whether the binding was dropped or kept.
    // Only a folded text changes the length, to 5 for "WORLD".
    const struct
    {
        uint8_t width;
        int32_t format;
        TestVar* var;
        const char* second;
        uint8_t length;
        bool bound;
    } cases[] = {
        {0, 1, &intVar, "ff", 1, false},
        {2, 0, &intVar, "255", 1, false},
        {1, 3, &intVar, "255", 1, false},
        {3, 0, &textVar, "WORLD", 5, false},
        {3, 0, &intVar, "old", 1, false},    // a number is no text: cleared
        {3, 0, &runtimeVar, "old", 1, true}, // known only on the panel
        {0, 0, &textVar, "old", 1, false},   // a text that is no number: cleared
        {0, 0, &runtimeVar, "old", 1, true}, // known only on the panel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.width) << " " << c.format << " " << c.second);
        CUnitActDataAssign a;
        Assign(a, c.width, c.format, "x", "old", 1);
        a.m_bindSecond.variable = c.var;
        // Given a constant that could be folded, so that the last check proves the first operand's
        // binding is left alone.
        a.m_bindOperand.variable = &intVar;
        a.FoldConstantBindings();
        EXPECT_EQ(a.m_second, c.second);
        EXPECT_EQ(a.m_length, c.length);
        EXPECT_EQ(a.m_bindSecond.IsBound(), c.bound);
        EXPECT_EQ(a.m_bindOperand.variable, &intVar); // never folded
    }

    // Both forms of 255 download the same byte.
    for (int32_t format : {0, 1}) {
        CUnitActDataAssign a;
        Assign(a, 0, format, "0", "");
        a.m_bindSecond.variable = &intVar;
        a.FoldConstantBindings();
        // The fold writes 255 as "255" or "ff" by format, and the download reads it back by the
        // same format. Both end as FF, after the 0 of the first operand.
        EXPECT_EQ(Download(a), Cat(Head(0x39, 0), {0, uint8_t(format), 1, 0, 0xFF}));
    }
}

TEST(DataActions, PropertyValues)
{
    CUnitActDataValue value;
    EXPECT_EQ(value.GetValue().Code(), VT_RUNTIME);
    EXPECT_EQ(value.GetPropertyValue(0).Code(), VT_RUNTIME);
    EXPECT_EQ(value.GetPropertyValue(1).Code(), VT_MISSING);

    // Numbers are cut to the width: 300 becomes 44 in a byte. Format 1 does not matter here, so
    // "ff" gives 0, although a download with that format reads it as 255.
    const struct
    {
        uint8_t width;
        int32_t format;
        const char* text;
        uint8_t length;
        int code;
        uint32_t bits;
    } cases[] = {
        {0, 0, "300", 0, VT_U8, 44},
        {1, 1, "70000", 0, VT_U16, 4464}, // atoi whatever the format
        {2, 1, "ff", 0, VT_U32, 0},
        {2, 0, "-1", 0, VT_U32, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CUnitActDataAssign a;
        Assign(a, c.width, c.format, c.text, c.text, c.length);
        for (int i = 0; i < 2; ++i) {
            const CUnitValue v = a.GetPropertyValue(i);
            EXPECT_EQ(v.Code(), c.code);
            EXPECT_EQ(v.Bits32(), c.bits);
        }
    }
    CUnitActDataAssign text;
    // Length 3 shortens "HELLO" to "HEL", while the shorter "HI" reads back without padding.
    Assign(text, 3, 0, "HELLO", "HI", 3);
    EXPECT_EQ(text.GetPropertyValue(0).TextValue(), "HEL");
    EXPECT_EQ(text.GetPropertyValue(1).TextValue(), "HI");
    EXPECT_EQ(text.GetPropertyValue(2).Code(), VT_MISSING);
    TestVar runtimeVar;
    // A bound operand reports its variable's state, so the stored text "HI" no longer shows.
    text.m_bindSecond.variable = &runtimeVar;
    EXPECT_EQ(text.GetPropertyValue(1).Code(), VT_RUNTIME);
    EXPECT_EQ(text.GetValue().Code(), VT_NONE);

    EXPECT_EQ(text.GetPropertyIndex(&text.m_first), 0);
    EXPECT_EQ(text.GetPropertyIndex(&text.m_second), 1);
    // The inherited m_operand is no property of an assign. Its binding, m_bindOperand, serves
    // m_first instead, as the GetProperty call below confirms.
    EXPECT_EQ(text.GetPropertyIndex(&text.m_operand), -1);
    CUnitBinding* b = nullptr;
    void* field = nullptr;
    ASSERT_TRUE(text.GetProperty(0, &field, &b));
    EXPECT_EQ(field, &text.m_first);
    EXPECT_EQ(b, &text.m_bindOperand);
    ASSERT_TRUE(text.GetProperty(1, &field, &b));
    EXPECT_EQ(b, &text.m_bindSecond);
    EXPECT_FALSE(text.GetProperty(2, &field, &b));
}

/*
 * Checks the two table units, CUnitArray and CUnitValueArray, and the log action against bytes
 * written by hand, both for the saved record and for the panel download. Further tests cover how a
 * table is resized, how its current element is looked up by index or through a bound table source,
 * and which malformed records are refused. The expected saved records start with the common unit
 * part taken from a simpler unit, to which the kind's own fields are appended in order. Resize
 * must come before SetElement, since it sets the kind and count and clears old values when either
 * changes.
 */
#include "units/data/UnitArray.h"
#include "units/data/UnitLog.h"
#include "units/data/UnitValueArray.h"

#include "VarTestSupport.h"
#include "model/PanelFormat.h"
#include "model/UnitCompileContext.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitFactory.h"
#include "model/UnitGroup.h"
#include "model/UnitRecord.h"
#include "support/RecordBytes.h"
#include "units/actions/UnitActNot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

using recordbytes::Bytes;
using recordbytes::Cat;
using recordbytes::kUnbound;
using testunits::TestOrProgramUnit;
using testunits::TestRect;

// The records of a panel with 16-bit values.
Bytes ArrayDownload(CUnit& unit) { return recordbytes::Download(unit, 16); }

// The record of `like` under the type key of `key`: the unit part every
// record starts with.
Bytes UnitPart(const CUnit& like, uint32_t key)
{
    // The whole record of the given unit is used, so it must be of a kind that adds no fields of
    // its own after the common part.
    Bytes b = CUnitRecord::ToBytes(like);
    for (int i = 0; i < 4; ++i)
        b[size_t(i)] = uint8_t(key >> (8 * i));
    return b;
}

const Bytes kHead = {0, 0, 0, 0}; // no members, no variables

Bytes Int32Bytes(int32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

// SetElement takes an untyped pointer and reads it by the table's kind, so this helper is for
// kinds stored as 32-bit values; text tables are given characters instead. It answers 1 when the
// value was taken.
void SetInt(CUnitArrayBase& a, int i, int32_t v) { EXPECT_EQ(a.SetElement(i, &v), 1); }

// A unit whose every property is the given value (a table source).
class TableSource : public TestRect
{
public:
    CUnitValue value;
    // The property index is ignored, so a binding to any property of this unit yields the same
    // table.
    CUnitValue GetPropertyValue(int) override { return value; }
};

} // namespace

TEST(ArrayUnit, DownloadRecordsByHand)
{
    CUnitArray fresh;
    // The fields after the head are the element code, two-byte length, count and index, and one
    // byte for the table value.
    EXPECT_EQ(ArrayDownload(fresh), Cat(Cat({0x16, 0}, kHead), {4, 0, 0, 0, 0, 0, 0, 0}));

    CUnitArray ints;
    ints.Resize(3, CUnitArrayBase::KindInt);
    // The last value has four different bytes to show the order: 0x01020304 is sent as 04 03 02
    // 01.
    SetInt(ints, 0, 10), SetInt(ints, 1, 20), SetInt(ints, 2, 0x01020304);
    ints.m_arrayIndex = 1;
    EXPECT_EQ(ArrayDownload(ints), Cat(Cat({0x16, 0}, kHead),
                                  {4, 0, 0, 3, 0, 1, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0, 4, 3, 2, 1}));
    const CUnitValue second = ints.GetValue();
    EXPECT_EQ(second.Code(), VT_INT);
    EXPECT_EQ(second.Bits32(), 20u);

    // One-byte kinds send the low byte of the stored value.
    CUnitArray colours;
    colours.Resize(2, CUnitArrayBase::KindColor);
    SetInt(colours, 0, 0x00123456);
    SetInt(colours, 1, 0x000000FF);
    EXPECT_EQ(ArrayDownload(colours), Cat(Cat({0x16, 0}, kHead), {1, 0, 0, 2, 0, 0, 0, 0, 0x56, 0xFF}));

    CUnitValueArray values;
    // A value array has no table value, so its fixed part is one byte shorter than that of the
    // other array.
    EXPECT_EQ(ArrayDownload(values), Cat(Cat({0x5D, 0}, kHead), {4, 0, 0, 0, 0, 0, 0}));
    values.Resize(1, CUnitArrayBase::KindText);
    ASSERT_EQ(values.SetElement(0, "ab"), 1);
    // The length counts the closing zero, so "ab" gives 3.
    EXPECT_EQ(ArrayDownload(values), Cat(Cat({0x5D, 0}, kHead), {5, 3, 0, 1, 0, 0, 0, 'a', 'b', 0}));
}

TEST(ArrayUnit, BoundIndexStaysDynamicAndHasNoValue)
{
    vartest::CVarInstall install;
    CUnitArray array;
    array.Resize(2, CUnitArrayBase::KindInt);
    auto read = std::make_unique<CUnitVarRead>();
    // The array owns the variable; the binding only points to it.
    array.m_indexBinding.variable = array.AddVariable(std::move(read));
    array.FoldConstantBindings();
    ASSERT_TRUE(array.m_indexBinding.IsBound()) << "a device variable is known only on the panel";
    EXPECT_EQ(array.GetValue().Code(), VT_RUNTIME);
    const Bytes bytes = ArrayDownload(array);
    EXPECT_EQ(bytes[1], 0xFF);
    // After the variable's record: code, length, count, index, the index
    // binding (the variable, unit 1), the table value, the unbound table
    // binding, then each element and its unbound binding.
    const Bytes tail = {4, 0, 0, 2, 0, 0, 0, 0x01, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Guards the iterator arithmetic below, which would step before the start of a shorter buffer.
    // Only the end is compared, since the variable's own record comes before it.
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(Bytes(bytes.end() - long(tail.size()), bytes.end()), tail);

    CUnitValueArray values;
    values.Resize(2, CUnitArrayBase::KindInt);
    EXPECT_EQ(values.GetValue().Code(), VT_RUNTIME) << "a value array's element is known only on the panel";
    // Elements start at property 1 here, one earlier than in CUnitArray, which has its table
    // property at that place.
    EXPECT_EQ(values.GetPropertyValue(1).Code(), VT_INT);
    EXPECT_EQ(values.GetPropertyValue(2).Code(), VT_INT);
    EXPECT_EQ(values.GetPropertyValue(3).Code(), VT_MISSING);
}

TEST(ArrayUnit, TextElementsGrowTogetherAndTheRecordKeepsThem)
{
    CUnitArray array;
    array.m_x = 3, array.m_y = 4, array.m_width = 30, array.m_height = 12;
    ASSERT_EQ(array.Resize(2, CUnitArrayBase::KindText), 1);
    ASSERT_EQ(array.SetElement(0, "abcd"), 1);
    // The length is shared by the elements and includes the closing zero: "abcd" needs 5, and the
    // nine characters of the next text raise it to 10 for both.
    EXPECT_EQ(array.m_elementLength, 5);
    ASSERT_EQ(array.SetElement(1, "123456789"), 1);
    EXPECT_EQ(array.m_elementLength, 10);
    // An index outside the table or a null value is refused with 0 and leaves the table as it was,
    // as the record below confirms.
    EXPECT_EQ(array.SetElement(2, "x"), 0);
    EXPECT_EQ(array.SetElement(0, nullptr), 0);
    EXPECT_EQ(array.SetElement(-1, "x"), 0);

    CUnitGroup like;
    like.m_x = 3, like.m_y = 4, like.m_width = 30, like.m_height = 12;
    Bytes expect = Cat(UnitPart(like, CUnitArray::kTypeKey), {2, 0});
    // Order of a version 2 record: index, index binding, table binding, kind, count, the length
    // for text, and then each element with its binding.
    expect = Cat(Cat(Cat(Cat(expect, Int32Bytes(0)), kUnbound), kUnbound), {8});
    expect = Cat(Cat(expect, Int32Bytes(2)), Int32Bytes(10));
    // Shorter text is padded with zeros to the common length, so "abcd" takes 10 bytes.
    expect = Cat(Cat(expect, {'a', 'b', 'c', 'd', 0, 0, 0, 0, 0, 0}), kUnbound);
    expect = Cat(Cat(expect, {'1', '2', '3', '4', '5', '6', '7', '8', '9', 0}), kUnbound);
    std::string error;
    const Bytes bytes = CUnitRecord::ToBytes(array, &error);
    EXPECT_EQ(bytes, expect) << error;
    EXPECT_EQ(array.GetSaveSize(), int(bytes.size()));
    auto copy = CUnitRecord::FromBytes(bytes, TestOrProgramUnit, &error);
    ASSERT_NE(copy, nullptr) << error;
    EXPECT_EQ(CUnitRecord::ToBytes(*copy), bytes);
    auto& loaded = dynamic_cast<CUnitArray&>(*copy);
    loaded.m_arrayIndex = 1;
    const CUnitValue text = loaded.GetValue();
    // The type carries the byte length in its upper 16 bits, above the VT_BYTES code.
    EXPECT_EQ(text.Type(), VT_BYTES | (10 << 16));
    EXPECT_EQ(text.TextValue(), "123456789");
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(CUnitRecord::FromBytes(Bytes(bytes.begin(), bytes.begin() + long(cut)), TestOrProgramUnit)) << cut;

    // The value array: the same table without the table binding, version 1.
    CUnitValueArray values;
    values.m_x = 3, values.m_y = 4, values.m_width = 30, values.m_height = 12;
    values.Resize(1, CUnitArrayBase::KindInt);
    SetInt(values, 0, 7);
    values.m_arrayIndex = 0;
    const Bytes valueBytes = CUnitRecord::ToBytes(values);
    // No length follows the count here, because the elements are not text and have a fixed size.
    EXPECT_EQ(valueBytes, Cat(Cat(Cat(Cat(Cat(Cat(UnitPart(like, CUnitValueArray::kTypeKey), {1, 0}), Int32Bytes(0)), kUnbound),
                                     Cat({10}, Int32Bytes(1))),
                                 Int32Bytes(7)),
                             kUnbound));
    auto valueCopy = CUnitRecord::FromBytes(valueBytes, TestOrProgramUnit, &error);
    ASSERT_NE(valueCopy, nullptr) << error;
    EXPECT_EQ(CUnitRecord::ToBytes(*valueCopy), valueBytes);
}

TEST(ArrayUnit, ResizeKeepsOrClearsTheTable)
{
    CUnitArray array;
    array.Resize(2, CUnitArrayBase::KindInt);
    SetInt(array, 0, 5);
    array.m_items[1].binding.variable = array.AddVariable(std::make_unique<CUnitVarRead>());
    // The same count and kind change nothing and answer 0, so the values and variables survive.
    EXPECT_EQ(array.Resize(2, CUnitArrayBase::KindInt), 0);
    EXPECT_EQ(array.GetPropertyValue(2).Bits32(), 5u);
    EXPECT_EQ(array.m_vars.size(), 1u);
    EXPECT_EQ(array.Resize(3, CUnitArrayBase::KindInt), 1);
    // A changed count starts a new table: even the element that exists in both sizes loses its 5.
    EXPECT_EQ(array.GetPropertyValue(2).Bits32(), 0u);
    EXPECT_TRUE(array.m_vars.empty()) << "variables bound to old elements go with them";
    EXPECT_EQ(array.Resize(-1, CUnitArrayBase::KindInt), 0) << "a negative count is refused";
    EXPECT_EQ(array.Resize(2, 16), 0) << "an unknown kind is refused";
    // The refused calls must leave the previous table of three in place.
    EXPECT_EQ(array.m_items.size(), 3u);
    EXPECT_EQ(array.GetPropertyCount(), 5);
    // The table value is property 1 and the elements follow from 2, so the third element is 4 and
    // a table of three has 5 properties.
    EXPECT_EQ(array.GetPropertyIndex(&array.m_items[2].value), 4);
    EXPECT_EQ(array.GetPropertyIndex(&array.m_tableValue), 1);
    EXPECT_EQ(array.GetPropertyValue(5).Code(), VT_MISSING);
}

// Older records, and the counts and indexes the array refuses.
TEST(ArrayUnit, OldRecordsAndBadCountsLengthsAndIndexes)
{
    CUnitGroup like;
    // Version 1: count, index, kind, the values without bindings, then one
    // binding that is read and dropped.
    const Bytes v1 = Cat(Cat(Cat(Cat(Cat(UnitPart(like, CUnitArray::kTypeKey), {1, 0}), Int32Bytes(2)), Int32Bytes(1)),
                             Cat({10}, Cat(Int32Bytes(11), Int32Bytes(22)))),
                         kUnbound);
    std::string error;
    auto old = CUnitRecord::FromBytes(v1, TestOrProgramUnit, &error);
    ASSERT_NE(old, nullptr) << error;
    auto& array = dynamic_cast<CUnitArray&>(*old);
    ASSERT_EQ(array.m_items.size(), 2u);
    EXPECT_FALSE(array.m_items[0].binding.IsBound());
    EXPECT_EQ(array.GetValue().Bits32(), 22u);

    // Version 0: index, kind and the text length; no table.
    const Bytes v0 = Cat(Cat(Cat(UnitPart(like, CUnitArray::kTypeKey), {0, 0}), Int32Bytes(3)), Cat({8}, Int32Bytes(6)));
    auto empty = CUnitRecord::FromBytes(v0, TestOrProgramUnit, &error);
    ASSERT_NE(empty, nullptr) << error;
    EXPECT_EQ(dynamic_cast<CUnitArray&>(*empty).m_elementLength, 6);
    EXPECT_TRUE(dynamic_cast<CUnitArray&>(*empty).m_items.empty());

    // Builds a version 2 record that carries data for a single integer element whatever count or
    // length it announces, so larger announcements run past the data.
    auto v2 = [&](uint8_t kind, int32_t count, std::optional<int32_t> length) {
        Bytes b = Cat(Cat(Cat(Cat(UnitPart(like, CUnitArray::kTypeKey), {2, 0}), Int32Bytes(0)), kUnbound), kUnbound);
        b = Cat(Cat(b, {kind}), Int32Bytes(count));
        if (length)
            b = Cat(b, Int32Bytes(*length));
        return Cat(b, Cat(Int32Bytes(1), kUnbound));
    };
    // The unaltered form has to load; otherwise the cases below could fail because of the builder
    // and not because of the field they change.
    ASSERT_NE(CUnitRecord::FromBytes(v2(10, 1, std::nullopt), TestOrProgramUnit, &error), nullptr) << error;
    const struct
    {
        const char* what;
        Bytes bytes;
    } bad[] = {
        {"negative count", v2(10, -1, std::nullopt)},
        {"count beyond the data", v2(10, 0x7FFF0000, std::nullopt)},
        {"count beyond 16 bits", v2(10, 70000, std::nullopt)},
        {"negative text length", v2(8, 1, -4)},
        {"text length beyond the data", v2(8, 1, 60000)},
        {"unknown kind", v2(16, 1, std::nullopt)},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CUnitRecord::FromBytes(c.bytes, TestOrProgramUnit, &error), nullptr);
    }

    // Indexes outside the table or the table source give no value.
    CUnitArray ints;
    ints.Resize(2, CUnitArrayBase::KindInt);
    for (int32_t index : {-1, 2, 1000}) {
        ints.m_arrayIndex = index;
        EXPECT_EQ(ints.GetValue().Code(), VT_MISSING) << index;
    }
    TableSource source;
    ints.m_tableBinding.SetSource(&source);
    ints.m_tableBinding.SetPropertyIndex(0);
    for (int code : {7, 8}) {
        SCOPED_TRACE(code);
        source.value = CUnitValue::FromBlock(code, {1, 0, 0, 0, 2, 0, 0, 0});
        ints.m_arrayIndex = 1;
        // A bound table takes precedence over the array's own elements. Its eight bytes hold the
        // integers 1 and 2, so index 1 starts at byte 4 and reads 2, while index 2 would start at
        // byte 8, past the end.
        EXPECT_EQ(ints.GetValue().Bits32(), 2u);
        for (int32_t index : {-1, 2}) {
            ints.m_arrayIndex = index;
            EXPECT_EQ(ints.GetValue().Code(), VT_MISSING) << "read only as far as the table's own bytes";
        }
    }
    // A byte string whose length is not a whole number of elements is not a table.
    ints.m_elementLength = 3;
    source.value = CUnitValue::FromBlock(VT_BYTES | (8 << 16), {1, 0, 0, 0, 2, 0, 0, 0});
    ints.m_arrayIndex = 0;
    // Eight bytes do not divide by a length of 3, so the array falls back to its own integer
    // element.
    EXPECT_EQ(ints.GetValue().Code(), VT_INT);
    // The source is declared after the array and so destroyed before it; the binding is cleared
    // while its target still exists.
    ints.m_tableBinding.Clear();
}

// Both commands create the log action; it always answers its own key, so a
// saved one comes back under 32781.
TEST(LogAction, BothCommandsCreateIt)
{
    for (uint32_t key : {CUnitLog::kTypeKey, CUnitLog::kCommandKey}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(CUnitFactory::KindOf(key), CUnitFactory::EKind::Class);
        auto unit = CreateUnitByKey(key);
        ASSERT_NE(dynamic_cast<CUnitLog*>(unit.get()), nullptr);
        EXPECT_EQ(unit->GetTypeKey(), CUnitLog::kTypeKey);
        const Bytes bytes = CUnitRecord::ToBytes(*unit);
        ASSERT_GE(bytes.size(), 4u);
        // 32781 is 0x800D, stored low byte first, whichever of the two keys created the unit.
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{0x0D, 0x80, 0x00, 0x00}));
    }
}

TEST(LogAction, RecordsByHand)
{
    CUnitLog empty;
    // An empty text still sends its closing zero, hence a length of 1.
    EXPECT_EQ(ArrayDownload(empty), Cat(Cat({0x4B, 0}, kHead), {1, 0, 0}));

    CUnitLog log;
    log.m_logText = "Started";
    log.m_bindOperand.variable = log.AddVariable(std::make_unique<CUnitGroup>()); // the operand: never counts
    const Bytes download = ArrayDownload(log);
    // The flag stays 0 although an operand is bound, because the operand does not make the record
    // dynamic.
    EXPECT_EQ(download[1], 0);
    // Ten bytes from the end: two for the length, seven letters and the closing zero, which the
    // length of 8 includes.
    EXPECT_EQ(Bytes(download.end() - 10, download.end()), (Bytes{8, 0, 'S', 't', 'a', 'r', 't', 'e', 'd', 0}));

    CUnitLog saved;
    saved.m_logText = "Hi";
    CUnitActNot like;
    const Bytes expect = Cat(Cat(UnitPart(like, CUnitLog::kTypeKey), {0, 0, 3, 0, 'H', 'i', 0}), kUnbound);
    std::string error;
    const Bytes bytes = CUnitRecord::ToBytes(saved, &error);
    EXPECT_EQ(bytes, expect) << error;
    EXPECT_EQ(saved.GetSaveSize(), int(bytes.size()));
    // Any kind version reads the same; the text ends at its zero and the
    // stored length says where the binding starts.
    Bytes other = expect;
    // The version follows directly after the unit part, so the size of that part is its offset.
    const size_t version = UnitPart(like, CUnitLog::kTypeKey).size();
    other[version] = 7;
    Bytes longer(other.begin(), other.begin() + long(version + 2));
    // The length of 5 covers two bytes after the zero. A reader that looked for the binding right
    // behind the zero would start at 'x' instead.
    longer = Cat(Cat(longer, {5, 0, 'H', 'i', 0, 'x', 'y'}), kUnbound);
    for (const Bytes& b : {expect, other, longer}) {
        auto copy = CUnitRecord::FromBytes(b, TestOrProgramUnit, &error);
        ASSERT_NE(copy, nullptr) << error;
        EXPECT_EQ(dynamic_cast<CUnitLog&>(*copy).m_logText, "Hi");
    }
    EXPECT_EQ(saved.GetPropertyCount(), 0);
    EXPECT_EQ(saved.GetValue().Code(), VT_RUNTIME);

    CUnitLog huge;
    huge.m_logText.assign(70000, 'a');
    // Saving refuses text that does not fit and reports the limit: a two-byte length holds 65535,
    // which leaves 65534 characters beside the closing zero.
    EXPECT_TRUE(CUnitRecord::ToBytes(huge, &error).empty());
    EXPECT_NE(error.find("65534"), std::string::npos) << error;
    const Bytes cut = ArrayDownload(huge);
    // The download shortens the text instead of failing. The length sits at offset 6, after code,
    // flag and the four bytes of counts.
    EXPECT_EQ(cut[6] | (cut[7] << 8), 0xFFFF) << "the download keeps to its length field";
    // Eight bytes up to the end of the length field, 65534 characters and the closing zero.
    EXPECT_EQ(cut.size(), 8u + 0xFFFE + 1);
}

/*
 * Checks four input actions: their downloaded and stored records, their property lists and values,
 * and which bindings folding removes. Units are set up field by field and handed to shared helpers
 * together with the expected bytes or values. The data input changes with m_mode, both in its
 * record and in one property kind, so its two modes are tested separately. One stored record is
 * also edited by hand into an older version before it is read back.
 */
#include "units/actions/UnitActDatalocationInput.h"
#include "units/actions/UnitActInput.h"
#include "units/actions/UnitActInputchar.h"
#include "units/actions/UnitActInputdata.h"

#include "ActionRecordSupport.h"

#include <gtest/gtest.h>

using namespace actiontest;

TEST(InputActions, FactoryMakesAllFour)
{
    ExpectFactoryMakes({CUnitActInput::kTypeKey, CUnitActDatalocationInput::kTypeKey, CUnitActInputdata::kTypeKey,
                        CUnitActInputchar::kTypeKey});
}

TEST(InputActions, DownloadRecordsByHand)
{
    CUnitActInput input;
    // The same operand is used twice to show the two widths: the plain input sends only the low
    // byte, 0xFF, the data-location input four bytes, low byte first.
    input.m_operand = 0x1FF;
    CUnitActDatalocationInput location;
    location.m_operand = 0x1FF;
    CUnitActInputdata shortForm; // mode 1
    shortForm.m_list2 = 3;
    shortForm.m_number2 = 99; // not sent in mode 1
    CUnitActInputdata longForm;
    // The mode picks the record code as well as the fields: mode 1 gives 0x25 with three bytes
    // after the head, mode 0 gives 0x26 with five.
    longForm.m_mode = 0;
    longForm.m_choice = 2;
    longForm.m_number2 = 7;
    // Sent first and cut to its low byte, 0xAB.
    longForm.m_byteA = 0x1AB;
    CUnitActInputdata longList;
    longList.m_mode = 0;
    // The list index is translated, not copied: 2 gives a last byte of 0, while the untouched
    // index in longForm gives 1.
    longList.m_list1 = 2;
    CUnitActInputchar chars;
    chars.m_x = 10;
    chars.m_y = 20;
    chars.m_width = 30;
    // Height is sent before width, so 0x40 0x01 comes ahead of the 0x1E 0x00 of the width.
    chars.m_height = 0x140;
    chars.m_value = 300; // its low byte, 44, goes
    ExpectDownloads({
        {"input", &input, Cat(Head(0x1A, 0), {0xFF})},
        {"data-location input", &location, Cat(Head(0x47, 0), {0xFF, 0x01, 0x00, 0x00})},
        {"data input, mode 1", &shortForm, Cat(Head(0x25, 0), {0x00, 0x04, 0x03})},
        {"data input, mode 0", &longForm, Cat(Head(0x26, 0), {0xAB, 0x02, 0x04, 0x07, 0x01})},
        {"data input, list index 2", &longList, Cat(Head(0x26, 0), {0x00, 0x00, 0x04, 0x00, 0x00})},
        {"character input", &chars, Cat(Head(0x4A, 0), {0x0A, 0x00, 0x14, 0x00, 0x40, 0x01, 0x1E, 0x00, 44})},
    });
}

TEST(InputActions, BoundValuesAndTheFlag)
{
    const Bytes& bound0 = kBound0;
    const Bytes none = {0x00};
    CUnitActInput input;
    BindToChild(input, input.m_bindOperand, 0);
    CUnitActInputdata shortNumber2; // number 2 is not sent in mode 1
    BindToChild(shortNumber2, shortNumber2.m_bindNumber2, 0);
    CUnitActInputdata longList;
    longList.m_mode = 0;
    // One binding makes the whole record dynamic: the unbound values gain a zero behind them and
    // the list value gains the link. The choice, the byte just before 0x04, gets nothing because
    // it carries no binding.
    BindToChild(longList, longList.m_bindList1, 0);
    CUnitActInputchar chars;
    chars.m_value = 5;
    BindToChild(chars, chars.m_bindValue, 0);
    ExpectBoundFields({
        {"input", &input, 0xFF, Cat({0x00}, bound0)},
        {"data input, mode 1, number 2 bound", &shortNumber2, 0x00, {0x00, 0x04, 0x00}},
        {"data input, mode 0, list bound", &longList, 0xFF,
         Cat(Cat(Cat({0x00}, none), Cat({0x00, 0x04}, none)), Cat(Cat({0x00}, none), Cat({0x01}, bound0)))},
        {"character input, value bound", &chars, 0xFF,
         Cat(Cat(Cat({0x00, 0x00}, none), Cat({0x00, 0x00}, none)),
             Cat(Cat(Cat({0x00, 0x00}, none), Cat({0x00, 0x00}, none)), Cat({0x05}, bound0)))},
    });
}

TEST(InputActions, RecordsRoundTripVersionsAndTruncation)
{
    CUnitActInput input;
    input.m_operand = 0x1234;
    CUnitActDatalocationInput location;
    location.m_operand = -1;
    CUnitActInputdata data;
    data.m_mode = 0;
    data.m_choice = 3;
    data.m_list1 = 1;
    // Above 127 on purpose, like m_byteA below: read back as a signed byte, 0xC8 would become -56
    // and 0xF0 would become -16.
    data.m_number1 = 200;
    data.m_number2 = 9;
    data.m_byteB = 2;
    data.m_byteA = 0xF0;
    data.m_spare = 6;
    data.m_list2 = 5;
    data.m_operand = 77;
    CUnitActInputchar chars;
    chars.m_x = 5;
    chars.m_width = 50;
    chars.m_height = 20;
    chars.m_value = 300;
    ExpectRecordsRoundTrip({&input, &location, &data, &chars});

    // The data input's kind data by hand: version 2 and nine bytes.
    const Bytes empty = CUnitRecord::ToBytes(CUnitActInputdata());
    const Bytes dataBytes = CUnitRecord::ToBytes(data);
    ASSERT_EQ(dataBytes.size(), empty.size());
    // A plain input stores nothing of its own behind the action part, so the length of its record
    // is the offset where the data input's own bytes begin.
    const size_t at = CUnitRecord::ToBytes(CUnitActInput()).size(); // after the action part
    // The version takes two bytes, low byte first. Then come mode, choice, list 1, number 1,
    // number 2, byte B, byte A, spare and list 2; their values all differ, so a swapped pair would
    // show.
    EXPECT_EQ(Bytes(dataBytes.begin() + long(at), dataBytes.begin() + long(at) + 11),
              (Bytes{0x02, 0x00, 0x00, 0x03, 0x01, 0xC8, 0x09, 0x02, 0xF0, 0x06, 0x05}));
    auto back = CUnitRecord::FromBytes(dataBytes, MakeLinkable);
    ASSERT_TRUE(back);
    const auto& d = static_cast<CUnitActInputdata&>(*back);
    EXPECT_EQ(d.m_number1, 200); // widened without sign
    EXPECT_EQ(d.m_byteA, 0xF0);
    EXPECT_EQ(d.m_list2, 5);
    EXPECT_EQ(d.m_operand, 77);

    // A version 1 record has no list index 2.
    Bytes old = dataBytes;
    old[at] = 0x01;
    // List index 2 is the last of the nine bytes, at offset 10 behind the two version bytes and
    // eight others. The spare still reading as 6 shows that the fields before it keep their places
    // in version 1.
    old.erase(old.begin() + long(at) + 10);
    auto older = CUnitRecord::FromBytes(old, MakeLinkable);
    ASSERT_TRUE(older);
    EXPECT_EQ(static_cast<CUnitActInputdata&>(*older).m_list2, 0);
    EXPECT_EQ(static_cast<CUnitActInputdata&>(*older).m_spare, 6);

    // The character input keeps the value's low byte and its binding.
    auto charsBack = CUnitRecord::FromBytes(CUnitRecord::ToBytes(chars), MakeLinkable);
    ASSERT_TRUE(charsBack);
    const auto& c = static_cast<CUnitActInputchar&>(*charsBack);
    // 300 is 0x12C, and its low byte 0x2C is 44.
    EXPECT_EQ(c.m_value, 44);
    EXPECT_EQ(c.m_width, 50);
    CUnitActInputchar bound;
    BindToChild(bound, bound.m_bindValue, 0);
    auto boundBack = CUnitRecord::FromBytes(CUnitRecord::ToBytes(bound), MakeLinkable);
    ASSERT_TRUE(boundBack);
    const auto& b = static_cast<CUnitActInputchar&>(*boundBack);
    // The index is only worth reading if the binding survived, so an empty one ends the test here.
    ASSERT_FALSE(b.m_bindValue.IsEmpty());
    EXPECT_EQ(b.m_bindValue.PropertyIndex(), 0);
}

// Every index the classes do not list answers "missing" (14), never an
// unset type.
TEST(InputActions, PropertiesAndValuesOnThePc)
{
    CUnitActInputdata data;
    data.m_number1 = 12;
    data.m_list1 = 2;
    ExpectPropertyValues(data, {{0, VT_INT, 12}, {1, VT_INT, 0}, {2, VT_ONOFF, 2}, {3, VT_RUNTIME, 0},
                                {4, VT_RUNTIME, 0}, {5, VT_RUNTIME, 0}, {6, VT_MISSING, 0}, {99, VT_MISSING, 0}});
    EXPECT_EQ(PropertyKinds(data), (std::vector<int>{10, 10, 9, 8, 9, 9}));
    data.m_mode = 0;
    // Only the kind at index 3 depends on the mode: 8 in mode 1, which a new data input has, and
    // 10 in mode 0.
    EXPECT_EQ(PropertyKinds(data), (std::vector<int>{10, 10, 9, 10, 9, 9}));
    // The operand is stored with the record but is not a property, so looking it up gives -1.
    EXPECT_EQ(data.GetPropertyIndex(&data.m_operand), -1);
    EXPECT_EQ(data.GetValue().Code(), VT_RUNTIME);

    CUnitActInputchar chars;
    chars.m_value = 7;
    chars.m_x = 3;
    EXPECT_EQ(chars.GetPropertyCount(), 9);
    // The first four of the nine properties are listed with kind 1 yet have no value to read, even
    // with m_x set. 9 is one past the end.
    for (int i : {0, 1, 2, 3, 9, -1})
        EXPECT_EQ(chars.GetPropertyValue(i).Code(), VT_MISSING) << i;
    EXPECT_EQ(chars.GetPropertyValue(4).Code(), VT_INT);
    EXPECT_EQ(chars.GetPropertyValue(4).Bits32(), 7u);
    for (int i = 5; i <= 8; ++i)
        EXPECT_EQ(chars.GetPropertyValue(i).Code(), VT_RUNTIME) << i;
    EXPECT_EQ(PropertyKinds(chars), (std::vector<int>{1, 1, 1, 1, 10, 10, 9, 9, 10}));
    EXPECT_EQ(chars.GetPropertyIndex(&chars.m_spareNumber2), 8);

    CUnitActInput input;
    EXPECT_EQ(PropertyKinds(input), (std::vector<int>{11}));
    EXPECT_EQ(input.GetValue().Code(), VT_NONE);
    EXPECT_EQ(CUnitActDatalocationInput().GetPropertyValue(1).Code(), VT_MISSING);
}

TEST(InputActions, FoldingByKind)
{
    CUnitActInputdata data;
    // Each binding points back at its own unit with index 40, past the six properties, so its
    // source answers "missing". Folding clears the number and list bindings but keeps those of the
    // bytes and the spare.
    for (CUnitBinding* b : {&data.m_bindNumber1, &data.m_bindNumber2, &data.m_bindList1, &data.m_bindByteA,
                            &data.m_bindByteB, &data.m_bindSpare}) {
        b->SetSource(&data); // a missing property
        b->SetPropertyIndex(40);
    }
    data.FoldConstantBindings();
    EXPECT_TRUE(data.m_bindNumber1.IsEmpty());
    EXPECT_TRUE(data.m_bindNumber2.IsEmpty());
    EXPECT_TRUE(data.m_bindList1.IsEmpty());
    EXPECT_FALSE(data.m_bindByteA.IsEmpty());
    EXPECT_FALSE(data.m_bindByteB.IsEmpty());
    EXPECT_FALSE(data.m_bindSpare.IsEmpty());

    CUnitActInputchar chars;
    chars.m_bindValue.SetSource(&chars);
    chars.m_bindValue.SetPropertyIndex(40);
    chars.m_bindX.SetSource(&chars);
    chars.m_bindX.SetPropertyIndex(40);
    // Unlike the data input's numbers, both the value and the position keep their bindings
    // although the source is missing.
    chars.FoldConstantBindings();
    EXPECT_FALSE(chars.m_bindValue.IsEmpty());
    EXPECT_FALSE(chars.m_bindX.IsEmpty());

    CUnitActInput input;
    input.m_bindOperand.SetSource(&input);
    input.m_bindOperand.SetPropertyIndex(40);
    input.FoldConstantBindings();
    EXPECT_TRUE(input.m_bindOperand.IsEmpty());
}

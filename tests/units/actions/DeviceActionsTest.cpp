/*
 * The special, buzzer, LCD, light and clock actions are checked here for their download bytes,
 * project records, folding and property values. Expected bytes are written by hand and mostly
 * compared through shared helpers that take a unit with its expected result. The light needs the
 * most care, because its operand doubles as the length of its byte list, and the two must agree
 * whenever a record is written or read.
 */
#include "units/actions/UnitActBeep.h"
#include "units/actions/UnitActLcd.h"
#include "units/actions/UnitActLight.h"
#include "units/actions/UnitActRtc.h"
#include "units/actions/UnitActSpecial.h"

#include "ActionRecordSupport.h"
#include "model/TestUnits.h"

#include <gtest/gtest.h>

using namespace actiontest;

namespace {

// The record's bytes after the action part.
Bytes KindFields(const CUnit& unit)
{
    // A special action adds no fields of its own, so the size of its default record marks where
    // another kind's fields begin. This holds for units without children or bound operands, whose
    // action part has the same size.
    const size_t action = CUnitRecord::ToBytes(CUnitActSpecial()).size();
    const Bytes bytes = CUnitRecord::ToBytes(unit);
    return Bytes(bytes.begin() + long(action), bytes.end());
}

} // namespace

TEST(DeviceActions, FactoryMakesEachKind)
{
    ExpectFactoryMakes({CUnitActSpecial::kTypeKey, CUnitActBeep::kTypeKey, CUnitActLcd::kTypeKey,
                        CUnitActLight::kTypeKey, CUnitActRtc::kTypeKey});
    EXPECT_EQ(CUnitActRtc().GetTypeName(), " RTC ");
    EXPECT_EQ(CUnitActLight().GetTypeName(), "LED Light");
}

TEST(DeviceActions, DownloadRecordsByHand)
{
    // Operands are cut to their low byte: 300 is sent as 44 and 0x1FF as FF. Buzzer and LCD
    // records are marked dynamic even when unbound, so they end with a zero byte for the missing
    // binding. The unbound clock and light are not dynamic and carry no such byte.
    CUnitActSpecial special;
    special.m_operand = 300;
    CUnitActBeep beep;
    CUnitActBeep beep2;
    beep2.m_first = 1;
    beep2.m_operand = 1;
    CUnitActLcd lcd;
    lcd.m_operand = 1;
    CUnitActRtc rtc;
    rtc.m_selection = 2;
    rtc.m_operand = 0x1FF;
    CUnitActLight empty;
    CUnitActLight light;
    light.SetBytes({7, 44});
    ExpectDownloads({
        {"special: no binding although dynamic", &special, Cat(Head(0x27, 0xFF), {44})},
        {"new buzzer", &beep, Cat(Head(0x44, 0xFF), {0, 0, 0})},
        {"buzzer", &beep2, Cat(Head(0x44, 0xFF), {1, 1, 0})},
        {"LCD", &lcd, Cat(Head(0x45, 0xFF), {1, 0})},
        {"clock", &rtc, Cat(Head(0x35, 0), {2, 0xFF})},
        {"empty light", &empty, Cat(Head(0x38, 0), {0})},
        {"light", &light, Cat(Head(0x38, 0), {2, 7, 44})},
    });

    // Bound numbers make the clock and the light dynamic.
    CUnitActRtc boundRtc;
    BindToChild(boundRtc, boundRtc.m_bindOperand, 0);
    Bytes bytes = Download(boundRtc);
    EXPECT_EQ(bytes[1], 0xFF);
    // The selection and the operand, both 0, come before the link.
    EXPECT_EQ(Bytes(bytes.begin() + kHeadWithChild, bytes.end()), Cat({0, 0}, kBound0));
    CUnitActLight boundLight;
    boundLight.SetBytes({9});
    BindToChild(boundLight, boundLight.m_bindOperand, 0);
    bytes = Download(boundLight);
    EXPECT_EQ(bytes[1], 0xFF);
    // The link sits between the count and the list, because it belongs to the operand, which is
    // the count.
    EXPECT_EQ(Bytes(bytes.begin() + kHeadWithChild, bytes.end()), Cat(Cat({1}, kBound0), {9}));
}

TEST(DeviceActions, ProjectRecordsByHand)
{
    CUnitActBeep beep;
    beep.m_first = 1;
    CUnitActRtc rtc;
    rtc.m_selection = 5;
    CUnitActLight light;
    light.SetBytes({7, 44});
    CUnitActLcd lcd;
    lcd.m_operand = 1;
    EXPECT_TRUE(KindFields(CUnitActSpecial()).empty());
    EXPECT_TRUE(KindFields(lcd).empty());
    // Two version bytes come first, then the kind's own field. The light stores its list without a
    // count, since the action part already holds it as the operand.
    EXPECT_EQ(KindFields(beep), (Bytes{0x00, 0x00, 0x01}));
    EXPECT_EQ(KindFields(rtc), (Bytes{0x01, 0x00, 0x05}));
    EXPECT_EQ(KindFields(light), (Bytes{0x01, 0x00, 7, 44}));
    EXPECT_EQ(KindFields(CUnitActLight()), (Bytes{0x01, 0x00}));
    ExpectRecordsRoundTrip({&beep, &rtc, &light, &lcd});
    auto again = CUnitRecord::FromBytes(CUnitRecord::ToBytes(light), MakeLinkable);
    ASSERT_TRUE(again);
    EXPECT_EQ(static_cast<CUnitActLight&>(*again).Bytes(), (std::vector<uint8_t>{7, 44}));
}

// The list's count is the operand, which a file or a binding could make
// larger than the panel's count byte: the writer refuses it, and so does the
// reader before it sizes anything.
TEST(DeviceActions, LightCountsBeyondTheCountByteAreRefused)
{
    CUnitActLight light;
    light.SetBytes(std::vector<uint8_t>(255, 3));
    std::string error;
    Bytes bytes = CUnitRecord::ToBytes(light, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    // Raises only the count, leaving 255 bytes in the list. The project writer must fail, while
    // the download still sends 255 as the first byte after its six-byte head.
    light.m_operand = 256;
    EXPECT_TRUE(CUnitRecord::ToBytes(light, &error).empty());
    EXPECT_EQ(Download(light)[6], 255) << "the download keeps count and bytes together";

    // The operand sits before its binding and the version of the light part.
    const size_t operand = bytes.size() - 255 - 2 - kUnbound.size() - 4;
    // Confirms the offset counted back from the end before the bytes there are patched.
    ASSERT_EQ(bytes[operand], 255);
    // Low byte first, 00 01 makes the count 256. The extra list byte pushed below makes the record
    // long enough for it, so the refusal comes from the limit and not from missing data.
    bytes[operand] = 0x00;
    bytes[operand + 1] = 0x01;
    bytes.push_back(3);
    EXPECT_FALSE(CUnitRecord::FromBytes(bytes, MakeLinkable, &error));
    // Setting the operand's top byte makes the count 0x40000100, over a billion, which must be
    // refused before any memory is reserved for it.
    bytes[operand + 3] = 0x40;
    EXPECT_FALSE(CUnitRecord::FromBytes(bytes, MakeLinkable, &error));
}

// A byte-string source replaces the list and stays bound; other values
// leave the list alone.
TEST(DeviceActions, LightFoldsAByteString)
{
    testunits::TestVar source;
    source.value = CUnitValue::ByteString({1, 2, 3, 4, 5});
    CUnitActLight light;
    light.SetBytes({9});
    light.m_bindOperand.variable = &source;
    light.FoldConstantBindings();
    EXPECT_TRUE(light.m_bindOperand.IsBound());
    EXPECT_EQ(light.Bytes(), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    // The operand has to follow the new list, as it is the list's count.
    EXPECT_EQ(light.m_operand, 5);

    // The binding survived the first fold, so the same light can be folded again, now with a
    // number, which must leave the five bytes in place.
    source.value = CUnitValue::Int(3);
    light.FoldConstantBindings();
    EXPECT_EQ(light.Bytes().size(), 5u);

    CUnitActLight unbound;
    unbound.SetBytes({6, 7});
    const CUnitValue v = unbound.GetPropertyValue(0);
    EXPECT_EQ(v.Code(), VT_BYTES);
    // The upper half of the type carries the list's length, here 2.
    EXPECT_EQ(v.Type() >> 16, 2);
    EXPECT_EQ(v.Block(), (std::vector<uint8_t>{6, 7}));
    EXPECT_EQ(unbound.GetPropertyValue(1).Code(), VT_MISSING);
}

TEST(DeviceActions, PropertiesAndValues)
{
    CUnitActSpecial special;
    EXPECT_EQ(special.GetPropertyCount(), 0);
    EXPECT_EQ(special.GetValue().Code(), VT_RUNTIME);
    for (CUnit* unit : std::initializer_list<CUnit*>{new CUnitActBeep, new CUnitActLcd, new CUnitActRtc}) {
        std::unique_ptr<CUnit> owned(unit);
        SCOPED_TRACE(unit->GetTypeKey());
        EXPECT_EQ(unit->GetPropertyCount(), 1);
        // The cast is valid because every unit in the list derives from CUnitAct, which holds the
        // operand that property 0 exposes.
        auto* act = static_cast<CUnitAct*>(unit);
        act->m_operand = 6;
        EXPECT_EQ(unit->GetPropertyValue(0).Bits32(), 6u);
        EXPECT_EQ(unit->GetPropertyIndex(&act->m_operand), 0);
    }
}

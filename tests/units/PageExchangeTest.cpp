/*
 * Sends units of many classes through their page setups into new units and compares the saved
 * bytes. Row wraps one class into a closure: it fills a unit, lets a Carry take it across, and
 * saves both ends. Through builds the usual Carry from a page function, Both chains two of them
 * for a class with two pages, and a few rows write their own where a setup is nested or shared.
 * The table holds those closures under a name, and the loop at the end runs them.
 */
#include "model/PagePosActCommonSetup.h"
#include "model/PagePosStdCommonSetup.h"
#include "model/UnitRecord.h"
#include "model/UnitRecordLayout.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/OperandText.h"
#include "units/actions/UnitActATriangle.h"
#include "units/actions/UnitActBeep.h"
#include "units/actions/UnitActCall.h"
#include "units/actions/UnitActComsend.h"
#include "units/actions/UnitActConvertEx.h"
#include "units/actions/UnitActCounter.h"
#include "units/actions/UnitActDataValue.h"
#include "units/actions/UnitActDataAssign.h"
#include "units/actions/UnitActEdge.h"
#include "units/actions/UnitActEnumerate.h"
#include "units/actions/UnitActExponentPow.h"
#include "units/actions/UnitActFor.h"
#include "units/actions/UnitActInput.h"
#include "units/actions/UnitActInputchar.h"
#include "units/actions/UnitActInputdata.h"
#include "units/actions/UnitActJump.h"
#include "units/actions/UnitActLcd.h"
#include "units/actions/UnitActOpteCompare.h"
#include "units/actions/UnitActOpteGeneral.h"
#include "units/actions/UnitActOpteLogic.h"
#include "units/actions/UnitActPassword.h"
#include "units/actions/UnitActPulse.h"
#include "units/actions/UnitActQueueLocate.h"
#include "units/actions/UnitActQueuePick.h"
#include "units/actions/UnitActQueueSearch.h"
#include "units/actions/UnitActRange.h"
#include "units/actions/UnitActRtc.h"
#include "units/actions/UnitActTriangle.h"
#include "units/actions/UnitActWindow.h"
#include "units/data/UnitAlterIf.h"
#include "units/data/UnitAlterSwitch.h"
#include "units/data/UnitExplorer.h"
#include "units/data/UnitKey.h"
#include "units/data/UnitLog.h"
#include "units/data/UnitPrint.h"
#include "units/data/UnitTable.h"
#include "units/data/UnitText.h"
#include "units/data/UnitTrend.h"
#include "units/data/UnitWindow.h"
#include "units/data/UnitXYTrend.h"
#include "units/shapes/UnitBlock.h"
#include "units/shapes/UnitPaintBlockEx.h"

#include "support/RecordBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The page exchange of every class whose page goes through its pair table:
// a unit with a distinct value in every member its page shows goes to the
// page's setup and back into a new unit, and the new unit saves the same
// bytes (so no member is lost, narrowed or converted wrongly on the way).
// The conversions on the way are in PageConversionTest.cpp.

namespace {

using recordbytes::Bytes;

// What a unit carries through its setups: exchanges `from` into fresh
// setups and those into `to`.
template <class U> using Carry = std::function<void(const U& from, U& to)>;

template <class U, class S> Carry<U> Through(CUnitPageExchange<U, S> (*page)())
{
    // Only the function pointer is kept, and the page is asked for again on each use. The setup is
    // new on each run, so a field that ToPage leaves out reaches FromPage with its default and
    // shows up as a difference.
    return [page](const U& from, U& to) {
        S setup;
        UnitRecord::ToPage(from, page(), setup);
        UnitRecord::FromPage(to, page(), setup);
    };
}

// The same for a class whose sheet shows its base's pairs on a setup of
// their own (or on the same setup) besides its own.
template <class U> Carry<U> Both(Carry<U> a, Carry<U> b)
{
    return [a, b](const U& from, U& to) {
        // Both steps write into the same `to`, one after the other, so the second table must not
        // disturb what the first has brought over.
        a(from, to);
        b(from, to);
    };
}

// Hides the class of the unit behind a function without arguments, which lets rows of different
// classes stand in one array.
struct SRoundTrip
{
    const char* name;
    std::function<void()> run;
};

template <class U> SRoundTrip Row(const char* name, std::function<void(U&)> fill, Carry<U> carry)
{
    return {name, [name, fill, carry] {
                U unit;
                // The bytes of an untouched unit, kept to prove later that `fill` made a
                // difference to the record.
                const Bytes plain = CUnitRecord::ToBytes(unit);
                fill(unit);
                std::string error;
                const Bytes bytes = CUnitRecord::ToBytes(unit, &error);
                // An empty result means that saving failed, and `error` tells why. The assertion
                // leaves just this closure, so the remaining rows still run.
                ASSERT_FALSE(bytes.empty()) << name << ": " << error;
                // The values must reach the record, or the round trip proves nothing.
                EXPECT_NE(bytes, plain) << name;
                // `copy` starts at the defaults and gets its values from the setups alone. A
                // filled member that no pair carries keeps its default there, and the bytes
                // differ. For this to work, a value in a new row should differ from the default of
                // its member.
                U copy;
                carry(unit, copy);
                EXPECT_EQ(CUnitRecord::ToBytes(copy), bytes) << name;
            }};
}

// Gives the int32_t that a float operand is stored as; the rows use it where the format is the
// float one.
int32_t FloatBits(float f) { return COperandText::FromFloat(f); }

} // namespace

TEST(PageExchange, EveryShownMemberGoesToTheSetupAndBack)
{
    const SRoundTrip cases[] = {
        // Actions.
        Row<CUnitActFor>("For",
                         [](CUnitActFor& u) {
                             u.m_operand = 11;
                             // The negative number among the three shows that the sign survives,
                             // and the three differ so that swapped pairs would be noticed.
                             u.m_second = -22;
                             u.m_third = 33;
                         },
                         Through(&CUnitActFor::Page)),
        Row<CUnitActBeep>("Beep",
                          [](CUnitActBeep& u) {
                              u.m_first = 3;
                              u.m_operand = 44;
                          },
                          Through(&CUnitActBeep::Page)),
        Row<CUnitActLcd>("Lcd", [](CUnitActLcd& u) { u.m_operand = 2; }, Through(&CUnitActLcd::Page)),
        Row<CUnitActRtc>("Rtc",
                         [](CUnitActRtc& u) {
                             u.m_selection = 4;
                             u.m_operand = 55;
                         },
                         Through(&CUnitActRtc::Page)),
        Row<CUnitActEdge>("Edge",
                          [](CUnitActEdge& u) {
                              u.m_mode = 1;
                              u.m_operand = 66;
                          },
                          Through(&CUnitActEdge::Page)),
        Row<CUnitActCall>("Call",
                          [](CUnitActCall& u) {
                              u.m_operand = 7;
                              u.m_callMode = 1;
                          },
                          Through(&CUnitActCall::Page)),
        Row<CUnitActPassword>("Password", [](CUnitActPassword& u) { u.m_operand = 5; },
                              Through(&CUnitActPassword::Page)),
        Row<CUnitActInputchar>("Inputchar", [](CUnitActInputchar& u) { u.m_value = 77; },
                               Through(&CUnitActInputchar::Page)),
        Row<CUnitActCounter>("Counter",
                             [](CUnitActCounter& u) {
                                 // The setup holds radio buttons, with 0 for on and 1 for off, so
                                 // these come back as 1 and 0. A stored 5 would come back as 1 and
                                 // change the bytes, so use just 0 and 1 for a switch here.
                                 u.m_switch1 = 1;
                                 u.m_switch2 = 0;
                                 u.m_operand = 1234;
                             },
                             Through(&CUnitActCounter::Page)),
        Row<CUnitActPulse>("Pulse",
                           [](CUnitActPulse& u) {
                               // Set the other way round from the counter, so off and on are each
                               // tried on both switches.
                               u.m_switch1 = 0;
                               u.m_switch2 = 1;
                               u.m_operand = 321;
                               u.m_option = 0;
                           },
                           Through(&CUnitActPulse::Page)),
        Row<CUnitActTriangle>("Triangle (unsigned)",
                              [](CUnitActTriangle& u) {
                                  u.m_format = COperandText::kUnsigned;
                                  // Shown unsigned, -7 is 4294967289, which is more than a signed
                                  // 32-bit number can hold. The way back must still arrive at the
                                  // same 32 bits.
                                  u.m_operand = -7;
                                  u.m_unit = 1;
                                  u.m_function = 2;
                              },
                              Through(&CUnitActTriangle::Page)),
        Row<CUnitActATriangle>("ATriangle",
                               [](CUnitActATriangle& u) {
                                   // 0.1 has no exact binary form. The page carries it as a float,
                                   // so the very same bits must come back.
                                   u.m_operand = FloatBits(0.1f);
                                   u.m_function = 2;
                                   u.m_unit = 0;
                               },
                               Through(&CUnitActATriangle::Page)),
        Row<CUnitActDataValue>("Data (hex)",
                               [](CUnitActDataValue& u) {
                                   u.m_format = COperandText::kHex;
                                   // The top bit is set, so the member is negative while its text
                                   // is "cafef00d". A reader limited to positive signed values
                                   // would stop at 7fffffff. The page belongs to CUnitActData, and
                                   // its Carry also accepts the derived unit, because a reference
                                   // to it converts to one to the base.
                                   u.m_operand = int32_t(0xCAFEF00D);
                               },
                               Carry<CUnitActDataValue>(Through(&CUnitActData::Page))),
        Row<CUnitActDataAssign>("DataAssign",
                                [](CUnitActDataAssign& u) {
                                    u.m_width = CUnitActDataAssign::kText;
                                    // The length agrees with the five characters of the second
                                    // text below.
                                    u.m_length = 5;
                                    u.m_first = "1000";
                                    u.m_second = "abcde";
                                    u.m_format = 1;
                                },
                                Through(&CUnitActDataAssign::Page)),
        Row<CUnitActExponentPow>("Exponent (float and unsigned)",
                                 [](CUnitActExponentPow& u) {
                                     u.m_firstFormat = COperandText::kFloat;
                                     // 2.5 is written as "2.500000", so the six decimals of the
                                     // text lose nothing. A value that needs more decimals could
                                     // come back with other bits.
                                     u.m_operand = FloatBits(2.5f);
                                     u.m_secondFormat = COperandText::kUnsigned;
                                     u.m_second = -2;
                                 },
                                 Carry<CUnitActExponentPow>(Through(&CUnitActExponent::Page))),
        Row<CUnitActOpteCompare>("Compare (decimal)",
                                 [](CUnitActOpteCompare& u) {
                                     u.m_operator = 3;
                                     u.m_format = COperandText::kDecimal;
                                     u.m_operand = -99;
                                     // Too large for 16 bits, so a narrowed second operand would
                                     // be noticed; the first one covers the sign.
                                     u.m_second = 1000000;
                                 },
                                 Through(&CUnitActOpteCompare::Page)),
        Row<CUnitActOpteGeneral>("General (hex and unsigned)",
                                 [](CUnitActOpteGeneral& u) {
                                     u.m_operator = 2;
                                     // The operands have different formats, and the text of the
                                     // first is "7abc". Read in the format of the second, it would
                                     // not give 0x7ABC back.
                                     u.m_firstFormat = COperandText::kHex;
                                     u.m_operand = 0x7ABC;
                                     u.m_secondFormat = COperandText::kUnsigned;
                                     u.m_second = 4000;
                                 },
                                 Through(&CUnitActOpteGeneral::Page)),
        Row<CUnitActOpteLogic>("Logic",
                               [](CUnitActOpteLogic& u) {
                                   u.m_operator = 1;
                                   u.m_operand = 1;
                                   u.m_second = 1;
                               },
                               Through(&CUnitActOpteLogic::Page)),
        Row<CUnitActQueueLocate>(
            "QueueLocate",
            [](CUnitActQueueLocate& u) {
                // The values run from 3 to 9 without a repeat, so two pairs that were crossed
                // would change the bytes. They travel in two steps, through the page of the base
                // CUnitActQueue and through the class's own. Naming the class in Both lets the two
                // Carry types, which differ, convert to one.
                u.m_operand = 3;
                u.m_param1 = 4;
                u.m_param2 = 5;
                u.m_param3 = 6;
                u.m_param4 = 7;
                u.m_value1 = 8;
                u.m_value2 = 9;
            },
            Both<CUnitActQueueLocate>(Through(&CUnitActQueue::Page), Through(&CUnitActQueueLocate::Page))),
        Row<CUnitActQueueSearch>("QueueSearch", [](CUnitActQueueSearch& u) { u.m_mode = 1; },
                                 Through(&CUnitActQueueSearch::Page)),
        Row<CUnitActQueuePick>("QueuePick",
                               [](CUnitActQueuePick& u) {
                                   // The values mix the members of the queue part with those of
                                   // the class itself, so both steps of the Carry below are needed
                                   // to bring them over.
                                   u.m_operand = 2;
                                   u.m_param2 = 12;
                                   u.m_wordA = 0x1234;
                                   u.m_mode = 4;
                                   u.m_modeValue = 0x0F0F;
                               },
                               Both<CUnitActQueuePick>(
                                   [](const CUnitActQueuePick& from, CUnitActQueuePick& to) {
                                       // The setup of this page contains the setup of the base as
                                       // its member `queue`, so the base's table runs on that
                                       // member. The class's own pairs follow in a second step
                                       // with a setup of their own.
                                       SPagePickSetup setup;
                                       UnitRecord::ToPage(from, CUnitActQueue::Page(), setup.queue);
                                       UnitRecord::FromPage(to, CUnitActQueue::Page(), setup.queue);
                                   },
                                   Through(&CUnitActQueuePick::Page))),
        Row<CUnitActRange>("Range",
                           [](CUnitActRange& u) {
                               u.m_operand = 17;
                               u.m_format = 2;
                               // The setup shows the checks as booleans, so the row uses 0 and 1;
                               // a stored 3 would show as 1.
                               u.m_upperCheck = 0;
                               u.m_lowerCheck = 1;
                               // With format 2, the float one, the limits travel as texts with six
                               // decimals. 9.5 and -1.25 are exact in that form.
                               u.m_upper = FloatBits(9.5f);
                               u.m_lower = FloatBits(-1.25f);
                           },
                           Through(&CUnitActRange::Page)),
        Row<CUnitActWindow>("Window",
                            [](CUnitActWindow& u) {
                                // Three different values, one per member, make a crossed pair
                                // visible.
                                u.m_operand = 12;
                                u.m_mode = 2;
                                u.m_option = 0;
                            },
                            Through(&CUnitActWindow::Page)),
        Row<CUnitActComsend>("Comsend",
                             [](CUnitActComsend& u) {
                                 // A text and a number in one row, so string pairs and integer
                                 // pairs are carried by the same table.
                                 u.m_sendText = "AT+1";
                                 u.m_operand = 2;
                             },
                             Through(&CUnitActComsend::Page)),
        Row<CUnitActInputdata>("Inputdata",
                               [](CUnitActInputdata& u) {
                                   // Six different values, including a 0, so a pair that stores
                                   // into its neighbour changes the bytes.
                                   u.m_number1 = 8;
                                   u.m_number2 = 3;
                                   u.m_mode = 0;
                                   u.m_choice = 1;
                                   u.m_list1 = 2;
                                   u.m_list2 = 4;
                               },
                               Through(&CUnitActInputdata::Page)),
        Row<CUnitActConvertEx>(
            "ConvertEx (hex in, float out)",
            [](CUnitActConvertEx& u) {
                // The input side is hexadecimal and the output side float, so a limit converted in
                // the wrong format would not return. 0x10 shows as "10", which read as decimal
                // would be 10 instead of 16.
                u.m_inFormat = COperandText::kHex;
                u.m_inMin = 0x10;
                u.m_inMax = 0xFF0;
                u.m_operand = 0x123;
                u.m_outFormat = COperandText::kFloat;
                // -2.5 and 12.75 need at most two decimals, so their texts give back the same
                // bits.
                u.m_outMin = FloatBits(-2.5f);
                u.m_outMax = FloatBits(12.75f);
                u.m_percent = 55;
            },
            Carry<CUnitActConvertEx>([](const CUnitActConvertEx& from, CUnitActConvertEx& to) {
                // The base's table and the class's own share one setup here. Both fill it before
                // either is read back, so FromPage sees the setup complete, unlike in Both, where
                // each step finishes its own exchange.
                SPageConvertSetup setup;
                UnitRecord::ToPage(from, CUnitActConvert::Page(), setup);
                UnitRecord::ToPage(from, CUnitActConvertEx::Page(), setup);
                UnitRecord::FromPage(to, CUnitActConvert::Page(), setup);
                UnitRecord::FromPage(to, CUnitActConvertEx::Page(), setup);
            })),
        Row<CUnitActEnumerate>("Enumerate",
                               [](CUnitActEnumerate& u) {
                                   u.m_path = "D:\\logs";
                                   u.m_filter = "csv";
                                   // Nine different numbers, so a shifted or swapped entry is
                                   // noticed. -1 and -5 cover the sign, and 70000 does not fit
                                   // into 16 bits.
                                   u.m_params = {-1, 2, 70000, 3, -5, 6, 7, 8, 9};
                               },
                               Through(&CUnitActEnumerate::Page)),
        // Data units.
        Row<CUnitAlterIf>("AlterIf",
                          [](CUnitAlterIf& u) {
                              // The index and the closed state are both set, so neither can be
                              // lost unnoticed behind the other.
                              u.m_selectIndex = 1;
                              u.m_isClosed = 1;
                          },
                          Through(&CUnitAlterIf::Page)),
        Row<CUnitAlterSwitch>("AlterSwitch",
                              [](CUnitAlterSwitch& u) {
                                  u.m_selectIndex = 3;
                                  u.m_isClosed = 1;
                              },
                              Through(&CUnitAlterSwitch::Page)),
        Row<CUnitExplorer>("Explorer", [](CUnitExplorer& u) { u.m_text = "C:\\data"; },
                           Through(&CUnitExplorer::Page)),
        Row<CUnitLog>("Log", [](CUnitLog& u) { u.m_logText = "log line"; }, Through(&CUnitLog::Page)),
        Row<CUnitPrint>("Print", [](CUnitPrint& u) { u.m_printOption = 2; }, Through(&CUnitPrint::Page)),
        Row<CUnitTable>("Table",
                        [](CUnitTable& u) {
                            // The count goes through the method because the column widths belong
                            // to it: when a page applies a count, the unit ends up with that many
                            // widths, and the filled unit has to match.
                            u.SetColumnCount(3);
                            u.m_rowCount = 9;
                            u.m_setting1 = 11;
                            u.m_setting2 = 12;
                            u.m_setting3 = 13;
                            u.m_setting4 = 14;
                            u.m_setting5 = 15;
                            u.m_check3 = 1;
                            u.m_check4 = 7; // any non-zero byte
                            u.m_check5 = 1;
                        },
                        Through(&CUnitTable::Page)),
        Row<CUnitKey>("Key",
                      [](CUnitKey& u) {
                          u.m_width = 40;
                          u.m_height = 30;
                          // The page shows a touch area as kind 0, so the 0 here has to travel as
                          // the other kind and come back as 0.
                          u.m_touchArea = 0;
                          u.m_keyCode = 0x41;
                      },
                      Through(&CUnitKey::Page)),
        Row<CUnitTrend>("Trend",
                        [](CUnitTrend& u) {
                            // These members are spread over two pages, the view page and the data
                            // page, each with a setup of its own. Both pages have to run for the
                            // bytes to agree.
                            u.m_drawStyle = 2;
                            u.m_startPosition = 1;
                            u.m_direction = 1;
                            u.m_storageExponent = 3;
                            u.m_dataOption = 1;
                            u.m_storageOption = 2;
                            u.m_numeric1 = 4321;
                        },
                        Both<CUnitTrend>(Through(&CUnitTrend::ViewPage), Through(&CUnitTrend::DataPage))),
        Row<CUnitXYTrend>("XYTrend", [](CUnitXYTrend& u) { u.m_drawStyle = 1; }, Through(&CUnitXYTrend::Page)),
        Row<CUnitWindow>("Window unit",
                         [](CUnitWindow& u) {
                             u.m_areaExtent = 200;
                             u.m_windowExtent = 100;
                             // Use an anchor that the group can really choose. One it cannot, such
                             // as 3, survives in a unit that already holds it, but the copy is
                             // new.
                             u.m_anchor = 1;
                             u.m_windowNumber = 6;
                         },
                         Through(&CUnitWindow::Page)),
        // Shapes.
        Row<CUnitBlock>("Block",
                        [](CUnitBlock& u) {
                            // The same rule holds for alignments: a value without a button, such
                            // as 7, leaves nothing chosen, and the copy would then keep its own
                            // default.
                            u.m_nHAlign = 2;
                            u.m_nVAlign = 0;
                            u.m_nBlockHeight = 21;
                            u.m_nBlockWidth = 34;
                        },
                        Through(&CUnitBlock::Page)),
        Row<CUnitPaintBlockEx>("BlockEx",
                               [](CUnitPaintBlockEx& u) {
                                   // Two members of different meaning and value, to be brought
                                   // over by the class's own page.
                                   u.m_nLevel = 45;
                                   u.m_nDirection = 2;
                               },
                               Through(&CUnitPaintBlockEx::Page)),
        Row<CUnitText>("Text, a number",
                       [](CUnitText& u) {
                           // The text is not filled because a number shows none and the page would
                           // not bring it over. Width and decimals are taken as given for a
                           // number, so they need not match the four digits of 4321.
                           u.m_kind = CUnitText::KindNumber;
                           u.m_format = 3;
                           u.m_intValue = 4321;
                           u.m_hAlign = 2;
                           u.m_vAlign = 1;
                           u.m_systemFont = 1;
                           u.m_displayMode = CUnitText::ModePassword;
                           u.m_timeFormat = 4;
                           u.m_leadingZeros = 1;
                           u.m_textWidth = 12;
                           u.m_decimals = 3;
                       },
                       Through(&CUnitText::Page)),
        Row<CUnitText>("Text, a float",
                       [](CUnitText& u) {
                           u.m_kind = CUnitText::KindNumber;
                           u.m_format = 2;
                           // Format 2 takes the value from m_doubleValue, where the row above uses
                           // m_intValue. -2.5 is exact with the one decimal that is set below.
                           u.m_doubleValue = -2.5;
                           u.m_textWidth = 7;
                           u.m_decimals = 1;
                       },
                       Through(&CUnitText::Page)),
        Row<CUnitText>("Text, a static text as wide as itself",
                       [](CUnitText& u) {
                           u.m_text = "Pump 3";
                           // Must equal the length of the text, six characters here. When the page
                           // applies a static text it stores that length as the width, so a 10
                           // would come back as 6 and the bytes would differ.
                           u.m_textWidth = 6;
                           u.m_hAlign = 1;
                           u.m_displayMode = CUnitText::ModeDateTime;
                       },
                       Through(&CUnitText::Page)),
        // The pages of the bases, shown by many classes.
        Row<CUnitText>("Position",
                       [](CUnitText& u) {
                           // These members belong to CUnit, and the text unit merely serves to
                           // carry them. m_layoutMode is left out, since the position page shows
                           // it but does not take it back.
                           u.m_x = -12;
                           u.m_y = 34;
                           u.m_width = 56;
                           u.m_height = 78;
                           u.m_lock = 1;
                       },
                       Carry<CUnitText>(Through(&CUnit::PositionPage))),
        Row<CUnitActJump>("Action position",
                          [](CUnitActJump& u) {
                              u.m_x = 300;
                              // A negative coordinate, allowed here as in the row above, checks
                              // the sign on the action page, which has a setup type of its own.
                              u.m_y = -4;
                              u.m_lock = 1;
                              u.m_display = 0;
                          },
                          Carry<CUnitActJump>(Through(&CUnit::ActionPositionPage))),
        Row<CUnitActJump>("Action value, decimal", [](CUnitActJump& u) { u.m_operand = -123; },
                          Carry<CUnitActJump>(Through(&CActionSheet::ValuePage))),
        Row<CUnitActInput>("Action value, hexadecimal", [](CUnitActInput& u) { u.m_operand = int32_t(0xCAFEF00D); },
                           Carry<CUnitActInput>(Through(&CActionSheet::ValuePage))),
    };
    for (const SRoundTrip& c : cases) {
        // Adds the row's name to a failure reported inside run(), including one in a helper that
        // does not print it.
        SCOPED_TRACE(c.name);
        c.run();
    }
}

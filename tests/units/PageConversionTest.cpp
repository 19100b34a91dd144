/*
 * Checks the conversions between a unit's members and the setup its page works on, in both
 * directions, on literal examples. Shown runs the way out into a new setup; Applied runs the way
 * out, lets the example alter the setup as a user would, and runs the way back. The examples are
 * tables of lambdas that return their result as a string, so members of different classes and
 * types can be compared in one loop. A last table does the same for operands entered with a "0x"
 * prefix.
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

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The conversions of the page exchange: what a page's setup holds for a unit's
// members, and what comes back into the unit from what a page put there.

namespace {

// Float operands are kept in an int32_t member as the bits of the float, so the examples need this
// to store or expect one.
int32_t OperandBits(float f) { return COperandText::FromFloat(f); }

// The setup a unit's page fills from it.
template <class U, class S, class A> S Shown(const A& u, CUnitPageExchange<U, S> page)
{
    // U and S come from the page, A from the unit. A may be a class derived from U, as when a
    // CUnitActDataValue is shown through the page of CUnitActData.
    S s;
    UnitRecord::ToPage(u, page, s);
    return s;
}

// The unit after its page filled the setup, `choose` changed the setup and
// the page applied it.
template <class U, class S, class A, class C> void Applied(A& u, CUnitPageExchange<U, S> page, C choose)
{
    S s;
    // Filling the setup first matters: FromPage takes over the fields that `choose` left alone as
    // well, and from an empty setup these would overwrite the unit with the setup's defaults.
    UnitRecord::ToPage(u, page, s);
    choose(s);
    UnitRecord::FromPage(u, page, s);
}

// What `member` of a new unit that held `stored` there holds after its page
// took `chosen` into the setup's `field`.
template <class A, class U, class S>
std::string Chosen(CUnitPageExchange<U, S> page, int32_t A::*member, int32_t stored, int S::*field, int chosen)
{
    // The unit is new for each call, so `stored` is the one value planted in it and a result equal
    // to `stored` means the page kept the member.
    A u;
    u.*member = stored;
    Applied(u, page, [&](S& s) { s.*field = chosen; });
    return std::to_string(u.*member);
}

} // namespace

// What the setup holds for a unit, for the pairs that convert.
TEST(PageExchange, ConvertedMembersShowInThePageForm)
{
    struct SCase
    {
        const char* what;
        std::function<std::string()> shown;
        std::string expect;
    };
    // Gives "format text", so an example checks the format passed to the page together with the
    // operand's text. The hex example turns 0x1A into "1 1a": format 1, lower case digits and no
    // prefix.
    const auto data = [](int format, int32_t operand) {
        CUnitActDataValue u;
        u.m_format = format;
        u.m_operand = operand;
        const auto s = Shown(u, CUnitActData::Page());
        return std::to_string(s.format) + " " + s.value;
    };
    // A switch that is on need not be 1. The example stores 5 and 0 and expects radio 0 for the
    // first and radio 1 for the second, the reverse of the stored sense.
    const auto counter = [](int32_t sw1, int32_t sw2) {
        CUnitActCounter u;
        u.m_switch1 = sw1;
        u.m_switch2 = sw2;
        const auto s = Shown(u, CUnitActCounter::Page());
        return std::to_string(s.first) + " " + std::to_string(s.second);
    };
    const SCase cases[] = {
        {"hex operand, no prefix", [&] { return data(COperandText::kHex, 0x1A); }, "1 1a"},
        {"decimal operand", [&] { return data(COperandText::kDecimal, -42); }, "0 -42"},
        {"float operand, six decimals", [&] { return data(COperandText::kFloat, OperandBits(1.5f)); }, "2 1.500000"},
        {"unsigned operand shown signed by the prefixed form",
         [&] { return data(COperandText::kUnsigned, -1); }, "3 -1"},
        {"unsigned operand in the plain form",
         [] {
             CUnitActTriangle u;
             u.m_format = COperandText::kUnsigned;
             // -1 has all 32 bits set, which read as unsigned is 4294967295. The example before it
             // stores the same bits in the same format but expects "-1", because the page of
             // CUnitActData uses the prefixed form.
             u.m_operand = -1;
             const auto s = Shown(u, CUnitActTriangle::Page());
             return s.value;
         },
         "4294967295"},
        {"a format outside the table shows decimal",
         [] {
             CUnitActExponentPow u;
             // 9 stands for no known format. The value 255 tells the fallback apart from
             // hexadecimal, which would show "ff".
             u.m_firstFormat = 9;
             u.m_operand = 255;
             const auto s = Shown(u, CUnitActExponent::Page());
             return s.first;
         },
         "255"},
        {"each operand in its own format",
         [] {
             // Both operands hold 255 and differ in format alone, so a table that used one format
             // for both would give "ff ff" or "255 255".
             CUnitActOpteGeneral u;
             u.m_firstFormat = COperandText::kHex;
             u.m_operand = 255;
             u.m_secondFormat = COperandText::kDecimal;
             u.m_second = 255;
             const auto s = Shown(u, CUnitActOpteGeneral::Page());
             return s.first + " " + s.second;
         },
         "ff 255"},
        {"the input range by the input format, the output range by the output format",
         [] {
             // The two ranges are given different formats for the same reason: 0x100 must show as
             // "100" and the bits of 0.5 as "0.500000". Swapped formats would change both texts.
             CUnitActConvert u;
             u.m_inFormat = COperandText::kHex;
             u.m_inMax = 0x100;
             u.m_outFormat = COperandText::kFloat;
             u.m_outMax = OperandBits(0.5f);
             const auto s = Shown(u, CUnitActConvert::Page());
             return s.inMax + " " + s.outMax;
         },
         "100 0.500000"},
        {"float operand as a float",
         [] {
             CUnitActATriangle u;
             u.m_operand = OperandBits(0.75f);
             const auto s = Shown(u, CUnitActATriangle::Page());
             // The setup holds a number here, not a text; the six decimals in the expected string
             // come from std::to_string.
             return std::to_string(s.value);
         },
         "0.750000"},
        {"switches on show radio 0, off radio 1", [&] { return counter(5, 0); }, "0 1"},
        {"range checks as booleans",
         [] {
             CUnitActRange u;
             // 3 checks that a non-zero value other than 1 still shows as a plain 1.
             u.m_upperCheck = 3;
             u.m_lowerCheck = 0;
             const auto s = Shown(u, CUnitActRange::Page());
             return std::to_string(s.upperCheck) + " " + std::to_string(s.lowerCheck);
         },
         "1 0"},
        {"a touch area is kind 0",
         [] {
             CUnitKey u;
             u.m_touchArea = 1;
             const auto s = Shown(u, CUnitKey::Page());
             return std::to_string(s.kind);
         },
         "0"},
        {"a locked unit in layout mode 0",
         [] {
             CUnitText u;
             u.m_lock = 1;
             // The setup carries whether the mode is 0, not the mode itself, so mode 0 shows as 1.
             u.m_layoutMode = 0;
             const auto s = Shown(u, CUnit::PositionPage());
             return std::to_string(s.lock) + " " + std::to_string(s.layoutModeZero);
         },
         "1 1"},
        {"the input actions' value in hexadecimal, the others' in decimal",
         [] {
             CUnitActInput input;
             input.m_operand = 255;
             CUnitActJump jump;
             jump.m_operand = 255;
             // Both units go through the same pair table and hold the same 255. The difference
             // between "ff" and "255" therefore comes from the class of the unit.
             SPageActSetup hex;
             SPageActSetup decimal;
             UnitRecord::ToPage(input, CActionSheet::ValuePage(), hex);
             UnitRecord::ToPage(jump, CActionSheet::ValuePage(), decimal);
             return hex.value + " " + decimal.value;
         },
         "ff 255"},
        {"a number shows in its format, a text kind shows no number",
         [] {
             std::string shown;
             for (int32_t kind : {CUnitText::KindNumber, CUnitText::KindText}) {
                 CUnitText u;
                 u.m_kind = kind;
                 // Format 3 is the unsigned one, so -1 shows as 4294967295. The unit holds a
                 // number and a text in both rounds, and the kind alone decides which of the two
                 // fields is filled; the other stays empty.
                 u.m_format = 3;
                 u.m_intValue = -1;
                 u.m_text = "abc";
                 const auto s = Shown(u, CUnitText::Page());
                 shown += "[" + s.numberText + "|" + s.text + "]";
             }
             return shown;
         },
         "[4294967295|][|abc]"},
    };
    // The lambdas run here and not while the table is built. EXPECT_EQ lets the loop go on after a
    // failure, and `what` tells which example it was.
    for (const SCase& c : cases)
        EXPECT_EQ(c.shown(), c.expect) << c.what;
}

// What comes back into the unit from what a page put into its setup.
TEST(PageExchange, ConvertedMembersReadBackFromThePage)
{
    struct SCase
    {
        const char* what;
        std::function<std::string()> stored;
        std::string expect;
    };
    const auto data = [](int format, const char* text) {
        CUnitActDataValue u;
        u.m_format = 0;
        // 77 is the mark for an operand that was not overwritten; no text in the examples converts
        // to it.
        u.m_operand = 77;
        Applied(u, CUnitActData::Page(), [&](SPageDataSetup& s) {
            // Format and text change together, and the format has to be stored first. With "ff"
            // and format 1 the unit held format 0 before; read in that old format the text would
            // not give 255.
            s.format = format;
            s.value = text;
        });
        return std::to_string(u.m_format) + " " + std::to_string(u.m_operand);
    };
    const auto counterSwitch = [](int radio) {
        // 9 is neither of the values a switch is given, so a result of 1 or 0 shows that the page
        // has written the member.
        return Chosen(CUnitActCounter::Page(), &CUnitActCounter::m_switch1, 9, &SPageCounterSetup::first, radio);
    };
    const auto block = [](int32_t stored, int chosen) {
        // 7 is an alignment without a button. The page then reports -1, and the member must stay 7
        // instead of taking the -1.
        return Chosen(CUnitBlock::Page(), &CUnitBlock::m_nHAlign, stored, &SPageBlockSetup::hAlign, chosen);
    };
    const auto tableCheck = [](int32_t stored, int checked) {
        // A stored 5 shows as checked. If the box is still checked when the page applies, nothing
        // has changed and the 5 stays; clearing it stores 0, and checking a box that was 0 stores
        // 1.
        return Chosen(CUnitTable::Page(), &CUnitTable::m_check3, stored, &SPageTableSetup::check3, checked);
    };
    // What the text unit holds after its data page applied `kind` (-1: none
    // chosen), `text`, `number`, a width of `width` and 258 decimals:
    // "text|width|decimals|int value".
    const auto textData = [](int kind, bool bound, const char* text, const char* number, int width) {
        CUnitText u;
        u.m_kind = CUnitText::KindText;
        u.m_text = "old";
        u.m_decimals = 2;
        // A unit with a source counts as a display, one without as a static text. The unit serves
        // as its own source, so no second object is needed.
        if (bound)
            u.m_bindValue.SetSource(&u);
        Applied(u, CUnitText::Page(), [&](SPageTextDataSetup& s) {
            s.kind = kind;
            s.text = text;
            s.numberText = number;
            // A static text takes its width from its own length: "abcdef" with a width of 3 gives
            // 6. A display keeps the 3 and cuts the text to "abc".
            s.width = width;
            // 258 does not fit into a byte and would be cut to 2, as the width of 300 in the
            // number example would be cut to 44. That example expects both uncut, and 12 from the
            // text "12.7".
            s.decimals = 258;
        });
        // Removes the link before `u` is destroyed, since the source is `u` itself.
        u.m_bindValue.SetSource(nullptr);
        return u.m_text + "|" + std::to_string(u.m_textWidth) + "|" + std::to_string(u.m_decimals) + "|" +
               std::to_string(u.m_intValue);
    };
    const auto anchor = [](int32_t stored, int chosen) {
        // With 3 stored, choosing 1 counts as no change and the 3 stays, while choosing 0 is a
        // real change and is written.
        return Chosen(CUnitWindow::Page(), &CUnitWindow::m_anchor, stored, &SPageWinposSetup::anchor, chosen);
    };
    const SCase cases[] = {
        // The text is read in the format the same table stored just before.
        {"hex text in the new format", [&] { return data(COperandText::kHex, "ff"); }, "1 255"},
        {"decimal text with a hex prefix", [&] { return data(COperandText::kDecimal, "0x10"); }, "0 16"},
        {"a text that does not convert keeps the operand", [&] { return data(COperandText::kDecimal, "zz"); },
         "0 77"},
        {"no format chosen keeps the operand", [&] { return data(-1, "5"); }, "-1 77"},
        {"radio 0 switches on", [&] { return counterSwitch(0); }, "1"},
        {"radio 1 switches off", [&] { return counterSwitch(1); }, "0"},
        {"no radio chosen switches off", [&] { return counterSwitch(-1); }, "0"},
        {"a chosen alignment is stored", [&] { return block(7, 2); }, "2"},
        {"nothing chosen keeps an alignment no button stands for", [&] { return block(7, -1); }, "7"},
        {"a check that reads the same keeps its byte", [&] { return tableCheck(5, 1); }, "5"},
        {"a cleared check stores 0", [&] { return tableCheck(5, 0); }, "0"},
        {"a set check stores 1", [&] { return tableCheck(0, 1); }, "1"},
        {"an anchor the group shows as it is stays", [&] { return anchor(3, 1); }, "3"},
        {"a changed anchor is stored", [&] { return anchor(3, 0); }, "0"},
        {"no anchor chosen keeps it", [&] { return anchor(0, -1); }, "0"},
        {"the column count sizes the column widths",
         [] {
             CUnitTable u;
             Applied(u, CUnitTable::Page(), [&](SPageTableSetup& s) { s.columnCount = 4; });
             // Applying a count of 4 must also leave four entries in m_columnWidths, so the two
             // are checked together.
             return std::to_string(u.m_columnCount) + " " + std::to_string(u.m_columnWidths.size());
         },
         "4 4"},
        {"a float page value goes back as its bits",
         [] {
             CUnitActATriangle u;
             Applied(u, CUnitActATriangle::Page(), [&](SPageATriangleSetup& s) { s.value = -0.5f; });
             // The comparison is made on the bits of the float, and the string is "1" when they
             // are equal. -0.5 is exact in binary, so no rounding comes in.
             return std::to_string(u.m_operand == OperandBits(-0.5f));
         },
         "1"},
        {"a static text is as wide as itself", [&] { return textData(1, false, "abcdef", "9", 3); }, "abcdef|6|2|0"},
        {"a display's text is cut to its width", [&] { return textData(1, true, "abcdef", "9", 3); }, "abc|3|2|0"},
        {"no kind chosen keeps the text kind", [&] { return textData(-1, false, "ab", "9", 3); }, "ab|2|2|0"},
        // The page refuses a width or decimals a byte cannot hold; what it
        // hands over is stored as it is, never cut to a byte.
        {"a number keeps the text and takes width and decimals as given",
         [&] { return textData(0, false, "abc", "12.7", 300); }, "old|300|258|12"},
        {"the lock reaches the members; the layout mode only shows",
         [] {
             CUnitText u;
             // The parent takes ownership of the new unit; the returned pointer is good for as
             // long as `u` lives.
             CUnit* member = u.AddSubUnit(std::make_unique<CUnitText>());
             Applied(u, CUnit::PositionPage(), [&](SPagePosStdCommonSetup& s) {
                 s.lock = 1;
                 // This must have no effect on the unit: m_layoutMode is still expected to read 1
                 // afterwards, although the setup says that the mode is 0.
                 s.layoutModeZero = true;
             });
             return std::to_string(u.m_lock) + " " + std::to_string(member->m_lock) + " " +
                    std::to_string(u.m_layoutMode);
         },
         "1 1 1"},
        {"the action position's lock reaches the members",
         [] {
             CUnitActJump u;
             CUnit* member = u.AddSubUnit(std::make_unique<CUnitActJump>());
             // Both units start locked, so the two zeros can come from nothing but the page.
             member->m_lock = 1;
             u.m_lock = 1;
             Applied(u, CUnit::ActionPositionPage(), [&](SPagePosActCommonSetup& s) { s.lock = 0; });
             return std::to_string(u.m_lock) + " " + std::to_string(member->m_lock);
         },
         "0 0"},
        {"hexadecimal that is not one whole number keeps the operand, decimal gives what atoi gives",
         [] {
             std::string stored;
             // "zz" holds no digit, so atoi gives 0, while "7x" starts with one, so atoi gives 7.
             // The hexadecimal side rejects both and keeps its 5.
             for (const char* text : {"zz", "7x"}) {
                 CUnitActInput input;
                 CUnitActJump jump;
                 input.m_operand = jump.m_operand = 5;
                 // The setup is not filled from a unit first, so the one new setup with its text
                 // can be applied to both units.
                 SPageActSetup s;
                 s.value = text;
                 UnitRecord::FromPage(input, CActionSheet::ValuePage(), s);
                 UnitRecord::FromPage(jump, CActionSheet::ValuePage(), s);
                 // Each round adds a pair and a space, which is why the expected string ends in a
                 // space.
                 stored += std::to_string(input.m_operand) + "/" + std::to_string(jump.m_operand) + " ";
             }
             return stored;
         },
         "5/0 5/7 "},
    };
    // As in the test above, the examples run here one by one and a failure does not stop the rest.
    for (const SCase& c : cases)
        EXPECT_EQ(c.stored(), c.expect) << c.what;
}

namespace {

// What a unit holds after its page took "0x10" into `text` and applied:
// the member the pair of `text` stores into (pairs of class L, run on a U).
template <class U, class L = U, class S, class M> int32_t OperandAfterPrefixedEntry(std::string S::* text, M member)
{
    U u;
    S s;
    // The class and setup are named explicitly so that a U is handled as its base L, whose page
    // this is. For the data value, U is CUnitActDataValue and L is CUnitActData.
    UnitRecord::ToPage<L, S>(u, L::Page(), s);
    // No format is set on the unit or the setup, so the entry is read in the format that a new
    // unit starts with.
    s.*text = "0x10";
    UnitRecord::FromPage<L, S>(u, L::Page(), s);
    return u.*member;
}

} // namespace

// Every operand the pages read in the prefixed form: a decimal-format text
// with "0x" reads as hexadecimal, into the member the pair names.
TEST(PageExchange, PrefixedOperandsReadHexadecimalInTheDecimalFormat)
{
    struct SCase
    {
        const char* what;
        int32_t read;
    };
    // Unlike the tables above, this one holds finished results: the exchanges run while the array
    // is built.
    const SCase cases[] = {
        {"data value", OperandAfterPrefixedEntry<CUnitActDataValue, CUnitActData>(&SPageDataSetup::value, &CUnitActData::m_operand)},
        {"compare, first", OperandAfterPrefixedEntry<CUnitActOpteCompare>(&SPageCompareSetup::first, &CUnitActOpteCompare::m_operand)},
        {"compare, second", OperandAfterPrefixedEntry<CUnitActOpteCompare>(&SPageCompareSetup::second, &CUnitActOpteCompare::m_second)},
        {"arithmetic, first", OperandAfterPrefixedEntry<CUnitActOpteGeneral>(&SPageArithSetup::first, &CUnitActOpteGeneral::m_operand)},
        {"arithmetic, second", OperandAfterPrefixedEntry<CUnitActOpteGeneral>(&SPageArithSetup::second, &CUnitActOpteGeneral::m_second)},
        {"conversion, output maximum", OperandAfterPrefixedEntry<CUnitActConvert>(&SPageConvertSetup::outMax, &CUnitActConvert::m_outMax)},
        {"conversion, value", OperandAfterPrefixedEntry<CUnitActConvert>(&SPageConvertSetup::value, &CUnitActConvert::m_operand)},
    };
    // "0x10" read as hexadecimal is 16. Reading that stopped at the "x" would give 0, and dropping
    // the prefix but staying decimal would give 10.
    for (const SCase& c : cases)
        EXPECT_EQ(c.read, 16) << c.what;
}

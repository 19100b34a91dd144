/*
 * Checks how the exponent, trigonometry, inverse trigonometry and extended conversion pages turn
 * text into stored operands and back. An operand is a 32-bit integer whose meaning depends on a
 * format, and a float is kept there as its bits, which is why expected values go through
 * COperandText::FromFloat. The tests change controls inside the fixture's Edit and then look at
 * the unit, at m_refused, or at the messages caught by a service installed for the case.
 */
#include "ActionSheetFixture.h"

#include "platform/MessageRecorder.h"
#include "units/actions/OperandText.h"
#include "units/actions/UnitActATriangle.h"
#include "units/actions/UnitActConvertEx.h"
#include "units/actions/UnitActExponentPow.h"
#include "units/actions/UnitActExponentSqrt.h"
#include "units/actions/UnitActTriangle.h"
#include "units/actions/ui/PageBenchmark.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

class MathPagesTest : public ActionSheetFixture
{
};

// Counts the boxes a page shows and answers OK.
class CountingMessages final : public CMessageService
{
public:
    int Show(const QString&, const QString&, unsigned) override
    {
        ++shown;
        return IDOK;
    }
    int shown = 0;
};

// Both operands in the plain form, each by its own format: no "0x" is put
// before hexadecimal text, and "%u" reads unsigned text.
TEST_F(MathPagesTest, ExponentPageReadsThePlainForm)
{
    // Format 0 is decimal, 1 hexadecimal, 2 float and 3 unsigned. "1A" is 1 * 16 + 10 = 26, and
    // 4294967295 has all 32 bits set, so it is stored as -1. "010" in decimal is 10: a leading
    // zero does not mean octal here.
    const struct
    {
        bool root;
        int firstFormat;
        const char* first;
        int32_t expectFirst;
        int secondFormat;
        const char* second;
        int32_t expectSecond;
    } cases[] = {
        {false, 1, "1A", 26, 3, "4294967295", -1},
        {true, 0, "010", 10, 2, "0.5", COperandText::FromFloat(0.5f)},
        {false, 0, "3", 3, 1, "0x10", 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        CUnitActExponentPow pow;
        CUnitActExponentSqrt root;
        // The cast gives both arms of the conditional the base type; without it the two sibling
        // classes have no common type and the line does not compile.
        CUnitActExponent& a = c.root ? static_cast<CUnitActExponent&>(root) : pow;
        a.m_operand = 3;
        a.m_second = 0x20;
        a.m_secondFormat = 7; // shown in decimal
        Edit(a, [&](CProperty& sheet) {
            EXPECT_EQ(sheet.windowTitle(), "S41");
            auto* first = sheet.findChild<QLineEdit*>("1016");
            auto* second = sheet.findChild<QLineEdit*>("1115");
            // An ASSERT in the lambda ends only the lambda, so the checks after Edit still run and
            // may add failures of their own.
            ASSERT_TRUE(first && second);
            EXPECT_EQ(first->text(), "3");
            EXPECT_EQ(second->text(), "32");
            // Format 7 matches no entry of the list, so nothing is selected, while the text falls
            // back to decimal: 0x20 shows as 32.
            EXPECT_EQ(sheet.findChild<QComboBox*>("9016")->currentIndex(), -1);
            // OK reads each text by the format selected at that moment, so the formats chosen
            // here, and not those the unit opened with, decide the results below.
            sheet.findChild<QComboBox*>("9015")->setCurrentIndex(c.firstFormat);
            sheet.findChild<QComboBox*>("9016")->setCurrentIndex(c.secondFormat);
            first->setText(c.first);
            second->setText(c.second);
        });
        EXPECT_EQ(a.m_firstFormat, c.firstFormat);
        EXPECT_EQ(a.m_secondFormat, c.secondFormat);
        EXPECT_EQ(a.m_operand, c.expectFirst);
        EXPECT_EQ(a.m_second, c.expectSecond);
    }
}

TEST_F(MathPagesTest, TrianglePagesStoreTheirChoices)
{
    CUnitActTriangle trig;
    trig.m_format = 1;
    trig.m_operand = 0x2A;
    trig.m_function = 2;
    Edit(trig, [](CProperty& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "S109");
        auto* value = sheet.findChild<QLineEdit*>("1323");
        ASSERT_TRUE(value);
        // Format 1 shows the operand in lowercase hexadecimal, without a prefix.
        EXPECT_EQ(value->text(), "2a");
        EXPECT_TRUE(sheet.findChild<QRadioButton*>("9004")->isChecked());
        EXPECT_TRUE(sheet.findChild<QRadioButton*>("1316")->isChecked());
        // A fresh trigonometry unit opens on 1329, which stands for m_unit 0, while the inverse
        // one below opens on 1328, which stands for 1.
        EXPECT_TRUE(sheet.findChild<QRadioButton*>("1329")->isChecked());
        sheet.findChild<QRadioButton*>("9005")->click();
        sheet.findChild<QRadioButton*>("1317")->click();
        sheet.findChild<QRadioButton*>("1328")->click();
        // Readable only because 9005 has just switched the format to float; the unit opened as
        // hexadecimal.
        value->setText("0.5");
    });
    EXPECT_EQ(trig.m_format, 2);
    EXPECT_EQ(trig.m_function, 3);
    EXPECT_EQ(trig.m_unit, 1);
    EXPECT_EQ(trig.m_operand, COperandText::FromFloat(0.5f));

    CUnitActATriangle arc;
    // No format is set for this unit: its page shows the operand as a float.
    arc.m_operand = COperandText::FromFloat(0.25f);
    Edit(arc, [](CProperty& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "S10");
        auto* value = sheet.findChild<QLineEdit*>("1323");
        ASSERT_TRUE(value);
        EXPECT_EQ(value->text(), "0.25");
        EXPECT_TRUE(sheet.findChild<QRadioButton*>("1319")->isChecked());
        EXPECT_TRUE(sheet.findChild<QRadioButton*>("1328")->isChecked()); // radians
        sheet.findChild<QRadioButton*>("1322")->click();
        sheet.findChild<QRadioButton*>("1329")->click();
        value->setText("-1.5");
    });
    EXPECT_EQ(arc.m_function, 3);
    EXPECT_EQ(arc.m_unit, 0);
    EXPECT_EQ(arc.m_operand, COperandText::FromFloat(-1.5f));
}

// A float field shows its float in a text that reads back as the same
// float: OK on the page as it opened leaves the record as it was, where
// seven digits or six decimals stored a rounded value.
TEST_F(MathPagesTest, FloatFieldsShowTextThatReadsBackSoAnUnchangedOkKeepsTheValue)
{
    // Six decimals are used only where they give the same float again. 1.5 stays "1.500000", but
    // 1e-7 would become "0.000000" and 0.1234567 would become "0.123457", so both take the
    // shortest text. 2147483648 is exact as a float, so there only the inverse page's text is
    // shorter.
    const struct
    {
        float value;
        const char* arcText;  // the inverse trigonometry page: the shortest text
        const char* trigText; // the operand pages: six decimals where they read back
    } cases[] = {
        {2147483648.0f, "2147483648", "2147483648.000000"},
        {0.1234567f, "0.1234567", "0.1234567"},
        {1e-7f, "1e-07", "1e-07"},
        {-3.0000002f, "-3.0000002", "-3.0000002"},
        {3.4028235e38f, "3.4028235e+38", "340282346638528859811704183484516925440.000000"},
        {1.5f, "1.5", "1.500000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arcText);
        // Comparing the bits, and not the floats, makes even a difference in the last digit count.
        const int32_t bits = COperandText::FromFloat(c.value);
        // The operand pages' text is also checked straight at its source, without a sheet.
        EXPECT_EQ(CPageBenchmark::Show(COperandText::kFloat, bits).toStdString(), c.trigText);

        CUnitActATriangle arc;
        arc.m_operand = bits;
        const std::vector<uint8_t> arcBefore = CUnitRecord::ToBytes(arc);
        Edit(arc, [&](CProperty& sheet) { EXPECT_EQ(sheet.findChild<QLineEdit*>("1323")->text(), c.arcText); });
        // Without this check a refused OK would pass too, since it also leaves the record
        // unchanged.
        EXPECT_FALSE(m_refused);
        EXPECT_EQ(arc.m_operand, bits);
        EXPECT_EQ(CUnitRecord::ToBytes(arc), arcBefore);

        CUnitActTriangle trig;
        // The trigonometry page shows the operand by this format, so it has to be float for the
        // bits to appear as a number.
        trig.m_format = COperandText::kFloat;
        trig.m_operand = bits;
        const std::vector<uint8_t> trigBefore = CUnitRecord::ToBytes(trig);
        Edit(trig, [&](CProperty& sheet) { EXPECT_EQ(sheet.findChild<QLineEdit*>("1323")->text(), c.trigText); });
        EXPECT_FALSE(m_refused);
        EXPECT_EQ(CUnitRecord::ToBytes(trig), trigBefore);
    }
}

// The inverse trigonometry operand typed as no number a float holds is
// refused naming the field, and the operand stays; OK took it before and
// kept the old operand without a word. A number typed is taken.
TEST_F(MathPagesTest, InverseTrigonometryOperandThatIsNoNumberIsRefused)
{
    const struct
    {
        const char* typed;
        const char* message; // empty: taken
        // What the unit holds after OK: the typed number, or the 0.25 it started with when the
        // text is refused.
        float stored;
    } cases[] = {
        {"1,000", "Operand: 1,000 S57879. [-3.4028235e+38 - 3.4028235e+38]", 0.25f},
        {"", "Operand: S57872! [-3.4028235e+38 - 3.4028235e+38]", 0.25f},
        {"1e3", "", 1000.0f},
        {"-0.5", "", -0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new recorder for each case, so the count of calls starts at zero.
        CMessageRecorder messages;
        messages.Install();
        CUnitActATriangle arc;
        arc.m_operand = COperandText::FromFloat(0.25f);
        Edit(arc, [&](CProperty& sheet) { sheet.findChild<QLineEdit*>("1323")->setText(c.typed); });
        // An expected message doubles as the sign of a refusal: an empty string means the text is
        // taken.
        EXPECT_EQ(m_refused, *c.message != 0);
        if (*c.message) {
            // Stops here if there is no message, because the next line reads the first one.
            ASSERT_EQ(messages.Calls().size(), 1u);
            EXPECT_EQ(messages.Calls()[0].text.toStdString(), c.message);
        } else {
            EXPECT_TRUE(messages.Calls().empty());
        }
        EXPECT_EQ(arc.m_operand, COperandText::FromFloat(c.stored));
    }
}

// Conversion texts in the prefixed form by their formats; the extended page
// refuses a percentage above 500 with a message.
TEST_F(MathPagesTest, ConvertPagesReadTheRangesAndThePercentage)
{
    const struct
    {
        const char* percent;
        // The percentage left in the unit: 501 is refused, so the 100 it opened with stays.
        int32_t expect;
        int messages;
    } cases[] = {{"250", 250, 0}, {"501", 100, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        CountingMessages messages;
        CMessageService* old = CMessageService::Install(&messages);
        CUnitActConvertEx ex;
        // Format 1 makes the output range hexadecimal: its maximum of 100 shows as "64", and "ff"
        // is read as 255.
        ex.m_outFormat = 1;
        Edit(ex, [&](CProperty& sheet) {
            EXPECT_EQ(sheet.windowTitle(), "S57963");
            auto* inMax = sheet.findChild<QLineEdit*>("21009");
            auto* outMax = sheet.findChild<QLineEdit*>("1019");
            auto* percent = sheet.findChild<QLineEdit*>("1001");
            ASSERT_TRUE(inMax && outMax && percent);
            EXPECT_EQ(sheet.findChild<QLineEdit*>("1000")->text(), "50");
            EXPECT_EQ(outMax->text(), "64");
            EXPECT_EQ(percent->text(), "100");
            // In the prefixed form the text itself gives the base: "0x20" is 32, and the "010"
            // below is octal, 8, where the exponent page reads 10.
            inMax->setText("0x20");
            sheet.findChild<QLineEdit*>("21010")->setText("010");
            outMax->setText("ff");
            percent->setText(c.percent);
        });
        // The service is local to this pass of the loop, so it has to be taken out before the pass
        // ends. This line is reached even if the ASSERT in the lambda fails, as that leaves only
        // the lambda.
        CMessageService::Install(old);
        EXPECT_EQ(messages.shown, c.messages);
        EXPECT_EQ(ex.m_percent, c.expect);
        // The ranges are compared only when OK was accepted; the refused case checks just the
        // message and the percentage.
        if (c.messages == 0) {
            EXPECT_EQ(ex.m_inMax, 32);
            EXPECT_EQ(ex.m_inMin, 8);
            EXPECT_EQ(ex.m_outMax, 255);
        }
    }
}

} // namespace

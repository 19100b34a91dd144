#include "ActionSheetFixture.h"

#include "units/actions/OperandText.h"
#include "units/actions/UnitActDataAssign.h"
#include "units/actions/UnitActDataValue.h"
#include "units/actions/UnitActNot.h"
#include "units/actions/UnitActOpteCompare.h"
#include "units/actions/UnitActOpteGeneral.h"
#include "units/actions/UnitActOpteLogic.h"
#include "units/data/UnitVarWrite.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

class ValuePagesTest : public ActionSheetFixture
{
};

// The value is shown by its format and read back in the prefixed form; a
// text that is not one number of the format is refused and nothing changes.
TEST_F(ValuePagesTest, DataPageShowsAndReadsByFormat)
{
    const struct
    {
        int format;
        int32_t stored;
        const char* shown;
        int newFormat;
        const char* typed;
        int32_t expect;
    } cases[] = {
        {1, 255, "ff", 1, "1A", 26},
        {1, 255, "ff", 1, "0x1A", 255}, // the page's own prefix comes first: refused
        {0, -3, "-3", 0, "010", 8},
        {0, 5, "5", 0, "0x10", 16},
        {3, 7, "7", 0, "abc", 7},
        {0, 5, "5", 2, "1.5", COperandText::FromFloat(1.5f)},
        {2, COperandText::FromFloat(0.25f), "0.250000", 2, "x", COperandText::FromFloat(0.25f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CUnitActDataValue value;
        value.m_format = c.format;
        value.m_operand = c.stored;
        Edit(value, [&](CProperty& sheet) {
            EXPECT_EQ(sheet.windowTitle(), "S30");
            auto* format = sheet.findChild<QComboBox*>("9014");
            auto* text = sheet.findChild<QLineEdit*>("1000");
            ASSERT_TRUE(format && text);
            EXPECT_EQ(format->currentIndex(), c.format);
            EXPECT_EQ(text->text(), c.shown);
            format->setCurrentIndex(c.newFormat);
            text->setText(c.typed);
        });
        const bool refused = c.expect == c.stored && std::string(c.typed) != c.shown;
        EXPECT_EQ(m_refused, refused);
        EXPECT_EQ(value.m_format, refused ? c.format : c.newFormat);
        EXPECT_EQ(value.m_operand, c.expect);
    }
}

// With a text width a shorter value text gives the length, and a longer
// one is refused (not cut); the length applies only to texts and the
// format only to numbers.
TEST_F(ValuePagesTest, AssignPageFitsTheTextAndEnablesByWidth)
{
    const struct
    {
        int width;
        const char* typedLength;
        const char* second;
        uint8_t length;
        bool refused = false;
    } cases[] = {
        {3, "3", "", 2, true},
        {3, "10", "HELLO", 5},
        {3, "x", "", 2, true}, // no number: the length stays, and the text does not fit it
        {3, "5", "HELLO", 5},
        {1, "10", "HELLO", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.typedLength);
        CUnitActDataAssign a;
        a.m_length = 2;
        a.m_first = "T";
        Edit(a, [&](CProperty& sheet) {
            EXPECT_EQ(sheet.windowTitle(), "S31");
            auto* width = sheet.findChild<QComboBox*>("1272");
            auto* length = sheet.findChild<QLineEdit*>("1323");
            auto* hex = sheet.findChild<QRadioButton*>("9004");
            ASSERT_TRUE(width && length && hex);
            EXPECT_EQ(width->currentIndex(), 0);
            EXPECT_FALSE(length->isEnabled());
            EXPECT_TRUE(hex->isEnabled());
            width->setCurrentIndex(c.width);
            EXPECT_EQ(length->isEnabled(), c.width == 3);
            EXPECT_EQ(hex->isEnabled(), c.width != 3);
            hex->click();
            length->setText(c.typedLength);
            sheet.findChild<QLineEdit*>("1270")->setText("HELLO");
            sheet.findChild<QLineEdit*>("1016")->setText("D100");
        });
        if (c.refused) { // the action stays as it was
            EXPECT_EQ(a.m_width, CUnitActDataAssign::kByte);
            EXPECT_EQ(a.m_second, "");
            EXPECT_EQ(a.m_length, 2);
            EXPECT_EQ(a.m_first, "T");
            continue;
        }
        EXPECT_EQ(a.m_width, c.width);
        EXPECT_EQ(a.m_format, c.width == 3 ? 0 : 1); // the format buttons are off for texts
        EXPECT_EQ(a.m_second, c.second);
        EXPECT_EQ(a.m_length, c.length);
        EXPECT_EQ(a.m_first, "D100"); // never fitted
    }
}

// Compare: one format for both operands, both read in the prefixed form.
TEST_F(ValuePagesTest, ComparePageReadsBothOperandsByOneFormat)
{
    CUnitActOpteCompare compare;
    compare.m_operator = 2;
    compare.m_format = 1;
    compare.m_operand = 0x1F;
    compare.m_second = 5;
    Edit(compare, [](CProperty& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "S64");
        auto* op = sheet.findChild<QComboBox*>("9013");
        auto* format = sheet.findChild<QComboBox*>("9014");
        auto* first = sheet.findChild<QLineEdit*>("9009");
        auto* second = sheet.findChild<QLineEdit*>("9010");
        ASSERT_TRUE(op && format && first && second);
        EXPECT_EQ(op->currentIndex(), 2);
        EXPECT_EQ(first->text(), "1f");
        EXPECT_EQ(second->text(), "5");
        op->setCurrentIndex(5);
        format->setCurrentIndex(0);
        first->setText("010");
        second->setText("none"); // no number: refused
    });
    EXPECT_TRUE(m_refused);
    EXPECT_EQ(compare.m_operator, 2);
    Edit(compare, [](CProperty& sheet) {
        sheet.findChild<QComboBox*>("9013")->setCurrentIndex(5);
        sheet.findChild<QComboBox*>("9014")->setCurrentIndex(0);
        sheet.findChild<QLineEdit*>("9009")->setText("010");
    });
    EXPECT_FALSE(m_refused);
    EXPECT_EQ(compare.m_operator, 5);
    EXPECT_EQ(compare.m_format, 0);
    EXPECT_EQ(compare.m_operand, 8);
    EXPECT_EQ(compare.m_second, 5);
}

// Arithmetic: each operand by its own format.
TEST_F(ValuePagesTest, ArithPageReadsEachOperandByItsFormat)
{
    CUnitActOpteGeneral arith;
    arith.m_operator = 1;
    arith.m_secondFormat = 2;
    arith.m_operand = 12;
    arith.m_second = COperandText::FromFloat(1.5f);
    Edit(arith, [](CProperty& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "S65");
        auto* first = sheet.findChild<QLineEdit*>("9009");
        auto* second = sheet.findChild<QLineEdit*>("9010");
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->text(), "12");
        EXPECT_EQ(second->text(), "1.500000");
        EXPECT_EQ(sheet.findChild<QComboBox*>("1231")->currentIndex(), 1);
        sheet.findChild<QComboBox*>("1218")->setCurrentIndex(1);
        sheet.findChild<QComboBox*>("1231")->setCurrentIndex(3);
        first->setText("1A");
        second->setText("0.25");
    });
    EXPECT_EQ(arith.m_operator, 3);
    EXPECT_EQ(arith.m_firstFormat, 1);
    EXPECT_EQ(arith.m_secondFormat, 2);
    EXPECT_EQ(arith.m_operand, 26);
    EXPECT_EQ(arith.m_second, COperandText::FromFloat(0.25f));
}

// Logic: operands are bits (another number is refused, not taken as 1);
// Not has no second operand to edit.
TEST_F(ValuePagesTest, LogicPageStoresBitsAndDisablesTheSecondForNot)
{
    CUnitActOpteLogic logic;
    logic.m_operator = 2;
    Edit(logic, [](CProperty& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "S66");
        auto* op = sheet.findChild<QComboBox*>("9035");
        auto* second = sheet.findChild<QLineEdit*>("9010");
        ASSERT_TRUE(op && second);
        EXPECT_FALSE(second->isEnabled());
        op->setCurrentIndex(1);
        EXPECT_TRUE(second->isEnabled());
        sheet.findChild<QLineEdit*>("9009")->setText("5");
        second->setText("0");
    });
    EXPECT_TRUE(m_refused);
    EXPECT_EQ(logic.m_operator, 2);
    Edit(logic, [](CProperty& sheet) {
        sheet.findChild<QComboBox*>("9035")->setCurrentIndex(1);
        sheet.findChild<QLineEdit*>("9009")->setText("1");
        sheet.findChild<QLineEdit*>("9010")->setText("0");
    });
    EXPECT_FALSE(m_refused);
    EXPECT_EQ(logic.m_operator, 1);
    EXPECT_EQ(logic.m_operand, 1);
    EXPECT_EQ(logic.m_second, 0);
    EXPECT_EQ(logic.GetValue().Bits32(), 1u);

    CUnitActNot notAction;
    notAction.m_operand = 4;
    Edit(notAction, [](CProperty& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "S57818");
        auto* value = sheet.findChild<QLineEdit*>("1000");
        ASSERT_TRUE(value);
        EXPECT_EQ(value->text(), "4");
        value->setText("abc"); // no number: refused, not read as 0
    });
    EXPECT_TRUE(m_refused);
    EXPECT_EQ(notAction.m_operand, 4);
    Edit(notAction, [](CProperty& sheet) { sheet.findChild<QLineEdit*>("1000")->setText("-7"); });
    EXPECT_EQ(notAction.m_operand, -7);
}

// The set value sheet names the variable its operand is bound to: a variable
// unit by its kind (and address), another unit's property by name, and none
// with what to do to use one. The binding is left as it was.
TEST_F(ValuePagesTest, DataPageNamesTheVariable)
{
    CUnitVarWrite write;
    CUnitActDataValue source;
    const struct
    {
        CUnit* variable;
        CUnit* source;
        const char* expect;
    } cases[] = {
        {nullptr, nullptr, "Variable: none. The action gives the value typed above; to use a variable, bind the "
                           "action's operand to it in Unit Structure."},
        {&write, nullptr, "Variable: WRITE (the action's operand is bound to it)"},
        {nullptr, &source, "Variable: S9 of Data (the action's operand is bound to it)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expect);
        CUnitActDataValue value;
        value.m_bindOperand.variable = c.variable;
        if (c.source) {
            value.m_bindOperand.SetSource(c.source);
            value.m_bindOperand.SetPropertyIndex(0);
        }
        Edit(value, [&](CProperty& sheet) {
            auto* label = sheet.findChild<QLabel*>("SetsVariable");
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text().toStdString(), c.expect);
        });
        EXPECT_EQ(value.m_bindOperand.variable.Get(), c.variable);
        EXPECT_EQ(value.m_bindOperand.Source(), c.source);
    }
}

} // namespace

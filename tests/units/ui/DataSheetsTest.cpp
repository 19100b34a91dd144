// The sheets of the text unit, the arrays and the log action, opened through
// the program's widget sheet service and driven by control name.

#include "SheetDriver.h"

#include "model/UnitFactory.h"
#include "units/data/UnitArray.h"
#include "units/data/UnitLog.h"
#include "units/data/UnitText.h"
#include "units/data/UnitTrend.h"
#include "units/data/UnitValueArray.h"
#include "units/data/ui/DataPages.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

using namespace vartest;
using namespace sheettest;

namespace {

// Fixture that drives the property sheets of the data units. Edit opens a unit's sheet, runs the
// callback on it, confirms with OK and returns the class names of the sheet's pages in order, so a
// test can check the pages and then the fields the unit was left with.
class DataSheetsTest : public SheetTest
{
protected:
    void SetUp() override
    {
        // A sheet finds its pages by class name, so the data pages are registered before any test
        // opens one.
        RegisterDataPages();
        SheetTest::SetUp();
    }
    // Fixes the last two arguments of the base version, so that the sheet is confirmed with IDOK.
    // This declaration hides the base overload, which is why the call inside has to be qualified
    // with SheetTest.
    std::vector<QString> Edit(CUnit& unit, const std::function<void(CProperty&)>& edit)
    {
        return SheetTest::Edit(unit, edit, IDOK, true);
    }
};

TEST_F(DataSheetsTest, TextSheetHasItsPagesAndTheDataPageWritesTheNumber)
{
    CUnitText text;
    text.m_x = 10, text.m_y = 20, text.m_width = 50, text.m_height = 16;
    // The geometry fields are written directly and then committed as one step, before the sheet
    // opens. The rectangle compared at the end is this one.
    text.CommitGeometry();
    const std::vector<QString> pages = Edit(text, [](CProperty& sheet) {
        // Choosing the number kind enables the number field and disables the text field, so this
        // click has to come before the number is typed.
        Child<QAbstractButton>(sheet, "9027")->click(); // number
        EXPECT_TRUE(Child<QLineEdit>(sheet, "1323")->isEnabled());
        EXPECT_FALSE(Child<QLineEdit>(sheet, "1097")->isEnabled());
        Child<QAbstractButton>(sheet, "9003")->click(); // decimal
        // With the decimal format chosen, the fraction is dropped and not rounded: 12.7 is stored
        // as 12, not 13.
        Type(Child<QLineEdit>(sheet, "1323"), "12.7");
        Type(Child<QLineEdit>(sheet, "9029"), "5");
        Type(Child<QLineEdit>(sheet, "9030"), "1");
        Child<QAbstractButton>(sheet, "1145")->click(); // right
    });
    // The pages come in sheet order. The font page has index 1, which is what the font tests pass
    // to SetActivePage.
    EXPECT_EQ(pages, (std::vector<QString>{"CPageTextData", "CPageFontCommonEx", "CPageColorCommon", "CPagePosStdCommon"}));
    EXPECT_EQ(text.m_kind, CUnitText::KindNumber);
    EXPECT_EQ(text.m_format, 0);
    EXPECT_EQ(text.m_intValue, 12);
    EXPECT_EQ(text.m_textWidth, 5);
    EXPECT_EQ(text.m_decimals, 1);
    EXPECT_EQ(text.m_hAlign, 2);
    // Nothing on the position page was touched, so OK has to write back the same rectangle.
    EXPECT_EQ(QRect(text.m_x, text.m_y, text.m_width, text.m_height), QRect(10, 20, 50, 16));
}

// OK on what the data and position pages show keeps the record, even with
// the data page marked changed; edits on the position page land in the unit.
TEST_F(DataSheetsTest, TextSheetKeepsWhatItShowsAndThePositionPageTakesEdits)
{
    CUnitText text;
    text.m_kind = CUnitText::KindNumber;
    text.m_format = 0;
    text.m_intValue = -4321;
    text.m_textWidth = 12;
    text.m_decimals = 3;
    text.m_hAlign = 2;
    text.m_leadingZeros = 1;
    text.m_text = "kept";
    text.m_x = -20, text.m_y = 30, text.m_width = 64, text.m_height = 18;
    text.m_lock = 1;
    text.m_layoutMode = 0;
    text.CommitGeometry();
    // Comparing the whole serialised record also covers values the callback does not look at, such
    // as the leading zeros and the text "kept" that a number unit holds.
    const auto before = CUnitRecord::ToBytes(text);
    Edit(text, [](CProperty& sheet) {
        EXPECT_EQ(Child<QLineEdit>(sheet, "1323")->text(), "-4321");
        Child<QAbstractButton>(sheet, "9027")->click(); // the kind it has
        EXPECT_EQ(Child<QSpinBox>(sheet, "PosX")->value(), -20);
        EXPECT_TRUE(Child<QCheckBox>(sheet, "PosLock")->isChecked());
    });
    EXPECT_EQ(CUnitRecord::ToBytes(text), before);

    // Second pass on the same unit: X, width and lock change, while Y and height stay. (-20, 30,
    // 64, 18) becomes (44, 30, 90, 18), and the number on the data page keeps its -4321.
    Edit(text, [](CProperty& sheet) {
        Child<QSpinBox>(sheet, "PosX")->setValue(44);
        Child<QSpinBox>(sheet, "PosWidth")->setValue(90);
        Child<QCheckBox>(sheet, "PosLock")->setChecked(false);
    });
    EXPECT_EQ(QRect(text.m_x, text.m_y, text.m_width, text.m_height), QRect(44, 30, 90, 18));
    EXPECT_EQ(text.m_lock, 0);
    EXPECT_EQ(text.m_layoutMode, 0);
    EXPECT_EQ(text.m_intValue, -4321);
}

TEST_F(DataSheetsTest, StaticTextWidthFollowsTheTextUnlessTheValueIsBound)
{
    const QString long300(300, QChar('x'));
    CUnitText text;
    // Without a binding the width is taken from the length of the text. All 300 characters are
    // stored, but the width stops at 255; cut to one byte, 300 would have become 300 - 256 = 44.
    Edit(text, [&](CProperty& sheet) { Type(Child<QLineEdit>(sheet, "1097"), long300); });
    EXPECT_EQ(text.m_text.size(), 300u);
    EXPECT_EQ(text.m_textWidth, 255); // the widest a byte says, not wrapped to 44

    CUnitText bound;
    // The unit takes ownership of the variable, and the binding holds the pointer AddVariable
    // returns. The binding makes the typed width count and not the text length.
    bound.m_bindValue.variable = bound.AddVariable(std::make_unique<CUnitVarRead>());
    Edit(bound, [&](CProperty& sheet) {
        // The typed width rules here and cuts the text: 8 characters with width 5 leave "abcde".
        Type(Child<QLineEdit>(sheet, "1097"), "abcdefgh");
        Type(Child<QLineEdit>(sheet, "9029"), "5");
    });
    EXPECT_EQ(bound.m_text, "abcde");
    EXPECT_EQ(bound.m_textWidth, 5);

    // The date-and-time mode disables the text and the width.
    CUnitText clock;
    Edit(clock, [&](CProperty& sheet) {
        Choose(Child<QComboBox>(sheet, "9501"), 1);
        EXPECT_FALSE(Child<QLineEdit>(sheet, "1097")->isEnabled());
        EXPECT_FALSE(Child<QLineEdit>(sheet, "9029")->isEnabled());
        EXPECT_TRUE(Child<QComboBox>(sheet, "9463")->isEnabled());
        // The combo index is stored as it is: entry 5 becomes m_timeFormat 5, just as entry 1
        // above becomes m_displayMode 1.
        Choose(Child<QComboBox>(sheet, "9463"), 5);
    });
    EXPECT_EQ(clock.m_displayMode, 1);
    EXPECT_EQ(clock.m_timeFormat, 5);

    // The page refuses a text past what the records carry, and takes one
    // that fills them.
    CUnitText huge;
    // The text is read from the fresh unit and not written out here, so the refusal check holds
    // whatever a new unit starts with.
    const std::string before = huge.m_text;
    Edit(huge, [&](CProperty& sheet) { Type(Child<QLineEdit>(sheet, "1097"), QString(70000, QChar('y'))); });
    EXPECT_EQ(huge.m_text, before);
    // Same unit again after the refusal: 65534 characters are taken whole, where 70000 left the
    // text as it was. The serialisation below then has to give bytes, which ties the page's limit
    // to what the record can carry.
    Edit(huge, [&](CProperty& sheet) { Type(Child<QLineEdit>(sheet, "1097"), QString(65534, QChar('y'))); });
    EXPECT_EQ(huge.m_text.size(), 65534u);
    std::string error;
    EXPECT_FALSE(CUnitRecord::ToBytes(huge, &error).empty()) << error;
}

TEST_F(DataSheetsTest, FontPageEditsTheFontAndTheEffectsInPlace)
{
    CUnitText text;
    text.m_font.lfHeight = -12;
    text.m_font.lfWeight = 400;
    Edit(text, [](CProperty& sheet) {
        // Brings the font page to the front; the data page is index 0.
        sheet.SetActivePage(1);
        Child<QComboBox>(sheet, "FontFace")->setCurrentText("DejaVu Sans");
        // The page shows the height as a positive number, while the font stores it negative: 20
        // typed becomes lfHeight -20. Bold likewise turns into a weight, 400 becoming 700.
        Child<QSpinBox>(sheet, "FontHeight")->setValue(20);
        Child<QCheckBox>(sheet, "FontBold")->setChecked(true);
        Child<QCheckBox>(sheet, "EffOutline")->setChecked(true);
        Child<QSpinBox>(sheet, "EffOutlineWidth")->setValue(3);
        Child<QCheckBox>(sheet, "EffFill")->setChecked(true);
        // Fill kind 2 is the choice that enables the gradient middle, so it has to be made before
        // that field is checked and set.
        Choose(Child<QComboBox>(sheet, "EffFillKind"), 2);
        EXPECT_TRUE(Child<QDoubleSpinBox>(sheet, "EffGradientMiddle")->isEnabled());
        Child<QDoubleSpinBox>(sheet, "EffGradientMiddle")->setValue(0.25);
    });
    EXPECT_EQ(text.m_font.FaceName(), "DejaVu Sans");
    EXPECT_EQ(text.m_font.lfHeight, -20);
    EXPECT_EQ(text.m_font.lfWeight, 700);
    EXPECT_EQ(text.Effects().words[STextEffects::OutlineOn], 1u);
    EXPECT_EQ(text.Effects().words[STextEffects::OutlineWidth], 3u);
    EXPECT_EQ(text.Effects().words[STextEffects::FillOn], 1u);
    EXPECT_EQ(text.Effects().words[STextEffects::FillKind], 2u);
    EXPECT_FLOAT_EQ(text.Effects().Middle(), 0.25f);
}

TEST_F(DataSheetsTest, FontPageOffersOnlyHeightsThatReadBack)
{
    CUnitText text;
    text.m_font.lfHeight = -12;
    Edit(text, [](CProperty& sheet) {
        sheet.SetActivePage(1);
        // Asks for more than the page offers: 1000 ends as 512 and is stored as -512.
        Child<QSpinBox>(sheet, "FontHeight")->setValue(1000);
    });
    EXPECT_EQ(text.m_font.lfHeight, -512);
    std::string error;
    // Writes the record and reads it back through the factory. A height the page lets through but
    // the reader rejects would give a unit that can be saved and not loaded, so both directions
    // have to succeed.
    const std::vector<uint8_t> bytes = CUnitRecord::ToBytes(text, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    EXPECT_TRUE(CUnitRecord::FromBytes(bytes, CUnitFactory::RecordFactory(), &error)) << error;
}

TEST_F(DataSheetsTest, ArrayPageResizesAndRefusesAnIndexOutsideTheTable)
{
    std::vector<std::unique_ptr<CUnitArrayBase>> arrays;
    arrays.push_back(std::make_unique<CUnitArray>());
    arrays.push_back(std::make_unique<CUnitValueArray>());
    // Both array classes share the base class and the same page, so one set of checks runs on
    // each; the trace names the class that failed.
    for (auto& array : arrays) {
        SCOPED_TRACE(array->GetRuntimeClass());
        // Messages pile up over several edits. They are cleared before an edit whose exact message
        // list is compared.
        m_messages.texts.clear();
        const std::vector<QString> pages = Edit(*array, [](CProperty& sheet) {
            // Indexes count from 0, so a table of 3 ends at index 2. Index 3 needs at least 4
            // elements, which is the lower bound in the message below.
            Type(Child<QLineEdit>(sheet, "1323"), "3");
            Type(Child<QLineEdit>(sheet, "1164"), "3");
        });
        EXPECT_EQ(pages, (std::vector<QString>{"CPageArray", "CPagePosActCommon"}));
        EXPECT_TRUE(m_refused);
        // The count typed below the index is named with the counts it allows.
        EXPECT_EQ(m_messages.texts, std::vector<QString>{"Count: S57872! [4 - 65535]"});
        EXPECT_TRUE(array->m_items.empty());

        Edit(*array, [](CProperty& sheet) { Type(Child<QLineEdit>(sheet, "1164"), "-1"); Type(Child<QLineEdit>(sheet, "1323"), "2"); });
        EXPECT_TRUE(m_refused) << "a negative index is refused";

        // A count the table cannot have is the count's fault: its own name
        // and range, not the index's message.
        for (const char* count : {"65536", "-1", "12abc"}) {
            SCOPED_TRACE(count);
            m_messages.texts.clear();
            Edit(*array, [count](CProperty& sheet) {
                Type(Child<QLineEdit>(sheet, "1323"), count);
                Type(Child<QLineEdit>(sheet, "1164"), "0");
            });
            EXPECT_TRUE(m_refused);
            // A text that is no number is told so, with the same range.
            EXPECT_EQ(m_messages.texts, std::vector<QString>{std::string(count) == "12abc"
                                                                 ? "Count: 12abc S57878. [0 - 65535]"
                                                                 : "Count: S57872! [0 - 65535]"});
            EXPECT_TRUE(array->m_items.empty());
        }

        // The refused edits left the table empty, and now a valid pair goes through: with 4
        // elements, index 3 is the last one. The combo index serves directly as the element kind.
        Edit(*array, [](CProperty& sheet) {
            Choose(Child<QComboBox>(sheet, "9014"), CUnitArrayBase::KindText);
            Type(Child<QLineEdit>(sheet, "1323"), "4");
            Type(Child<QLineEdit>(sheet, "1164"), "3");
        });
        EXPECT_FALSE(m_refused);
        EXPECT_EQ(array->m_items.size(), 4u);
        EXPECT_EQ(array->m_elementKind, CUnitArrayBase::KindText);
        EXPECT_EQ(array->m_arrayIndex, 3);
    }
}

TEST_F(DataSheetsTest, LogPageSetsTheMessage)
{
    CUnitLog log;
    // A position the log page does not show; it has to come through OK unchanged.
    log.m_x = 7, log.m_y = 9;
    const std::vector<QString> pages =
        Edit(log, [](CProperty& sheet) { Type(Child<QLineEdit>(sheet, "9024"), "Pump started"); });
    EXPECT_EQ(pages, (std::vector<QString>{"CPageLog", "CPagePosActCommon"}));
    EXPECT_EQ(log.m_logText, "Pump started");
    EXPECT_EQ(QPoint(log.m_x, log.m_y), QPoint(7, 9));
}

} // namespace

// The trend's data page names its two choices by the option each sets and
// the value the panel receives, and stores the one clicked.
TEST_F(DataSheetsTest, TrendDataPageNamesItsOptionsAndStoresTheChoice)
{
    CUnitTrend trend;
    // Filled inside the callback and compared after the sheet has closed, hence the capture by
    // reference.
    std::vector<QString> boxes, radios;
    QString numberLabel;
    Edit(trend, [&](CProperty& sheet) {
        for (const char* id : {"9043", "9044", "9052", "9053"}) {
            auto* radio = Child<QRadioButton>(sheet, id);
            // An ASSERT in a lambda leaves the lambda and not the test, so the comparisons after
            // Edit still run and report as well.
            ASSERT_NE(radio, nullptr) << id;
            radios.push_back(radio->text());
            // A title is added when it differs from the last one, so four radio buttons give two
            // titles. This relies on the ids being listed group by group.
            if (auto* box = qobject_cast<QGroupBox*>(radio->parentWidget()); box && (boxes.empty() || boxes.back() != box->title()))
                boxes.push_back(box->title());
        }
        // The second button of each pair is clicked, so both stored options have to become 1.
        Child<QRadioButton>(sheet, "9044")->click();
        Child<QRadioButton>(sheet, "9053")->click();
        // The number is named by what it sets.
        auto* period = Child<QLineEdit>(sheet, "1323");
        ASSERT_NE(period, nullptr);
        // Finds the label through its buddy, the field its mnemonic jumps to. This checks the text
        // and its link to the field together; the & in the expected text marks the mnemonic.
        for (QLabel* label : sheet.findChildren<QLabel*>())
            if (label->buddy() == period)
                numberLabel = label->text();
    });
    EXPECT_EQ(numberLabel, "Sample &period (0 - 65535):");
    EXPECT_EQ(boxes, (std::vector<QString>{"Data option (the property Data Option; one byte sent to the panel)",
                                           "Storage option (one byte sent to the panel)"}));
    EXPECT_EQ(radios, (std::vector<QString>{"Data option 0", "Data option 1", "Storage option 0", "Storage option 1"}));
    EXPECT_EQ(trend.m_dataOption, 1);
    EXPECT_EQ(trend.m_storageOption, 1);
}

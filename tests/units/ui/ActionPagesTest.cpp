/*
 * Opens the property sheets of unit actions as real widgets and checks what OK writes into each
 * action. Most tests set the action's fields and pass a lambda to the fixture's Edit, which runs
 * it once the sheet is up, presses OK, and cancels if the page refuses. The lambda first compares
 * the controls with the fields and then changes them; after Edit returns, the test compares the
 * fields with the typed values. Controls are found by object name, so those strings must match the
 * names the pages give their widgets.
 */
#include "inhouse/ui/Property.h"
#include "inhouse/ui/WidgetPropertySheetService.h"
#include "macros/MacroFunc.h"
#include "macros/MacroManager.h"
#include "model/UnitServices.h"
#include "platform/MessageService.h"
#include "units/actions/UnitActCall.h"
#include "units/actions/UnitActCallMacro.h"
#include "units/actions/UnitActFor.h"
#include "units/actions/UnitActInput.h"
#include "units/actions/UnitActOpenpassword.h"
#include "units/actions/UnitActPassword.h"
#include "units/actions/UnitActRange.h"
#include "units/actions/OperandText.h"
#include "units/actions/UnitActJump.h"
#include "units/actions/PageActSetup.h"
#include "units/actions/UnitActWindow.h"
#include "units/actions/ui/ActionPages.h"

#include "ActionSheetFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <functional>

namespace {

// The input action reads its value as hexadecimal on the generic page.
class TestInput final : public CUnitAct
{
public:
    uint32_t GetTypeKey() const override { return 32856; }
    std::string GetTypeName() const override { return "Input"; }
    // Opens nothing and returns false, so Edit, which expects true from this call, cannot drive
    // this type. The generic page test builds its sheet by hand instead.
    bool ShowPropertyDialog(CWnd*) override { return false; }
};

// Adds nothing to the fixture and only names the test suite. Tests placed after the unnamed
// namespace closes can still use it, because they are in the same source file.
class ActionPagesTest : public ActionSheetFixture
{
};

// The generic page: decimal for the jump, hexadecimal for the input action;
// a text that is not all one number ("abc", "7x", "zz") is refused and the
// value stays.
TEST_F(ActionPagesTest, GenericPageReadsDecimalOrHexadecimal)
{
    // Both branches start from operand 5, so an expected 5 means the typed text was refused. "ff"
    // read as hexadecimal gives 15 * 16 + 15 = 255.
    const struct
    {
        bool input;
        const char* typed;
        int32_t expect;
    } cases[] = {{false, "12", 12}, {false, "abc", 5}, {false, "7x", 5}, {true, "ff", 255}, {true, "zz", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CUnitActJump jump;
        jump.m_operand = 5;
        if (!c.input) {
            Edit(jump, [&](CProperty& sheet) {
                EXPECT_EQ(sheet.windowTitle(), "S55");
                EXPECT_EQ(sheet.findChild<QLabel*>("1167")->text(), "S56");
                auto* value = sheet.findChild<QLineEdit*>("1000");
                EXPECT_EQ(value->text(), "5");
                value->setText(c.typed);
            });
            EXPECT_EQ(jump.m_operand, c.expect);
            continue;
        }
        TestInput input;
        input.m_operand = 5;
        // A hand-made request replaces ShowPropertyDialog: the setup carries the text to show and
        // the number base, and the subject is the object whose operand is checked after OK.
        SPropertySheetRequest request;
        request.subject = &input;
        auto setup = std::make_shared<SPageActSetup>();
        setup->value = "5";
        setup->hex = true;
        request.AddPage("CPageAct", setup);
        auto sheet = CWidgetPropertySheetService::BuildSheet(request);
        ASSERT_TRUE(sheet);
        // Unlike the modal run behind Edit, show() returns at once, so the text and the OK click
        // can follow directly without a timer.
        sheet->show();
        sheet->findChild<QLineEdit*>("1000")->setText(c.typed);
        sheet->Button(IDOK)->click();
        EXPECT_EQ(input.m_operand, c.expect);
    }
}

// The value sheet as the program opens it: OK on what it shows keeps the
// action's record (its value and position pages read back what they
// showed); an edited value and place land in the action.
TEST_F(ActionPagesTest, ValueSheetKeepsWhatItShowsAndTakesEdits)
{
    CUnitActInput input;
    CUnitActJump jump;
    // 0xCAFEF00D is negative as an int32_t, yet the input action shows its 32 bits as unsigned
    // hexadecimal, while the jump shows a signed decimal. The typed "1a" becomes 1 * 16 + 10 = 26.
    const struct
    {
        CUnitAct* action;
        const char* caption;
        int32_t operand;
        const char* shown;
        const char* text; // typed
        int32_t typed;    // what the action keeps of it
    } cases[] = {{&input, "S47", int32_t(0xCAFEF00D), "cafef00d", "1a", 0x1A}, {&jump, "S55", -7, "-7", "1", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        CUnitAct& action = *c.action;
        action.m_operand = c.operand;
        // A negative x also proves that the position page's spin box does not clamp its value at
        // zero.
        action.m_x = -30;
        action.m_y = 40;
        action.m_lock = 1;
        action.m_display = 0;
        // This pass must come before the edits: it takes the record bytes on entry and needs the
        // fields set above, and the Edit after it starts from the same values because nothing
        // changed.
        ExpectSheetKeepsRecord(action, c.caption, {"CPageAct", "CPagePosActCommon"}, [&](CProperty& sheet) {
            EXPECT_EQ(sheet.findChild<QLineEdit*>("1000")->text(), c.shown);
            // Page indexes follow the order in the list passed above: 0 is the value page, 1 the
            // position page.
            sheet.SetActivePage(1);
            EXPECT_EQ(sheet.findChild<QSpinBox*>("PosX")->value(), -30);
            EXPECT_TRUE(sheet.findChild<QCheckBox*>("PosLock")->isChecked());
            EXPECT_FALSE(sheet.findChild<QCheckBox*>("PosDisplay")->isChecked());
        });
        // Only y is changed in the position, so the later check for -30 shows that an untouched x
        // survives an edit beside it. Lock and display are both flipped from their starting
        // values, so neither check can pass on a field that was never written.
        Edit(action, [&](CProperty& sheet) {
            sheet.findChild<QLineEdit*>("1000")->setText(c.text);
            sheet.SetActivePage(1);
            sheet.findChild<QSpinBox*>("PosY")->setValue(75);
            sheet.findChild<QCheckBox*>("PosLock")->setChecked(false);
            sheet.findChild<QCheckBox*>("PosDisplay")->setChecked(true);
        });
        EXPECT_EQ(action.m_operand, c.typed);
        EXPECT_EQ(QPoint(action.m_x, action.m_y), QPoint(-30, 75));
        EXPECT_EQ(action.m_lock, 0);
        EXPECT_EQ(action.m_display, 1);
    }
}

// The radio button follows the mode list while the sheet is open: disabled at index 1, enabled as
// soon as index 0 is chosen.
TEST_F(ActionPagesTest, WindowPageEnablesTheOptionOnlyForOpening)
{
    CUnitActWindow window;
    window.m_operand = 3;
    window.m_mode = 1;
    Edit(window, [](CProperty& sheet) {
        auto* mode = sheet.findChild<QComboBox*>("9053");
        auto* off = sheet.findChild<QRadioButton*>("9054");
        EXPECT_EQ(mode->currentIndex(), 1);
        EXPECT_FALSE(off->isEnabled());
        // The mode has to change before the click further down, because Qt ignores click() on a
        // disabled button.
        mode->setCurrentIndex(0);
        EXPECT_TRUE(off->isEnabled());
        off->click();
        sheet.findChild<QLineEdit*>("1323")->setText("42");
    });
    EXPECT_EQ(window.m_mode, 0);
    EXPECT_EQ(window.m_option, 0);
    EXPECT_EQ(window.m_operand, 42);
}

// The mode list's index is stored unchanged, so choosing index 1 gives call mode 1; the number
// goes to the operand.
TEST_F(ActionPagesTest, CallPageStoresNumberAndMode)
{
    CUnitActCall call;
    call.m_operand = 2;
    Edit(call, [](CProperty& sheet) {
        EXPECT_EQ(sheet.findChild<QLineEdit*>("1000")->text(), "2");
        sheet.findChild<QComboBox*>("9012")->setCurrentIndex(1);
        sheet.findChild<QLineEdit*>("1000")->setText("9");
    });
    EXPECT_EQ(call.m_callMode, 1);
    EXPECT_EQ(call.m_operand, 9);
}

} // namespace

// Cleared box: no level; set box: the chosen entry + 1.
TEST_F(ActionPagesTest, PasswordPageStoresTheLevel)
{
    // Start 0 with entry 2 sets the box and stores 2 + 1 = 3. Start 4 clears the box, so 0 is
    // stored whatever the list shows. Start 9 with entry 8 covers the last of the nine entries.
    const struct
    {
        int start;
        bool required;
        int entry;
        int32_t expect;
    } cases[] = {{4, false, 2, 0}, {0, true, 2, 3}, {9, true, 8, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        CUnitActPassword level;
        level.m_operand = c.start;
        Edit(level, [&](CProperty& sheet) {
            EXPECT_EQ(sheet.windowTitle(), "S57820");
            auto* box = sheet.findChild<QCheckBox*>("1253");
            auto* list = sheet.findChild<QComboBox*>("9268");
            EXPECT_EQ(box->isChecked(), c.start != 0);
            EXPECT_EQ(list->isEnabled(), c.start != 0);
            EXPECT_EQ(list->count(), 9);
            EXPECT_EQ(list->itemText(2), "S579563");
            // The reverse of the storing rule: level 4 shows entry 3, and level 0 shows the first
            // entry in a disabled list.
            EXPECT_EQ(list->currentIndex(), c.start ? c.start - 1 : 0);
            // click() toggles the box, so it is pressed only when its state differs from the
            // wanted one.
            if (box->isChecked() != c.required)
                box->click();
            EXPECT_EQ(list->isEnabled(), c.required);
            // Runs for the cleared box too. A disabled list still accepts setCurrentIndex, which
            // shows that its entry is ignored when no level is required.
            list->setCurrentIndex(c.entry);
        });
        EXPECT_EQ(level.m_operand, c.expect);
    }

    // This action uses the same control names as the generic page and accepts a negative decimal.
    CUnitActOpenpassword open;
    open.m_operand = 12;
    Edit(open, [](CProperty& sheet) {
        EXPECT_EQ(sheet.findChild<QLabel*>("1167")->text(), "S60");
        EXPECT_EQ(sheet.findChild<QLineEdit*>("1000")->text(), "12");
        sheet.findChild<QLineEdit*>("1000")->setText("-5");
    });
    EXPECT_EQ(open.m_operand, -5);
}

// Text that is not a number is refused: nothing is stored; the numbers
// typed are.
TEST_F(ActionPagesTest, LoopPageStoresThreeNumbers)
{
    CUnitActFor loop;
    loop.m_operand = 1;
    loop.m_second = 10;
    // One good and one bad number together: "-2" alone would be accepted, but the "x" beside it
    // refuses the whole page, so the operand must still be 1 afterwards.
    Edit(loop, [](CProperty& sheet) {
        sheet.findChild<QLineEdit*>("9022")->setText("-2");
        sheet.findChild<QLineEdit*>("9021")->setText("x");
    });
    EXPECT_EQ(loop.m_operand, 1);
    EXPECT_EQ(loop.m_second, 10);
    // Reopening shows the stored fields, not the texts refused before. The third edit reads "1"
    // although the test never assigns m_third, so that is what a fresh loop holds. The second edit
    // is left alone this time and must keep its 10.
    Edit(loop, [](CProperty& sheet) {
        EXPECT_EQ(sheet.findChild<QLineEdit*>("9022")->text(), "1");
        EXPECT_EQ(sheet.findChild<QLineEdit*>("9021")->text(), "10");
        EXPECT_EQ(sheet.findChild<QLineEdit*>("1323")->text(), "1");
        sheet.findChild<QLineEdit*>("9022")->setText("-2");
        sheet.findChild<QLineEdit*>("1323")->setText("3");
    });
    EXPECT_EQ(loop.m_operand, -2);
    EXPECT_EQ(loop.m_second, 10);
    EXPECT_EQ(loop.m_third, 3);
}

// The list offers the functions; an exact name is selected, any other name
// (a case variant too) stays as typed.
TEST_F(ActionPagesTest, CallMacroPageOffersTheFunctions)
{
    // The manager takes ownership of each function. The order of adding decides the list indexes:
    // Init is 0, Main is 1.
    for (const char* name : {"Init", "Main"}) {
        auto func = std::make_unique<CMacroFunc>();
        func->SetName(name);
        GetMacroManager()->AddFunc(std::move(func));
    }
    // A null `typed` leaves the text as opened. "main" matches no entry because case counts, so
    // the index is -1 while the text still shows the name.
    const struct
    {
        const char* start;
        int selected;
        const char* typed;
        const char* expect;
    } cases[] = {{"Main", 1, nullptr, "Main"}, {"main", -1, nullptr, "main"}, {"Init", 0, "Other", "Other"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        CUnitActCallMacro call;
        call.SetMacroName(c.start);
        Edit(call, [&](CProperty& sheet) {
            auto* list = sheet.findChild<QComboBox*>("9518");
            // The count stays at 2 for "main" as well: an unknown name is shown as text but not
            // added to the list.
            EXPECT_EQ(list->count(), 2);
            EXPECT_EQ(list->currentIndex(), c.selected);
            EXPECT_EQ(list->currentText(), c.start);
            // setEditText changes the text but not the current index, which stays on Init. The
            // expected "Other" therefore shows that the page stores the text and not the selected
            // entry.
            if (c.typed)
                list->setEditText(c.typed);
            sheet.findChild<QRadioButton*>("9143")->click();
        });
        EXPECT_EQ(call.GetMacroName(), c.expect);
        EXPECT_EQ(call.GetOptionFlag(), 1);
    }
    // The functions live in the shared manager and not in this test, so they are removed here to
    // keep them out of later tests.
    GetMacroManager()->RemoveAll();
}

// Bounds are shown and read in the number format; a switched-off bound's
// edit is disabled.
TEST_F(ActionPagesTest, RangePageUsesTheNumberFormat)
{
    // Format 1 is hexadecimal. The test never sets m_upper, and the "64" shown is 6 * 16 + 4 =
    // 100.
    CUnitActRange range;
    range.m_format = 1;
    range.m_upperCheck = 0;
    Edit(range, [](CProperty& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "S100");
        auto* upper = sheet.findChild<QLineEdit*>("9021");
        auto* lower = sheet.findChild<QLineEdit*>("9022");
        EXPECT_EQ(upper->text(), "64");
        EXPECT_FALSE(upper->isEnabled());
        EXPECT_TRUE(lower->isEnabled());
        // The box enables its edit at once, without OK; the change reaches m_upperCheck only when
        // the sheet is accepted.
        sheet.findChild<QCheckBox*>("9019")->click();
        EXPECT_TRUE(upper->isEnabled());
        upper->setText("ff");
        lower->setText("0");
        sheet.findChild<QLineEdit*>("1323")->setText("-4");
    });
    EXPECT_EQ(range.m_upper, 255);
    EXPECT_EQ(range.m_lower, 0);
    EXPECT_EQ(range.m_upperCheck, 1);
    EXPECT_EQ(range.m_operand, -4);

    // Starts from the bounds stored above. The upper one would show "ff", which is no float, so it
    // must be retyped or OK would be refused; the lower "0" is valid in both formats. A float
    // bound is kept as the float's bit pattern in the integer field, hence the comparison through
    // FromFloat.
    Edit(range, [](CProperty& sheet) {
        sheet.findChild<QRadioButton*>("9005")->click();
        sheet.findChild<QLineEdit*>("9021")->setText("2.5");
        sheet.findChild<QCheckBox*>("9020")->click();
    });
    EXPECT_EQ(range.m_format, 2);
    EXPECT_EQ(range.m_upper, COperandText::FromFloat(2.5f));
    EXPECT_EQ(range.m_lowerCheck, 0);
}

// A bound left as shown while the format is switched to Float is read as
// typed: a number the float cannot hold, or a text that is no float, is
// refused, and the action keeps its format and bits (which would otherwise
// be taken for a float's).
TEST_F(ActionPagesTest, RangePageReadsAShownBoundInTheFormatSwitchedTo)
{
    // A float has 24 significant bits. 16777217 is 2^24 + 1 and would round to 16777216;
    // 2147483647 would round up to 2^31. "ff" is a number only in hexadecimal.
    const struct
    {
        int format;
        int32_t upper;
        const char* shown;
    } cases[] = {{0, 16777217, "16777217"}, {0, 2147483647, "2147483647"}, {1, 255, "ff"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        CUnitActRange range;
        range.m_format = c.format;
        range.m_upperCheck = 1;
        range.m_upper = c.upper;
        Edit(range, [&](CProperty& sheet) {
            EXPECT_EQ(sheet.findChild<QLineEdit*>("9021")->text(), c.shown);
            sheet.findChild<QRadioButton*>("9005")->click();
        });
        // Unchanged fields alone would not prove a refusal, so the flag Edit sets when the sheet
        // stays open after OK is checked as well.
        EXPECT_TRUE(m_refused);
        EXPECT_EQ(range.m_format, c.format);
        EXPECT_EQ(range.m_upper, c.upper);
    }
}

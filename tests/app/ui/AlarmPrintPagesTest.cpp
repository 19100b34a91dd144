/*
 * Checks the property pages of the alarm window and the print window, first as bare pages and then
 * inside a property sheet. Each test owns a values struct and hands the page a setup that points
 * to it; the page fills its controls from the struct and writes them back on OnApply or OK. The
 * struct must therefore outlive the page, and the tests read results from it directly. Controls
 * are looked up by their resource number written as text. Bare pages need EnsureInitialized before
 * their controls are used, and sheets need the page classes registered first.
 */
#include "app/ui/PagePrintWindow.h"
#include "app/ui/PageWarn.h"
#include "inhouse/LanguageLibrary.h"
#include "inhouse/ui/ColorComboBox.h"
#include "inhouse/ui/Property.h"
#include "inhouse/ui/WidgetPropertySheetService.h"
#include "platform/MessageRecorder.h"
#include "platform/PlatformState.h"
#include "support/ChildWidget.h"
#include "support/CurrentEnglish.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// Loads the English texts for each test, since captions and messages are compared with them. A
// failed ASSERT in SetUp keeps the test body from running.
class AlarmPrintPagesTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_english.Loaded()) << m_english.Error();
    }

    CCurrentEnglish m_english;
};

// An interval of 7 matches none of the eight choices, so the box shows no selection (-1), and
// applying in that state must leave the 7 alone. Only a real choice replaces it: index 3 stores
// 30.
TEST_F(AlarmPrintPagesTest, AlarmPageShowsTheIntervalChoicesAndKeepsAnUnknownOne)
{
    SPageWarnSetup::SValues values;
    values.name = "Alarm";
    values.width = 200;
    values.height = 100;
    values.interval = 7;
    values.colour = 0xFF0000;
    SPageWarnSetup setup;
    setup.values = &values;
    CPageWarn page(setup);
    EXPECT_TRUE(page.OnApply()); // never shown: the values stay
    EXPECT_EQ(values.interval, 7);
    page.EnsureInitialized();
    auto* interval = Child<QComboBox>(page, "9058");
    ASSERT_EQ(interval->count(), 8);
    EXPECT_EQ(interval->itemText(0), CLanguageLibrary::LoadString(57697));
    EXPECT_EQ(interval->currentIndex(), -1);
    EXPECT_EQ(Child<QSpinBox>(page, "1233")->value(), 200);
    EXPECT_EQ(page.GetColor(), 0xFF0000u);
    ASSERT_TRUE(page.OnApply());
    EXPECT_EQ(values.interval, 7);

    interval->setCurrentIndex(3);
    Child<QLineEdit>(page, "1000")->setText("Boiler");
    Child<QLineEdit>(page, "1097")->setText("second");
    Child<QSpinBox>(page, "1234")->setValue(90);
    page.SetColor(0x00FF00);
    ASSERT_TRUE(page.OnApply());
    EXPECT_EQ(values.interval, 30);
    EXPECT_EQ(values.name, "Boiler");
    EXPECT_EQ(values.text2, "second");
    EXPECT_EQ(values.height, 90);
    EXPECT_EQ(values.colour, 0x00FF00u);
}

// An option of -1 checks neither radio button and survives an apply. Checking 9044 stores 1.
TEST_F(AlarmPrintPagesTest, PrintPageEditsSizeTextsAndOption)
{
    SPagePrintWindowSetup::SValues values;
    values.width = 120;
    values.height = 50;
    values.option = -1;
    SPagePrintWindowSetup setup;
    setup.values = &values;
    CPagePrintWindow page(setup);
    page.EnsureInitialized();
    EXPECT_FALSE(Child<QRadioButton>(page, "9043")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(page, "9044")->isChecked());
    ASSERT_TRUE(page.OnApply());
    EXPECT_EQ(values.option, -1);
    Child<QRadioButton>(page, "9044")->setChecked(true);
    Child<QSpinBox>(page, "1233")->setValue(160);
    Child<QLineEdit>(page, "1000")->setText("Report");
    ASSERT_TRUE(page.OnApply());
    EXPECT_EQ(values.option, 1);
    EXPECT_EQ(values.width, 160);
    EXPECT_EQ(values.name, "Report");
}

TEST_F(AlarmPrintPagesTest, SheetsOfBothPagesHaveNoApplyButton)
{
    // The sheet request names its pages by string, so the classes must be registered before
    // BuildSheet looks them up.
    CPageWarn::Register();
    CPagePrintWindow::Register();
    SPageWarnSetup::SValues warn;
    SPagePrintWindowSetup::SValues print;
    auto warnSetup = std::make_shared<SPageWarnSetup>();
    warnSetup->values = &warn;
    auto printSetup = std::make_shared<SPagePrintWindowSetup>();
    printSetup->values = &print;
    // The first pair spells out its type so that the loop's list can be deduced; the second braces
    // then convert to the same type.
    for (const auto& [page, setup] : {std::pair<std::string, std::shared_ptr<const SPropertyPageSetup>>{"CPageWarn", warnSetup},
                                      {"CPagePrintWindow", printSetup}}) {
        SCOPED_TRACE(page);
        SPropertySheetRequest request;
        request.caption = "Alarm";
        request.applyButton = false;
        request.AddPage(page, setup);
        std::unique_ptr<CProperty> sheet = CWidgetPropertySheetService::BuildSheet(request);
        ASSERT_EQ(sheet->GetPageCount(), 1);
        // Qt reports a child of an unshown window as not visible, so without this call the hidden
        // Apply button would prove nothing.
        sheet->show();
        ASSERT_NE(sheet->Button(12321), nullptr);
        EXPECT_FALSE(sheet->Button(12321)->isVisible());
        EXPECT_TRUE(sheet->Button(1)->isVisible());
    }
}

// A window larger than the panel would put its entry unit off the panel
// (5000 wide on a 320-pixel panel centres it at x -2340): OK is refused with
// the field and the panel's range, and the sheet stays open; the panel's
// own size is taken.
TEST_F(AlarmPrintPagesTest, WindowSizesAreCheckedAgainstThePanel)
{
    CPageWarn::Register();
    CPagePrintWindow::Register();
    // Records the messages a refused OK raises, so that their text can be compared below.
    CMessageRecorder messages;
    messages.Install();
    SPageWarnSetup::SValues warn;
    warn.width = 200;
    warn.height = 100;
    SPagePrintWindowSetup::SValues print;
    print.width = 120;
    print.height = 50;
    auto warnSetup = std::make_shared<SPageWarnSetup>();
    warnSetup->values = &warn;
    auto printSetup = std::make_shared<SPagePrintWindowSetup>();
    printSetup->values = &print;
    // The panel size belongs to each setup type and not to their base, hence the casts. It is set
    // here because the requests below take the setups as const.
    for (auto* setup : {static_cast<SPropertyPageSetup*>(warnSetup.get()), static_cast<SPropertyPageSetup*>(printSetup.get())}) {
        if (auto* w = dynamic_cast<SPageWarnSetup*>(setup))
            w->panelWidth = 320, w->panelHeight = 240;
        if (auto* p = dynamic_cast<SPagePrintWindowSetup*>(setup))
            p->panelWidth = 320, p->panelHeight = 240;
    }
    // Tries both sides of each limit: 321 and 241 are one too many, 320 and 240 just fit, and 0
    // falls below the minimum of 1.
    const struct
    {
        const char* control;
        int typed;
        const char* message; // empty: taken
    } cases[] = {
        {"1233", 5000, "Width: "}, {"1233", 321, "Width: "},  {"1234", 241, "Height: "},
        {"1234", 0, "Height: "},   {"1233", 320, ""},          {"1234", 240, ""},
    };
    for (const auto& [page, setup] : {std::pair<std::string, std::shared_ptr<const SPropertyPageSetup>>{"CPageWarn", warnSetup},
                                      {"CPagePrintWindow", printSetup}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(page + " " + c.control + " " + std::to_string(c.typed));
            SPropertySheetRequest request;
            request.caption = "Window";
            request.applyButton = false;
            request.AddPage(page, setup);
            // Each case gets a new sheet over the same values, so a size taken in one case is what
            // the next sheet starts from.
            std::unique_ptr<CProperty> sheet = CWidgetPropertySheetService::BuildSheet(request);
            sheet->show();
            // QSpinBox clamps setValue to its own range, so the box has to allow more than the
            // panel's size for 5000 to reach the check at all.
            Child<QSpinBox>(*sheet, c.control)->setValue(c.typed);
            // Cleared just before OK, so the single message counted below comes from this press.
            messages.Clear();
            sheet->PressOk();
            const bool refused = *c.message != 0;
            EXPECT_EQ(sheet->isVisible(), refused);
            if (refused) {
                ASSERT_EQ(messages.Calls().size(), 1u);
                const QString text = messages.Calls()[0].text;
                EXPECT_TRUE(text.startsWith(c.message)) << text.toStdString();
                // One side is made a std::string so that the characters are compared and not the
                // pointers.
                EXPECT_TRUE(text.endsWith(c.control == std::string("1233") ? "! [1 - 320]" : "! [1 - 240]"))
                    << text.toStdString();
            } else {
                EXPECT_TRUE(messages.Calls().empty());
            }
        }
    }
    // The last two cases leave these sizes, width from the fifth and height from the sixth; the
    // refused entries before them must not remain.
    EXPECT_EQ(warn.width, 320);
    EXPECT_EQ(warn.height, 240);
    EXPECT_EQ(print.width, 320);
    EXPECT_EQ(print.height, 240);
}

} // namespace

#include "app/ui/PagePrintWindow.h"
#include "app/ui/PageWarn.h"
#include "inhouse/LanguageLibrary.h"
#include "inhouse/ui/ColorComboBox.h"
#include "inhouse/ui/Property.h"
#include "inhouse/ui/WidgetPropertySheetService.h"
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

class AlarmPrintPagesTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_english.Loaded()) << m_english.Error();
    }

    CCurrentEnglish m_english;
};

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
    CPageWarn::Register();
    CPagePrintWindow::Register();
    SPageWarnSetup::SValues warn;
    SPagePrintWindowSetup::SValues print;
    auto warnSetup = std::make_shared<SPageWarnSetup>();
    warnSetup->values = &warn;
    auto printSetup = std::make_shared<SPagePrintWindowSetup>();
    printSetup->values = &print;
    for (const auto& [page, setup] : {std::pair<std::string, std::shared_ptr<const SPropertyPageSetup>>{"CPageWarn", warnSetup},
                                      {"CPagePrintWindow", printSetup}}) {
        SCOPED_TRACE(page);
        SPropertySheetRequest request;
        request.caption = "Alarm";
        request.applyButton = false;
        request.AddPage(page, setup);
        std::unique_ptr<CProperty> sheet = CWidgetPropertySheetService::BuildSheet(request);
        ASSERT_EQ(sheet->GetPageCount(), 1);
        sheet->show();
        ASSERT_NE(sheet->Button(12321), nullptr);
        EXPECT_FALSE(sheet->Button(12321)->isVisible());
        EXPECT_TRUE(sheet->Button(1)->isVisible());
    }
}

} // namespace

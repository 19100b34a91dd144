// The sheets of the display units (print, window position, alarm bar,
// marquee, camera, web page), opened through the program's widget sheet
// service and driven by control name.

#include "SheetDriver.h"

#include "inhouse/ui/ColorComboBox.h"
#include "model/PanelSettings.h"
#include "units/data/UnitAlarm.h"
#include "units/data/UnitCamera.h"
#include "units/data/UnitExplorer.h"
#include "units/data/UnitHorse.h"
#include "units/data/UnitPrint.h"
#include "units/data/UnitWindow.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QSpinBox>

using namespace sheettest;

namespace {

// Fixture for the display units. Place gives a unit a known rectangle, so a test can tell whether
// a page moved it.
class DisplaySheetsTest : public ShapeDataSheetTest
{
protected:
    template <typename T> static void Place(T& unit)
    {
        // Each test that uses Place starts from the rectangle (10, 20, 60, 30), committed before
        // the sheet opens.
        unit.m_x = 10, unit.m_y = 20, unit.m_width = 60, unit.m_height = 30;
        unit.CommitGeometry();
    }
};

// Sets the value from code, as QSpinBox allows even when the box is read-only. A value outside the
// range is brought to the nearest bound.
void SetSpin(QWidget& sheet, const char* name, int value) { Child<QSpinBox>(sheet, name)->setValue(value); }

TEST_F(DisplaySheetsTest, PrintPageChoosesTheOption)
{
    CUnitPrint print;
    Place(print);
    const auto pages = Edit(print, [](CProperty& sheet) {
        EXPECT_TRUE(Child<QAbstractButton>(sheet, "9043")->isChecked());
        Child<QAbstractButton>(sheet, "9044")->click();
    });
    EXPECT_EQ(pages, (std::vector<QString>{"CPagePrint", "CPagePosStdCommon"}));
    EXPECT_EQ(print.m_printOption, 1);
    // The option page must not disturb the geometry, so the rectangle is still the one from Place.
    EXPECT_EQ(print.FieldRect(), QRect(10, 20, 60, 30));
}

TEST_F(DisplaySheetsTest, WindowPositionPageWritesItsFour)
{
    CUnitWindow unit;
    Place(unit);
    // A value other than 1 shows whether the page writes back what was stored or a plain yes or no
    // for the checked button.
    unit.m_anchor = 7; // vertical, as any anchor but 0
    const auto pages = Edit(unit, [](CProperty& sheet) {
        EXPECT_TRUE(Child<QAbstractButton>(sheet, "9057")->isChecked());
        SetSpin(sheet, "1000", 800);
        SetSpin(sheet, "1323", 300);
        SetSpin(sheet, "9471", 12);
    });
    EXPECT_EQ(pages, (std::vector<QString>{"CPageWinpos", "CPagePosStdCommon"}));
    EXPECT_EQ(unit.m_areaExtent, 800);
    EXPECT_EQ(unit.m_windowExtent, 300);
    EXPECT_EQ(unit.m_windowNumber, 12);
    EXPECT_EQ(unit.m_anchor, 7) << "the anchor shown as it is stays as stored";
    // A real click on the other button does replace the stored anchor, 7 becoming 0.
    Edit(unit, [](CProperty& sheet) { Child<QAbstractButton>(sheet, "9056")->click(); });
    EXPECT_EQ(unit.m_anchor, 0);
}

// Its own page is the position page; the built-in message editor shows its
// messages before it.
TEST_F(DisplaySheetsTest, AlarmBarHasThePositionPageAfterItsMessages)
{
    CUnitAlarm alarm;
    Place(alarm);
    // The callback does nothing, since the pages and their order are all that is checked.
    const auto pages = Edit(alarm, [](CProperty&) {});
    EXPECT_EQ(pages, (std::vector<QString>{"CPageMessages", "CPagePosStdCommon"}));
}

TEST_F(DisplaySheetsTest, MarqueePageMovesTheBandButKeepsItsHeight)
{
    // The panel width is a global setting and is put in place before the band's geometry is
    // committed.
    PanelSettings().g_PanelWidth = 320;
    CUnitHorse horse;
    horse.m_y = 40, horse.m_height = 16;
    horse.CommitGeometry();
    const auto pages = Edit(horse, [](CProperty& sheet) {
        EXPECT_EQ(Child<QSpinBox>(sheet, "1234")->value(), 16);
        // The band is as high as its font: the height is shown, not typed.
        EXPECT_TRUE(Child<QSpinBox>(sheet, "1234")->isReadOnly());
        SetSpin(sheet, "1115", 90);
        // Read-only stops typing but not setValue, so the box does take the 50. The height has to
        // stay 16 all the same, which shows that the page does not store this box.
        SetSpin(sheet, "1234", 50);
    });
    EXPECT_EQ(pages, (std::vector<QString>{"CPageMessages", "CPageHorsePosition"}));
    EXPECT_EQ(horse.m_y, 90);
    // The saved position follows the new Y, so both have to read 90.
    EXPECT_EQ(horse.m_savedY, 90);
    EXPECT_EQ(horse.m_height, 16);
}

TEST_F(DisplaySheetsTest, CameraPageWritesEverySettingAndBoundsTheByteValue)
{
    CUnitCamera camera;
    Place(camera);
    const auto pages = Edit(camera, [](CProperty& sheet) {
        auto* byteValue = Child<QSpinBox>(sheet, "9570");
        EXPECT_EQ(byteValue->minimum(), 1);
        EXPECT_EQ(byteValue->maximum(), 255);
        // The bounds are tried from both sides before the final value: 0 becomes 1, 256 becomes
        // 255, and the 9 set last is what the camera gets.
        byteValue->setValue(0);
        EXPECT_EQ(byteValue->value(), 1) << "0 is refused";
        byteValue->setValue(256);
        EXPECT_EQ(byteValue->value(), 255) << "256 is refused";
        byteValue->setValue(9);
        Choose(Child<QComboBox>(sheet, "9514"), 3);
        // The largest value 16 bits hold; it has to arrive without being cut or turned negative.
        SetSpin(sheet, "9471", 65535);
        Child<QCheckBox>(sheet, "9572")->setChecked(true);
        // Width and height are separate boxes but come back as one size, 640 by 480.
        SetSpin(sheet, "9569", 640);
        SetSpin(sheet, "9425", 480);
    });
    EXPECT_EQ(pages, (std::vector<QString>{"CPageCamera", "CPagePosStdCommon"}));
    EXPECT_EQ(camera.GetSelection(), 3);
    EXPECT_EQ(camera.GetNumber(), 65535);
    EXPECT_EQ(camera.GetOption(), 1);
    EXPECT_EQ(camera.GetVideoSize(), QSize(640, 480));
    EXPECT_EQ(camera.GetByteValue(), 9);
    // No control here sets the back colour, so it has to keep the value the unit had.
    EXPECT_EQ(camera.GetBackColor(), 0xFFFFFFu);
}

TEST_F(DisplaySheetsTest, WebPageTextIsLimitedToWhatItsRecordCounts)
{
    CUnitExplorer page;
    Place(page);
    // Whatever text a new unit holds is what the refused edit has to leave behind.
    const std::string before = page.m_text;
    // Past what the record counts: refused, not cut.
    const auto pages = Edit(page, [](CProperty& sheet) { Type(Child<QLineEdit>(sheet, "1000"), QString(300, 'y')); });
    EXPECT_EQ(pages, (std::vector<QString>{"CPageExplorer", "CPagePosStdCommon"}));
    EXPECT_EQ(page.m_text, before);
    // 254 characters are taken whole, while the 300 above were refused. The pair shows both
    // outcomes without fixing the exact limit between them.
    Edit(page, [](CProperty& sheet) { Type(Child<QLineEdit>(sheet, "1000"), QString(254, 'y')); });
    EXPECT_EQ(page.m_text, std::string(254, 'y'));
    // A short text after the long one has to replace it completely, with nothing of the 254
    // characters left.
    Edit(page, [](CProperty& sheet) { Type(Child<QLineEdit>(sheet, "1000"), "http://panel/index.htm"); });
    EXPECT_EQ(page.m_text, "http://panel/index.htm");
}

} // namespace

/*
 * Drives the property sheets of the shape units as a user would and checks what reaches the units.
 * A typical test fills a unit, opens its sheet with SheetOf, brings a page forward with Activate,
 * edits child widgets found by object name, clicks OK and reads the unit's fields. Values stay in
 * the page until Apply or OK, and a refused value leaves the sheet open with the unit as it was,
 * so many tests press OK twice on one sheet. The arc tests also check geometry worked out from
 * typed angles and points, and the last test calls the gradient editors' fitting, dragging and
 * preview code directly.
 */
#include "app/DisplayApp.h"
#include "inhouse/ui/ColorComboBox.h"
#include "inhouse/ui/PagePosStdCommon.h"
#include "inhouse/ui/Property.h"
#include "inhouse/ui/WidgetPropertySheetService.h"
#include "model/PanelSettings.h"
#include "model/UnitServices.h"
#include "platform/MessageRecorder.h"
#include "platform/MessageBoxCodes.h"
#include "platform/PlatformState.h"
#include "platform/PropertySheetRecorder.h"
#include "units/shapes/PageLineStyleSetup.h"
#include "model/UnitRecord.h"
#include "platform/GdiRect.h"
#include "units/shapes/UnitBlock.h"
#include "units/shapes/UnitFrame.h"
#include "units/shapes/UnitOrbitProgress.h"
#include "units/shapes/UnitPaintArc.h"
#include "units/shapes/UnitPaintBlockEx.h"
#include "units/shapes/UnitPaintEllipse.h"
#include "units/shapes/UnitPaintFold.h"
#include "units/shapes/ui/GradientPreview.h"
#include "units/shapes/ui/PageArc.h"
#include "units/shapes/ui/PageBlock.h"
#include "units/shapes/ui/PageOrbitProgress.h"
#include "units/shapes/ui/PagePolygon.h"
#include "units/shapes/UnitPaintLine.h"
#include "units/shapes/UnitPaintRect.h"
#include "units/shapes/UnitPaintRectRound.h"
#include "units/shapes/ui/PageFill.h"
#include "units/shapes/ui/PageFillCenterar.h"
#include "units/shapes/ui/PageFillHatch.h"
#include "units/shapes/ui/PageFillLinear.h"
#include "units/shapes/ui/PageFillMeek.h"
#include "units/shapes/ui/PageFillSolid.h"
#include "units/shapes/ui/ShapePages.h"

#include "ShapeSheetFixture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QSlider>

namespace {

using shapesheet::Activate;

class ShapePages : public shapesheet::ShapeSheetTest
{
protected:
    // The override replaces the base SetUp, so the base has to be called by hand before the
    // palette is filled.
    void SetUp() override
    {
        ShapeSheetTest::SetUp();
        // Colours hold red in the low byte, so 0x0000FF is red and 0xFF0000 is blue. The order
        // matters: the linear gradient test picks entry 4 of a colour box and expects blue.
        PanelSettings().g_PanelPalette = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000};
    }
};

} // namespace

// The rounded rectangle has one page more than the plain shapes; its corner size is edited on the
// page at index 1, as the corner test below relies on.
TEST_F(ShapePages, EveryShapeSheetFindsAllItsPages)
{
    CUnitPaintRect rect;
    CUnitPaintEllipse ellipse;
    CUnitPaintRectRound round;
    EXPECT_EQ(SheetOf(rect)->GetPageCount(), 4);
    EXPECT_EQ(SheetOf(ellipse)->GetPageCount(), 4);
    EXPECT_EQ(SheetOf(round)->GetPageCount(), 5);
}

TEST_F(ShapePages, LineStylePageShowsThePenStyleAndWritesItBack)
{
    CUnitPaintRect rect;
    // Style 5 appears as entry 1 of a disabled box, so index and stored value differ. Writing the
    // index back would turn 5 into 1, which the last checks of this test would catch.
    rect.m_nPenStyle = 5;
    rect.m_nLineWidth = 3;
    rect.m_nFillStyle = FillMeek;
    rect.m_nFill2 = 30;
    auto sheet = SheetOf(rect);
    auto* style = Child<QComboBox>(*sheet, "1126");
    EXPECT_EQ(style->currentIndex(), 1);
    EXPECT_FALSE(style->isEnabled());
    EXPECT_EQ(style->itemText(0), "#57709");
    EXPECT_TRUE(Child<QLineEdit>(*sheet, "1097")->isHidden());
    EXPECT_TRUE(Child<QLabel>(*sheet, "24004")->isHidden());
    auto* width = Child<QLineEdit>(*sheet, "1323");
    EXPECT_EQ(width->text(), "3");

    // Outside a byte: refused with a message, the sheet stays, nothing written.
    width->setText("300");
    sheet->Button(IDOK)->click();
    ASSERT_EQ(messages.Calls().size(), 1u);
    EXPECT_TRUE(messages.Calls()[0].text.contains("255"));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(rect.m_nLineWidth, 3);

    // The same open sheet goes on after the refusal. Blanks around the number are accepted, so \"
    // 7 \" is stored as 7.
    width->setText(" 7 ");
    sheet->Button(IDOK)->click();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(rect.m_nLineWidth, 7);
    EXPECT_EQ(rect.m_nPenStyle, 5) << "written back unchanged";
    EXPECT_EQ(rect.m_nFill2, 30u) << "the shade percent of the fill survives";
}

TEST_F(ShapePages, TheStraightLineEditsItsShadePercent)
{
    CUnitPaintLine line;
    // The request is built by hand instead of through SheetOf so that the page gets its starting
    // values from a setup object: width 2 and shade percent -20. The line itself is only the
    // subject that OK writes to.
    SPropertySheetRequest request;
    request.subject = &line;
    auto setup = std::make_shared<SPageLineStyleSetup>();
    setup->lineWidth = 2;
    setup->shadePercent = -20;
    request.AddPage("CPageLineStyle", setup);
    auto sheet = CWidgetPropertySheetService::BuildSheet(request);
    sheet->show();
    auto* shade = Child<QLineEdit>(*sheet, "1097");
    EXPECT_FALSE(shade->isHidden());
    EXPECT_EQ(shade->text(), "-20");
    // Text that is no number keeps the sheet open, and the next OK on the same sheet stores 45.
    // The percent lands in m_nFill2, and the fill style moves to FillMeek with it.
    shade->setText("x");
    sheet->Button(IDOK)->click();
    EXPECT_TRUE(sheet->isVisible());
    shade->setText("45");
    sheet->Button(IDOK)->click();
    EXPECT_EQ(line.m_nFill2, 45u);
    EXPECT_EQ(line.m_nFillStyle, FillMeek) << "the record part that keeps the percent";
    EXPECT_EQ(line.m_nLineWidth, 2);
}

TEST_F(ShapePages, CornerSizeIsOneToAHundred)
{
    struct Case
    {
        // Both ends of the range are tried from each side: 0 and 101 are refused, 1 and 100 are
        // taken, and text without a number is refused as well.
        const char* text;
        bool accepted;
    } cases[] = {{"0", false}, {"101", false}, {"abc", false}, {"1", true}, {"100", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case gets a new unit and sheet, because a refused value leaves its sheet open. The
        // radius starts at 20, a value no case types, so an unchanged 20 proves that the refusal
        // wrote nothing.
        CUnitPaintRectRound round;
        round.m_nRadius = 20;
        auto sheet = SheetOf(round);
        Activate<CPropertyPage>(*sheet);
        sheet->SetActivePage(1);
        auto* edit = Child<QLineEdit>(*sheet, "1000");
        EXPECT_EQ(edit->text(), "20");
        edit->setText(c.text);
        sheet->Button(IDOK)->click();
        EXPECT_EQ(sheet->isVisible(), !c.accepted);
        EXPECT_EQ(round.m_nRadius, c.accepted ? QString(c.text).toInt() : 20);
    }
}

TEST_F(ShapePages, FillOffShowsNoDialogButTheStoredStyleKeepsItsValues)
{
    CUnitPaintRect rect;
    // With the fill off the list stands on row 0, whatever the stored style is. The other rows are
    // the style plus one, so FillHatch is found on row 4.
    rect.m_bFillOn = 0;
    rect.m_nFillStyle = FillHatch;
    // For a hatch, slot 0 is the pattern's row and slots 1 and 2 are two numbers shown in edits.
    // The slots are unsigned, so -4 is stored as its 32-bit pattern and has to come back as \"-4\"
    // in the edit. The background colour is kept apart in m_nFill2.
    rect.m_FillSlot = {40, 3, uint32_t(-4), 0, 0};
    rect.m_crFill = 0x0000FF;
    rect.m_nFill2 = 0x123456;
    auto sheet = SheetOf(rect);
    auto* page = Activate<CPageFill>(*sheet);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_nCurItem, 0);
    EXPECT_EQ(page->m_listStyle->count(), 7);
    EXPECT_EQ(page->m_listStyle->currentRow(), 0);
    EXPECT_EQ(page->m_listStyle->item(1)->text(), "#57923");
    for (QWidget* dialog : {static_cast<QWidget*>(page->m_solid), static_cast<QWidget*>(page->m_hatch),
                            static_cast<QWidget*>(page->m_linear)})
        EXPECT_FALSE(dialog->isVisible());
    // Opening marks the page modified, so Apply is there at once.
    EXPECT_TRUE(sheet->Button(ID_APPLY_NOW)->isEnabled());

    // The hidden hatch dialog is already filled from the unit. Its labels count from one with two
    // digits while its rows count from zero, so stored pattern 40 is row 40 with the label \"41\".
    auto* hatchList = page->m_hatch->StyleList();
    ASSERT_NE(hatchList, nullptr);
    EXPECT_EQ(hatchList->count(), 53);
    EXPECT_EQ(hatchList->item(0)->text(), "01");
    EXPECT_EQ(hatchList->item(40)->text(), "41");
    EXPECT_EQ(hatchList->currentRow(), 40);
    EXPECT_EQ(Child<QLineEdit>(*page->m_hatch, "1115")->text(), "-4");
    EXPECT_EQ(page->m_hatch->m_comboBack->GetCurColor(), 0x123456u);

    page->m_listStyle->setCurrentRow(4);
    EXPECT_TRUE(page->m_hatch->isVisible());
    EXPECT_FALSE(page->m_solid->isVisible());
    Child<QLineEdit>(*page->m_hatch, "1016")->setText("9");
    hatchList->setCurrentRow(52);
    // Cleared right before OK, so that the 1 found afterwards can only come from storing the page
    // and not from setting up the unit or opening the sheet.
    rect.m_bCacheStale = 0;
    sheet->Button(IDOK)->click();
    EXPECT_EQ(rect.m_bFillOn, 1);
    EXPECT_EQ(rect.m_nFillStyle, FillHatch);
    EXPECT_EQ(rect.m_FillSlot[0], 52u);
    EXPECT_EQ(rect.m_FillSlot[1], 9u);
    EXPECT_EQ(rect.m_FillSlot[2], uint32_t(-4));
    EXPECT_EQ(rect.m_crFill, 0x0000FFu);
    EXPECT_EQ(rect.m_nFill2, 0x123456u);
    EXPECT_EQ(rect.m_bCacheStale, 1);
}

TEST_F(ShapePages, NoFillKeepsTheStyleAndItsValues)
{
    CUnitPaintEllipse ellipse;
    ellipse.m_nFillStyle = FillMeek;
    ellipse.m_crFill = 0x00FF00;
    // The percent is signed but its field is unsigned, so the cast stores -40 as a 32-bit pattern;
    // label and slider must both show it as -40 again.
    ellipse.m_nFill2 = uint32_t(-40);
    auto sheet = SheetOf(ellipse);
    auto* page = Activate<CPageFill>(*sheet);
    EXPECT_EQ(page->m_nCurItem, 3);
    EXPECT_TRUE(page->m_meek->isVisible());
    EXPECT_EQ(Child<QLabel>(*page->m_meek, "9062")->text(), "-40%");
    EXPECT_EQ(Child<QSlider>(*page->m_meek, "9064")->value(), -40);
    // Row 0 switches only m_bFillOn. Style, colour and percent stay in the unit, which is what
    // lets the second sheet offer them again.
    page->m_listStyle->setCurrentRow(0);
    sheet->Button(IDOK)->click();
    EXPECT_EQ(ellipse.m_bFillOn, 0);
    EXPECT_EQ(ellipse.m_nFillStyle, FillMeek);
    EXPECT_EQ(ellipse.m_nFill2, uint32_t(-40));

    // Opened again, the style shows with its values and applies them.
    auto again = SheetOf(ellipse);
    // The page pointer still belongs to the first sheet, so it is fetched anew from the second one
    // before use.
    page = Activate<CPageFill>(*again);
    EXPECT_EQ(page->m_nCurItem, 0);
    page->m_listStyle->setCurrentRow(3);
    Child<QSlider>(*page->m_meek, "9064")->setValue(25);
    EXPECT_EQ(Child<QLabel>(*page->m_meek, "9062")->text(), "25%");
    again->Button(IDOK)->click();
    EXPECT_EQ(ellipse.m_bFillOn, 1);
    EXPECT_EQ(ellipse.m_nFill2, 25u);
    EXPECT_EQ(ellipse.m_crFill, 0x00FF00u);
}

TEST_F(ShapePages, SimpleStylesLeaveTheCacheAndGradientsRenewIt)
{
    // Pairs a list row with the cache flag expected after OK. The stored style is the row minus
    // one: row 4 gives style 3, and from there on the flag is raised, while rows 1 to 3 leave it
    // at 0.
    struct Case
    {
        int entry;
        int stale;
    } cases[] = {{1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        CUnitPaintRect rect;
        auto sheet = SheetOf(rect);
        auto* page = Activate<CPageFill>(*sheet);
        page->m_listStyle->setCurrentRow(c.entry);
        // The flag is reset after the selection, so only the work done by OK is measured.
        rect.m_bCacheStale = 0;
        sheet->Button(IDOK)->click();
        EXPECT_EQ(rect.m_nFillStyle, c.entry - 1);
        EXPECT_EQ(rect.m_bCacheStale, c.stale);
    }
}

TEST_F(ShapePages, LinearWritesItsStopsAndKeepsTheRest)
{
    CUnitPaintRect rect;
    rect.m_nFillStyle = FillLinear;
    rect.m_nStopCount = 2;
    // For a linear fill, slots 0 and 1 are the start and end colours. With a stop count of 2 no
    // inner stop is in use, yet the three remaining slots and the three positions are still part
    // of the record; the odd values in them show whether OK carries them along.
    rect.m_FillSlot = {0x0000FF, 0x00FF00, 0x11, 0x22, 0x33};
    rect.m_fStopPos = {0.1f, 0.2f, 0.3f};
    rect.m_nGradientMode = 1;
    rect.m_nGradientAngle = 77;
    rect.m_crFill = 3;
    auto sheet = SheetOf(rect);
    auto* page = Activate<CPageFill>(*sheet);
    EXPECT_EQ(page->m_nCurItem, 5);
    EXPECT_EQ(page->m_linear->m_comboStart->GetCurColor(), 0x0000FFu);
    EXPECT_EQ(page->m_linear->m_comboEnd->GetCurColor(), 0x00FF00u);
    // The inner stops are switched on one after the other: with two stops only the first check box
    // can be clicked, and the one after it stays disabled until its turn.
    EXPECT_TRUE(Child<QCheckBox>(*page->m_linear, "23017")->isEnabled());
    EXPECT_FALSE(Child<QCheckBox>(*page->m_linear, "23022")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(*page->m_linear, "9024")->isEnabled());
    page->m_linear->m_comboEnd->SetCurColor(0xFF0000);
    // Written straight into the editor's field in place of a drag. All three positions are stored
    // although the gradient has just two stops.
    page->m_linear->m_fStopPos = {0.4f, 0.5f, 0.6f};
    sheet->Button(IDOK)->click();
    EXPECT_EQ(rect.m_FillSlot, (std::array<uint32_t, 5>{0x0000FF, 0xFF0000, 0x11, 0x22, 0x33}));
    EXPECT_EQ(rect.m_fStopPos, (std::array<float, 3>{0.4f, 0.5f, 0.6f}));
    EXPECT_EQ(rect.m_nGradientMode, 1);
    EXPECT_EQ(rect.m_nGradientAngle, 77) << "only the angle mode writes the angle";
    EXPECT_EQ(rect.m_crFill, 3u);
}

TEST_F(ShapePages, LinearStopsAnglesAndPresets)
{
    CUnitPaintRect rect;
    rect.m_nFillStyle = FillLinear;
    auto sheet = SheetOf(rect);
    auto* page = Activate<CPageFill>(*sheet);
    CPageFillLinear& linear = *page->m_linear;
    auto* first = Child<QCheckBox>(linear, "23017");
    auto* second = Child<QCheckBox>(linear, "23022");
    auto* third = Child<QCheckBox>(linear, "23015");
    // Each inner stop sits halfway between the one before it and the right end at 1: 0.5, then
    // 0.75, then 0.875. The check boxes are clicked in order because each one depends on the one
    // before, and the start and end colours count as two stops, so three boxes make five.
    first->click();
    EXPECT_EQ(linear.m_nStopCount, 3);
    EXPECT_FLOAT_EQ(linear.m_fStopPos[0], 0.5f);
    second->click();
    third->click();
    EXPECT_EQ(linear.m_nStopCount, 5);
    EXPECT_FLOAT_EQ(linear.m_fStopPos[1], 0.75f);
    EXPECT_FLOAT_EQ(linear.m_fStopPos[2], 0.875f);
    // Switching off the first inner stop takes the later ones with it, so the count falls from 5
    // to 2 in one click.
    first->click();
    EXPECT_EQ(linear.m_nStopCount, 2);
    EXPECT_FALSE(second->isChecked());
    EXPECT_FALSE(third->isChecked());
    EXPECT_FLOAT_EQ(linear.m_fStopPos[2], 0.875f) << "positions stay";

    Child<QAbstractButton>(linear, "25004")->click();
    auto* angle = Child<QLineEdit>(linear, "9024");
    EXPECT_EQ(angle->text(), "0");
    EXPECT_TRUE(angle->isEnabled());
    angle->setText("135");
    // QLineEdit emits textEdited only for input by the user, not for setText, so the signal is
    // sent by hand; the editor's angle is checked right after it.
    Q_EMIT angle->textEdited("135");
    EXPECT_EQ(linear.m_nAngle, 135);
    // Leaving the angle mode empties and disables the edit, so that no angle is shown for a mode
    // that does not use one.
    Child<QAbstractButton>(linear, "1304")->click();
    EXPECT_EQ(linear.m_nMode, 2);
    EXPECT_TRUE(angle->text().isEmpty());
    EXPECT_FALSE(angle->isEnabled());

    // Preset 9 with a red base: white, red at the middle, white.
    linear.m_comboBase->SetCurColor(0x0000FF);
    // A preset replaces stop count, mode and colours together. This one gives three stops and mode
    // 0, overwriting the count of 2 and the mode 2 left by the clicks above.
    linear.OnSelChangePreset(9);
    EXPECT_EQ(linear.m_nStopCount, 3);
    EXPECT_EQ(linear.m_nMode, 0);
    EXPECT_EQ(linear.m_comboStart->GetCurColor(), 0xFFFFFFu);
    EXPECT_EQ(linear.m_comboMid[0]->GetCurColor(), 0x0000FFu);
    EXPECT_EQ(linear.m_comboEnd->GetCurColor(), 0xFFFFFFu);
    linear.m_comboBase->setCurrentIndex(4); // the user picks blue
    EXPECT_EQ(linear.m_comboBase->GetCurColor(), 0xFF0000u);
    EXPECT_EQ(linear.m_comboMid[0]->GetCurColor(), 0xFF0000u) << "a new base changes the inner stop only";
    EXPECT_EQ(linear.m_comboStart->GetCurColor(), 0xFFFFFFu);
    // This preset starts with the base colour, so its start is the blue just picked. OK later
    // stores the preset number in m_crFill and the base colour in m_nFill2, fields that hold plain
    // colours in other styles.
    linear.OnSelChangePreset(2);
    EXPECT_EQ(linear.m_nStopCount, 2);
    EXPECT_EQ(linear.m_nMode, 1);
    EXPECT_EQ(linear.m_comboStart->GetCurColor(), 0xFF0000u);

    sheet->Button(IDOK)->click();
    EXPECT_EQ(rect.m_nStopCount, 2);
    EXPECT_EQ(rect.m_nGradientMode, 1);
    EXPECT_EQ(rect.m_crFill, 2u) << "the preset";
    EXPECT_EQ(rect.m_nFill2, 0xFF0000u) << "the base colour";
}

TEST_F(ShapePages, ChoosingTheCurrentEntryAgainChangesNothing)
{
    CUnitPaintRect rect;
    auto sheet = SheetOf(rect);
    auto* page = Activate<CPageFill>(*sheet);
    EXPECT_EQ(page->m_nCurItem, 1);
    // Opening marks the page modified, so the mark is taken off first; otherwise the check after
    // SelectStyle could not tell whether the call had set it. Selecting the current row succeeds
    // without doing anything.
    page->SetModified(false);
    EXPECT_TRUE(page->SelectStyle(1));
    EXPECT_FALSE(page->IsModified());
    // Clicking beside the entries takes the highlight, not the entry.
    page->m_listStyle->clearSelection();
    sheet->Button(IDOK)->click();
    EXPECT_EQ(rect.m_bFillOn, 1);
    EXPECT_EQ(rect.m_nFillStyle, FillSolid);
}

TEST_F(ShapePages, CentreValuesGoBothWays)
{
    CUnitPaintRectRound round;
    round.m_nFillStyle = FillCenter;
    round.m_crFill = 0x00FF00;
    round.m_nFill2 = 0x0000FF;
    // The four centre values are floats kept in the slots: slot 1 is the centre's y and slot 2 the
    // focus's x. All four differ, so a mix-up between slots would show. The second colour,
    // m_nFill2, is the surrounding one.
    round.SetSlotFloat(0, 0.25f);
    round.SetSlotFloat(1, 0.75f);
    round.SetSlotFloat(2, 0.5f);
    round.SetSlotFloat(3, 0.125f);
    auto sheet = SheetOf(round);
    auto* page = Activate<CPageFill>(*sheet);
    EXPECT_EQ(page->m_nCurItem, 6);
    EXPECT_FLOAT_EQ(page->m_center->m_fCenterY, 0.75f);
    EXPECT_EQ(page->m_center->m_comboSurround->GetCurColor(), 0x0000FFu);
    // Just one value is changed, so the checks below also prove that the neighbouring slots are
    // written back as they were read.
    page->m_center->m_fFocusX = 0.9f;
    round.m_bCacheStale = 0;
    sheet->Button(IDOK)->click();
    EXPECT_FLOAT_EQ(round.SlotFloat(0), 0.25f);
    EXPECT_FLOAT_EQ(round.SlotFloat(2), 0.9f);
    EXPECT_FLOAT_EQ(round.SlotFloat(3), 0.125f);
    EXPECT_EQ(round.m_crFill, 0x00FF00u);
    EXPECT_EQ(round.m_bCacheStale, 1);
}

namespace {

// Makes the arc most tests start from. The ellipse spans 50 to 150 across and 100 to 160 down, so
// its centre is (100,130) with half axes 50 and 30. The arc runs from the top, 90 degrees, to the
// right, 0 degrees. Ellipse and end points are set first because angles and rectangle are worked
// out from them; the arc's own rectangle is therefore smaller than the ellipse.
std::unique_ptr<CUnitPaintArc> QuarterArc()
{
    auto arc = std::make_unique<CUnitPaintArc>();
    arc->m_rcEllipse = GdiRect::FromEdges(50, 100, 150, 160);
    arc->m_ptStart = QPoint(100, 100);
    arc->m_ptEnd = QPoint(150, 130);
    arc->UpdateAngles();
    arc->SetRectFromBounds();
    arc->CommitGeometry();
    return arc;
}

// Makes a closed triangle with its right angle at the top left. The points are in millionths of
// the unit's size: with a width of 100, the x of 1000000 is pixel 100. CommitGeometry comes last,
// when rectangle and points are both in place.
std::unique_ptr<CUnitPaintFold> Triangle(int x, int y, int w, int h)
{
    auto fold = std::make_unique<CUnitPaintFold>();
    fold->m_x = x;
    fold->m_y = y;
    fold->m_width = w;
    fold->m_height = h;
    fold->m_bOpen = 0;
    fold->m_points = {{0, 0}, {1000000, 0}, {0, 1000000}};
    fold->CommitGeometry();
    return fold;
}

} // namespace

TEST_F(ShapePages, NewShapeSheetsHaveTheirPagesAndOkChangesNothing)
{
    auto pie = QuarterArc();
    pie->m_bPie = 1;
    auto polyline = Triangle(10, 10, 100, 50);
    polyline->m_bOpen = 1;
    auto line = std::make_unique<CUnitPaintLine>();
    line->m_width = 40;
    // A negative height is a valid state for a line and has to come through the sheet with its
    // sign.
    line->m_height = -10;
    auto block = std::make_unique<CUnitBlock>();
    block->m_width = 50;
    block->m_height = 30;
    block->m_nBlockWidth = 20;
    block->m_nBlockHeight = 10;
    auto level = std::make_unique<CUnitPaintBlockEx>();
    level->m_width = 40;
    level->m_height = 40;
    level->m_points = {{0, 0}, {1000000, 0}, {1000000, 1000000}};
    struct Case
    {
        const char* name;
        // Not owned: it points to the units above, which live until the end of the test.
        CUnit* unit;
        int pages;
    };
    auto arc = QuarterArc();
    auto polygon = Triangle(10, 10, 100, 50);
    CUnitFrame frame;
    CUnitOrbitProgress orbit;
    const Case cases[] = {
        {"line", line.get(), 3},         {"arc", arc.get(), 5},       {"pie", pie.get(), 6},
        {"polyline", polyline.get(), 4}, {"polygon", polygon.get(), 5}, {"level polygon", level.get(), 3},
        {"block", block.get(), 3},       {"frame", &frame, 2},         {"orbit progress", &orbit, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole record is compared, not single fields, so a page that rounds or normalises a
        // value while storing it is caught even if this test knows nothing of that field.
        const std::vector<uint8_t> before = CUnitRecord::ToBytes(*c.unit);
        auto sheet = SheetOf(*c.unit);
        EXPECT_EQ(sheet->GetPageCount(), c.pages);
        // Every page once, then OK.
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            sheet->SetActivePage(i);
        sheet->Button(IDOK)->click();
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(CUnitRecord::ToBytes(*c.unit), before);
    }
}

// The arc's ellipse reaches past its rectangle: a place or size that would
// take the ellipse past the range a file keeps is refused on the Position
// page, naming the field and the values it takes, rather than taken and then
// failing every save; the last value it names is taken and saves.
TEST_F(ShapePages, PositionPageRefusesWhatWouldTakeTheArcPastWhatASaveKeeps)
{
    // Takes a refusal text apart: the field's label before the colon, then the lowest and the
    // highest accepted value in the closing brackets. Both numbers may be negative.
    static const QRegularExpression range("^(.+): .*\\[(-?[0-9]+) - (-?[0-9]+)\\]$");
    const struct
    {
        const char* field;
        const char* label;
    } cases[] = {{"PosX", "X"}, {"PosY", "Y"}, {"PosWidth", "Width"}, {"PosHeight", "Height"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        auto arc = QuarterArc();
        arc->m_bPie = 1;
        // A save that fails returns no bytes, so the unit is first shown to be savable; otherwise
        // the later comparison with this copy would mean nothing.
        const std::vector<uint8_t> before = CUnitRecord::ToBytes(*arc);
        ASSERT_FALSE(before.empty());
        messages.Clear();
        auto sheet = SheetOf(*arc);
        Activate<CPagePosStdCommon>(*sheet);
        auto* spin = Child<QSpinBox>(*sheet, c.field);
        spin->setValue(spin->maximum());
        sheet->Button(IDOK)->click();
        // An assertion, since everything below reads the message of this refusal and goes on with
        // the sheet that it left open.
        ASSERT_TRUE(sheet->isVisible()) << "the page refuses the box's maximum";
        ASSERT_EQ(messages.Calls().size(), 1u);
        const QRegularExpressionMatch m = range.match(messages.Calls()[0].text);
        ASSERT_TRUE(m.hasMatch()) << messages.Calls()[0].text.toStdString();
        EXPECT_EQ(m.captured(1), c.label);
        EXPECT_EQ(CUnitRecord::ToBytes(*arc), before) << "a refusal stores nothing";
        const int high = m.captured(3).toInt();
        // The limit lies below the spin box's own maximum, which shows that it comes from the
        // arc's geometry and not from the widget.
        EXPECT_LT(high, spin->maximum());

        // The highest value it names is taken and saves; one more is not.
        messages.Clear();
        spin->setValue(high + 1);
        sheet->Button(IDOK)->click();
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(messages.Calls().size(), 1u);
        spin->setValue(high);
        sheet->Button(IDOK)->click();
        EXPECT_FALSE(sheet->isVisible());
        std::string error;
        EXPECT_FALSE(CUnitRecord::ToBytes(*arc, &error).empty()) << error;
        EXPECT_NE(CUnitRecord::ToBytes(*arc), before);
    }
}

TEST_F(ShapePages, ArcPageMovesTheEndsAndPieTurnsItIntoAPie)
{
    auto arc = QuarterArc();
    auto sheet = SheetOf(*arc);
    Activate<CPageArc>(*sheet);
    auto* start = Child<QLineEdit>(*sheet, "1017");
    EXPECT_EQ(start->text(), "90");
    // 180 degrees points left from the centre (100,130), so the start moves to (50,130). The end,
    // typed as (100,260), lies straight below the centre; its ray meets the ellipse at (100,160),
    // which is 270 degrees. Neither change is stored before OK, which then writes this page and
    // the pie page together.
    start->setText("180");
    // The end point typed far below lands on the ellipse along its ray.
    Child<QLineEdit>(*sheet, "1130")->setText("100");
    Child<QLineEdit>(*sheet, "1114")->setText("260");
    Activate<CPagePie>(*sheet);
    Child<QCheckBox>(*sheet, "1253")->click();
    sheet->Button(IDOK)->click();
    EXPECT_EQ(arc->m_ptStart, QPoint(50, 130));
    EXPECT_EQ(arc->m_nStartAngle, 180);
    EXPECT_EQ(arc->m_ptEnd, QPoint(100, 160));
    EXPECT_EQ(arc->m_nEndAngle, 270);
    EXPECT_EQ(arc->FieldRect(), QRect(50, 100, 100, 60)) << "clockwise from the left over the top to the bottom";
    EXPECT_EQ(arc->m_bPie, 1);
}

// Angles typed on the arc's page stay as typed, and what the page makes of
// them stays on the screen: an arc of no size (as a click left one) keeps its
// place, a quarter arc puts its ends on its ellipse. The unit then saves.
TEST_F(ShapePages, ArcPageKeepsTypedAnglesAndTheArcOnTheScreen)
{
    // The panel size is the screen that the placed rectangle is checked against further down.
    PanelSettings().g_PanelWidth = 320;
    PanelSettings().g_PanelHeight = 240;
    // Begins and ends the creation at the same point, as a click without a drag does. The result
    // is an arc whose ellipse has no extent at (40,50).
    auto clicked = [] {
        auto arc = std::make_unique<CUnitPaintArc>();
        arc->BeginCreate(40, 50);
        int mode = CUnit::kTrackCreate;
        arc->EndTrack(nullptr, 40, 50, &mode);
        return arc;
    };
    struct Case
    {
        const char* what;
        bool zeroSize;
        const char* edit; // "1017" start angle, "1116" end angle
        int angle;
    };
    const Case cases[] = {
        {"no size, start 45", true, "1017", 45},   {"no size, end 300", true, "1116", 300},
        {"no size, start 0", true, "1017", 0},     {"no size, end 359", true, "1116", 359},
        {"quarter, start 0", false, "1017", 0},    {"quarter, start 45", false, "1017", 45},
        {"quarter, end 300", false, "1116", 300},  {"quarter, end 359", false, "1116", 359},
        {"quarter, start 359", false, "1017", 359}, {"quarter, end 45", false, "1116", 45},
        {"quarter, start 135", false, "1017", 135}, {"quarter, end 225", false, "1116", 225},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto arc = c.zeroSize ? clicked() : QuarterArc();
        // Taken before the edit, because the end points are later compared with the ellipse the
        // arc had at the start.
        const QRect ellipse = GdiRect::Normalized(arc->m_rcEllipse);
        const bool start = std::string(c.edit) == "1017";
        const int other = start ? arc->m_nEndAngle : arc->m_nStartAngle;
        auto sheet = SheetOf(*arc);
        Activate<CPageArc>(*sheet);
        auto* edit = Child<QLineEdit>(*sheet, c.edit);
        edit->setText(QString::number(c.angle));
        // Apply comes before OK so that the page can be looked at after it has stored its values.
        // The text must still be the typed angle and not one worked back from an end point rounded
        // to whole pixels.
        EXPECT_TRUE(sheet->PressApply());
        EXPECT_EQ(edit->text(), QString::number(c.angle)) << "the page shows the angle as typed";
        sheet->Button(IDOK)->click();
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(start ? arc->m_nStartAngle : arc->m_nEndAngle, c.angle);
        EXPECT_EQ(start ? arc->m_nEndAngle : arc->m_nStartAngle, other) << "the other angle stays";
        const QRect placed(arc->m_x, arc->m_y, arc->m_width, arc->m_height);
        EXPECT_GE(placed.x(), 0);
        EXPECT_GE(placed.y(), 0);
        EXPECT_LE(GdiRect::Right(placed), 320);
        EXPECT_LE(GdiRect::Bottom(placed), 240);
        // The far edges count as inside. QRect::right() would give 149 for an ellipse from 50 to
        // 150, yet an end at 0 degrees belongs at x 150, so the edges are taken from GdiRect.
        for (const QPoint p : {arc->m_ptStart, arc->m_ptEnd}) {
            EXPECT_GE(p.x(), ellipse.x());
            EXPECT_LE(p.x(), GdiRect::Right(ellipse));
            EXPECT_GE(p.y(), ellipse.y());
            EXPECT_LE(p.y(), GdiRect::Bottom(ellipse));
        }
        // Without extent every angle leads to the same point, so no angle can be recovered from an
        // end and only the place is checked.
        if (c.zeroSize) {
            EXPECT_EQ(placed, QRect(40, 50, 0, 0)) << "an arc of no size stays where it was clicked";
        } else {
            // The end sits where its angle says: the point's own angle is the typed one.
            const QPoint centre = GdiRect::Center(arc->m_rcEllipse);
            const QPoint p = start ? arc->m_ptStart : arc->m_ptEnd;
            // The angle is that of the straight ray from the centre. At 45 degrees the ray meets
            // the ellipse about 25.7 pixels to the right of and above (100,130), near (126,104),
            // and that rounded point still measures 45.
            EXPECT_EQ(CUnitPaintArc::AngleOfPoint(centre.x(), centre.y(), p.x(), p.y()), c.angle);
        }
        std::string error;
        EXPECT_FALSE(CUnitRecord::ToBytes(*arc, &error).empty()) << error;
    }
}

// A typed point far off the ellipse lands on the ellipse, whatever the
// arc's size; on an arc of no size that is its centre.
TEST_F(ShapePages, ArcPagePutsTypedPointsOnTheEllipse)
{
    PanelSettings().g_PanelWidth = 320;
    PanelSettings().g_PanelHeight = 240;
    auto arc = std::make_unique<CUnitPaintArc>();
    arc->BeginCreate(40, 50);
    int mode = CUnit::kTrackCreate;
    arc->EndTrack(nullptr, 40, 50, &mode);
    auto sheet = SheetOf(*arc);
    Activate<CPageArc>(*sheet);
    // The typed start is far to the right of and above the centre. As the ellipse has shrunk to
    // one point, the start has to fall back to (40,50) and must not stretch the arc's rectangle.
    Child<QLineEdit>(*sheet, "1016")->setText("100000");
    Child<QLineEdit>(*sheet, "1115")->setText("-70000");
    sheet->Button(IDOK)->click();
    EXPECT_EQ(arc->m_ptStart, QPoint(40, 50));
    EXPECT_EQ(arc->FieldRect(), QRect(40, 50, 0, 0));
}

TEST_F(ShapePages, PolygonPageEditsDeletesAndRotates)
{
    auto fold = Triangle(50, 50, 100, 100);
    auto sheet = SheetOf(*fold);
    auto* page = Activate<CPagePolygon>(*sheet);
    auto* list = Child<QListWidget>(*sheet, "1129");
    // Three vertices and one empty line at the end, which is selected at first and takes new
    // points. The list shows pixels within the unit, so 1000000 of a width of 100 reads as 100.
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(1)->text(), "P2=[100,0]");
    EXPECT_EQ(list->currentRow(), 3) << "the empty line";
    // A vertex added on the empty line with Enter.
    auto* x = Child<QLineEdit>(*sheet, "1016");
    auto* y = Child<QLineEdit>(*sheet, "1115");
    x->setText("100");
    y->setText("100");
    QTest::keyClick(x, Qt::Key_Return);
    EXPECT_EQ(list->count(), 5);
    EXPECT_EQ(list->item(3)->text(), "P4=[100,100]");
    // Delete the second line: the others are renumbered.
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(list->item(1)->text(), "P2=[0,100]");
    EXPECT_EQ(list->item(2)->text(), "P3=[100,100]");
    sheet->Button(IDOK)->click();
    EXPECT_EQ(fold->m_points, (std::vector<QPoint>{{0, 0}, {0, 1000000}, {1000000, 1000000}}));

    // A turn by 90 degrees about the unit's corner.
    auto turned = Triangle(50, 50, 100, 100);
    sheet = SheetOf(*turned);
    page = Activate<CPagePolygon>(*sheet);
    // The callback answers in place of the question for the angle: it fills in 90 and returns true
    // for a confirmed entry. It must be set before the button is clicked.
    page->m_askAngle = [](double& angle) {
        angle = 90;
        return true;
    };
    Child<QPushButton>(*sheet, "9069")->click();
    sheet->Button(IDOK)->click();
    // The turn is counter-clockwise on the screen and takes (x,y) to (y,-x): (0,0), (100,0),
    // (0,100) become (0,0), (0,-100), (100,0). Moved down by 100 to start at the unit's corner
    // again, they are (0,100), (0,0), (100,100), so the rectangle stays the same.
    EXPECT_EQ(turned->m_points, (std::vector<QPoint>{{0, 1000000}, {0, 0}, {1000000, 1000000}}));
    EXPECT_EQ(turned->FieldRect(), QRect(50, 50, 100, 100));

    CPageAngle angle;
    // Full turns are dropped and the sign is kept: 450 gives 90, 720 gives 0 and -30 stays. A
    // number at the front is enough, so \"12.5x\" counts as 12.5, while text without one gives 0.
    for (auto [text, want] : {std::pair{"450", 90.0}, {"-30", -30.0}, {"720", 0.0}, {"abc", 0.0}, {"12.5x", 12.5}}) {
        angle.m_strAngle = text;
        EXPECT_DOUBLE_EQ(angle.GetAngle(), want) << text;
    }
}

TEST_F(ShapePages, BlockLevelAndOrbitPagesWriteTheirUnits)
{
    CUnitBlock block;
    auto sheet = SheetOf(block);
    Activate<CPageBlock>(*sheet);
    Child<QRadioButton>(*sheet, "1145")->click();
    Child<QRadioButton>(*sheet, "1146")->click();
    Child<QLineEdit>(*sheet, "1233")->setText("33");
    Child<QLineEdit>(*sheet, "1234")->setText("x");
    sheet->Button(IDOK)->click();
    EXPECT_TRUE(sheet->isVisible()) << "no integer: the page stays";
    // Only the refused field is typed again. The 33 and the radio buttons chosen before the
    // refusal must still be in the page and are stored by this OK.
    Child<QLineEdit>(*sheet, "1234")->setText("44");
    sheet->Button(IDOK)->click();
    EXPECT_EQ(block.m_nHAlign, 2);
    EXPECT_EQ(block.m_nVAlign, 0);
    EXPECT_EQ(block.m_nBlockWidth, 33);
    EXPECT_EQ(block.m_nBlockHeight, 44);

    CUnitPaintBlockEx level;
    sheet = SheetOf(level);
    Activate<CPageBlockEx>(*sheet);
    Child<QLineEdit>(*sheet, "1323")->setText("25");
    Child<QRadioButton>(*sheet, "9052")->click();
    sheet->Button(IDOK)->click();
    EXPECT_EQ(level.m_nLevel, 25);
    EXPECT_EQ(level.m_nDirection, CUnitPaintBlockEx::kRight);

    CUnitOrbitProgress orbit;
    sheet = SheetOf(orbit);
    Activate<CPageOrbitProgress>(*sheet);
    auto* style = Child<QComboBox>(*sheet, "9559");
    EXPECT_EQ(style->count(), 7);
    EXPECT_EQ(style->itemText(6), "#58134");
    style->setCurrentIndex(4);
    // Only the first colour is changed; the second is expected to stay white.
    Child<CColorComboBox>(*sheet, "1012")->SetCurColor(0x0000FF);
    sheet->Button(IDOK)->click();
    EXPECT_EQ(orbit.GetStyle(), 4);
    EXPECT_EQ(orbit.GetColor1(), 0x0000FFu);
    EXPECT_EQ(orbit.GetColor2(), 0xFFFFFFu);

    // A page without a unit writes nothing.
    CPageOrbitProgress alone;
    alone.EnsureInitialized();
    EXPECT_TRUE(alone.OnApply());
}

TEST_F(ShapePages, GradientEditorsFitDragAndPreview)
{
    // The fitting rule: unscaled in the middle, else scaled to one side; a
    // shape without extent gives the box.
    const QRect box(170, 80, 130, 120);
    // The box is 130 by 120 at (170,80). A 50 by 40 shape fits and is centred: 170 + 80/2 = 210
    // and 80 + 80/2 = 120. At 260 by 60 the width decides, halving it to 130 by 30 at y 80 + 90/2
    // = 125. At 60 by 240 the height decides, giving 30 by 120 at x 170 + 100/2 = 220.
    EXPECT_EQ(CPageFillLinear::FitRect(box, 50, 40), QRect(210, 120, 50, 40));
    EXPECT_EQ(CPageFillLinear::FitRect(box, 260, 60), QRect(170, 125, 130, 30));
    EXPECT_EQ(CPageFillLinear::FitRect(box, 60, 240), QRect(220, 80, 30, 120));
    EXPECT_EQ(CPageFillCenterar::FitRect(box, 0, 40), box);
    EXPECT_EQ(CPageFillLinear::FitRect(QRect(0, 0, 0, 0), 10, 10), QRect(0, 0, 0, 0));

    CUnitPaintRect rect;
    rect.m_x = 10;
    rect.m_y = 10;
    rect.m_width = 60;
    rect.m_height = 40;
    rect.m_nFillStyle = FillLinear;
    rect.m_FillSlot = {0x000000, 0xFFFFFF, 0, 0, 0};
    auto sheet = SheetOf(rect);
    auto* page = Activate<CPageFill>(*sheet);
    CPageFillLinear& linear = *page->m_linear;
    ASSERT_NE(linear.m_preview, nullptr);
    ASSERT_NE(linear.m_preview->Shape(), nullptr);
    // The preview works on a copy, so the editor can change it at will while the sheet is open;
    // the last stop check below relies on this.
    EXPECT_NE(linear.m_preview->Shape(), &rect) << "a copy";
    // The preview box shows the gradient: dark on the left, light on the right.
    const QImage shown = linear.m_preview->Render();
    EXPECT_LT(qGray(shown.pixel(40, 60)), qGray(shown.pixel(90, 60)));
    EXPECT_EQ(CPageFillLinear::StopPosToX(0.5f), 160);
    Child<QCheckBox>(linear, "23017")->click();
    // Drag the inner stop beyond the right end: it stays 6 pixels short.
    linear.OnStopBarPress(QPoint(160, 10));
    EXPECT_EQ(linear.m_nDragStop, 0);
    linear.OnStopBarMove(400);
    EXPECT_FLOAT_EQ(linear.m_fStopPos[0], 271.0f / 274.0f);
    // The limits mirror each other: 3/274 on the left and 271/274, which is 1 - 3/274, on the
    // right. An inner stop therefore never reaches the start or the end.
    linear.OnStopBarMove(-50);
    EXPECT_FLOAT_EQ(linear.m_fStopPos[0], 3.0f / 274.0f);
    linear.OnStopBarRelease();
    EXPECT_EQ(linear.m_nDragStop, -1);
    EXPECT_EQ(linear.m_preview->Shape()->m_nStopCount, 3);
    EXPECT_EQ(rect.m_nStopCount, 2) << "the edited shape waits for Apply";

    // The centre editor's sliders: -9 to 9 with 72 pixels per unit in the middle.
    EXPECT_EQ(CPageFillCenterar::HandleOffset(0, 0.5f), 186);
    EXPECT_EQ(CPageFillCenterar::HandleOffset(0, -1.5f), 74);
    EXPECT_EQ(CPageFillCenterar::HandleOffset(2, 0.0f), 6);
    // ValueAt takes an x in the editor and not an offset, hence the slider's origin is added. From
    // the middle, 72 pixels reach 1 and another 72 reach 9; anything further, such as 500 to the
    // left, is held at the end value.
    const int c = CPageFillCenterar::SliderOrigin(0).x() + 150;
    EXPECT_FLOAT_EQ(CPageFillCenterar::ValueAt(0, c + 144), 9.0f);
    EXPECT_FLOAT_EQ(CPageFillCenterar::ValueAt(0, c - 500), -9.0f);
    EXPECT_FLOAT_EQ(CPageFillCenterar::ValueAt(0, c + 72), 1.0f);
    page->SelectStyle(6);
    CPageFillCenterar& centre = *page->m_center;
    EXPECT_EQ(centre.SliderLabel(0), "#57929 50%");
    const QPoint o = CPageFillCenterar::SliderOrigin(2);
    // The focus is at 0 at this point, so its handle stands at offset 6 and the press has to hit
    // it there. Moving to offset 150 covers 144 pixels, which on this slider makes 0.5.
    centre.OnSliderPress(QPoint(o.x() + 6, o.y() + 15));
    EXPECT_EQ(centre.m_nDragHandle, 2);
    centre.OnSliderMove(o.x() + 150);
    centre.OnSliderRelease();
    EXPECT_FLOAT_EQ(centre.m_fFocusX, 0.5f);
    EXPECT_EQ(centre.SliderLabel(2), "#57931 50%");
    sheet->Button(IDOK)->click();
    EXPECT_EQ(rect.m_nFillStyle, FillCenter);
    EXPECT_FLOAT_EQ(rect.SlotFloat(2), 0.5f);
}

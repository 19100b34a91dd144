#include "app/DisplayApp.h"
#include "inhouse/ui/ColorComboBox.h"
#include "inhouse/ui/Property.h"
#include "inhouse/ui/WidgetPropertySheetService.h"
#include "model/PanelSettings.h"
#include "model/UnitServices.h"
#include "platform/MessageRecorder.h"
#include "platform/MessageBoxCodes.h"
#include "platform/PlatformState.h"
#include "platform/PropertySheetRecorder.h"
#include "units/shapes/PageLineStyleSetup.h"
#include "units/shapes/UnitPaintEllipse.h"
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

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

namespace {

class ShapePages : public testing::Test
{
protected:
    void SetUp() override
    {
        Reset();
        UnitServices().loadString = [](int id) { return "#" + std::to_string(id); };
        PanelSettings().g_PanelPalette = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000};
        RegisterShapePages();
        sheets.Install();
        messages.Install();
    }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        ResetPlatformState();
        ResetDisplayAppState();
        ResetPanelSettings();
        ResetUnitServices();
    }

    // The sheet the unit asks for, built by the program's service and shown.
    std::unique_ptr<CProperty> SheetOf(CUnit& unit)
    {
        sheets.Clear();
        unit.ShowPropertyDialog(nullptr);
        EXPECT_EQ(sheets.Requests().size(), 1u);
        std::vector<std::string> missing;
        auto sheet = CWidgetPropertySheetService::BuildSheet(sheets.Requests().back(), &missing);
        EXPECT_TRUE(missing.empty());
        sheet->show();
        return sheet;
    }

    CPropertySheetRecorder sheets;
    CMessageRecorder messages;
};

template <typename T> T* Find(QWidget& root, const char* name)
{
    T* w = root.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The page of a sheet by class, made active.
template <typename T> T* Activate(CProperty& sheet)
{
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        if (auto* page = dynamic_cast<T*>(sheet.GetPage(i))) {
            EXPECT_TRUE(sheet.SetActivePage(i));
            return page;
        }
    ADD_FAILURE() << "page not in the sheet";
    return nullptr;
}

} // namespace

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
    rect.m_nPenStyle = 5;
    rect.m_nLineWidth = 3;
    rect.m_nFillStyle = FillMeek;
    rect.m_nFill2 = 30;
    auto sheet = SheetOf(rect);
    auto* style = Find<QComboBox>(*sheet, "1126");
    EXPECT_EQ(style->currentIndex(), 1);
    EXPECT_FALSE(style->isEnabled());
    EXPECT_EQ(style->itemText(0), "#57709");
    EXPECT_TRUE(Find<QLineEdit>(*sheet, "1097")->isHidden());
    EXPECT_TRUE(Find<QLabel>(*sheet, "24004")->isHidden());
    auto* width = Find<QLineEdit>(*sheet, "1323");
    EXPECT_EQ(width->text(), "3");

    // Outside a byte: refused with a message, the sheet stays, nothing written.
    width->setText("300");
    sheet->Button(IDOK)->click();
    ASSERT_EQ(messages.Calls().size(), 1u);
    EXPECT_TRUE(messages.Calls()[0].text.contains("255"));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(rect.m_nLineWidth, 3);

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
    SPropertySheetRequest request;
    request.subject = &line;
    auto setup = std::make_shared<SPageLineStyleSetup>();
    setup->lineWidth = 2;
    setup->shadePercent = -20;
    request.AddPage("CPageLineStyle", setup);
    auto sheet = CWidgetPropertySheetService::BuildSheet(request);
    sheet->show();
    auto* shade = Find<QLineEdit>(*sheet, "1097");
    EXPECT_FALSE(shade->isHidden());
    EXPECT_EQ(shade->text(), "-20");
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
        const char* text;
        bool accepted;
    } cases[] = {{"0", false}, {"101", false}, {"abc", false}, {"1", true}, {"100", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CUnitPaintRectRound round;
        round.m_nRadius = 20;
        auto sheet = SheetOf(round);
        Activate<CPropertyPage>(*sheet);
        sheet->SetActivePage(1);
        auto* edit = Find<QLineEdit>(*sheet, "1000");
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
    rect.m_bFillOn = 0;
    rect.m_nFillStyle = FillHatch;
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

    auto* hatchList = page->m_hatch->StyleList();
    ASSERT_NE(hatchList, nullptr);
    EXPECT_EQ(hatchList->count(), 53);
    EXPECT_EQ(hatchList->item(0)->text(), "01");
    EXPECT_EQ(hatchList->item(40)->text(), "41");
    EXPECT_EQ(hatchList->currentRow(), 40);
    EXPECT_EQ(Find<QLineEdit>(*page->m_hatch, "1115")->text(), "-4");
    EXPECT_EQ(page->m_hatch->m_comboBack->GetCurColor(), 0x123456u);

    page->m_listStyle->setCurrentRow(4);
    EXPECT_TRUE(page->m_hatch->isVisible());
    EXPECT_FALSE(page->m_solid->isVisible());
    Find<QLineEdit>(*page->m_hatch, "1016")->setText("9");
    hatchList->setCurrentRow(52);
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
    ellipse.m_nFill2 = uint32_t(-40);
    auto sheet = SheetOf(ellipse);
    auto* page = Activate<CPageFill>(*sheet);
    EXPECT_EQ(page->m_nCurItem, 3);
    EXPECT_TRUE(page->m_meek->isVisible());
    EXPECT_EQ(Find<QLabel>(*page->m_meek, "9062")->text(), "-40%");
    EXPECT_EQ(Find<QSlider>(*page->m_meek, "9064")->value(), -40);
    page->m_listStyle->setCurrentRow(0);
    sheet->Button(IDOK)->click();
    EXPECT_EQ(ellipse.m_bFillOn, 0);
    EXPECT_EQ(ellipse.m_nFillStyle, FillMeek);
    EXPECT_EQ(ellipse.m_nFill2, uint32_t(-40));

    // Opened again, the style shows with its values and applies them.
    auto again = SheetOf(ellipse);
    page = Activate<CPageFill>(*again);
    EXPECT_EQ(page->m_nCurItem, 0);
    page->m_listStyle->setCurrentRow(3);
    Find<QSlider>(*page->m_meek, "9064")->setValue(25);
    EXPECT_EQ(Find<QLabel>(*page->m_meek, "9062")->text(), "25%");
    again->Button(IDOK)->click();
    EXPECT_EQ(ellipse.m_bFillOn, 1);
    EXPECT_EQ(ellipse.m_nFill2, 25u);
    EXPECT_EQ(ellipse.m_crFill, 0x00FF00u);
}

TEST_F(ShapePages, SimpleStylesLeaveTheCacheAndGradientsRenewIt)
{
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
    EXPECT_TRUE(Find<QCheckBox>(*page->m_linear, "23017")->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>(*page->m_linear, "23022")->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>(*page->m_linear, "9024")->isEnabled());
    page->m_linear->m_comboEnd->SetCurColor(0xFF0000);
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
    auto* first = Find<QCheckBox>(linear, "23017");
    auto* second = Find<QCheckBox>(linear, "23022");
    auto* third = Find<QCheckBox>(linear, "23015");
    first->click();
    EXPECT_EQ(linear.m_nStopCount, 3);
    EXPECT_FLOAT_EQ(linear.m_fStopPos[0], 0.5f);
    second->click();
    third->click();
    EXPECT_EQ(linear.m_nStopCount, 5);
    EXPECT_FLOAT_EQ(linear.m_fStopPos[1], 0.75f);
    EXPECT_FLOAT_EQ(linear.m_fStopPos[2], 0.875f);
    first->click();
    EXPECT_EQ(linear.m_nStopCount, 2);
    EXPECT_FALSE(second->isChecked());
    EXPECT_FALSE(third->isChecked());
    EXPECT_FLOAT_EQ(linear.m_fStopPos[2], 0.875f) << "positions stay";

    Find<QAbstractButton>(linear, "25004")->click();
    auto* angle = Find<QLineEdit>(linear, "9024");
    EXPECT_EQ(angle->text(), "0");
    EXPECT_TRUE(angle->isEnabled());
    angle->setText("135");
    Q_EMIT angle->textEdited("135");
    EXPECT_EQ(linear.m_nAngle, 135);
    Find<QAbstractButton>(linear, "1304")->click();
    EXPECT_EQ(linear.m_nMode, 2);
    EXPECT_TRUE(angle->text().isEmpty());
    EXPECT_FALSE(angle->isEnabled());

    // Preset 9 with a red base: white, red at the middle, white.
    linear.m_comboBase->SetCurColor(0x0000FF);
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
    round.SetSlotFloat(0, 0.25f);
    round.SetSlotFloat(1, 0.75f);
    round.SetSlotFloat(2, 0.5f);
    round.SetSlotFloat(3, 0.125f);
    auto sheet = SheetOf(round);
    auto* page = Activate<CPageFill>(*sheet);
    EXPECT_EQ(page->m_nCurItem, 6);
    EXPECT_FLOAT_EQ(page->m_center->m_fCenterY, 0.75f);
    EXPECT_EQ(page->m_center->m_comboSurround->GetCurColor(), 0x0000FFu);
    page->m_center->m_fFocusX = 0.9f;
    round.m_bCacheStale = 0;
    sheet->Button(IDOK)->click();
    EXPECT_FLOAT_EQ(round.SlotFloat(0), 0.25f);
    EXPECT_FLOAT_EQ(round.SlotFloat(2), 0.9f);
    EXPECT_FLOAT_EQ(round.SlotFloat(3), 0.125f);
    EXPECT_EQ(round.m_crFill, 0x00FF00u);
    EXPECT_EQ(round.m_bCacheStale, 1);
}

/*
 * Exercises property sheets from basic page handling up to the sheets built for a unit. The first
 * tests drive CPropertySheet directly: late page set-up, wizard steps and the lifetime of pages
 * the caller owns. Later ones pass an SPropertySheetRequest to
 * CWidgetPropertySheetService::BuildSheet; values go from a setup object into named widgets and
 * return to the unit only on Apply or OK. The fixture supplies a five-colour palette whose
 * positions the colour tests rely on, and CTestBox serves as unit, member and variable alike.
 */
#include "model/PageColorCommonSetup.h"
#include "inhouse/ui/ColorComboBox.h"
#include "inhouse/ui/NoApplySheet.h"
#include "inhouse/ui/PageColorCommon.h"
#include "inhouse/ui/Property.h"
#include "inhouse/ui/WidgetPropertySheetService.h"
#include "model/PagePosActCommonSetup.h"
#include "model/PagePosStdCommonSetup.h"
#include "model/PageSubVarCommonSetup.h"
#include "model/PanelSettings.h"
#include "model/Unit.h"
#include "model/UnitNop.h"
#include "model/UnitRecord.h"
#include "platform/MessageBoxCodes.h"
#include "platform/PlatformState.h"
#include "platform/ui/PropertyPage.h"
#include "support/ChildWidget.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {

// A unit with two colour fields, the first exposed as a colour item, and
// room for members and variables.
class CTestBox final : public CUnit
{
public:
    explicit CTestBox(std::string name = {})
    {
        m_name = std::move(name);
        auto item = std::make_unique<CUnitItem>();
        item->name = "Fill";
        item->kind = 0;
        // The reference holds the address of this object's own field, so it is valid only while
        // the box stays where it was constructed.
        CUnitRef ref;
        ref.unit = this;
        ref.valueField = &m_fill;
        item->forwards.push_back(ref);
        AddItem(std::move(item));
        auto text = std::make_unique<CUnitItem>();
        text->name = "Caption";
        // A different kind from the fill item's 0, so the colour page must pass over it when it
        // collects colours.
        text->kind = 3;
        AddItem(std::move(text));
    }
    // The geometry and the fill (property 4), which the "Fill" item forwards to.
    int GetPropertyCount() const override { return 5; }
    // Answers index 4 itself and leaves the geometry indexes to CUnit. Either output pointer may
    // be null when the caller wants only the other one.
    bool GetProperty(int index, void** valueField, CUnitBinding** binding) override
    {
        if (index != 4)
            return CUnit::GetProperty(index, valueField, binding);
        if (valueField)
            *valueField = &m_fill;
        if (binding)
            *binding = &m_bindFill;
        return true;
    }
    // The reverse of GetProperty: it compares addresses, not values, and must give 4 for the fill
    // so that both directions agree.
    int GetPropertyIndex(const void* valueField) const override
    {
        return valueField == &m_fill ? 4 : CUnit::GetPropertyIndex(valueField);
    }
    bool IsIntProperty(int index) override { return index == 4 || CUnit::IsIntProperty(index); }
    uint32_t GetTypeKey() const override { return 32802; }
    void ListProperties(std::vector<std::string>&, std::vector<int>&) const override {}
    std::string GetTypeName() const override { return "Box"; }
    void Draw(CDC*, bool) override {}
    // Places the box at its saved position plus the distance from "from" to "to", so repeated
    // calls during one drag do not add up. With x saved as 10, a move from 10 to 110 gives 110.
    void TrackMove(CWnd*, QPoint from, QPoint to) override
    {
        ++moves;
        m_x = m_savedX + to.x() - from.x();
        m_y = m_savedY + to.y() - from.y();
        for (auto& u : m_subUnits) {
            // Members are shifted from their saved position too, so it is first set to where they
            // stand now; a stale one would make them jump.
            u->CommitGeometry();
            u->TrackMove(nullptr, from, to);
        }
    }

    int32_t m_fill = 0x0000FF;
    int32_t m_line = 0x000000;
    CUnitBinding m_bindFill;
    int moves = 0;
};

class PropertySheetTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        // Colours keep red in the low byte, so 0x0000FF is red and 0xFF0000 is blue. The tests
        // select by position: 1 is white, 3 is green, 4 is blue.
        PanelSettings().g_PanelPalette = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000};
    }
};

TEST(PropertySheet, PagesAreSetUpOnFirstActivationAndOnlyThoseApply)
{
    // Counts the calls the sheet makes; the hooks return true so that activation and applying are
    // not held up.
    struct CCountingPage final : CPropertyPage
    {
        using CPropertyPage::CPropertyPage;
        int inits = 0, actives = 0, applies = 0;
        void OnInitDialog() override { ++inits; }
        bool OnSetActive() override { return ++actives, true; }
        bool OnApply() override { return ++applies, true; }
    };
    CPropertySheet sheet("Sheet");
    CCountingPage first("One"), second("Two");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    // Showing the sheet activates the first page, and that is what triggers its one OnInitDialog;
    // merely adding a page does not.
    sheet.show();
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(first.inits, 1);
    EXPECT_EQ(second.inits, 0);
    EXPECT_FALSE(sheet.Button(ID_APPLY_NOW)->isEnabled());
    first.SetModified();
    EXPECT_TRUE(sheet.Button(ID_APPLY_NOW)->isEnabled());
    sheet.Button(IDOK)->click();
    EXPECT_EQ(first.applies, 1);
    EXPECT_EQ(second.applies, 0); // never shown: nothing to write
    EXPECT_EQ(sheet.result(), IDOK);
}

TEST(PropertySheet, WizardStepsFromThePageThatIsActiveAfterNext)
{
    struct CJumpPage final : CPropertyPage
    {
        using CPropertyPage::CPropertyPage;
        int jumpTo = -1;
        int OnWizardNext() override
        {
            // Changes the active page from inside the Next handler, then returns 0 to let the
            // sheet carry on with its own step.
            if (jumpTo >= 0)
                GetSheet()->SetActivePage(jumpTo);
            return 0;
        }
    };
    CPropertySheet sheet("Wizard");
    sheet.SetWizardMode();
    CJumpPage p0("0"), p1("1"), p2("2"), p3("3");
    for (CJumpPage* p : {&p0, &p1, &p2, &p3})
        sheet.AddPage(p);
    sheet.show();
    // The step is counted from the page active after the handler: 0 jumps to 2, then goes on to 3.
    // Page 2 is set up on the way, page 1 never.
    p0.jumpTo = 2; // made active on the way, then one further
    sheet.Button(ID_WIZNEXT)->click();
    EXPECT_EQ(sheet.GetActiveIndex(), 3);
    EXPECT_TRUE(p2.IsInitialized());
    EXPECT_FALSE(p1.IsInitialized());
    sheet.Button(ID_WIZNEXT)->click(); // no page after the last: stays
    EXPECT_EQ(sheet.GetActiveIndex(), 3);
    sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    EXPECT_FALSE(sheet.Button(ID_WIZNEXT)->isEnabled());
    EXPECT_TRUE(sheet.Button(ID_WIZFINISH)->isVisible());
    sheet.Button(ID_WIZFINISH)->click();
    EXPECT_EQ(sheet.result(), ID_WIZFINISH);
}

TEST(PropertySheet, PagesOnTheCallersStackOutliveOrPrecedeTheSheet)
{
    // Declared outside the inner block, so it outlives the sheet. The sheet must let go of it when
    // destroyed, because Qt deletes a widget's remaining children and this one lives on the stack.
    CPropertyPage before("before");
    {
        CPropertySheet sheet("Sheet");
        sheet.AddPage(&before);
        sheet.show();
    }
    EXPECT_EQ(before.GetSheet(), nullptr);
    EXPECT_EQ(before.parent(), nullptr);
    auto sheet = std::make_unique<CPropertySheet>("Sheet");
    {
        CPropertyPage after("after");
        sheet->AddPage(&after);
    }
    // The page died first, so its slot has to read null; a leftover pointer would be used again
    // when the sheet is destroyed.
    EXPECT_EQ(sheet->GetPage(0), nullptr);
    sheet.reset();
}

TEST_F(PropertySheetTest, ColorComboOffersThePaletteAndKeepsAForeignColour)
{
    CColorComboBox combo;
    combo.SetColorSource(PanelSettings().g_PanelPalette);
    combo.SetCurColor(0x00FF00);
    EXPECT_EQ(combo.count(), 5);
    EXPECT_EQ(combo.currentIndex(), 3);
    EXPECT_EQ(combo.GetCurColor(), 0x00FF00u);
    combo.setCurrentIndex(4);
    EXPECT_EQ(combo.GetCurColor(), 0xFF0000u);
    // A colour missing from the palette is added as an extra entry, taking the count from 5 to 6,
    // so opening a page does not silently change it to a palette colour.
    combo.SetCurColor(0x123456);
    EXPECT_EQ(combo.count(), 6);
    EXPECT_EQ(combo.GetCurColor(), 0x123456u);
    // The low byte is red: 0x123456 splits into red 0x56, green 0x34 and blue 0x12, the reverse of
    // the usual RRGGBB reading.
    EXPECT_EQ(CColorComboBox::ToQColor(0x123456), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(CColorComboBox::FromQColor(QColor(0x56, 0x34, 0x12)), 0x123456u);

    // 16-bit panels have no table: the colour and the chooser entry.
    combo.SetColorSource({});
    // Without a table the current colour is entry 0 and the chooser entry is entry 1; the colour
    // set earlier is kept through the change of source.
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemData(1).toLongLong(), CColorComboBox::kOtherEntry);
    EXPECT_EQ(combo.GetCurColor(), 0x123456u);
}

TEST_F(PropertySheetTest, ColorPageWritesItemsUnitColoursAndTheCheckOnlyOnApply)
{
    CTestBox box;
    uint32_t outline = 0x000000;
    int fill = 0;
    auto setup = std::make_shared<SPageColorCommonSetup>();
    setup->SetColorTable("\\Panel\\TK30\\TK30-S5");
    // The setup keeps the address of the caller's variable and writes through it on apply, so the
    // variable has to outlive the sheets built from this setup.
    setup->AddItem("Outline", &outline, 1);
    setup->AddUnit(&box);
    setup->SetCheckBox("Filled", 0, 1);
    setup->AppendCheck(&fill, 1);
    // One added item and the unit's one colour item (the text item is not a colour).
    EXPECT_EQ(setup->GetFloatColorCount(), 2);

    SPropertySheetRequest request;
    request.sheet = "CTestBox";
    request.caption = "Box";
    request.subject = &box;
    request.AddPage("CPageColorCommon", setup);
    auto sheet = CWidgetPropertySheetService::BuildSheet(request);
    ASSERT_EQ(sheet->GetPageCount(), 1);
    sheet->show();
    // Widgets are numbered in the order the colours were added: the explicit item is 0, the unit's
    // fill is 1.
    auto* outlineCombo = Child<CColorComboBox>(*sheet, "ColorItem0");
    auto* fillCombo = Child<CColorComboBox>(*sheet, "ColorItem1");
    auto* check = Child<QCheckBox>(*sheet, "ColorCheck");
    ASSERT_TRUE(outlineCombo && fillCombo && check);
    EXPECT_EQ(fillCombo->GetCurColor(), 0x0000FFu);
    EXPECT_FALSE(check->isChecked());

    outlineCombo->setCurrentIndex(1);
    fillCombo->setCurrentIndex(3);
    check->setChecked(true);
    // Changing the widgets alone must reach neither the plain variable nor the unit; Cancel then
    // discards the choices.
    EXPECT_EQ(outline, 0u);
    EXPECT_EQ(box.m_fill, 0x0000FF);
    sheet->Button(IDCANCEL)->click();
    EXPECT_EQ(outline, 0u);
    EXPECT_EQ(fill, 0);

    // The same request builds a second, independent sheet, which starts from the stored values
    // since the cancelled one wrote none.
    auto again = CWidgetPropertySheetService::BuildSheet(request);
    again->show();
    Child<CColorComboBox>(*again, "ColorItem0")->setCurrentIndex(1);
    Child<CColorComboBox>(*again, "ColorItem1")->setCurrentIndex(3);
    Child<QCheckBox>(*again, "ColorCheck")->setChecked(true);
    EXPECT_TRUE(again->Button(ID_APPLY_NOW)->isEnabled());
    again->Button(ID_APPLY_NOW)->click();
    EXPECT_EQ(outline, 0xFFFFFFu);
    EXPECT_EQ(box.m_fill, 0x00FF00);
    EXPECT_EQ(fill, 1);
}

TEST_F(PropertySheetTest, PositionPageMovesThroughTheEditingOperationsAndLocksMembers)
{
    CTestBox box;
    box.m_x = 10;
    box.m_y = 20;
    box.m_width = 30;
    box.m_height = 40;
    // Saves the geometry just written; TrackMove calculates from the saved values, so without this
    // the move would start from the wrong place.
    box.CommitGeometry();
    // The box takes ownership and the returned pointer is only borrowed, so it is good for as long
    // as the box is.
    CUnit* member = box.AddSubUnit(std::make_unique<CTestBox>());
    member->m_x = 15;
    member->m_y = 25;
    member->CommitGeometry();

    auto setup = std::make_shared<SPagePosStdCommonSetup>();
    setup->x = box.m_x;
    setup->y = box.m_y;
    setup->width = box.m_width;
    setup->height = box.m_height;
    SPropertySheetRequest request;
    request.caption = "Box";
    request.subject = &box;
    request.AddPage("CPagePosStdCommon", setup);
    auto sheet = CWidgetPropertySheetService::BuildSheet(request);
    sheet->show();
    Child<QSpinBox>(*sheet, "PosX")->setValue(110);
    Child<QSpinBox>(*sheet, "PosY")->setValue(5);
    Child<QSpinBox>(*sheet, "PosWidth")->setValue(60);
    Child<QSpinBox>(*sheet, "PosHeight")->setValue(8);
    Child<QCheckBox>(*sheet, "PosLock")->setChecked(true);
    sheet->Button(IDOK)->click();

    // Position and size changed together, yet the unit is moved just once; the new size does not
    // go through TrackMove.
    EXPECT_EQ(box.moves, 1);
    EXPECT_EQ(QRect(box.m_x, box.m_y, box.m_width, box.m_height), QRect(110, 5, 60, 8));
    // The saved geometry must match the new one, or the next move would start from the old place.
    EXPECT_EQ(QRect(box.m_savedX, box.m_savedY, box.m_savedWidth, box.m_savedHeight), QRect(110, 5, 60, 8));
    // The member went along with the move and took the lock.
    EXPECT_EQ(QPoint(member->m_x, member->m_y), QPoint(115, 10));
    EXPECT_EQ(member->m_lock, 1);
    EXPECT_EQ(box.m_lock, 1);
}

TEST_F(PropertySheetTest, SubVariablePageListsTheVariablesOfUnitAndMembers)
{
    CTestBox box;
    box.AddVariable(std::make_unique<CTestBox>("speed"));
    CUnit* member = box.AddSubUnit(std::make_unique<CTestBox>());
    member->AddVariable(std::make_unique<CTestBox>("level"));
    SPageSubVarCommonSetup setup;
    EXPECT_EQ(setup.GetVarCount(), 0);
    setup.AddUnit(&box);
    EXPECT_EQ(setup.GetVarCount(), 2);
    // The unit's own variable comes first, then those of its members, so "level" is at index 1.
    EXPECT_EQ(setup.Variables()[1]->m_name, "level");
}

// The empty action's record is its type key alone: its sheet shows the
// label's place greyed, says why, and OK leaves the unit as it was, rather
// than taking a place that the next save and open would lose.
TEST_F(PropertySheetTest, NopSheetShowsTheLabelPlaceGreyedAndTakesNothing)
{
    CWidgetPropertySheetService service;
    CPropertySheetService::Install(&service);
    CUnitNop nop;
    nop.m_x = 4;
    nop.m_y = 6;
    const std::vector<uint8_t> record = CUnitRecord::ToBytes(nop);
    bool sawSheet = false;
    // Queued before the dialog opens because ShowPropertyDialog does not return until the sheet is
    // closed; the timer fires in the dialog's own event loop, and the code there has to press OK
    // to end it.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Other top-level widgets may exist, so only a visible CProperty is treated as the
            // sheet under test.
            auto* sheet = dynamic_cast<CProperty*>(w);
            if (!sheet || !sheet->isVisible())
                continue;
            sawSheet = true;
            EXPECT_EQ(sheet->windowTitle(), "NOP");
            EXPECT_EQ(sheet->m_pUnit, &nop);
            for (const char* name : {"PosX", "PosY", "PosLock", "PosDisplay"}) {
                QWidget* field = sheet->findChild<QWidget*>(name);
                ASSERT_TRUE(field) << name;
                EXPECT_FALSE(field->isEnabled()) << name;
            }
            EXPECT_EQ(sheet->findChild<QSpinBox*>("PosX")->value(), 4);
            EXPECT_TRUE(sheet->findChild<QLabel*>("PosNotKept"));
            // Set behind the user's back, it is still not taken.
            sheet->findChild<QSpinBox*>("PosX")->setValue(44);
            sheet->findChild<QCheckBox*>("PosDisplay")->setChecked(false);
            sheet->Button(IDOK)->click();
            EXPECT_FALSE(sheet->isVisible());
        }
    });
    EXPECT_TRUE(nop.ShowPropertyDialog(nullptr));
    // Without this flag the checks inside the timer could be skipped unnoticed if no sheet had
    // appeared.
    EXPECT_TRUE(sawSheet);
    EXPECT_EQ(nop.m_x, 4);
    EXPECT_EQ(nop.m_y, 6);
    EXPECT_EQ(nop.m_display, 1);
    EXPECT_EQ(CUnitRecord::ToBytes(nop), record);

    // An action's sheet takes the same page's fields.
    CTestBox box;
    SPropertySheetRequest request;
    request.subject = &box;
    request.AddPage("CPagePosActCommon", SPagePosActCommonSetup::Of(box));
    auto sheet = CWidgetPropertySheetService::BuildSheet(request, nullptr);
    sheet->show();
    EXPECT_TRUE(sheet->findChild<QSpinBox*>("PosX")->isEnabled());
    EXPECT_FALSE(sheet->findChild<QLabel*>("PosNotKept"));
}

TEST_F(PropertySheetTest, UnknownPagesAreLeftOutAndTheNoApplySheetHasNoApply)
{
    CTestBox box;
    SPropertySheetRequest request;
    request.subject = &box;
    request.applyButton = false;
    // No page is registered under this name yet; BuildSheet leaves it out, reports it in the list
    // and still builds the other page.
    request.AddPage("CPageNobodyMade");
    request.AddPage("CPagePosActCommon");
    std::vector<std::string> missing;
    auto sheet = CWidgetPropertySheetService::BuildSheet(request, &missing);
    EXPECT_EQ(missing, std::vector<std::string>{"CPageNobodyMade"});
    EXPECT_EQ(sheet->GetPageCount(), 1);
    EXPECT_NE(dynamic_cast<CNoApplySheet*>(sheet.get()), nullptr);
    sheet->show();
    EXPECT_FALSE(sheet->Button(ID_APPLY_NOW)->isVisible());

    // A page registered by a unit's code joins like the library's.
    CWidgetPropertySheetService::RegisterPage("CPageNobodyMade", [](const SPropertySheetRequest&, const SPropertyPageSetup*) {
        return std::make_unique<CPropertyPage>("Made");
    });
    // The request is unchanged; only the registration is new, so both names now resolve and the
    // count rises from 1 to 2.
    EXPECT_EQ(CWidgetPropertySheetService::BuildSheet(request)->GetPageCount(), 2);
    // A null maker removes the entry. The registry is shared by the whole program, so a page left
    // behind would break the "missing" check above on a repeated run.
    CWidgetPropertySheetService::RegisterPage("CPageNobodyMade", nullptr);
    EXPECT_FALSE(CWidgetPropertySheetService::HasPage("CPageNobodyMade"));
}

} // namespace

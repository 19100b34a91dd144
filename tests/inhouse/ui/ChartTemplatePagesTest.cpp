// The chart templates' dialogs driven as a user would, through the
// program's own widget sheet service: the unit comes from its tool key (the
// installed template), the pages' controls are changed by name, OK is
// pressed, and what was set reaches the unit's download record and, for the
// views that keep data, the data store the dialog put into the PickSave
// screen.

#include "app/ProjectTestSupport.h"
#include "inhouse/templates/ChartParts.h"
#include "inhouse/templates/TemplateParts.h"
#include "inhouse/ui/ColorComboBox.h"
#include "inhouse/ui/Property.h"
#include "inhouse/ui/TemplatePages.h"
#include "inhouse/ui/WidgetPropertySheetService.h"
#include "model/UnitFactory.h"
#include "platform/GdiTypes.h"
#include "platform/MessageService.h"
#include "platform/ui/PropertyPage.h"
#include "support/ChildWidget.h"
#include "support/RecordBytes.h"
#include "support/TemplatePagesFixture.h"
#include "units/actions/UnitActIOExport.h"
#include "units/actions/UnitActQueuePick.h"
#include "units/actions/UnitActQueueRecord.h"
#include "units/data/UnitTable.h"
#include "units/data/UnitText.h"
#include "units/data/UnitTimeChart.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace recordbytes;
using namespace ChartParts;

namespace {

// Makes the page of that class the active one (its controls exist from then on).
void Open(CProperty& sheet, const char* page, int nth = 0)
{
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        if (sheet.GetPage(i)->objectName() == page && nth-- == 0) {
            sheet.SetActivePage(i);
            return;
        }
    ADD_FAILURE() << "no page " << page;
}

void TypeIntoChartField(CProperty& sheet, const QString& name, const QString& text)
{
    if (auto* edit = Child<QLineEdit>(sheet, name)) {
        edit->setText(text);
        Q_EMIT edit->textEdited(text);
    }
}

void Click(CProperty& sheet, const QString& name)
{
    if (auto* box = Child<QCheckBox>(sheet, name))
        box->click();
}

bool Contains(const Bytes& bytes, const Bytes& part)
{
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

// The download record of a panel READ unit of the word (or bit) `number`.
Bytes PanelRead(uint8_t dataType, uint8_t area, uint32_t number)
{
    return Head(0x1B, 0) + B(DownloadDataTypeCode(dataType), area) + U32(number) + U32(0xFFFFFFFF) + U16(1);
}

class ChartTemplatePagesTest : public CTemplatePagesTest<CWidgetPropertySheetService>
{
protected:
    // The unit of a template tool, placed on a new screen.
    CUnit* Place(uint32_t key)
    {
        auto node = std::make_unique<CTreeNode>();
        auto pic = std::make_unique<CPic>();
        pic->m_number = int(ProjectNodes().ScreenFolder->m_children.size() + 1);
        std::unique_ptr<CUnit> unit = CUnitFactory::Create(key);
        EXPECT_NE(unit, nullptr) << key;
        CUnit* placed = unit ? pic->AddUnit(std::move(unit)) : nullptr;
        node->SetScreen(std::move(pic));
        ProjectNodes().ScreenFolder->AddChild(std::move(node));
        return placed;
    }

    // Opens the unit's dialog, lets `edit` work on it and presses OK.
    void Edit(CUnit& unit, const std::function<void(CProperty&)>& edit)
    {
        bool refused = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* sheet = dynamic_cast<CProperty*>(w);
                if (!sheet || !sheet->isVisible())
                    continue;
                sheet->SetActivePage(0);
                edit(*sheet);
                sheet->Button(IDOK)->click();
                refused = sheet->isVisible();
                if (refused)
                    sheet->Button(IDCANCEL)->click();
            }
        });
        EXPECT_TRUE(unit.ShowPropertyDialog(nullptr));
        EXPECT_FALSE(refused) << "OK was refused";
    }

    // The record as the compiler writes it (some kinds count more than they
    // write: the compiled screen zero-fills the rest).
    Bytes Download(CUnit& unit)
    {
        CUnitCompileContext compile(PanelSettings());
        unit.GetDownloadSize(compile);
        CByteWriter w;
        CUnitDownloadContext ctx(compile);
        unit.WriteDownloadRecord(w, ctx);
        ctx.ResolveIndexFixups(w);
        return w.Take();
    }

    std::vector<CUnit*> PickSaveOfType(int type)
    {
        std::vector<CUnit*> out;
        for (const auto& u : ProjectNodes().PickSaveScreen()->m_units)
            if ((u->m_templateCode & 0xFFFF) == type)
                out.push_back(u.get());
        return out;
    }
};

} // namespace

// Each view that keeps data: the address, the recording and the sampling set
// on its dialog reach the view's download record and its data store's.
TEST_F(ChartTemplatePagesTest, ViewsThatKeepDataGetTheirStoreWithTheAddressAndSampling)
{
    struct Case
    {
        uint32_t key;
        int storeType;
        bool recordCheck; // the time trend records only when asked
    };
    const Case cases[] = {
        {32900, kDataSampling, true},   // time trend
        {32775, kDataSampling, false},  // history data table
        {33021, kEventPickSave, false}, // event history (a bit address)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        CUnit* view = Place(c.key);
        ASSERT_NE(view, nullptr);
        const bool bit = c.storeType == kEventPickSave;
        Edit(*view, [&](CProperty& sheet) {
            TypeIntoChartField(sheet, "ObjAddress", bit ? "40" : "512");
            Open(sheet, "CPageChartTemplate");
            if (c.recordCheck)
                Click(sheet, "Check0");
            TypeIntoChartField(sheet, "Number0", "20");
            TypeIntoChartField(sheet, "Number1", "50");
        });
        const Bytes read = bit ? PanelRead(TYPE_BIT, 0, 40) : PanelRead(TYPE_WORD, 1, 512);
        EXPECT_TRUE(Contains(Download(*view), read)) << "the view reads the new address";
        const std::vector<CUnit*> stores = PickSaveOfType(c.storeType);
        ASSERT_EQ(stores.size(), 1u) << "the dialog put the data store into the PickSave screen";
        CUnit& store = *stores.front();
        EXPECT_EQ(store.m_linkId, view->m_linkId);
        EXPECT_NE(store.m_linkId, 0);
        const Bytes storeRecord = Download(store);
        EXPECT_TRUE(Contains(storeRecord, read)) << "the store samples the view's address";
        // The record action: operand, period byte, samples kept.
        EXPECT_TRUE(Contains(storeRecord, U32(0) + B(20) + U32(50))) << "the sampling reaches the record action";
        if (c.recordCheck) {
            auto* pick = dynamic_cast<CUnitActQueuePick*>(FindTemplatePart(*view, kPick));
            ASSERT_NE(pick, nullptr);
            EXPECT_EQ(pick->m_noCompanion, 0);
        }
        ProjectNodes().PickSaveScreen()->m_units.clear();
    }
    EXPECT_TRUE(m_messages.texts.empty());
}

TEST_F(ChartTemplatePagesTest, AlarmGridXYAndExportDialogsReachTheirRecords)
{
    struct Case
    {
        uint32_t key;
        std::function<void(CProperty&)> edit;
        std::function<void(CUnit&)> check;
    };
    const Case cases[] = {
        {32867, // alarm list: trigger bit, title, message, message colour
         [](CProperty& sheet) {
             TypeIntoChartField(sheet, "ObjAddress", "41");
             Open(sheet, "CPageChartTemplate");
             TypeIntoChartField(sheet, "Text0", "Boiler");
             TypeIntoChartField(sheet, "Text1", "Too hot");
             Open(sheet, "CPageColorCommon");
             Child<CColorComboBox>(sheet, "ColorItem0")->SetCurColor(RGB(0, 255, 0));
         },
         [this](CUnit& unit) {
             EXPECT_TRUE(Contains(Download(unit), PanelRead(TYPE_BIT, 0, 41)));
             auto* title = dynamic_cast<CUnitText*>(FindTemplatePart(unit, kTitle));
             auto* message = dynamic_cast<CUnitText*>(FindTemplatePart(unit, kMessage));
             ASSERT_TRUE(title && message);
             EXPECT_EQ(title->m_text, "Boiler");
             EXPECT_EQ(message->m_text, "Too hot");
             EXPECT_EQ(message->m_textColor, RGB(0, 255, 0));
         }},
        {32847, // grid: cell value address, rows and columns
         [](CProperty& sheet) {
             TypeIntoChartField(sheet, "ObjAddress", "600");
             Open(sheet, "CPageChartTemplate");
             TypeIntoChartField(sheet, "Number0", "2");
             TypeIntoChartField(sheet, "Number1", "5");
         },
         [this](CUnit& unit) {
             auto* grid = dynamic_cast<CUnitTable*>(FindTemplatePart(unit, kTable));
             ASSERT_NE(grid, nullptr);
             CUnitTable& table = *grid;
             EXPECT_EQ(table.m_rowCount, 2);
             EXPECT_EQ(table.m_columnCount, 5);
             EXPECT_EQ(table.m_subUnits.size(), 1u + 2 * 5) << "the hidden cell and one frame per cell";
             const Bytes record = Download(table);
             EXPECT_TRUE(Contains(record, PanelRead(TYPE_WORD, 1, 600)));
             // Row count, then after the settings the column count and widths.
             const int32_t width = table.m_width / 5;
             EXPECT_TRUE(Contains(record, U16(5) + U16(width) + U16(width) + U16(width) + U16(width) + U16(width)));
         }},
        {32845, // XY trend: X and Y sources; its curve's store follows them
         [](CProperty& sheet) {
             TypeIntoChartField(sheet, "ObjAddress", "700");
             Open(sheet, "CPageObjectCommon", 1);
             const QList<QLineEdit*> edits = sheet.findChildren<QLineEdit*>("ObjAddress");
             ASSERT_EQ(edits.size(), 2);
             edits[1]->setText("701");
             Q_EMIT edits[1]->textEdited("701");
         },
         [this](CUnit& unit) {
             const Bytes record = Download(unit);
             EXPECT_TRUE(Contains(record, PanelRead(TYPE_WORD, 1, 700)));
             EXPECT_TRUE(Contains(record, PanelRead(TYPE_WORD, 1, 701)));
             const std::vector<CUnit*> stores = PickSaveOfType(kXYTrendPickSave);
             ASSERT_EQ(stores.size(), 1u);
             EXPECT_EQ(stores.front()->m_linkId, unit.m_linkId);
             const Bytes storeRecord = Download(*stores.front());
             EXPECT_TRUE(Contains(storeRecord, PanelRead(TYPE_WORD, 1, 700)));
             EXPECT_TRUE(Contains(storeRecord, PanelRead(TYPE_WORD, 1, 701)));
         }},
        {32868, // export key: caption, file name, data store
         [](CProperty& sheet) {
             TypeIntoChartField(sheet, "Text0", "Save");
             TypeIntoChartField(sheet, "Text1", "log1");
             TypeIntoChartField(sheet, "Number0", "3");
         },
         [this](CUnit& unit) {
             auto* label = dynamic_cast<CUnitText*>(FindTemplatePart(unit, kLabel));
             ASSERT_NE(label, nullptr);
             EXPECT_EQ(label->m_text, "Save");
             auto* action = dynamic_cast<CUnitActIOExport*>(FindTemplatePart(unit, kExport));
             ASSERT_NE(action, nullptr);
             // The file name with its length, then the data store (the operand's low byte).
             EXPECT_TRUE(Contains(Download(*action), U16(5) + B('l', 'o', 'g', '1', 0, 3)));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        CUnit* unit = Place(c.key);
        ASSERT_NE(unit, nullptr);
        Edit(*unit, c.edit);
        c.check(*unit);
    }
    EXPECT_TRUE(m_messages.texts.empty());
}

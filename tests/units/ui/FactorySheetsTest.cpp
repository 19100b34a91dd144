// Every class of the unit factory, with its property sheet opened through the
// program's own widget sheet service: every page the sheet asks for exists
// and opens, and OK without changes leaves the unit's record as it was.

#include "inhouse/ui/Property.h"
#include "inhouse/ui/WidgetPropertySheetService.h"
#include "model/UnitFactory.h"
#include "model/UnitRecord.h"
#include "platform/MessageService.h"
#include "platform/ui/PropertyPage.h"
#include "units/actions/ui/ActionPages.h"
#include "units/data/VarTestSupport.h"
#include "units/data/ui/DataPages.h"
#include "units/shapes/ui/ShapePages.h"

#include <gtest/gtest.h>

#include <QApplication>


using namespace vartest;

namespace {

// Runs each sheet the way the program's service does (BuildSheet), opens
// every page, and presses OK without touching anything.
class OpeningSheetService final : public CPropertySheetService
{
public:
    struct SRun
    {
        std::string sheet;
        std::vector<std::string> asked;
        std::vector<std::string> missing;
        int pages = 0;
        bool closedWithOk = false;
    };
    std::vector<SRun> runs;

    bool Run(const SPropertySheetRequest& request) override
    {
        SRun run;
        run.sheet = request.sheet;
        run.asked = request.pages;
        std::unique_ptr<CProperty> sheet = CWidgetPropertySheetService::BuildSheet(request, &run.missing);
        run.pages = sheet->GetPageCount();
        sheet->show();
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            EXPECT_TRUE(sheet->SetActivePage(i)) << request.sheet << " page " << i;
        sheet->SetActivePage(0);
        sheet->PressOk();
        run.closedWithOk = !sheet->isVisible();
        runs.push_back(run);
        return run.closedWithOk;
    }
};

class QuietMessages final : public CMessageService
{
public:
    std::vector<QString> texts;
    int Show(const QString& text, const QString&, unsigned type) override
    {
        texts.push_back(text);
        return HeadlessAnswer(type);
    }
};

class FactorySheetsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterShapePages();
        RegisterActionPages();
        RegisterDataPages();
        CPropertySheetService::Install(&m_service);
        m_oldMessages = CMessageService::Install(&m_messages);
        UnitServices().loadString = [](int id) { return "S" + std::to_string(id); };
        DisplayAppState().unitFactory = [](uint32_t key) { return CUnitFactory::Create(key); };
    }
    void TearDown() override
    {
        CPropertySheetService::Install(nullptr);
        CMessageService::Install(m_oldMessages);
    }

    // Every class the factory builds, placed at a spot of the screen.
    std::vector<std::pair<std::string, std::unique_ptr<CUnit>>> Units()
    {
        std::vector<std::pair<std::string, std::unique_ptr<CUnit>>> units;
        for (const CUnitFactory::ClassKey& key : CUnitFactory::ClassKeys()) {
            if (!key.create)
                continue;
            std::unique_ptr<CUnit> unit = key.create();
            EXPECT_TRUE(unit) << key.className;
            if (!unit)
                continue;
            unit->m_x = 24, unit->m_y = 32, unit->m_width = 60, unit->m_height = 20;
            unit->CommitGeometry();
            units.emplace_back(key.className, std::move(unit));
        }
        return units;
    }

    CVarInstall m_install;
    OpeningSheetService m_service;
    QuietMessages m_messages;
    CMessageService* m_oldMessages = nullptr;
};

TEST_F(FactorySheetsTest, EverySheetOpensWithEveryPageItAsksFor)
{
    auto units = Units();
    ASSERT_GT(units.size(), 20u);
    for (auto& [name, unit] : units) {
        SCOPED_TRACE(name);
        m_service.runs.clear();
        EXPECT_TRUE(unit->ShowPropertyDialog(nullptr));
        ASSERT_EQ(m_service.runs.size(), 1u) << "the sheet runs through the sheet service";
        const OpeningSheetService::SRun& run = m_service.runs[0];
        EXPECT_TRUE(run.missing.empty()) << "page class not registered: " << (run.missing.empty() ? "" : run.missing[0]);
        EXPECT_EQ(run.pages, int(run.asked.size()));
        EXPECT_GT(run.pages, 0);
        EXPECT_TRUE(run.closedWithOk);
    }
    EXPECT_TRUE(m_messages.texts.empty()) << m_messages.texts.front().toStdString();
}

TEST_F(FactorySheetsTest, OkWithoutChangesLeavesEveryRecordUnchanged)
{
    for (auto& [name, unit] : Units()) {
        SCOPED_TRACE(name);
        std::string error;
        const std::vector<uint8_t> before = CUnitRecord::ToBytes(*unit, &error);
        ASSERT_FALSE(before.empty()) << error;
        unit->ShowPropertyDialog(nullptr);
        EXPECT_EQ(CUnitRecord::ToBytes(*unit), before);
        EXPECT_EQ(QRect(unit->m_x, unit->m_y, unit->m_width, unit->m_height), QRect(24, 32, 60, 20));
    }
}

} // namespace

// Every class of the unit factory, with its property sheet opened through the
// program's own widget sheet service: every page the sheet asks for exists
// and opens, and OK without changes leaves the unit's record as it was.

#include "inhouse/LanguageLibrary.h"
#include "inhouse/ui/Property.h"
#include "inhouse/ui/WidgetPropertySheetService.h"
#include "model/UnitFactory.h"
#include "model/UnitRecord.h"
#include "platform/CodePage.h"
#include "platform/MessageService.h"
#include "platform/ui/PropertyPage.h"
#include "support/OpeningSheetService.h"
#include "units/actions/ui/ActionPages.h"
#include "units/data/VarTestSupport.h"
#include "units/data/ui/DataPages.h"
#include "units/shapes/ui/ShapePages.h"

#include <gtest/gtest.h>

#include <QApplication>

using namespace vartest;

namespace {

using sheettest::OpeningSheetService;
using sheettest::QuietMessages;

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

// With the installation's own texts, every unit has a type name (the label
// of the units drawn as their name, the size a key or READ unit takes when
// placed) and every sheet has a title.
TEST_F(FactorySheetsTest, EveryUnitHasATypeNameAndEverySheetATitle)
{
    CLanguageLibrary language;
    std::string error;
    ASSERT_TRUE(language.Load(std::string(KORVINEL_SOURCE_INSTALL_DIR) + "/English", &error)) << error;
    UnitServices().loadString = [&language](int id) {
        return CCodePage::FromQString(language.String(static_cast<unsigned>(id)));
    };
    for (auto& [name, unit] : Units()) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(unit->GetTypeName().empty());
        m_service.runs.clear();
        unit->ShowPropertyDialog(nullptr);
        ASSERT_EQ(m_service.runs.size(), 1u);
        EXPECT_FALSE(m_service.runs[0].caption.trimmed().isEmpty());
    }
}

} // namespace

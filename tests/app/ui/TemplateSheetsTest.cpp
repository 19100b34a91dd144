// Every template tool's unit, as its key loads it from the installation, has
// its property dialog: the built-in plug-in its type names opens a sheet
// through the program's own widget sheet service with every page it asks
// for, and OK without changes leaves the unit as it was.

#include "app/ProjectTestSupport.h"
#include "app/templates/TemplateLibrary.h"
#include "inhouse/ui/TemplatePages.h"
#include "model/UnitFactory.h"
#include "model/UnitRecord.h"
#include "support/CurrentEnglish.h"
#include "support/TemplatePagesFixture.h"
#include "units/actions/ui/ActionPages.h"
#include "units/data/ui/KeyPages.h"
#include "units/shapes/ui/ShapePages.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

struct SheetTitles
{
    QString caption;
    std::vector<QString> pages;
};

class TemplateSheetsTest : public CTemplatePagesTest<sheettest::OpeningSheetService>
{
protected:
    void SetUp() override
    {
        RegisterShapePages();
        RegisterActionPages();
        RegisterKeyPages();
        CTemplatePagesTest::SetUp();
    }
};

} // namespace

TEST_F(TemplateSheetsTest, EveryTemplateUnitOpensItsPluginSheetAndOkChangesNothing)
{
    for (const TemplateLibrary::SEntry& entry : TemplateLibrary::Entries()) {
        if (!entry.file || !TemplateLibrary::Build(entry.type))
            continue; // not built yet: TemplateLibraryTest names what is missing
        SCOPED_TRACE(entry.key);
        std::unique_ptr<CUnit> unit = CUnitFactory::Create(entry.key);
        ASSERT_NE(unit, nullptr);
        std::string error;
        const std::vector<uint8_t> before = CUnitRecord::ToBytes(*unit, &error);
        ASSERT_FALSE(before.empty()) << error;
        m_service.runs.clear();
        EXPECT_TRUE(unit->ShowPropertyDialog(nullptr));
        ASSERT_EQ(m_service.runs.size(), 1u) << "the plug-in's sheet runs through the sheet service";
        const sheettest::OpeningSheetService::SRun& run = m_service.runs[0];
        EXPECT_TRUE(run.missing.empty()) << "page not registered: " << (run.missing.empty() ? "" : run.missing[0]);
        EXPECT_EQ(run.pages, int(run.asked.size()));
        EXPECT_GT(run.pages, 0);
        EXPECT_FALSE(run.caption.isEmpty());
        EXPECT_TRUE(run.closedWithOk);
        EXPECT_EQ(CUnitRecord::ToBytes(*unit), before) << "OK without changes changes nothing";
    }
    EXPECT_TRUE(m_messages.texts.empty()) << m_messages.texts.front().toStdString();
}

// Every template dialog names what it edits: the sheet by the template's
// type, each page by its part (no two pages of a sheet share a title).
TEST_F(TemplateSheetsTest, EveryTemplateDialogAndPageNamesWhatItEdits)
{
    // The titles the user reads: the installed English is the language.
    CCurrentEnglish english;
    ASSERT_TRUE(english.Loaded()) << english.Error();
    std::map<unsigned, SheetTitles> shown;
    for (const TemplateLibrary::SEntry& entry : TemplateLibrary::Entries()) {
        if (!entry.file || !TemplateLibrary::Build(entry.type))
            continue;
        SCOPED_TRACE(entry.key);
        std::unique_ptr<CUnit> unit = CUnitFactory::Create(entry.key);
        ASSERT_NE(unit, nullptr);
        m_service.runs.clear();
        unit->ShowPropertyDialog(nullptr);
        ASSERT_EQ(m_service.runs.size(), 1u);
        const sheettest::OpeningSheetService::SRun& run = m_service.runs[0];
        const std::set<QString> distinct(run.titles.begin(), run.titles.end());
        EXPECT_EQ(distinct.size(), run.titles.size()) << "no two pages of one sheet share a title: " << run.sheet;
        EXPECT_EQ(distinct.count(QString()), 0u) << run.sheet;
        shown[entry.type] = {run.caption, run.titles};
    }
    const struct
    {
        unsigned type;
        QString caption;
        std::vector<QString> addressPages;
    } cases[] = {
        {38, "Meter", {"Address"}},
        {39, "Progress Bar", {"Address"}},
        {40, "Pie Chart", {"Address"}},
        {124, "Valve", {"Address"}},
        {111, "Lamp Button", {"Address", "Lamp Address"}},
        {98, "Toggle Switch", {"Address", "Lamp Address"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(shown.count(c.type));
        EXPECT_EQ(shown[c.type].caption, c.caption);
        std::vector<QString> address;
        for (const QString& title : shown[c.type].pages)
            if (title.contains("Address"))
                address.push_back(title);
        EXPECT_EQ(address, c.addressPages);
    }
}

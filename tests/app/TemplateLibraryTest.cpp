// The installation's template library: its table agrees with the unit
// factory, every template it builds survives its own file format, the built
// installation names and holds each file for every panel model, and every
// plug-in it names is built in.
#include "ProjectTestSupport.h"

#include "app/templates/TemplateLibrary.h"
#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/TemplatePlugin.h"
#include "model/TreeNode.h"
#include "model/TemplatePluginRegistry.h"
#include "model/UnitFactory.h"
#include "model/UnitGroup.h"
#include "support/ProgramState.h"
#include "units/shapes/UnitPaintRect.h"

#include <gtest/gtest.h>

#include <set>

using namespace projtest;

namespace {

// The entries whose template is built (the others create nothing yet).
std::vector<TemplateLibrary::SEntry> BuiltEntries()
{
    std::vector<TemplateLibrary::SEntry> out;
    for (const TemplateLibrary::SEntry& entry : TemplateLibrary::Entries())
        if (TemplateLibrary::Build(entry.type))
            out.push_back(entry);
    return out;
}

} // namespace

// On the built installation, with the program's own unit classes.
class TemplateLibraryTest : public CProgramStateTest
{
protected:
    TemplateLibraryTest() { DisplayAppState().unitFactory = nullptr; }

    CTempInstall m_install{kBuiltInstall};
};

TEST_F(TemplateLibraryTest, EveryTemplateToolOfTheFactoryHasOneEntry)
{
    const auto entries = TemplateLibrary::Entries();
    ASSERT_EQ(entries.size(), CUnitFactory::TemplateKeys().size());
    std::set<unsigned> types;
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].key);
        if (i > 0) {
            EXPECT_LT(entries[i - 1].key, entries[i].key) << "sorted by key";
        }
        EXPECT_EQ(CUnitFactory::TemplateTypeOfKey(entries[i].key), int(entries[i].type));
        EXPECT_TRUE(types.insert(entries[i].type).second) << "one entry per type";
        EXPECT_EQ(TemplateLibrary::FindByKey(entries[i].key), &entries[i]);
        EXPECT_EQ(TemplateLibrary::FindByType(entries[i].type), &entries[i]);
        // Only the device-chosen key borrows another type's file.
        EXPECT_EQ(entries[i].file == nullptr, entries[i].key == 32772);
    }
    EXPECT_EQ(TemplateLibrary::FindByKey(32850), nullptr);
    EXPECT_EQ(TemplateLibrary::StoredFile(*TemplateLibrary::FindByKey(32900), "English"),
              "\\Template\\English\\Trend");
}

TEST_F(TemplateLibraryTest, EveryBuiltTemplateCarriesItsCodeAndReadsBackFromItsFile)
{
    for (const TemplateLibrary::SEntry& entry : BuiltEntries()) {
        SCOPED_TRACE(entry.key);
        std::unique_ptr<CUnit> unit = TemplateLibrary::Build(entry.type);
        EXPECT_EQ(unit->m_templateCode, int32_t((TemplateLibrary::kVersion << 16) | entry.type));
        EXPECT_GT(unit->m_width, 0);
        EXPECT_GT(unit->m_height, 0);
        std::string error;
        const std::vector<uint8_t> bytes = DisplayApp().UnitTemplateBytes(*unit, &error);
        ASSERT_FALSE(bytes.empty()) << error;
        std::unique_ptr<CUnit> back = DisplayApp().UnitFromTemplateBytes(bytes, &error);
        ASSERT_NE(back, nullptr) << error;
        EXPECT_EQ(DisplayApp().UnitTemplateBytes(*back), bytes);
    }
}

// What a user gets from a template tool: on every panel model of the
// installation, the tool's key loads the file the panel names.
TEST_F(TemplateLibraryTest, EveryBuiltTemplateToolCreatesItsUnitOnEveryPanelModel)
{
    const std::vector<TemplateLibrary::SEntry> built = BuiltEntries();
    const std::vector<std::string> panels = InstalledPanelModels();
    ASSERT_GE(panels.size(), 4u);
    for (const std::string& panel : panels) {
        SCOPED_TRACE(panel);
        MakeEmptyProjectOnPanel(panel);
        for (const TemplateLibrary::SEntry& entry : built) {
            SCOPED_TRACE(entry.key);
            std::string error;
            std::unique_ptr<CUnit> unit = CUnitFactory::Create(entry.key, &error);
            ASSERT_NE(unit, nullptr) << error;
            EXPECT_EQ(unit->m_templateCode & 0xFFFF, int32_t(entry.type));
            EXPECT_EQ(DisplayApp().UnitTemplateBytes(*unit), DisplayApp().UnitTemplateBytes(*TemplateLibrary::Build(entry.type)))
                << "the installed file is the library's template";
        }
        if (TemplateLibrary::Build(114)) {
            std::unique_ptr<CUnit> unit = CUnitFactory::Create(32772);
            ASSERT_NE(unit, nullptr) << "the device-chosen key falls back to type 114";
            EXPECT_EQ(unit->m_templateCode & 0xFFFF, 114);
        }
    }
}

TEST_F(TemplateLibraryTest, EveryPluginABuiltTemplateNamesIsBuiltIn)
{
    for (const TemplateLibrary::SEntry& entry : BuiltEntries()) {
        SCOPED_TRACE(entry.key);
        ASSERT_NE(entry.plugin, nullptr);
        std::unique_ptr<ITemplatePlugin> plugin = CTemplatePluginRegistry::Load(entry.plugin);
        ASSERT_NE(plugin, nullptr) << entry.plugin;
        // The types whose dialog also gets the data-store screen's units.
        const bool withPickSave = std::set<unsigned>{31, 68, 80, 138, 144, 151}.count(entry.type) != 0;
        EXPECT_TRUE(withPickSave ? plugin->HasShowPropertyWithPickSave() : plugin->HasShowProperty());
    }
}

TEST_F(TemplateLibraryTest, EveryTemplateToolHasItsTemplate)
{
    for (const TemplateLibrary::SEntry& entry : TemplateLibrary::Entries()) {
        SCOPED_TRACE(entry.key);
        EXPECT_NE(TemplateLibrary::Build(entry.file ? entry.type : 114), nullptr);
    }
}

// Members of the two old template types that reading merges into newer ones
// (5 into 14, 9 into 17), stored at version 0: the first reading gives them
// the newer type and the second that type's version 1, so the file changes
// once more on its second save and then stays the same.
TEST_F(TemplateLibraryTest, MergedOldTemplateTypesChangeOnceMoreOnTheSecondSave)
{
    MakeEmptyProjectOnPanel(InstalledPanelModels().front());
    auto group = std::make_unique<CUnitGroup>();
    for (int32_t code : {5, 9}) {
        auto member = std::make_unique<CUnitPaintRect>();
        member->m_templateCode = code;
        group->AddSubUnit(std::move(member));
    }
    auto pic = std::make_unique<CPic>();
    pic->m_number = 1;
    pic->AddUnit(std::move(group));
    auto node = std::make_unique<CTreeNode>();
    node->SetScreen(std::move(pic));
    ProjectNodes().ScreenFolder->AddChild(std::move(node));
    const auto codes = [] {
        std::vector<int32_t> out;
        const CPic* screen = ProjectNodes().ScreenFolder->FindScreen(1);
        EXPECT_NE(screen, nullptr);
        if (screen && !screen->m_units.empty())
            for (const auto& member : screen->m_units.front()->m_subUnits)
                out.push_back(member->m_templateCode);
        return out;
    };
    const auto saveAndReopen = [] {
        std::string error;
        const std::vector<uint8_t> bytes = CProjectFile::ToBytes(&error);
        EXPECT_FALSE(bytes.empty()) << error;
        EXPECT_TRUE(CProjectFile::Read(bytes, &error)) << error;
        return bytes;
    };

    const std::vector<uint8_t> stored = saveAndReopen();
    EXPECT_EQ(codes(), (std::vector<int32_t>{14, 17})) << "the first reading: the newer types";
    const std::vector<uint8_t> firstSave = saveAndReopen();
    EXPECT_NE(firstSave, stored);
    EXPECT_EQ(codes(), (std::vector<int32_t>{0x10000 + 14, 0x10000 + 17})) << "the second reading: their version 1";
    const std::vector<uint8_t> secondSave = saveAndReopen();
    EXPECT_NE(secondSave, firstSave) << "the second save changes once more";
    EXPECT_EQ(codes(), (std::vector<int32_t>{0x10000 + 14, 0x10000 + 17}));
    EXPECT_EQ(saveAndReopen(), secondSave) << "and then the file stays the same";
}

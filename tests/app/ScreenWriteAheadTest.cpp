// Screens written ahead by helper threads: the project file is the one
// written without them, byte for byte, and a project that cannot be written
// is refused with the same reason.
#include "../../bench/support/BenchProject.h"

#include "app/ProjectFile.h"
#include "app/ProjectLifecycle.h"
#include "app/ScreenWriteAhead.h"
#include "model/Pic.h"
#include "model/Project.h"
#include "model/ProjectNodes.h"
#include "model/ProjectSettings.h"
#include "model/TreeNode.h"
#include "model/Unit.h"
#include "platform/FileWriter.h"
#include "platform/MessageRecorder.h"
#include "support/ProgramState.h"
#include "support/RawFiles.h"
#include "support/TempInstall.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

class ScreenWriteAhead : public CProgramStateTest
{
protected:
    CTempInstall m_install{KORVINEL_SOURCE_INSTALL_DIR};
    QTemporaryDir m_dir;

    void TearDown() override
    {
        CScreenWriteAhead::SetHelpers(-1);
        CScreenWriteAhead::SetUnitBytes(0);
        CFileWriter::InstallFault({});
        CProgramStateTest::TearDown();
    }

    // The open project's bytes written with that many helpers, or the reason
    // they could not be.
    static std::string WrittenWith(int helpers)
    {
        CScreenWriteAhead::SetHelpers(helpers);
        std::string error;
        const Bytes bytes = CProjectFile::ToBytes(&error);
        return bytes.empty() ? "refused: " + error : std::string(bytes.begin(), bytes.end());
    }

    // A generated project whose folders hold screens one and two levels
    // down, an empty folder, a leaf without a screen and windows.
    static void MakeShapedProject(int screens)
    {
        std::string error;
        ASSERT_TRUE(benchproject::MakeProject(screens, 40, &error)) << error;
        CTreeNode& folder = *ProjectNodes().ScreenFolder;
        ASSERT_GE(folder.m_children.size(), 24u);
        auto group = std::make_unique<CTreeNode>();
        group->m_name = std::string("Group");
        auto inner = std::make_unique<CTreeNode>();
        inner->m_name = std::string("Inner");
        for (int i = 0; i < 8; ++i) {
            auto& target = i < 5 ? group : inner;
            target->m_children.push_back(std::move(folder.m_children[6]));
            folder.m_children.erase(folder.m_children.begin() + 6);
        }
        group->m_children.insert(group->m_children.begin() + 2, std::move(inner));
        folder.m_children.insert(folder.m_children.begin() + 6, std::move(group));
        folder.m_children.insert(folder.m_children.begin() + 3, std::make_unique<CTreeNode>());
        auto bare = std::make_unique<CTreeNode>();
        bare->m_leaf = 1;
        bare->m_name = std::string("No screen yet");
        folder.m_children.insert(folder.m_children.begin() + 11, std::move(bare));
        // Some screens become windows.
        CTreeNode& windows = *ProjectNodes().WindowFolder;
        for (int i = 0; i < 4; ++i) {
            windows.m_children.push_back(std::move(folder.m_children.back()));
            folder.m_children.pop_back();
        }
    }
};

TEST_F(ScreenWriteAhead, HelpersWriteTheSameBytes)
{
    MakeShapedProject(40);
    const std::string alone = WrittenWith(0);
    ASSERT_EQ(alone.rfind("refused", 0), std::string::npos) << alone;
    // Runs as the project's size makes them (a few), of about one screen
    // (a screen of 40 units is 41 of them in sizing), and screens too large
    // to be held whole (the writer writes them itself).
    const size_t oneScreen = (size_t(1) << 20) / 45, tooLarge = size_t(16) << 20;
    for (const size_t unitBytes : {size_t(0), oneScreen, tooLarge}) {
        CScreenWriteAhead::SetUnitBytes(unitBytes);
        size_t taken = 0;
        for (const int helpers : {1, 2, 3, 7, 40}) {
            SCOPED_TRACE(testing::Message() << unitBytes << " bytes a unit, " << helpers << " helpers");
            const size_t before = CScreenWriteAhead::TakenInAll();
            EXPECT_EQ(WrittenWith(helpers), alone);
            taken += CScreenWriteAhead::TakenInAll() - before;
        }
        if (unitBytes == tooLarge) {
            EXPECT_EQ(taken, 0u);
        } else if (unitBytes == oneScreen) {
            // Most runs came from the helpers.
            EXPECT_GT(taken, 40u);
        }
    }
}

// A unit that cannot be written, in the first screen, one in the middle and
// the last: the same reason as without helpers, wherever the helpers were.
TEST_F(ScreenWriteAhead, AScreenThatCannotBeWrittenIsRefusedAsWithoutHelpers)
{
    MakeShapedProject(30);
    CScreenWriteAhead::SetUnitBytes((size_t(1) << 20) / 45);
    std::vector<CPic*> screens;
    ProjectNodes().ScreenFolder->CollectScreens(screens);
    ProjectNodes().WindowFolder->CollectScreens(screens);
    ASSERT_GE(screens.size(), 24u);
    for (CPic* pic : {screens.front(), screens[13], screens.back()}) {
        ASSERT_FALSE(pic->m_units.empty());
        CUnit& unit = *pic->m_units[pic->m_units.size() / 2];
        const int32_t x = unit.m_x;
        unit.m_x = 1 << 30;
        const std::string alone = WrittenWith(0);
        ASSERT_EQ(alone.rfind("refused: ", 0), 0u) << pic->m_number;
        for (const int helpers : {1, 3, 7})
            EXPECT_EQ(WrittenWith(helpers), alone) << pic->m_number << ", " << helpers << " helpers";
        unit.m_x = x;
    }
}

// Save and the autosave's comparison through the lifecycle the main window
// drives: the file holds the project's bytes, the helpers made most of them,
// and a save that fails after they began leaves the file as it was.
TEST_F(ScreenWriteAhead, ASaveWithHelpersWritesTheProjectsFile)
{
    MakeShapedProject(60);
    CScreenWriteAhead::SetUnitBytes((size_t(1) << 20) / 60);
    const std::string path = m_dir.path().toStdString() + "/helped.vxp";
    const std::string expected = WrittenWith(0);
    std::string error;
    CScreenWriteAhead::SetHelpers(3);
    const size_t before = CScreenWriteAhead::TakenInAll();
    ASSERT_TRUE(CProjectFile::Save(path, &error)) << error;
    EXPECT_GT(CScreenWriteAhead::TakenInAll() - before, 10u);
    EXPECT_EQ(rawfiles::Bytes(path), expected);
    bool written = true;
    ASSERT_TRUE(CProjectFile::SaveChanged(CurrentProject(), path, &written, &error)) << error;
    EXPECT_FALSE(written);

    ProjectSettings().g_ProjectName = "changed with helpers";
    const std::string changed = WrittenWith(0);
    CScreenWriteAhead::SetHelpers(3);
    std::atomic<int> writes{0};
    CFileWriter::InstallFault([&](CFileWriter::EStep step, const std::string&) {
        return step == CFileWriter::EStep::Write && ++writes == 3 ? ENOSPC : 0;
    });
    EXPECT_FALSE(CProjectFile::Save(path, &error));
    EXPECT_EQ(error, "cannot write " + path + ": No space left on device");
    EXPECT_EQ(rawfiles::Bytes(path), expected);
    CFileWriter::InstallFault({});
    ASSERT_TRUE(CProjectFile::SaveChanged(CurrentProject(), path, &written, &error)) << error;
    EXPECT_TRUE(written);
    EXPECT_EQ(rawfiles::Bytes(path), changed);
    EXPECT_EQ(rawfiles::Names(m_dir.path().toStdString()), std::set<std::string>{"helped.vxp"});
}

// The main window's Save, through the project's lifecycle, of a project
// opened from its file (whose size tells what a unit takes).
TEST_F(ScreenWriteAhead, TheLifecyclesSaveWritesWhatTheWriterAloneWrites)
{
    MakeShapedProject(60);
    const std::string path = m_dir.path().toStdString() + "/opened.vxp";
    std::string error;
    CScreenWriteAhead::SetHelpers(0);
    ASSERT_TRUE(CProjectFile::Save(path, &error)) << error;
    CMessageRecorder messages;
    CProjectLifecycle lifecycle;
    ASSERT_TRUE(lifecycle.OpenFile(path));
    ASSERT_NE(CurrentProject().fileBytes, 0u);
    ProjectSettings().g_ProjectName = "saved by the lifecycle";
    const std::string expected = WrittenWith(0);
    CScreenWriteAhead::SetHelpers(3);
    ASSERT_TRUE(lifecycle.Save());
    EXPECT_EQ(rawfiles::Bytes(path), expected);
    EXPECT_TRUE(messages.Calls().empty());
}

} // namespace

// A project saved while it is written: its bytes reach the new file in parts
// on a thread of the file's own. The file on disk is the old one or the
// whole new one, whatever fails and wherever it fails.
#include "../../bench/support/BenchProject.h"

#include "app/ProjectFile.h"
#include "model/Pic.h"
#include "model/Project.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "model/Unit.h"
#include "platform/FileWriter.h"
#include "support/ProgramState.h"
#include "support/RawFiles.h"
#include "support/TempInstall.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <set>
#include <string>
#include <vector>

namespace {

using EStep = CFileWriter::EStep;
using rawfiles::Bytes;
using rawfiles::Names;

class ProjectSaveInParts : public CProgramStateTest
{
protected:
    CTempInstall m_install{KORVINEL_SOURCE_INSTALL_DIR};
    QTemporaryDir m_dir;

    void TearDown() override
    {
        CFileWriter::InstallFault({});
        CProgramStateTest::TearDown();
    }

    std::string Folder() const { return m_dir.path().toStdString(); }

    // A project of several parts' bytes, saved once as `path`.
    std::string MadeAndSaved(const std::string& path)
    {
        std::string error;
        EXPECT_TRUE(benchproject::MakeProject(110, 80, &error)) << error;
        EXPECT_TRUE(CProjectFile::Save(path, &error)) << error;
        return Bytes(path);
    }
};

TEST_F(ProjectSaveInParts, ALargeProjectReachesItsFileInPartsAndReadsBack)
{
    const std::string path = Folder() + "/large.vxp";
    MadeAndSaved(path);
    ProjectSettings().g_ProjectName = "written in parts";
    const std::vector<uint8_t> expected = CProjectFile::ToBytes();
    ASSERT_GT(expected.size(), size_t(2) << 20); // three parts at least

    std::atomic<int> writes{0};
    CFileWriter::InstallFault([&](EStep step, const std::string&) {
        writes += step == EStep::Write;
        return 0;
    });
    std::string error;
    ASSERT_TRUE(CProjectFile::Save(path, &error)) << error;
    EXPECT_GE(writes.load(), 3);
    EXPECT_EQ(Bytes(path), std::string(expected.begin(), expected.end()));
    EXPECT_EQ(Names(Folder()), std::set<std::string>{"large.vxp"});
    const std::unique_ptr<CProject> read = CProjectFile::Load(path, CurrentProject(), &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(CProjectFile::ToBytes(*read), expected);
}

// A disk that fills after some parts were written, at the sync or at the
// rename, and a unit that cannot be written found after parts went to the
// file: the file stays as it was and no new file is left beside it.
TEST_F(ProjectSaveInParts, AFailureAfterPartsWereWrittenKeepsTheFile)
{
    const std::string path = Folder() + "/kept.vxp";
    const std::string old = MadeAndSaved(path);
    ProjectSettings().g_ProjectName = "changed";

    const struct
    {
        EStep step;
        int at; // the how-many-th time the step is reached
        const char* reason;
    } faults[] = {{EStep::Write, 2, "cannot write "},
                  {EStep::Write, 3, "cannot write "},
                  {EStep::Sync, 1, "cannot write "},
                  {EStep::Rename, 1, "cannot replace "}};
    for (const auto& fault : faults) {
        SCOPED_TRACE(testing::Message() << "step " << int(fault.step) << " time " << fault.at);
        std::atomic<int> seen{0};
        CFileWriter::InstallFault([&](EStep step, const std::string&) {
            return step == fault.step && ++seen == fault.at ? ENOSPC : 0;
        });
        std::string error;
        EXPECT_FALSE(CProjectFile::Save(path, &error));
        EXPECT_EQ(error, fault.reason + path + ": No space left on device");
        EXPECT_EQ(Bytes(path), old);
        EXPECT_EQ(Names(Folder()), std::set<std::string>{"kept.vxp"});
        CFileWriter::InstallFault({});
    }

    // The last screen's last unit moved past what a file can hold.
    CTreeNode& screens = *ProjectNodes().ScreenFolder;
    ASSERT_FALSE(screens.m_children.empty());
    CPic& last = *screens.m_children.back()->m_pic;
    ASSERT_FALSE(last.m_units.empty());
    last.m_units.back()->m_x = 1 << 30;
    std::atomic<int> writes{0};
    CFileWriter::InstallFault([&](EStep step, const std::string&) {
        writes += step == EStep::Write;
        return 0;
    });
    std::string error;
    EXPECT_FALSE(CProjectFile::Save(path, &error));
    EXPECT_EQ(error.rfind("the project cannot be saved: ", 0), 0u) << error;
    EXPECT_NE(error.find("unit " + std::to_string(last.m_units.size())), std::string::npos) << error;
    EXPECT_GE(writes.load(), 1); // parts had gone to the new file
    EXPECT_EQ(Bytes(path), old);
    EXPECT_EQ(Names(Folder()), std::set<std::string>{"kept.vxp"});
}

} // namespace

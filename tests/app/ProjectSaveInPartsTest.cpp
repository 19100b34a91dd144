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
#include <csignal>
#include <mutex>
#include <new>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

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

    // Runs `body` in a child process; its exit code, or 128 and the signal
    // that ended it.
    template <class F> static int InChild(F body)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            int code = 1;
            try {
                code = body();
            } catch (...) {
                code = 3;
            }
            ::_exit(code);
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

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

// Each part written goes on its way to the disk before the next one is
// written, so that the sync before the rename waits for little more than the
// last part. Where a part cannot be started on its way, the save goes
// through all the same and the file is whole.
TEST_F(ProjectSaveInParts, EachPartGoesOnItsWayToTheDiskAsItIsWritten)
{
    const std::string path = Folder() + "/large.vxp";
    MadeAndSaved(path);
    ProjectSettings().g_ProjectName = "on its way";
    const std::vector<uint8_t> expected = CProjectFile::ToBytes();
    for (const int refused : {0, EIO}) {
        SCOPED_TRACE(refused);
        std::mutex mutex;
        std::string steps; // W a write, B a part started on its way, S the sync
        CFileWriter::InstallFault([&](EStep step, const std::string&) {
            std::lock_guard lock(mutex);
            if (step == EStep::Write || step == EStep::WriteBack || step == EStep::Sync)
                steps += step == EStep::Write ? 'W' : step == EStep::WriteBack ? 'B' : 'S';
            return step == EStep::WriteBack ? refused : 0;
        });
        std::string error;
        ASSERT_TRUE(CProjectFile::Save(path, &error)) << error;
        CFileWriter::InstallFault({});
        EXPECT_TRUE(std::regex_match(steps, std::regex("(W+B){3,}S"))) << steps;
        EXPECT_EQ(Bytes(path), std::string(expected.begin(), expected.end()));
        EXPECT_EQ(Names(Folder()), std::set<std::string>{"large.vxp"});
    }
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

// A write on the file's thread that runs out of memory fails the save as a
// full disk does: the program goes on, the file stays as it was, and the
// next save goes through.
TEST_F(ProjectSaveInParts, AWriteThatRunsOutOfMemoryFailsOnlyThatSave)
{
    const std::string path = Folder() + "/kept.vxp";
    const std::string old = MadeAndSaved(path);
    ProjectSettings().g_ProjectName = "changed";
    std::atomic<int> seen{0};
    CFileWriter::InstallFault([&](EStep step, const std::string&) -> int {
        if (step == EStep::Write && ++seen == 2)
            throw std::bad_alloc();
        return 0;
    });
    std::string error;
    EXPECT_FALSE(CProjectFile::Save(path, &error));
    EXPECT_EQ(error, "cannot write " + path + ": Cannot allocate memory");
    EXPECT_EQ(Bytes(path), old);
    EXPECT_EQ(Names(Folder()), std::set<std::string>{"kept.vxp"});

    CFileWriter::InstallFault({});
    ASSERT_TRUE(CProjectFile::Save(path, &error)) << error;
    const std::vector<uint8_t> expected = CProjectFile::ToBytes();
    EXPECT_EQ(Bytes(path), std::string(expected.begin(), expected.end()));
}

// The program killed while it saves, at every step of the save: the file
// opens and is the old project or the whole new one; what the killed save
// left is a hidden file beside it, which never stands in the project's place
// and which the next save removes.
TEST_F(ProjectSaveInParts, AProgramKilledWhileSavingLeavesTheOldOrTheNewProject)
{
    const std::string path = Folder() + "/kept.vxp";
    const std::string old = MadeAndSaved(path);
    ProjectSettings().g_ProjectName = "saved when killed";
    const std::vector<uint8_t> newBytes = CProjectFile::ToBytes();
    const std::string changed(newBytes.begin(), newBytes.end());

    const struct
    {
        EStep step;
        int at;
        bool replaced; // the new project is in place when the program dies
    } kills[] = {{EStep::Write, 1, false}, {EStep::Write, 3, false}, {EStep::Sync, 1, false},
                 {EStep::Close, 1, false}, {EStep::Rename, 1, false}, {EStep::SyncFolder, 1, true}};
    for (const auto& kill : kills) {
        SCOPED_TRACE(testing::Message() << "killed at step " << int(kill.step) << " time " << kill.at);
        ASSERT_EQ(Bytes(path), old);
        const int ended = InChild([&] {
            std::atomic<int> seen{0};
            CFileWriter::InstallFault([&](EStep step, const std::string&) {
                if (step == kill.step && ++seen == kill.at)
                    ::kill(::getpid(), SIGKILL);
                return 0;
            });
            CProjectFile::Save(path);
            return 0;
        });
        ASSERT_EQ(ended, 128 + SIGKILL);
        // Byte for byte a file that was saved whole (and opens: below).
        EXPECT_EQ(Bytes(path), kill.replaced ? changed : old);
        for (const std::string& name : Names(Folder()))
            EXPECT_TRUE(name == "kept.vxp" || name.rfind(".kept.vxp.~", 0) == 0) << name;
    }
    std::string error;
    const std::unique_ptr<CProject> read = CProjectFile::Load(path, CurrentProject(), &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->settings.g_ProjectName, "saved when killed");
    // The next save goes through and takes away what the killed ones left.
    ASSERT_TRUE(CProjectFile::Save(path, &error)) << error;
    EXPECT_EQ(Bytes(path), changed);
    EXPECT_EQ(Names(Folder()), std::set<std::string>{"kept.vxp"});
}

// Two programs save the same project file at the same moment: both saves
// go through (neither takes the other's new file for a leftover), the file
// is one of the two projects, whole, and nothing else is left beside it.
TEST_F(ProjectSaveInParts, TwoProgramsSavingAtOnceLeaveOneWholeProject)
{
    const std::string path = Folder() + "/shared.vxp";
    MadeAndSaved(path);
    std::string projects[2];
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t children[2];
    for (int k = 0; k < 2; ++k) {
        ProjectSettings().g_ProjectName = k == 0 ? "first copy" : "second copy";
        const std::vector<uint8_t> bytes = CProjectFile::ToBytes();
        projects[k].assign(bytes.begin(), bytes.end());
        children[k] = ::fork();
        ASSERT_GE(children[k], 0);
        if (children[k] == 0) {
            // Both start when the parent closes the pipe.
            ::close(go[1]);
            char c;
            (void)!::read(go[0], &c, 1);
            ::_exit(CProjectFile::Save(path) ? 0 : 2);
        }
    }
    ::close(go[0]);
    ::close(go[1]);
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    const std::string now = Bytes(path);
    EXPECT_TRUE(now == projects[0] || now == projects[1]);
    EXPECT_EQ(Names(Folder()), std::set<std::string>{"shared.vxp"});
}

} // namespace

// Screens read ahead by helper threads: the project read is the one read
// without them, byte for byte, for sound files and damaged ones alike.
#include "../../bench/support/BenchProject.h"

#include "app/ProjectFile.h"
#include "app/ProjectLifecycle.h"
#include "app/ScreenReadAhead.h"
#include "app/ScreenWriteAhead.h"
#include "model/Pic.h"
#include "model/Project.h"
#include "model/ProjectDisposer.h"
#include "model/ProjectNodes.h"
#include "model/ScreenEnvironment.h"
#include "model/TreeNode.h"
#include "model/Unit.h"
#include "platform/ChunkHeap.h"
#include "platform/HelperCrew.h"
#include "platform/MappedFile.h"
#include "platform/MessageRecorder.h"
#include "support/ProgramState.h"
#include "support/TempInstall.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using Bytes = std::vector<uint8_t>;

class ScreenReadAhead : public CProgramStateTest
{
protected:
    CTempInstall m_install{KORVINEL_SOURCE_INSTALL_DIR};

    void TearDown() override
    {
        CScreenReadAhead::SetHelpers(-1);
        CScreenWriteAhead::SetHelpers(-1);
        CScreenWriteAhead::SetUnitBytes(0);
        CProgramStateTest::TearDown();
    }

    // A project read: its bytes as written again, or the reason it was
    // refused.
    static std::string WrittenBack(const std::unique_ptr<CProject>& project, std::string error)
    {
        if (!project)
            return "refused: " + error;
        const Bytes written = CProjectFile::ToBytes(*project, &error);
        return std::string(written.begin(), written.end());
    }

    // The file read with that many helpers.
    static std::string ReadWith(int helpers, const Bytes& file)
    {
        CScreenReadAhead::SetHelpers(helpers);
        std::string error;
        const std::unique_ptr<CProject> project = CProjectFile::Read(file, CurrentProject(), &error);
        return WrittenBack(project, error);
    }

    static Bytes Generated(int screens)
    {
        std::string error;
        EXPECT_TRUE(benchproject::MakeProject(screens, 60, &error)) << error;
        return CProjectFile::ToBytes();
    }
};

TEST_F(ScreenReadAhead, HelpersReadTheSameProject)
{
    Generated(40);
    // Ten of the screens in a folder of their own, one level down.
    CTreeNode& screens = *ProjectNodes().ScreenFolder;
    ASSERT_GE(screens.m_children.size(), 30u);
    auto group = std::make_unique<CTreeNode>();
    group->m_name = std::string("Group");
    for (int i = 0; i < 10; ++i) {
        group->m_children.push_back(std::move(screens.m_children[10]));
        screens.m_children.erase(screens.m_children.begin() + 10);
    }
    screens.m_children.insert(screens.m_children.begin() + 10, std::move(group));
    const Bytes file = CProjectFile::ToBytes();
    ASSERT_FALSE(file.empty());
    const std::string alone = ReadWith(0, file);
    ASSERT_EQ(alone, std::string(file.begin(), file.end()));
    for (int helpers : {1, 3, 7, 40}) {
        SCOPED_TRACE(helpers);
        const size_t before = CScreenReadAhead::TakenInAll();
        EXPECT_EQ(ReadWith(helpers, file), alone);
        // Most screens came from the helpers.
        EXPECT_GT(CScreenReadAhead::TakenInAll() - before, size_t(helpers >= 3 ? 20 : 10));
    }
}

// What the reader does only itself: a screen without a number takes the
// first one free among those read before it.
TEST_F(ScreenReadAhead, AScreenWithoutANumberIsLeftToTheReader)
{
    Bytes file = Generated(12);
    // Screens 5 and 9 lose their numbers: the name, the second text and the
    // leaf flag come before the number.
    for (const std::string name : {"Screen 5", "Screen 9"}) {
        const auto at = std::search(file.begin(), file.end(), name.begin(), name.end());
        ASSERT_NE(at, file.end()) << name;
        const size_t number = size_t(at - file.begin()) + name.size() + 1 + 2 + 1;
        std::memset(&file[number], 0xFF, 4);
    }
    const std::string alone = ReadWith(0, file);
    ASSERT_EQ(alone.rfind("refused", 0), std::string::npos) << alone;
    for (int helpers : {1, 5})
        EXPECT_EQ(ReadWith(helpers, file), alone) << helpers;
}

TEST_F(ScreenReadAhead, ADamagedFileIsReadOrRefusedAsWithoutHelpers)
{
    const Bytes file = Generated(10);
    ASSERT_FALSE(file.empty());
    // Cut short, and bytes changed, all over the screens.
    int refused = 0;
    for (size_t step = 1; step < 24; ++step) {
        const size_t at = file.size() / 24 * step;
        SCOPED_TRACE(at);
        const Bytes cut(file.begin(), file.begin() + std::ptrdiff_t(at));
        const std::string alone = ReadWith(0, cut);
        refused += alone.rfind("refused", 0) == 0;
        EXPECT_EQ(ReadWith(3, cut), alone);
        for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0x01)}) {
            Bytes changed = file;
            changed[at] = value;
            changed[at + 7] = value;
            EXPECT_EQ(ReadWith(3, changed), ReadWith(0, changed)) << int(value);
        }
    }
    EXPECT_GT(refused, 20);
}

// A project opened from its file: the helper threads are started while the
// file is read, and take their parts once its header is read. Threads that
// get no parts (a file refused, a reader that wants another number of
// helpers) end with their crew.
TEST_F(ScreenReadAhead, HelpersStartedBeforeTheFileIsReadReadTheSameProject)
{
    const Bytes file = Generated(30);
    const std::string alone = ReadWith(0, file);
    ASSERT_EQ(alone, std::string(file.begin(), file.end()));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("p.vxp").toStdString();
    const std::string notAProject = dir.filePath("n.vxp").toStdString();
    {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                     std::streamsize(file.size()));
        std::ofstream(notAProject, std::ios::binary) << std::string(5000, 'x');
    }
    auto load = [](const std::string& from) {
        std::string error;
        const std::unique_ptr<CProject> project = CProjectFile::Load(from, CurrentProject(), &error);
        return WrittenBack(project, error);
    };
    for (int helpers : {1, 3, 7}) {
        SCOPED_TRACE(helpers);
        CScreenReadAhead::SetHelpers(helpers);
        const size_t given = CScreenReadAheadCrew::GivenInAll(), taken = CScreenReadAhead::TakenInAll();
        EXPECT_EQ(load(path), alone);
        EXPECT_EQ(CScreenReadAheadCrew::GivenInAll(), given + 1);
        EXPECT_GT(CScreenReadAhead::TakenInAll() - taken, size_t(10));

        CScreenReadAhead::SetHelpers(0);
        const std::string refused = load(notAProject);
        EXPECT_EQ(refused.rfind("refused: ", 0), 0u) << refused;
        CScreenReadAhead::SetHelpers(helpers);
        EXPECT_EQ(load(notAProject), refused);
        EXPECT_EQ(CScreenReadAheadCrew::GivenInAll(), given + 1);
    }

    // A crew of three, a reader that wants five: it starts its own.
    CScreenReadAhead::SetHelpers(3);
    {
        const CScreenReadAheadCrew crew(file.size());
        ASSERT_EQ(CScreenReadAheadCrew::OfThisThread(), &crew);
        const size_t given = CScreenReadAheadCrew::GivenInAll(), taken = CScreenReadAhead::TakenInAll();
        EXPECT_EQ(ReadWith(5, file), alone);
        EXPECT_EQ(CScreenReadAheadCrew::GivenInAll(), given);
        EXPECT_GT(CScreenReadAhead::TakenInAll(), taken);
    }
    EXPECT_EQ(CScreenReadAheadCrew::OfThisThread(), nullptr);
}

// The program starts the helper threads of its largest open with it (a test
// program too, with its core services), so that its first open, of whatever
// size, wakes threads that are there already, as a later open does, instead
// of starting them one after another while the file is read.
TEST_F(ScreenReadAhead, TheFirstOpenFindsTheHelpersOfTheLargestStartedWithTheProgram)
{
    const int most = CScreenReadAhead::HelpersFor(size_t(64) << 20);
    if (most < 2)
        GTEST_SKIP() << "too few processors for more than one helper";
    const Bytes file = Generated(20);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("p.vxp").toStdString();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                 std::streamsize(file.size()));
    CScreenReadAhead::SetHelpers(1);
    std::string error;
    const std::unique_ptr<CProject> project = CProjectFile::Load(path, CurrentProject(), &error);
    EXPECT_EQ(WrittenBack(project, error), std::string(file.begin(), file.end()));
    EXPECT_GE(CHelperCrew::Shared().Threads(), size_t(most));
}

// A project opened from its file reads it through a mapping whose pages the
// reader and its helpers give back as they pass them, so that the file does
// not stay in memory beside the units made of it; the project is the same.
TEST_F(ScreenReadAhead, AnOpenedFileIsGivenBackBehindItsReaders)
{
    const Bytes file = Generated(240);
    ASSERT_GT(file.size(), size_t(4) << 20);
    const std::string alone = ReadWith(0, file);
    ASSERT_EQ(alone, std::string(file.begin(), file.end()));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("p.vxp").toStdString();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                 std::streamsize(file.size()));
    // The reader gives back what it read itself, all but its last step of a
    // megabyte; each helper gives back its own part, which the reader, taking
    // the screens read there, does not give back a second time: the file is
    // given back once, whole.
    for (int helpers : {0, 2}) {
        SCOPED_TRACE(helpers);
        CScreenReadAhead::SetHelpers(helpers);
        const size_t before = CMappedFile::ReleasedInAll();
        const size_t taken = CScreenReadAhead::TakenInAll();
        std::string error;
        const std::unique_ptr<CProject> project = CProjectFile::Load(path, CurrentProject(), &error);
        EXPECT_EQ(WrittenBack(project, error), alone);
        const double released = double(CMappedFile::ReleasedInAll() - before);
        EXPECT_GE(released, double(file.size()) - 1.5 * double(1 << 20));
        EXPECT_LE(released, double(file.size()) + double(size_t(64) << 10));
        if (helpers > 0) {
            EXPECT_GT(CScreenReadAhead::TakenInAll(), taken);
        }
    }
}

// The heap made ready for the units of an open, the reader's and its
// helpers' together, is about what the units take (a little over twice the
// file) and no more: every byte made ready counts to the open's peak, which
// stays within two and a half times the file.
TEST(ScreenReadAheadHeap, TheHeapMadeReadyForAnOpenIsWhatItsUnitsTake)
{
    for (const size_t megabytes : {2, 3, 16, 64, 156, 256}) {
        for (const int helpers : {-1, 0, 1, 3, 7}) {
            SCOPED_TRACE(std::to_string(megabytes) + " MB, helpers " + std::to_string(helpers));
            CScreenReadAhead::SetHelpers(helpers);
            const size_t size = megabytes << 20;
            const size_t readers = size_t(CScreenReadAhead::HelpersFor(size) + 1);
            const double all = double(CScreenReadAhead::ReaderHeap(size)) * double(readers);
            EXPECT_GE(all, 1.8 * double(size));
            EXPECT_LE(all, 2.5 * double(size));
        }
    }
    CScreenReadAhead::SetHelpers(-1);
}

} // namespace

// Closing a project, and opening one over another, frees the old project's
// screens on helper threads: the caller goes on at once with its nodes
// empty, and the next open waits for them and reads the same project again.
// A screen still shown in an editor is closed on the caller's thread.
TEST_F(ScreenReadAhead, TheScreensOfAProjectThatGoesAreFreedOffTheUsersPath)
{
    CMessageRecorder messages;
    messages.Install();
    const Bytes file = Generated(80);
    QTemporaryDir dir;
    const std::string path = dir.filePath("Large.vxp").toStdString();
    std::string error;
    ASSERT_TRUE(CProjectFile::Save(path, &error)) << error;
    std::vector<std::thread::id> closedOn;
    ScreenEnvironment().closeEditor = [&closedOn](CPic&) { closedOn.push_back(std::this_thread::get_id()); };
    CProjectLifecycle lifecycle;

    for (const bool shown : {false, true}) {
        ASSERT_TRUE(lifecycle.OpenFile(path));
        ASSERT_TRUE(ProjectNodes().ScreenFolder);
        ASSERT_GE(ProjectNodes().ScreenFolder->m_children.size(), 80u);
        CPic* screen = ProjectNodes().ScreenFolder->m_children[40]->m_pic.get();
        ASSERT_NE(screen, nullptr);
        if (shown)
            screen->m_openView = reinterpret_cast<CPicView*>(screen); // only compared with null
        // The program knows whether any screen is shown without asking each.
        EXPECT_EQ(CPic::COpenView::AnyShown(), shown);
        const size_t handedOver = CProjectDisposer::DisposedInAll();
        ASSERT_TRUE(lifecycle.Close());
        EXPECT_FALSE(CPic::COpenView::AnyShown());
        EXPECT_FALSE(ProjectNodes().ScreenFolder);
        EXPECT_FALSE(ProjectNodes().CommonLayerNode);
        EXPECT_EQ(CProjectDisposer::DisposedInAll(), handedOver + (shown ? 0 : 1)) << shown;
        EXPECT_EQ(closedOn, shown ? std::vector{std::this_thread::get_id()} : std::vector<std::thread::id>{});
    }
    EXPECT_TRUE(messages.Calls().empty());

    // Opened over an open project (the program's own path and the file's).
    ASSERT_TRUE(lifecycle.OpenFile(path));
    for (int round = 0; round < 2; ++round) {
        const size_t handedOver = CProjectDisposer::DisposedInAll();
        ASSERT_TRUE(round == 0 ? lifecycle.OpenFile(path) : CProjectFile::Open(path, &error)) << error;
        EXPECT_EQ(CProjectDisposer::DisposedInAll(), handedOver + 1);
        EXPECT_EQ(CProjectFile::ToBytes(), file);
    }
    CProjectDisposer::Wait();
    EXPECT_EQ(CProjectFile::ToBytes(), file);
}

// The units an open reads, on its own thread and its helpers', lie in
// chunks that go with the project. A unit taken out of the project (as Cut
// keeps one for Undo) keeps its chunk, and only that, until it goes too.
TEST_F(ScreenReadAhead, TheUnitsOfAnOpenedProjectGoWithItOrWithTheLastKept)
{
    CMessageRecorder messages;
    messages.Install();
    const bool chunks = CChunkHeap::UseChunksUnderSanitizer(true);
    const auto restore = qScopeGuard([chunks] { CChunkHeap::UseChunksUnderSanitizer(chunks); });
    CProjectDisposer::Wait();
    const size_t before = CChunkHeap::LiveChunks();
    const Bytes file = Generated(80);
    QTemporaryDir dir;
    const std::string path = dir.filePath("Large.vxp").toStdString();
    std::string error;
    ASSERT_TRUE(CProjectFile::Save(path, &error)) << error;
    CProjectLifecycle lifecycle;
    ASSERT_TRUE(lifecycle.OpenFile(path));
    EXPECT_GT(CChunkHeap::LiveChunks(), before + 1);
    EXPECT_EQ(CProjectFile::ToBytes(), file);
    CPic* screen = ProjectNodes().ScreenFolder->m_children[40]->m_pic.get();
    ASSERT_NE(screen, nullptr);
    ASSERT_FALSE(screen->m_units.empty());
    std::unique_ptr<CUnit> kept = std::move(screen->m_units.back());
    screen->m_units.pop_back();
    const QRect rect = kept->FieldRect();
    const uint32_t key = kept->GetTypeKey();

    messages.Reply(IDNO);
    ASSERT_TRUE(lifecycle.Close());
    CProjectDisposer::Wait();
    EXPECT_EQ(CChunkHeap::LiveChunks(), before + 1);
    EXPECT_EQ(kept->FieldRect(), rect);
    EXPECT_EQ(kept->GetTypeKey(), key);
    kept.reset();
    EXPECT_EQ(CChunkHeap::LiveChunks(), before);
}

#if defined(__SANITIZE_ADDRESS__)
namespace {

// Takes the unit out of the screen and forgets it, leaving no copy of its
// address in the list (its slot is emptied before it is erased).
[[gnu::noinline]] void Forget(CPic& screen, size_t index)
{
    std::unique_ptr<CUnit> unit = std::move(screen.m_units[index]);
    screen.m_units.erase(screen.m_units.begin() + ptrdiff_t(index));
    static_cast<void>(unit.release());
}

// Clears the stack below the caller, where Forget's frame was: the leak
// checker takes any word there that looks like an address for one.
[[gnu::noinline]] void ClearStackBelow()
{
    volatile char bytes[64 << 10];
    std::memset(const_cast<char*>(bytes), 0, sizeof bytes);
}

} // namespace

// A unit an open read that is never deleted is reported by the leak checker,
// while the units read beside it (its neighbours in memory) live on with the
// project. In a process of its own, which ends without the checker's last
// word at exit.
TEST_F(ScreenReadAhead, ALeakedUnitIsReportedWhileTheUnitsReadBesideItLive)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QByteArray options = qgetenv("ASAN_OPTIONS");
    qputenv("ASAN_OPTIONS", options + ":detect_leaks=1");
    const auto restore = qScopeGuard([options] { qputenv("ASAN_OPTIONS", options); });
    const Bytes file = Generated(8);
    QTemporaryDir dir;
    const std::string path = dir.filePath("Leak.vxp").toStdString();
    std::string error;
    ASSERT_TRUE(CProjectFile::Save(path, &error)) << error;
    EXPECT_EXIT(
        {
            // The child ends without destructors: its own temporary folders
            // (this test's, the fixture's, its home) go before it does.
            const auto end = [&](int code) {
                dir.remove();
                QDir(QString::fromStdString(m_install.Root())).removeRecursively();
                if (!CTestHome::Path().isEmpty())
                    QDir(CTestHome::Path()).removeRecursively();
                std::_Exit(code);
            };
            CMessageRecorder messages;
            messages.Install();
            CProjectLifecycle lifecycle;
            if (!lifecycle.OpenFile(path))
                end(2);
            CPic& screen = *ProjectNodes().ScreenFolder->m_children[4]->m_pic;
            const int before = __lsan_do_recoverable_leak_check();
            Forget(screen, screen.m_units.size() / 2);
            ClearStackBelow();
            end(before != 0 ? 3 : __lsan_do_recoverable_leak_check() != 0 ? 4 : 0);
        },
        testing::ExitedWithCode(4), "Direct leak of");
}
#endif

// An open, the freeing of the project open before it and a save, round after
// round: from the second round on their helpers run on the threads the
// rounds before left idle (none is started), and what is read and written
// stays the same.
TEST_F(ScreenReadAhead, OpensSavesAndFreeingsReuseTheKeptThreads)
{
    const Bytes file = Generated(60);
    QTemporaryDir dir;
    const std::string path = dir.filePath("Kept.vxp").toStdString();
    std::string error;
    ASSERT_TRUE(CProjectFile::Save(path, &error)) << error;
    // Helpers for a file this small; a save's runs of a screen or two.
    CScreenReadAhead::SetHelpers(3);
    CScreenWriteAhead::SetHelpers(3);
    CScreenWriteAhead::SetUnitBytes((size_t(1) << 20) / 60);
    const CHelperCrew& crew = CHelperCrew::Shared();
    size_t started = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const size_t given = CScreenReadAheadCrew::GivenInAll(), written = CScreenWriteAhead::TakenInAll(),
                     freed = CProjectDisposer::DisposedInAll();
        ASSERT_TRUE(CProjectFile::Open(path, &error)) << error;
        EXPECT_EQ(CScreenReadAheadCrew::GivenInAll(), given + 1);
        EXPECT_EQ(CProjectDisposer::DisposedInAll(), freed + 1);
        CProjectDisposer::Wait();
        ASSERT_TRUE(CProjectFile::Save(path, &error)) << error;
        EXPECT_GT(CScreenWriteAhead::TakenInAll(), written);
        EXPECT_EQ(CProjectFile::ToBytes(), file);
        if (round > 0) {
            EXPECT_EQ(crew.Started(), started);
        }
        started = crew.Started();
    }
    EXPECT_GE(started, 3u);
}

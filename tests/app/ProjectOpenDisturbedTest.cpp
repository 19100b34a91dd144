// An open that goes wrong half way leaves the open project exactly as it was:
// another program cuts the file short, writes it again or writes over it
// while it is read, or memory runs out on the reading thread or on the
// helpers that read screens ahead. Through the program's own open
// (CProjectLifecycle); after each refused open the open project's file
// bytes, its compiled image and the colour services are those of before.
#include "../../bench/support/BenchProject.h"
#include "ProjectTestSupport.h"

#include "app/ProjectLifecycle.h"
#include "app/ScreenReadAhead.h"
#include "app/ShellState.h"
#include "compile/DownloadImageBuilder.h"
#include "model/Project.h"
#include "model/TreeNode.h"
#include "platform/ChunkHeap.h"
#include "platform/MessageRecorder.h"
#include "platform/RegularFile.h"
#include "support/AnotherProgram.h"
#include "support/ColourServices.h"
#include "support/ProgramState.h"
#include "support/ProjectImage.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>

using namespace projtest;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    CRegularFile::Read(path, SIZE_MAX, bytes);
    return bytes;
}

class ProjectOpenDisturbed : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DisplayAppState().unitFactory = nullptr;
        ConnectDeviceConfig();
        m_messages.Install();
        // The file to open: a generated project on the 16-bit RF85-T10.
        std::string error;
        ASSERT_TRUE(benchproject::MakeProject(40, 60, &error)) << error;
        m_other = CProjectFile::ToBytes(&error);
        ASSERT_FALSE(m_other.empty()) << error;
        m_otherPath = Path("Other.vxp");
        anotherprogram::WriteInBlocks(m_otherPath, m_other, O_CREAT | O_TRUNC);
        // The open project: the TK30-S5's template project, a panel of 256
        // colours, opened as the user opens it.
        m_openPath = Path("Open.vxp");
        anotherprogram::WriteInBlocks(m_openPath, ReadFile(kBuiltInstall + "/English/Panel/TK30/TK30-S5/Project.vxp"),
                                      O_CREAT | O_TRUNC);
        ASSERT_TRUE(m_lifecycle.OpenFile(m_openPath));
        m_open = CProjectFile::ToBytes(&error);
        m_image = Compile();
        m_colours = ColourServices();
        ASSERT_FALSE(m_image.empty());
        m_messages.Clear();
    }

    void TearDown() override
    {
        CChunkHeap::SetFailureHook(nullptr);
        CScreenReadAhead::SetHelpers(-1);
        CProgramStateTest::TearDown();
    }

    std::string Path(const char* name) const { return m_dir.filePath(name).toStdString(); }

    static Bytes Compile()
    {
        const SDownloadImageResult result =
            CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), projectimage::Request());
        EXPECT_TRUE(result.ok) << result.error;
        return result.image;
    }

    // The open project is the one opened in SetUp, as it was: the same
    // object, the same file bytes, the same image, the same colour services.
    void ExpectOpenProjectAsItWas(const CProject* project)
    {
        EXPECT_TRUE(m_lifecycle.IsOpen());
        EXPECT_EQ(&CurrentProject(), project);
        EXPECT_EQ(ShellState().g_ProjectPath, m_openPath);
        EXPECT_TRUE(ColourServices() == m_colours) << "the colour services have another panel";
        EXPECT_TRUE(CProjectFile::ToBytes() == m_open) << "the open project changed";
        EXPECT_TRUE(Compile() == m_image) << "the open project compiles to another image";
    }

    // The refusal's one message, naming the file; its text.
    std::string RefusalMessage(const std::string& path)
    {
        EXPECT_EQ(m_messages.Calls().size(), 1u);
        if (m_messages.Calls().empty())
            return {};
        const CMessageRecorder::SCall& call = m_messages.Calls().front();
        EXPECT_TRUE(call.text.startsWith("The project cannot be opened")) << call.text.toStdString();
        EXPECT_TRUE(call.text.contains(QString::fromStdString(path))) << call.text.toStdString();
        EXPECT_EQ(call.type & MB_ICONSTOP, unsigned(MB_ICONSTOP));
        return call.text.toStdString();
    }

    CTempInstall m_install{kBuiltInstall};
    QTemporaryDir m_dir;
    CMessageRecorder m_messages;
    CProjectLifecycle m_lifecycle;
    Bytes m_other;
    std::string m_otherPath;
    std::string m_openPath;
    Bytes m_open;
    Bytes m_image;
    std::vector<uint32_t> m_colours;
};

} // namespace

// A thread cuts the file short, writes it again or writes other contents
// over it at a random moment of the open (seeded). An open that is refused
// leaves the open project as it was; an open that goes through opens the
// file as it was before or after, never a mixture of both.
TEST_F(ProjectOpenDisturbed, AnotherProgramChangingTheFileLeavesTheOpenProjectAsItWas)
{
    // The screens are read by helper threads too, as on a machine with
    // several processors.
    CScreenReadAhead::SetHelpers(2);
    // How long an undisturbed read takes here: the moments are spread over
    // it and a little past it.
    std::string error;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_NE(CProjectFile::Load(m_otherPath, CurrentProject(), &error), nullptr) << error;
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);

    // The same project with other screen names, of the same size.
    const Bytes renamed = anotherprogram::WithTextChanged(m_other, "Screen ");
    ASSERT_NE(renamed, m_other);

    std::mt19937 random(76);
    const CProject* open = &CurrentProject();
    int changedWhileRead = 0;
    int opened = 0;
    for (int round = 0; round < 36; ++round) {
        const auto touch = anotherprogram::ETouch(round % anotherprogram::kTouches);
        const auto delay = std::chrono::microseconds(
            std::uniform_int_distribution<int64_t>(0, span.count() * 5 / 4)(random));
        const size_t cutTo = std::uniform_int_distribution<size_t>(1, m_other.size() - 1)(random);
        SCOPED_TRACE(testing::Message() << "round " << round << ": " << anotherprogram::Name(touch) << " after "
                                        << delay.count() << " us");
        anotherprogram::WriteInBlocks(m_otherPath, m_other, O_CREAT | O_TRUNC);
        m_messages.Clear();
        bool ok = false;
        {
            const anotherprogram::CAnotherProgram other(m_otherPath, touch, m_other, renamed, cutTo, delay);
            ok = m_lifecycle.OpenFile(m_otherPath);
        }

        if (!ok) {
            if (RefusalMessage(m_otherPath).find("was changed by another program while it was read") != std::string::npos)
                ++changedWhileRead;
            ExpectOpenProjectAsItWas(open);
        } else {
            // The file as it was, or as it is now.
            ++opened;
            const Bytes now = ReadFile(m_otherPath);
            std::string why;
            std::unique_ptr<CProject> nowRead = CProjectFile::Read(now, CurrentProject(), &why);
            const Bytes project = CProjectFile::ToBytes();
            EXPECT_TRUE(project == m_other || (nowRead && project == CProjectFile::ToBytes(*nowRead)))
                << "a mixture of the file before and after was opened";
            nowRead.reset();
            // The first project again, unchanged.
            m_messages.Reply(IDNO);
            ASSERT_TRUE(m_lifecycle.OpenFile(m_openPath));
            open = &CurrentProject();
            ExpectOpenProjectAsItWas(open);
        }
        if (HasFailure())
            return;
    }
    RecordProperty("changedWhileRead", changedWhileRead);
    RecordProperty("opened", opened);
    // The moments fell into the reading too, not only before or after it.
    EXPECT_GT(changedWhileRead, 0);
}

namespace {

// Chunk heap blocks the reading thread may still take before memory runs
// out; the helpers that read ahead find none when g_helpersFail.
std::atomic<int> g_readerBlocksLeft{0};
std::atomic<bool> g_helpersFail{false};

bool Fails(size_t)
{
    if (ReadingAhead())
        return g_helpersFail.load();
    return g_readerBlocksLeft.fetch_sub(1) <= 0;
}

} // namespace

// Memory that runs out on the reading thread at any of the points a unit's
// chunk is taken refuses the open with a message; the open project stays as
// it was and what was read is freed.
TEST_F(ProjectOpenDisturbed, MemoryRunningOutOnTheReaderRefusesTheOpen)
{
    CScreenReadAhead::SetHelpers(0);
    const CProject* open = &CurrentProject();
    const size_t chunks = CChunkHeap::LiveChunks();
    // The blocks the reading takes when memory does not run out.
    constexpr int kPlenty = 1 << 30;
    g_readerBlocksLeft = kPlenty;
    CChunkHeap::SetFailureHook(Fails);
    std::string error;
    ASSERT_NE(CProjectFile::Load(m_otherPath, CurrentProject(), &error), nullptr) << error;
    CChunkHeap::SetFailureHook(nullptr);
    const int taken = kPlenty - g_readerBlocksLeft;
    ASSERT_GE(taken, 3);
    for (const int blocks : {0, 1, taken / 2, taken - 1}) {
        SCOPED_TRACE(blocks);
        m_messages.Clear();
        g_readerBlocksLeft = blocks;
        CChunkHeap::SetFailureHook(Fails);
        EXPECT_FALSE(m_lifecycle.OpenFile(m_otherPath));
        CChunkHeap::SetFailureHook(nullptr);
        EXPECT_NE(RefusalMessage(m_otherPath).find("there is not enough memory to read the project"),
                  std::string::npos);
        ExpectOpenProjectAsItWas(open);
        EXPECT_EQ(CChunkHeap::LiveChunks(), chunks);
    }
    // With the memory back, the same file opens.
    m_messages.Reply(IDNO);
    ASSERT_TRUE(m_lifecycle.OpenFile(m_otherPath));
    EXPECT_TRUE(CProjectFile::ToBytes() == m_other);
}

// Memory that runs out on the helpers that read screens ahead leaves their
// screens to the reader, which reads the same project; when it runs out on
// the reader as well, the open is refused as above.
TEST_F(ProjectOpenDisturbed, MemoryRunningOutOnTheHelpersLeavesTheirScreensToTheReader)
{
    CScreenReadAhead::SetHelpers(3);
    const CProject* open = &CurrentProject();
    g_helpersFail = true;
    g_readerBlocksLeft = 2;
    CChunkHeap::SetFailureHook(Fails);
    EXPECT_FALSE(m_lifecycle.OpenFile(m_otherPath));
    CChunkHeap::SetFailureHook(nullptr);
    EXPECT_NE(RefusalMessage(m_otherPath).find("there is not enough memory to read the project"), std::string::npos);
    ExpectOpenProjectAsItWas(open);

    m_messages.Clear();
    const size_t taken = CScreenReadAhead::TakenInAll();
    g_readerBlocksLeft = 1 << 30;
    CChunkHeap::SetFailureHook(Fails);
    m_messages.Reply(IDNO);
    const bool opened = m_lifecycle.OpenFile(m_otherPath);
    CChunkHeap::SetFailureHook(nullptr);
    g_helpersFail = false;
    ASSERT_TRUE(opened);
    EXPECT_EQ(CScreenReadAhead::TakenInAll(), taken) << "a helper without memory gave a screen";
    EXPECT_TRUE(CProjectFile::ToBytes() == m_other);
    EXPECT_TRUE(ColourServices() != m_colours);
}

// Tools that the program gives up on, or that outlive the copy of the
// program that started them: the C-code drivers of the installation run for
// real on code that takes the compiler minutes, and the process table tells
// what is left.
#include "model/CodeToolChain.h"
#include "platform/AppFolders.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

namespace {

std::string InstalledCode(const char* folder)
{
    return std::string(KORVINEL_SOURCE_INSTALL_DIR) + "/" + folder;
}

// A process of the process table: its number, group, name and current folder.
struct SProcessEntry
{
    int pid = 0;
    int group = 0;
    std::string name;
    std::string folder;
};

std::vector<SProcessEntry> ProcessTable()
{
    std::vector<SProcessEntry> table;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        const size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        SProcessEntry process;
        process.pid = std::stoi(name);
        process.name = line.substr(open + 1, close - open - 1);
        char state = 0;
        int parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d %d", &state, &parent, &process.group) != 3 || state == 'Z')
            continue;
        process.folder = std::filesystem::read_symlink(entry.path() / "cwd", ec).string();
        table.push_back(process);
    }
    return table;
}

// The processes that work in `folder` or below it.
std::vector<SProcessEntry> WorkingIn(const std::string& folder)
{
    std::vector<SProcessEntry> found;
    for (const SProcessEntry& p : ProcessTable())
        if (p.folder == folder || p.folder.rfind(folder + "/", 0) == 0)
            found.push_back(p);
    return found;
}

std::string Describe(const std::vector<SProcessEntry>& processes)
{
    std::string text;
    for (const SProcessEntry& p : processes)
        text += std::to_string(p.pid) + " " + p.name + " (group " + std::to_string(p.group) + ") in " + p.folder + "\n";
    return text;
}

// Code the compiler works on for minutes: a constant it computes step by
// step, far below its own limits of a loop and an evaluation.
const char* const kSlowCode =
    "constexpr auto slow = [] { unsigned long long s = 0; for (unsigned i = 0; i < 200000; ++i) "
    "for (unsigned j = 0; j < 200000; ++j) s += i ^ j; return s; }();\r\nPSW(1) = (WORD)slow;";

// Notes the processes seen in a folder while it runs, every 20 ms.
class CProcessWatch
{
public:
    explicit CProcessWatch(std::string folder)
        : m_folder(std::move(folder))
        , m_thread([this] {
            while (!m_stop) {
                for (const SProcessEntry& p : WorkingIn(m_folder)) {
                    std::lock_guard<std::mutex> hold(m_lock);
                    m_groups.insert(p.group);
                    m_names.insert(p.name);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        })
    {
    }
    ~CProcessWatch() { Stop(); }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    bool Saw(const std::string& name)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_names.count(name) != 0;
    }
    std::set<int> Groups()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_groups;
    }

private:
    std::string m_folder;
    std::mutex m_lock;
    std::set<int> m_groups;
    std::set<std::string> m_names;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The processes of the groups `groups` that are left.
std::vector<SProcessEntry> LeftOf(const std::set<int>& groups)
{
    std::vector<SProcessEntry> left;
    for (const SProcessEntry& p : ProcessTable())
        if (groups.count(p.group) != 0)
            left.push_back(p);
    return left;
}

class CodeToolStop : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_work.isValid());
        m_chain.SetCodeDirectory(InstalledCode(GetParam() ? "CeCode" : "Code"));
        m_chain.SetWorkDirectory(m_work.path().toStdString());
    }
    QString Work(const QString& name) const { return m_work.path() + "/" + name; }

    QTemporaryDir m_work;
    CCodeToolChain m_chain{GetParam()};
};

// A compile stopped at its time limit, or cancelled, ends with everything
// the driver started: the compiler proper (cc1plus) with it, none of its
// process group is left, and the failure says so.
TEST_P(CodeToolStop, AStoppedCompileLeavesNoProcess)
{
    ASSERT_TRUE(m_chain.Compile(1, "PSW(1) = 1;").ok) << "the common header is made first";
    const std::string work = QFileInfo(m_work.path()).canonicalFilePath().toStdString();
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "at the time limit");
        CProcessWatch watch(work);
        CCodeToolChain chain = m_chain;
        chain.timeoutMs = cancel ? 120000 : 4000;
        if (cancel)
            chain.cancelled = [&watch] { return watch.Saw("cc1plus"); };
        const CCodeToolChain::SCompile result = chain.Compile(2, kSlowCode);
        watch.Stop();
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.failure.find(cancel ? "was cancelled and was stopped." : "did not finish within 4 seconds and "
                                                                                  "was stopped."),
                  std::string::npos)
            << result.failure;
        EXPECT_TRUE(watch.Saw("cc1plus")) << "the compiler proper ran";
        const std::set<int> groups = watch.Groups();
        EXPECT_FALSE(groups.empty());
        EXPECT_EQ(Describe(LeftOf(groups)), "");
        EXPECT_EQ(Describe(WorkingIn(work)), "");
        EXPECT_FALSE(QFileInfo::exists(Work("Release/f2.obj")));
    }
}

INSTANTIATE_TEST_SUITE_P(PcAndWindowsCe, CodeToolStop, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "CeCode" : "Code"; });

// Run as a second program by the test below: checks code that compiles for
// minutes in the data folder it is given, until it is killed.
TEST(CodeCheckChild, ChecksSlowCodeUntilKilled)
{
    const char* data = std::getenv("KORVINEL_CODE_SLOW_DATA");
    if (!data)
        GTEST_SKIP() << "started by CodeToolChainCopies.AKilledCopysCompilerEndsWithIt";
    CAppFolders::SetDataDir(data);
    CCodeToolChain chain(false);
    chain.SetCodeDirectory(InstalledCode("Code"));
    chain.Check(kSlowCode);
}

// A copy of the program killed while it checks code takes its compiler
// with it: nothing it started works in its folder any more, and the next
// copy gets that folder.
TEST(CodeToolChainCopies, AKilledCopysCompilerEndsWithIt)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const std::string folder = QFileInfo(data.path()).canonicalFilePath().toStdString();
    QProcess copy;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KORVINEL_CODE_SLOW_DATA", data.path());
    copy.setProcessEnvironment(environment);
    copy.setProcessChannelMode(QProcess::ForwardedChannels);
    copy.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
               {"--gtest_filter=CodeCheckChild.ChecksSlowCodeUntilKilled"});
    ASSERT_TRUE(copy.waitForStarted(30000));
    // The compiler proper at work on the slow code.
    bool compiling = false;
    for (int i = 0; i < 1200 && !compiling && copy.state() == QProcess::Running; ++i) {
        for (const SProcessEntry& p : WorkingIn(folder))
            compiling = compiling || p.name == "cc1plus";
        if (!compiling)
            QThread::msleep(50);
    }
    ASSERT_TRUE(compiling) << "the copy's compiler never ran";
    std::set<int> groups;
    for (const SProcessEntry& p : WorkingIn(folder))
        groups.insert(p.group);
    copy.kill();
    ASSERT_TRUE(copy.waitForFinished(30000));
    std::vector<SProcessEntry> left = WorkingIn(folder);
    for (int i = 0; i < 250 && !left.empty(); ++i) {
        QThread::msleep(20);
        left = WorkingIn(folder);
    }
    EXPECT_EQ(Describe(left), "");
    EXPECT_EQ(Describe(LeftOf(groups)), "");
    // The folder is free for the next copy.
    const std::string before = CAppFolders::DataDir();
    CAppFolders::SetDataDir(folder);
    EXPECT_EQ(CAppFolders::ToolWorkDir(), folder);
    CAppFolders::SetDataDir(before);
}

// A folder whose copy ended while a tool it started still runs there (the
// tool holds the folder's "ToolRun.lock") is not taken by the next copy.
TEST(CodeToolChainCopies, AFolderAToolOfAnEndedCopyStillUsesIsNotTaken)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const std::string lock = data.path().toStdString() + "/ToolRun.lock";
    QProcess tool;
    // One process that holds the lock (the shell becomes the sleep).
    tool.start("/bin/sh", {"-c", "exec 9>\"$0\" && flock 9 && exec sleep 60", QString::fromStdString(lock)});
    ASSERT_TRUE(tool.waitForStarted(30000));
    auto held = [&] {
        const int fd = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        return !free;
    };
    for (int i = 0; i < 1500 && !held(); ++i)
        QThread::msleep(20);
    ASSERT_TRUE(held());
    const std::string before = CAppFolders::DataDir();
    CAppFolders::SetDataDir(data.path().toStdString());
    EXPECT_EQ(CAppFolders::ToolWorkDir(), data.path().toStdString() + "/Copy2");
    CAppFolders::SetDataDir(before);
    tool.kill();
    tool.waitForFinished(30000);
}

} // namespace

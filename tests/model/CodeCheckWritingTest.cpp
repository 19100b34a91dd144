// How the checks a work folder keeps across runs are written: after the
// compile waiting for one has its answer, and by two running copies of the
// program at once without either losing the other's.
#include "model/CodeCheckStore.h"
#include "model/CodeToolChain.h"
#include "platform/FileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

namespace {

// A code folder whose compiler driver is a script noting its runs in the
// work folder's "runs.txt", beside a work folder.
struct SWritingChain
{
    QTemporaryDir tools, work;
    CCodeToolChain chain{false};

    explicit SWritingChain(const QByteArray& driver)
    {
        chain.SetCodeDirectory(tools.path().toStdString());
        chain.SetWorkDirectory(work.path().toStdString());
        QFile file(tools.path() + "/cl");
        written = tools.isValid() && work.isValid() && file.open(QIODevice::WriteOnly)
                  && file.write(driver) == driver.size();
        file.close();
        written = written && file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }
    int Runs() const
    {
        QFile file(work.path() + "/runs.txt");
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    }
    bool written = false;
};

// The codes of the checks a work folder's file keeps.
std::set<std::string> KeptCodes(const std::string& folder)
{
    std::set<std::string> codes;
    for (const CCodeCheckStore::SCheck& check : CCodeCheckStore::Read(folder))
        codes.insert(check.key.substr(check.key.find('\0') + 1));
    return codes;
}

// A compile waiting for the code a check ahead is checking has its answer
// before the file that keeps the check for later runs is written (a write
// that syncs the disk, slow on a busy one); the file is written all the
// same before the check ahead ends.
TEST(CodeCheckWriting, AWaitingCompileIsAnsweredBeforeTheFileIsWritten)
{
    CCodeToolChain::ForgetChecks();
    SWritingChain s("#!/bin/sh\necho run >> runs.txt\nsleep 1\nmkdir -p Release && : > Release/f0.obj\n");
    ASSERT_TRUE(s.written);
    std::mutex lock;
    std::condition_variable changed;
    bool answered = false;
    int writes = 0, writesAfterAnswer = 0;
    const CFileWriter::Fault before = CFileWriter::InstallFault(
        [&](CFileWriter::EStep step, const std::string& file) {
            if (step != CFileWriter::EStep::Create || QFileInfo(QString::fromStdString(file)).fileName()
                                                          != CCodeCheckStore::kFileName)
                return 0;
            std::unique_lock<std::mutex> hold(lock);
            // Held until the compile has its answer (long enough for any machine).
            changed.wait_for(hold, std::chrono::seconds(30), [&] { return answered; });
            ++writes;
            writesAfterAnswer += answered ? 1 : 0;
            return 0;
        });
    const std::string code = "PSW(1) = 2;";
    {
        CCodeCheckAhead ahead(s.chain, {code});
        ASSERT_TRUE(ahead.Started());
        for (int i = 0; i < 600 && s.Runs() == 0; ++i)
            QThread::msleep(20);
        const CCodeToolChain::SCompile result = s.chain.Check(code);
        EXPECT_TRUE(result.ok) << result.failure;
        {
            std::lock_guard<std::mutex> hold(lock);
            answered = true;
        }
        changed.notify_all();
    }
    CFileWriter::InstallFault(before);
    EXPECT_EQ(s.Runs(), 1);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(writesAfterAnswer, 1) << "the file was written while the compile waited";
    EXPECT_EQ(KeptCodes(s.work.path().toStdString()), std::set<std::string>{code});
    // The folder's lock went with its holder.
    EXPECT_FALSE(QFile::exists(s.work.path() + "/" + CCodeCheckStore::kLockName));
    CCodeToolChain::ForgetChecks();
}

// Run as a second program by the test below: checks 30 codes of its own in
// the work folder it is given, and prints "answer <ok>" for each.
TEST(CodeCheckWritingChild, ChecksCodesOfItsOwn)
{
    const char* tools = std::getenv("KORVINEL_CHECK_WRITER_TOOLS");
    const char* work = std::getenv("KORVINEL_CHECK_WRITER_WORK");
    const char* first = std::getenv("KORVINEL_CHECK_WRITER_FIRST");
    if (!tools || !work || !first)
        GTEST_SKIP() << "started by CodeCheckWriting.TwoCopiesWritingAtOnceKeepEachOthersChecks";
    CCodeToolChain chain(false);
    chain.SetCodeDirectory(tools);
    chain.SetWorkDirectory(work);
    for (int i = 0; i < 30; ++i) {
        const CCodeToolChain::SCompile r = chain.Check("PSW(1) = " + std::to_string(std::atoi(first) + i) + ";");
        std::printf("answer %d\n", r.ok ? 1 : 0);
        std::fflush(stdout);
    }
}

// Two copies of the program checking codes in one work folder at the same
// moment, each writing the folder's file after every check: the file stays
// whole and keeps the checks of both.
TEST(CodeCheckWriting, TwoCopiesWritingAtOnceKeepEachOthersChecks)
{
    SWritingChain s("#!/bin/sh\nmkdir -p Release && : > Release/f0.obj\n");
    ASSERT_TRUE(s.written);
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    std::vector<std::unique_ptr<QProcess>> copies;
    for (const char* first : {"1000", "2000"}) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KORVINEL_CHECK_WRITER_TOOLS", s.tools.path());
        environment.insert("KORVINEL_CHECK_WRITER_WORK", s.work.path());
        environment.insert("KORVINEL_CHECK_WRITER_FIRST", first);
        process->setProcessEnvironment(environment);
        process->start(self, {"--gtest_filter=CodeCheckWritingChild.*"});
        ASSERT_TRUE(process->waitForStarted(30000));
        copies.push_back(std::move(process));
    }
    for (const auto& copy : copies) {
        ASSERT_TRUE(copy->waitForFinished(300000));
        EXPECT_EQ(copy->exitCode(), 0);
        // (Their answers may be wrong: two copies never compile in one
        // folder, which holds the object a compile makes, but here they do.)
        EXPECT_EQ(QString::fromLocal8Bit(copy->readAllStandardOutput()).count("answer "), 30);
    }
    std::set<std::string> expected;
    for (int first : {1000, 2000})
        for (int i = 0; i < 30; ++i)
            expected.insert("PSW(1) = " + std::to_string(first + i) + ";");
    EXPECT_EQ(KeptCodes(s.work.path().toStdString()), expected);
    EXPECT_FALSE(QFile::exists(s.work.path() + "/" + CCodeCheckStore::kLockName))
        << "the folder's lock was left behind";
}

} // namespace

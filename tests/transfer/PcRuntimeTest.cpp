#include "transfer/PcRuntime.h"

#include "app/ProjectTestSupport.h"
#include "compile/RunDataFile.h"
#include "model/CodeToolChain.h"
#include "transfer/DownloadTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <set>

#include <signal.h>

namespace {

using Bytes = std::vector<uint8_t>;
using EResult = CPcRuntime::EResult;

class PcRuntime : public ::testing::Test
{
public:
    // Also called by hand in BuildRefusals, so it has to undo what a test changed in the global
    // project settings and in compileError. It leaves requests and codeNumbers as they are.
    void SetUp() override
    {
        ASSERT_TRUE(runtimeDir.isValid());
        ASSERT_TRUE(codeDir.isValid());
        projtest::MakeEmptyProject();
        ProjectSettings().PfwRanges = {{256, 257, {7, 8}}};
        compileError.clear();
        // An empty compileError means success; otherwise the result carries the error and no
        // image. The function captures the fixture and reads compileError and codeNumbers at the
        // time of the call, so a test can change them between two builds of one CPcRuntime.
        project.compile = [this](const SDownloadImageRequest& r) {
            requests.push_back(r);
            SDownloadImageResult out;
            out.ok = compileError.empty();
            out.error = compileError;
            if (out.ok) {
                out.image = {1, 2, 3, 4};
                out.systemBlock = Bytes(512, 0x33);
                out.codeNumbers = codeNumbers;
            }
            return out;
        };
        // Known content that lets a test tell whether a build replaced the library or left it
        // alone.
        Put("StdCpp.dll", "old library");
    }

    QString Path(const QString& relative) const { return runtimeDir.path() + "/" + relative; }
    // Creates the parent folders, so names such as "Device/Modbus.ini" work, and replaces an
    // existing file. The execute bit is added for the owner only on request.
    void Put(const QString& relative, const QByteArray& text, bool executable = false)
    {
        QDir().mkpath(QFileInfo(Path(relative)).path());
        QFile f(Path(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    // Each call gives a new object over the same two folders and the same project, so what one
    // object wrote is there for the next.
    CPcRuntime Runtime()
    {
        return CPcRuntime(runtimeDir.path().toStdString(), codeDir.path().toStdString(), &project);
    }

    projtest::CProjectInstall install;
    QTemporaryDir runtimeDir;
    QTemporaryDir codeDir;
    std::vector<SDownloadImageRequest> requests;
    std::vector<int32_t> codeNumbers;
    std::string compileError;
    CCompileFunctionProject project;
};

TEST_F(PcRuntime, BuildWritesTheRunDataOfTheOpenProject)
{
    for (bool online : {true, false}) {
        SCOPED_TRACE(online);
        // The compile function appends to requests; without clearing, the second pass would find
        // two entries where one is expected.
        requests.clear();
        CPcRuntime runtime = Runtime();
        ASSERT_EQ(runtime.Build(online), EResult::Done) << runtime.Error();
        // The file is parsed back with the PC variant, so the checks are on the fields and not on
        // byte positions. The second pass builds over the file of the first, and its online field
        // must have changed from 1 to 0.
        const Bytes file = ReadAll(Path("RunData.dvm"));
        CRunDataFile::Content back;
        std::string error;
        ASSERT_TRUE(CRunDataFile::Read(file, CRunDataFile::Variant::Pc, 4, PanelSettings().g_HasExpansionPort, back,
                                       &error))
            << error;
        EXPECT_EQ(back.online, online ? 1 : 0);
        EXPECT_EQ(back.image, (Bytes{1, 2, 3, 4}));
        EXPECT_EQ(back.systemBlock, Bytes(512, 0x33));
        EXPECT_EQ(back.ranges, ProjectSettings().PfwRanges);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_TRUE(requests[0].pcSimulationBuild);
        EXPECT_EQ(requests[0].maxSize, -1);
        EXPECT_EQ(requests[0].withDownloadLibraries, online);
        // Without C-code actions the linker is not involved.
        EXPECT_FALSE(QFile::exists(codeDir.path() + "/Link.bat"));
    }
}

TEST_F(PcRuntime, BuildRefusals)
{
    // The steps are functions because the table is built before the loop: arrange must run after
    // SetUp has reset the project, and the CPcRuntime is made after that. They take the fixture as
    // an argument since they capture nothing.
    struct Case
    {
        const char* name;
        std::function<void(PcRuntime&)> arrange;
        std::function<CPcRuntime(PcRuntime&)> runtime;
        EResult result;
    };
    const std::vector<Case> cases = {
        {"run-time not installed", [](PcRuntime&) {},
         [](PcRuntime& t) { return CPcRuntime((t.runtimeDir.path() + "/none").toStdString(), ""); },
         EResult::NotInstalled},
        {"series without simulation",
         [](PcRuntime& t) {
             // The settings are a copy of those for S/P1, so it is the folder RB/RB10 that sets
             // this panel apart, not the file's content.
             t.install.Write("Panel/RB/RB10/hmi.ini", FixtureText("small/Panel/S/P1/hmi.ini"));
             ASSERT_TRUE(DeviceConfig().g_Panel.Load("\\Panel\\RB\\RB10"));
         },
         [](PcRuntime& t) { return t.Runtime(); }, EResult::NoSimulation},
        {"project that does not compile", [](PcRuntime& t) { t.compileError = "Screen 3 is damaged."; },
         [](PcRuntime& t) { return t.Runtime(); }, EResult::Failed},
        {"damaged register range", [](PcRuntime&) { ProjectSettings().PfwRanges = {{300, 299, {}}}; },
         [](PcRuntime& t) { return t.Runtime(); }, EResult::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework runs SetUp once per test, not per case. Running it again drops the compile
        // error or damaged range of the case before; the damaged one is 300 to 299, whose end lies
        // below its start.
        SetUp();
        QFile::remove(Path("RunData.dvm"));
        c.arrange(*this);
        CPcRuntime runtime = c.runtime(*this);
        EXPECT_EQ(runtime.Build(true), c.result);
        // A refused build must leave no run data, also when it fails on the project's content. The
        // file was removed above, so any file found here was written by this build.
        EXPECT_FALSE(QFile::exists(Path("RunData.dvm")));
        // Only Failed has to bring a message; the other two refusals are checked by their result
        // alone.
        if (c.result == EResult::Failed) {
            EXPECT_FALSE(runtime.Error().empty());
        }
        // The loaded panel is global state which the RB10 case changes, so S/P1 is put back before
        // the next case or test uses it.
        ASSERT_TRUE(DeviceConfig().g_Panel.Load("\\Panel\\S\\P1"));
    }
}

TEST_F(PcRuntime, CCodeActionsLeaveTheLinkFilesAndKeepTheLibrary)
{
    // No objects for 5 and 9 exist in the code folder, so nothing can be linked. Build returns
    // Done all the same, leaves its command and a report in the code folder and keeps the old
    // library.
    codeNumbers = {5, 9};
    CPcRuntime runtime = Runtime();
    ASSERT_EQ(runtime.Build(true), EResult::Done);
    const Bytes command = ReadAll(codeDir.path() + "/Link_Temp.txt");
    EXPECT_EQ(std::string(command.begin(), command.end()), CPcRuntime::LinkCommandText(false, codeNumbers));
    EXPECT_FALSE(ReadAll(codeDir.path() + "/Link_Result.txt").empty());
    EXPECT_EQ(ReadAll(Path("StdCpp.dll")), (Bytes{'o', 'l', 'd', ' ', 'l', 'i', 'b', 'r', 'a', 'r', 'y'}));

    // The drive gets a line of its own because cd does not change the current drive in a Windows
    // batch file; the path after cd then goes without it.
    EXPECT_EQ(CPcRuntime::LinkBatchText("D:\\Work\\Code"),
              "D:\r\ncd \"\\Work\\Code\"\r\nlink.exe @\"D:\\Work\\Code\\Link_Temp.txt\" >Link_Result.txt");
    // Code number 3 becomes f3.obj. The flag selects the variant: false takes the object from
    // Release and lists StdCpp before StdAfx, true takes it from ARMV4IDbg and lists them the
    // other way round.
    const std::string pc = CPcRuntime::LinkCommandText(false, {3});
    const std::string pcEnd = "  .\\Release\\StdCpp.obj .\\Release\\StdAfx.obj .\\Release\\f3.obj";
    EXPECT_EQ(pc.substr(pc.size() - pcEnd.size()), pcEnd);
    const std::string ce = CPcRuntime::LinkCommandText(true, {3});
    EXPECT_NE(ce.find("/MACHINE:THUMB \r\n.\\Release\\StdAfx.obj\r\n.\\Release\\StdCpp.obj\r\n .\\ARMV4IDbg\\f3.obj"),
              std::string::npos);
}

TEST_F(PcRuntime, SimulatorStartsOnlyARunTimeThatCanRunHere)
{
    struct Case
    {
        const char* name;
        std::function<void(PcRuntime&)> arrange;
        std::string error; // a part of the message
    };
    // The Windows program has its execute bit set, so it is refused for what it is and not for its
    // permissions. The script would create the file "ran" if it were started, which the loop
    // checks for.
    const std::vector<Case> cases = {
        {"no run-time program", [](PcRuntime&) {}, "is not in"},
        {"Windows program", [](PcRuntime& t) { t.Put("Selvane.exe", "MZ\x90\x00", true); }, "Windows program"},
        {"not executable", [](PcRuntime& t) { t.Put("Selvane", "#!/bin/sh\ntouch ran\n"); }, "not executable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both names are removed, or the program left by the case before would decide the result.
        QFile::remove(Path("Selvane"));
        QFile::remove(Path("Selvane.exe"));
        c.arrange(*this);
        CPcRuntime runtime = Runtime();
        EXPECT_EQ(runtime.RunSimulator(true), EResult::CannotRun);
        EXPECT_NE(runtime.Error().find(c.error), std::string::npos) << runtime.Error();
        EXPECT_EQ(runtime.Simulator(), nullptr);
        EXPECT_FALSE(QFile::exists(Path("ran")));
    }
}

TEST_F(PcRuntime, SecondSimulationClosesTheFirst)
{
    // A stand-in run-time: notes where and how it was started, then runs until told to end.
    Put("Selvane", "#!/bin/sh\necho \"$(pwd) $#\" >> started.txt\nexec sleep 60\n", true);
    // Written before each of the two starts and gone after each, which shows that RunSimulator
    // deletes it for either value of its argument.
    Put("PFW.dat", "retained");
    const QString line = runtimeDir.path() + " 0\n";
    // Waits until the stand-in has noted `count` starts, each in the run-time folder without arguments.
    auto started = [&](int count) {
        // The whole text must match, so one start too many fails as well. A half-written line is
        // simply read again, for up to 250 x 20 ms = 5 s.
        const QString expected = line.repeated(count);
        QString text;
        for (int i = 0; i < 250 && text != expected; ++i) {
            QThread::msleep(20);
            const Bytes b = ReadAll(Path("started.txt"));
            text = QString::fromUtf8(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
        }
        return text == expected;
    };
    CPcRuntime runtime = Runtime();
    ASSERT_EQ(runtime.RunSimulator(false), EResult::Done) << runtime.Error();
    QProcess* first = runtime.Simulator();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(QFile::exists(Path("PFW.dat")));
    // Taken now because the second start replaces this process, and the check below needs its id
    // rather than the QProcess.
    const qint64 firstPid = first->processId();
    EXPECT_TRUE(started(1));

    Put("PFW.dat", "retained");
    ASSERT_EQ(runtime.RunSimulator(true), EResult::Done) << runtime.Error();
    ASSERT_NE(runtime.Simulator(), nullptr);
    EXPECT_NE(runtime.Simulator()->processId(), firstPid);
    EXPECT_FALSE(QFile::exists(Path("PFW.dat")));
    // Signal 0 delivers nothing and only asks whether the process exists. An ended process that
    // its parent has not yet waited for still counts as existing, so the first one must be ended
    // and collected when RunSimulator returns.
    EXPECT_NE(::kill(static_cast<pid_t>(firstPid), 0), 0) << "the first simulator still runs";
    EXPECT_TRUE(started(2));
}

TEST_F(PcRuntime, ExportCopiesTheRunTimeAndTheDeviceFilesUpToTheFirstGap)
{
    // Each file holds its own name. Four of them must stay behind: c.txt is no .ini file,
    // sub/d.ini lies in a subfolder, secret.ini is in the run-time folder itself, and Late.ini
    // comes after the gap.
    for (const char* file : {"SoftWare.ini", "Selvane.exe", "SelvaneCore.dll", "Device/SelvaneCom.dll",
                             "Device/Modbus.ini", "Device/Omron.ini", "Device/Late.ini", "Panel/a.ini",
                             "Panel/B.INI", "Panel/c.txt", "Panel/sub/d.ini", "secret.ini"})
        Put(file, file);
    // Device1 names a path outside the folder and is skipped without ending the list, so Omron
    // from Device2 is still copied. The missing Device3 ends it, and Device4 is not reached.
    Put("Device/Device.ini", "[Device0]\nTypeName=Modbus\n[Device1]\nTypeName=..\\secret\n[Device2]\n"
                             "TypeName=Omron\n[Device4]\nTypeName=Late\n");
    QTemporaryDir destination;
    CPcRuntime runtime = Runtime();
    ASSERT_EQ(runtime.Build(true), EResult::Done);
    ASSERT_EQ(runtime.Export(destination.path().toStdString()), EResult::Done);

    std::set<QString> copied;
    QDirIterator it(destination.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        copied.insert(QDir(destination.path()).relativeFilePath(it.next()));
    // Comparing whole sets catches extra files as well as absent ones. B.INI shows that the
    // extension is matched in either case.
    EXPECT_EQ(copied, (std::set<QString>{"RunData.dvm", "StdCpp.dll", "SoftWare.ini", "Selvane.exe",
                                         "SelvaneCore.dll", "Device/SelvaneCom.dll", "Device/Device.ini",
                                         "Device/Modbus.ini", "Device/Omron.ini", "Panel/a.ini", "Panel/B.INI"}));
    EXPECT_EQ(ReadAll(destination.path() + "/RunData.dvm"), ReadAll(Path("RunData.dvm")));
}

} // namespace

namespace {

const std::string InstallDir = KORVINEL_SOURCE_INSTALL_DIR;

// Waits until `path` holds `text` `count` times (the stand-in run-time
// writes its log on its own time).
bool WaitForText(const QString& path, const QByteArray& text, qsizetype count = 1)
{
    // The file is opened afresh on each pass, so one that does not exist yet is just tried again.
    // After 500 x 20 ms = 10 s the answer is false.
    for (int i = 0; i < 500; ++i) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly) && f.readAll().count(text) >= count)
            return true;
        QThread::msleep(20);
    }
    return false;
}

// C-code actions compiled with the installation's compiler are linked with
// its linker into the run-time's library, which the stand-in run-time loads
// and in which it finds the functions, also in a folder the run-time was
// exported to.
TEST_F(PcRuntime, CCodeActionsLinkIntoTheRunTimesLibrary)
{
    CCodeToolChain chain(false);
    chain.SetCodeDirectory(InstallDir + "/Code");
    // The objects must land in the folder that Runtime() passes as its code folder, since the link
    // looks for f1.obj and f2.obj from there.
    chain.SetWorkDirectory(codeDir.path().toStdString());
    for (int n : {1, 2}) {
        const CCodeToolChain::SCompile compiled = chain.Compile(n, "PSW(" + std::to_string(n) + ") = PSW(0) + 1;");
        ASSERT_TRUE(compiled.ok) << compiled.failure << compiled.errorList;
    }
    codeNumbers = {1, 2};
    CPcRuntime runtime = Runtime();
    runtime.codeToolDir = InstallDir + "/Code";
    ASSERT_EQ(runtime.Build(true), EResult::Done) << runtime.Error();
    const Bytes library = ReadAll(Path("StdCpp.dll"));
    const Bytes linked = ReadAll(codeDir.path() + "/Link_Result.txt");
    ASSERT_GT(library.size(), 4u) << std::string(linked.begin(), linked.end());
    // The linker's output in Release and the run-time's copy must be equal, which shows that the
    // old library was replaced.
    EXPECT_EQ(library, ReadAll(codeDir.path() + "/Release/StdCpp.dll"));

    ASSERT_TRUE(QFile::copy(QString::fromStdString(InstallDir + "/Selvane/Selvane"), Path("Selvane")));
    QProcess check;
    // The log is read from this folder afterwards. With --check the program ends by itself, so its
    // exit code can be tested.
    check.setWorkingDirectory(runtimeDir.path());
    check.start(Path("Selvane"), {"--check"});
    ASSERT_TRUE(check.waitForFinished(30000));
    const Bytes logBytes = ReadAll(Path("Selvane.log"));
    const std::string log(logBytes.begin(), logBytes.end());
    EXPECT_EQ(check.exitCode(), 0) << log;
    EXPECT_NE(log.find("RunData.dvm "), std::string::npos) << log;
    EXPECT_NE(log.find(" f1"), std::string::npos) << log;
    EXPECT_NE(log.find(" f2"), std::string::npos) << log;

    // The exported folder is a run-time of its own: the run-time copied there
    // starts in it and finds the run data and the library's functions.
    QTemporaryDir exported;
    ASSERT_EQ(runtime.Export(exported.path().toStdString()), EResult::Done) << runtime.Error();
    QProcess copy;
    copy.setWorkingDirectory(exported.path());
    copy.start(exported.filePath("Selvane"), {"--check"});
    ASSERT_TRUE(copy.waitForFinished(30000)) << copy.errorString().toStdString();
    const Bytes copyLogBytes = ReadAll(exported.filePath("Selvane.log"));
    const std::string copyLog(copyLogBytes.begin(), copyLogBytes.end());
    EXPECT_EQ(copy.exitCode(), 0) << copyLog;
    EXPECT_NE(copyLog.find("RunData.dvm "), std::string::npos) << copyLog;
    EXPECT_NE(copyLog.find(" f1"), std::string::npos) << copyLog;
    EXPECT_NE(copyLog.find(" f2"), std::string::npos) << copyLog;

    // A failed link (an object is missing) leaves the run-time's library as it was.
    codeNumbers = {1, 9};
    // Build returns Done here too, so the result does not tell a failed link; the report names the
    // missing object. f1.obj is still there from the compile above.
    ASSERT_EQ(runtime.Build(true), EResult::Done);
    EXPECT_EQ(ReadAll(Path("StdCpp.dll")), library);
    const Bytes report = ReadAll(codeDir.path() + "/Link_Result.txt");
    EXPECT_NE(std::string(report.begin(), report.end()).find("f9.obj"), std::string::npos);
}

// A second simulation asks the running one to exit and waits for it; one
// that does not exit is ended after the time it is given.
TEST_F(PcRuntime, PreviousSimulatorIsAskedToExitThenEnded)
{
    ASSERT_TRUE(QFile::copy(QString::fromStdString(InstallDir + "/Selvane/Selvane"), Path("Selvane")));
    CPcRuntime runtime = Runtime();
    ASSERT_EQ(runtime.RunSimulator(false), EResult::Done) << runtime.Error();
    // Waiting makes sure the first run is up and has logged its line before the next start asks it
    // to exit.
    ASSERT_TRUE(WaitForText(Path("Selvane.log"), "running\n"));
    ASSERT_EQ(runtime.RunSimulator(false), EResult::Done) << runtime.Error();
    // The two lines must follow each other directly, so the first run was asked before the second
    // logged anything. Both runs append to one log, hence the count of 2 below.
    EXPECT_TRUE(WaitForText(Path("Selvane.log"), "running\nasked to exit\n"));
    ASSERT_TRUE(WaitForText(Path("Selvane.log"), "running\n", 2));

    // A run-time that ignores the request.
    QFile::remove(Path("Selvane"));
    // The script sets its trap before it writes up.txt, so once that file is seen, the request to
    // exit is certain to be ignored. The old file was removed first, as the running simulator was
    // started from it and Put would truncate it in place.
    Put("Selvane", "#!/bin/sh\ntrap '' TERM\necho up > up.txt\nwhile :; do sleep 1; done\n", true);
    runtime.closeTimeoutMs = 300;
    ASSERT_EQ(runtime.RunSimulator(false), EResult::Done) << runtime.Error();
    EXPECT_TRUE(WaitForText(Path("Selvane.log"), "asked to exit\n", 2));
    ASSERT_TRUE(WaitForText(Path("up.txt"), "up"));
    const qint64 stubborn = runtime.Simulator()->processId();
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(runtime.RunSimulator(false), EResult::Done) << runtime.Error();
    // The script's loop has no end of its own, so returning at all means it was killed. The limit
    // leaves ample room over the 300 ms for a slow machine.
    EXPECT_LT(timer.elapsed(), 8000);
    EXPECT_NE(::kill(static_cast<pid_t>(stubborn), 0), 0) << "the stubborn simulator still runs";
}

} // namespace

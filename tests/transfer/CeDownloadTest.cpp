/*
 * Runs the Windows CE download against a simulated panel on a pseudo-terminal and checks what
 * arrives there, what the download returns and what it tells the user. The fixture writes a small
 * installation into a temporary folder, fills the download input from it and answers the compile
 * request with a ready image, so a test changes files or fixture members first, then connects,
 * then downloads. The handshake must have opened the link before a download or a check runs.
 * Afterwards the tests compare the simulator's record of requests and files with the local files
 * and the expected run data. Two tests also run the installation's real C tool chain, and one
 * checks the text helpers and the nibble exchange without a panel.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include "app/DisplayApp.h"
#include "transfer/CeDownload.h"
#include "transfer/CeProtocol.h"
#include "compile/RunDataFile.h"
#include "transfer/DownloadTestSupport.h"
#include "transfer/LinkTestSupport.h"
#include "model/CodeToolChain.h"

using namespace DownloadResults;

namespace {

namespace fs = std::filesystem;

// Makes missing parent folders and replaces a file that exists. The temporary stream closes at the
// end of its statement, so the file is complete on return, and binary mode keeps the line ends and
// the size as given.
void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Turns a text into bytes one for one, without a closing zero, so that it compares directly with a
// file the panel received.
Bytes FileBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// The bytes count up and wrap at 256, so byte 255 holds 255 and byte 257 holds 1. A block that
// arrives shifted by a few bytes therefore differs from this one.
Bytes SystemBlock()
{
    Bytes b(512);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<uint8_t>(i);
    return b;
}

// Every file has a version the panel does not have, but the run-time.
const std::string VersionList = "[Version]\nKV.exe=7\nDevice\\CeComm.dll=1\nDevice\\Device.ini=2\n"
                                "Device\\Modbus.dll=1\nDevice\\Serial.dll=1\nVersion.ini=3\n";

// Definition of the installation's panel: model 51, hardware version 2. The placeholders %C and %L
// stand in the section for panels of hardware version 1 and must both be present, since
// SetPanelIni replaces them without checking that it found them.
const std::string PanelIni = "[Panel]\nPanelModelCode=51\nPanel_HW_Ver=2\n"
                             "[Range]\nHW_Ver_1=1\n[Range_1]\nSoft_Ver_Hi=2.0\n"
                             "[HW_Ver_1]\nCompatible=%C\nSoft_Ver_Lo=%L\n";

// A Windows CE panel and an installation with its system files: the run-time,
// the common device library, the device list (types 3 and 4 share a library,
// type 5 has the slave's library under another name), the device libraries and
// the version list, in which only the run-time's version is what the panel has.
class CeDownload : public LinkTest
{
public:
    // Also called by hand between the cases of the failure test, so it rewrites the files and
    // replaces the panel. It does not reset compileError, codeNumbers, codeActions, requests or
    // image; what a test puts there stays until the fixture object goes.
    void SetUp() override
    {
        LinkTest::SetUp();
        Transfer().g_CePanel = 1;
        ASSERT_TRUE(dir.isValid());
        root = dir.path().toStdString();
        SetPanelIni("1", "1.4");
        WriteFile(root + "/EXE/KV.exe", "run-time program");
        WriteFile(root + "/EXE/Device/CeComm.dll", "common library!");
        // Type 6 names a library outside the device folder, which the failure test expects the
        // download to refuse.
        WriteFile(root + "/EXE/Device/Device.ini",
                  "[Device3]\nDllFileName=Modbus.dll\n[Device4]\nDllFileName=Modbus.dll\n"
                  "[Device5]\nDllFileName=Serial.dll\n[Device6]\nDllFileName=..\\..\\secret.dll\n");
        WriteFile(root + "/EXE/Device/Modbus.dll", "modbus");
        WriteFile(root + "/EXE/Device/Serial.dll", "serial");
        WriteFile(root + "/EXE/Version.ini", VersionList);
        WriteFile(root + "/main.ini", "[descript]\nDeviceType=3\n");
        WriteFile(root + "/slave.ini", "[descript]\nDeviceType=5\n");
        WriteFile(root + "/expand.ini", "[descript]\nDeviceType=4\n");
        input.panelIni = root + "/hmi.ini";
        input.systemDir = root + "/EXE";
        // The order is main, slave, expansion device; an empty path means that there is no such
        // device.
        input.deviceInis = {root + "/main.ini", root + "/slave.ini", std::string()};
        // Addresses 300 to 301, both included, so the range carries two words.
        input.ranges = {{300, 301, {0x1111, 0x2222}}};
        input.codeDir = root + "/CeCode";

        // Replaces the panel of an earlier SetUp together with the faults added to it.
        NewPanel();

        // Answers the compile request from the fixture's members and records the request. The
        // members are read when the download asks for the compile, so a test may still change them
        // after SetUp.
        project.compile = [this](const SDownloadImageRequest& request) {
            requests.push_back(request);
            SDownloadImageResult out;
            out.error = compileError;
            out.ok = compileError.empty();
            if (out.ok) {
                out.image = image;
                out.systemBlock = SystemBlock();
                out.codeNumbers = codeNumbers;
                out.codeActions = codeActions;
            }
            return out;
        };
        // The input holds a pointer to the member, so the fixture must outlive any download that
        // still runs.
        input.project = &project;
    }

    // The panel stops first, while the link state of the base class still exists.
    void TearDown() override
    {
        panel->Stop();
        LinkTest::TearDown();
    }

    // A fresh panel: hardware 2, model 51, run-time version 7 already there.
    void NewPanel()
    {
        panel = std::make_unique<CPanelSimulator>(CPanelSimulator::Kind::WindowsCe);
        auto& info = panel->PanelContent().ceInfo;
        info[8] = 2;
        info[17] = 51;
        // Equal to the run-time's version in VersionList, so the download asks for KV.exe but does
        // not send it.
        panel->PanelContent().ceFileVersions["KV.exe"] = 7;
    }

    // Writes hmi.ini anew from the template. With "0" and "1.4" the section for hardware version 1
    // reads Compatible=0 and Soft_Ver_Lo=1.4, while its upper software version stays 2.0.
    void SetPanelIni(const std::string& compatible, const std::string& low)
    {
        std::string text = PanelIni;
        text.replace(text.find("%C"), 2, compatible);
        text.replace(text.find("%L"), 2, low);
        WriteFile(root + "/hmi.ini", text);
    }

    // The pseudo-terminal must be open and the simulator running before the handshake, which needs
    // an answer. Faults are added before this call. The handshake counts as the panel's first
    // request in the tests that wait for a number of requests.
    void Connect()
    {
        ASSERT_TRUE(panel->OpenPty()) << panel->Error();
        panel->Start();
        ASSERT_EQ(CeHandshake(panel->PtyPath(), "USB", Transfer().timing.readTimeoutMs), Done);
    }

    // Takes the image and the ranges from the fixture, so it follows a test that changes them. The
    // device types are fixed at 3 and 5 and match the main.ini and slave.ini of SetUp, not files
    // that a test writes over them.
    CRunDataFile::Content ExpectedRunData() const
    {
        CRunDataFile::Content c;
        c.variant = CRunDataFile::Variant::WindowsCe;
        c.mainDeviceType = 3;
        c.slaveDeviceType = 5;
        c.image = image;
        c.systemBlock = SystemBlock();
        c.ranges = input.ranges;
        return c;
    }

    QTemporaryDir dir;
    std::string root;
    SCeDownloadInput input;
    std::unique_ptr<CPanelSimulator> panel = std::make_unique<CPanelSimulator>(CPanelSimulator::Kind::WindowsCe);
        // RunDataIsStreamedPieceByPiece repeats the size 3000 in its offsets; change both
        // together.
        Bytes image = Bytes(3000, 0x5A);
    std::vector<int32_t> codeNumbers;
    // Maps a C-code number to the description by which a failed link names the action.
    std::map<int32_t, std::string> codeActions;
    // When not empty, the compile fails with this text.
    std::string compileError;
    std::vector<SDownloadImageRequest> requests;
    CCompileFunctionProject project;
};

TEST_F(CeDownload, BringsTheFilesUpToDateAndSendsTheRunData)
{
    Connect();
    EXPECT_EQ(RunOnWorker([&] { return RunCeDownload(input); }), Done);

    // A copy of its own, because operator[] below needs a map that can change and adds an empty
    // entry for a file that did not arrive.
    CPanelSimulator::Received got = panel->Contents();
    // Every file is asked for; the main (3) and slave (5) libraries are
    // different files, the run-time is already there, the run data always goes.
    EXPECT_EQ(got.ceFileQueries,
              (std::vector<std::string>{"KV.exe", "Device\\CeComm.dll", "Device\\Device.ini", "Device\\Modbus.dll",
                                        "Device\\Serial.dll", "Version.ini", "RunData.dvm"}));
    EXPECT_EQ(got.ceFiles.count("KV.exe"), 0u);

    // Binaries arrive with their nibbles exchanged, text files as they are.
    Bytes common = got.ceFiles["Device\\CeComm.dll"];
    // Undoes the exchange on the copy. The line after next looks at the bytes as they arrived,
    // which proves that they were exchanged on the way.
    UnswapCeNibbles(common);
    EXPECT_EQ(common, FileBytes("common library!"));
    EXPECT_NE(got.ceFiles["Device\\CeComm.dll"], FileBytes("common library!"));
    EXPECT_EQ(got.ceFiles["Device\\Device.ini"].size(), fs::file_size(root + "/EXE/Device/Device.ini"));
    EXPECT_EQ(got.ceFiles["Version.ini"], FileBytes(VersionList));

    const Bytes runData = CRunDataFile::ToBytes(ExpectedRunData());
    EXPECT_EQ(got.ceFiles["RunData.dvm"], runData);
    // The run data is the last file, so the file size the panel remembers is that of the run data.
    EXPECT_EQ(got.ceFileSize, runData.size());

    // One download compiles the project once, so the settings below are those of its single
    // request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].maxSize, -1);
    EXPECT_EQ(requests[0].base, 0u);
    EXPECT_EQ(requests[0].blockSize, 4096u);
    EXPECT_TRUE(requests[0].withDownloadLibraries);
    EXPECT_FALSE(requests[0].pcSimulationBuild);

    const auto all = panel->Requests();
    EXPECT_EQ(all.back()[0], 0x03);
    EXPECT_EQ(panel->CountRequests(0x02), 1u);
    EXPECT_EQ(dialog.LastStatus(), "<57715>");
}

// Sends the system files for several combinations of device types over one connection and looks at
// which libraries the panel was asked about. Queries are compared, not received files, so it does
// not matter whether an earlier case already brought the library to the panel.
TEST_F(CeDownload, DeviceLibrariesAreSentOncePerLibrary)
{
    struct Case
    {
        const char* name;
        std::array<std::string, 3> types; // main, slave, expansion ("" for none)
        std::vector<std::string> libraries;
    };
    // In the case {"4", "3", "5"} types 4 and 3 both name Modbus.dll, which is asked for once, and
    // type 5 adds Serial.dll. In {"3", "5", "5"} the slave brings Serial.dll and the expansion
    // device does not repeat it.
    const std::vector<Case> cases = {
        {"same type", {"3", "3", ""}, {"Device\\Modbus.dll"}},
        {"types naming one library", {"3", "4", ""}, {"Device\\Modbus.dll"}},
        {"no main device", {"", "5", ""}, {"Device\\Serial.dll"}},
        // The expansion device is compared with the main device's library only.
        {"expansion naming the slave's library", {"4", "3", "5"}, {"Device\\Modbus.dll", "Device\\Serial.dll"}},
        {"expansion of the slave's type", {"3", "5", "5"}, {"Device\\Modbus.dll", "Device\\Serial.dll"}},
    };
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* names[3] = {"/m.ini", "/s.ini", "/x.ini"};
        for (size_t i = 0; i < 3; ++i) {
            input.deviceInis[i] = c.types[i].empty() ? std::string() : root + names[i];
            if (!c.types[i].empty())
                WriteFile(root + names[i], "[descript]\nDeviceType=" + c.types[i] + "\n");
        }
        // The panel's list of queries grows over the cases; those from this index on belong to the
        // current one.
        const size_t before = panel->Contents().ceFileQueries.size();
        ASSERT_EQ(RunOnWorker([&] { return SendCeSystemFiles(input); }), Done);
        const auto queries = panel->Contents().ceFileQueries;
        std::vector<std::string> libraries;
        // Leaves out the device list and the common library, which lie in the same folder but do
        // not depend on the device types. KV.exe and Version.ini fail the test for the folder
        // prefix.
        for (size_t i = before; i < queries.size(); ++i)
            if (queries[i].rfind("Device\\", 0) == 0 && queries[i] != "Device\\Device.ini"
                && queries[i] != CeCommonDeviceLibrary)
                libraries.push_back(queries[i]);
        EXPECT_EQ(libraries, c.libraries);
    }
}

// Gives a new simulated panel for each row the hardware, lower bound, model and software version
// to report, then runs the compatibility check alone, without a download.
TEST_F(CeDownload, CompatibilityOfThePanelHardware)
{
    struct Case
    {
        const char* name;
        uint8_t hardware;
        uint8_t runsDownTo;
        uint8_t model;
        const char* compatible;
        const char* low;
        DownloadResult result;
        // For a wrong model the whole status text; for StepMessage a part of it, in which %M
        // stands for the model's name; not looked at for Done.
        std::string status;
    };
    // The definition is for hardware 2. A panel of hardware 3 that runs projects down to 2 passes,
    // one of hardware 4 that goes down to 3 does not, and 0 means that the panel names no lower
    // bound. The compatible mark does not help a newer panel: two rows set it and are still
    // refused. It decides for the older panel, where equal bounds of 2.0 are shown as one version
    // instead of a span.
    const std::vector<Case> cases = {
        {"same hardware", 2, 0, 51, "0", "1.4", Done, ""},
        {"newer panel that runs older projects", 3, 2, 51, "0", "1.4", Done, ""},
        {"newer panel without a lower bound", 3, 0, 51, "1", "1.4", StepMessage,
         "of hardware version 3 with software V3.1; this installation's %M is made for hardware version 2, and "
         "the panel names no older hardware"},
        {"newer panel above the definition", 4, 3, 51, "1", "1.4", StepMessage,
         "of hardware version 4 with software V3.1; this installation's %M is made for hardware version 2, and "
         "the panel runs projects down to hardware version 3 only"},
        {"older panel marked compatible", 1, 0, 51, "1", "1.4", Done, ""},
        {"older panel refused", 1, 0, 51, "0", "1.4", StepMessage,
         "on hardware version 1 it needs software 1.4<57723>2.0"},
        {"older panel, one version", 1, 0, 51, "0", "2.0", StepMessage, "on hardware version 1 it needs software 2.0."},
        {"other model", 2, 0, 50, "1", "1.4", WrongPanelModel, "<57728>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetPanelIni(c.compatible, c.low);
        CPanelSimulator other{CPanelSimulator::Kind::WindowsCe};
        auto& info = other.PanelContent().ceInfo;
        info[8] = c.hardware;
        info[9] = c.runsDownTo;
        // Bytes 10 to 13 hold the software version as text, here V3.1, which the refusal must
        // quote.
        info[10] = 'V';
        info[11] = '3';
        info[12] = '.';
        info[13] = '1';
        info[17] = c.model;
        Transfer().g_LinkAlive = 1;
        ASSERT_TRUE(other.OpenPty());
        other.Start();
        ASSERT_EQ(CeHandshake(other.PtyPath(), "USB", Transfer().timing.readTimeoutMs), Done);
        // Drops what the handshake reported, so that the last status comes from the check.
        dialog.statuses.clear();
        Transfer().g_LinkAlive = 1;
        EXPECT_EQ(RunOnWorker([&] { return CheckCeCompatibility(input); }), c.result);
        if (c.result == WrongPanelModel) {
            EXPECT_EQ(dialog.LastStatus(), c.status);
        } else if (c.result != Done) {
            // The panel's own version heads the text, then which panel it is and what is needed.
            const std::string status = dialog.LastStatus();
            // The model is named by its definition's folder.
            const std::string model = QFileInfo(dir.path()).fileName().toStdString();
            std::string part = c.status;
            // Just the rows for newer panels contain the placeholder; the other texts stay as they
            // are.
            if (const size_t at = part.find("%M"); at != std::string::npos)
                part.replace(at, 2, model);
            EXPECT_TRUE(status.starts_with("<57724>V3.1<57722> The panel on USB (")) << status;
            EXPECT_NE(status.find(") is a " + model + " (model code 51) of hardware version"), std::string::npos)
                << status;
            EXPECT_NE(status.find(part), std::string::npos) << status;
            EXPECT_TRUE(status.ends_with(".<57725>")) << status;
        }
        // Only a wrong model tells the panel that the transfer ends.
        EXPECT_EQ(other.CountRequests(0x03), c.result == WrongPanelModel ? 1u : 0u);
        // The panel and its terminal go at the end of this pass, so the link is closed here and
        // the next handshake starts with a new one.
        other.Stop();
        CloseLink();
    }
}

// Breaks one thing per case and checks the result, the text, the closed link and that no run data
// arrived. Each case starts from a fresh SetUp, which puts back the files that an earlier case
// removed or changed.
TEST_F(CeDownload, FailuresEndWithTheirResultAndText)
{
    using Fault = CPanelSimulator::Fault;
    using FaultType = CPanelSimulator::FaultType;
    struct Case
    {
        const char* name;
        // Gets the fixture as an argument and runs after SetUp, which would otherwise undo the
        // change, and before Connect, so that a fault is in place from the first request.
        std::function<void(CeDownload&)> arrange;
        DownloadResult result;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"panel refuses a file",
         [](CeDownload& t) {
             Fault f;
             f.type = FaultType::Refuse;
             f.command = 0x14;
             // Windows error 112 is a full disk, and the status must give its text.
             f.ceError = 112;
             t.panel->AddFault(f);
         },
         CeErrorReply, "The Windows CE panel refused the file CeComm.dll: There is not enough space on the disk."},
        {"time-out on the file begin",
         [](CeDownload& t) {
             Fault f;
             f.type = FaultType::DropReply;
             f.command = 0x13;
             f.count = -1;
             t.panel->AddFault(f);
         },
         NoReply, "<57727>"},
        {"missing system file", [](CeDownload& t) { fs::remove(t.root + "/EXE/Device/CeComm.dll"); }, StepMessage,
         ""},
        {"device library outside its folder",
         [](CeDownload& t) { WriteFile(t.root + "/main.ini", "[descript]\nDeviceType=6\n"); }, StepMessage,
         "The device list names no usable library (\"..\\..\\secret.dll\")."},
        {"project that does not compile", [](CeDownload& t) { t.compileError = "Screen 3 is damaged."; },
         StepMessage, "Screen 3 is damaged."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These two calls pair up with the framework's own SetUp before the test and TearDown
        // after it.
        TearDown();
        SetUp();
        c.arrange(*this);
        Connect();
        EXPECT_EQ(RunOnWorker([&] { return RunCeDownload(input); }), c.result);
        if (!c.status.empty()) {
            EXPECT_EQ(dialog.LastStatus(), c.status);
        } else {
            // The row without a text is the missing system file; its message must at least name
            // the file.
            EXPECT_NE(dialog.LastStatus().find("Device\\CeComm.dll"), std::string::npos) << dialog.LastStatus();
        }
        EXPECT_FALSE(Links().Serial().IsOpen());
        // Nothing of the project reached the panel.
        EXPECT_EQ(panel->Contents().ceFiles.count("RunData.dvm"), 0u);
        // Every failure but a lost reply tells the panel that the transfer ends.
        if (c.result != NoReply) {
            EXPECT_EQ(panel->Requests().back()[0], 0x03);
        }
    }
}

// Ends a running download in two ways, by the user's cancel and by a panel that disappears. The
// downloads run through std::async because the test itself has to act while they are under way.
TEST_F(CeDownload, CancelAndBrokenLinkEndWithoutHanging)
{
    using Fault = CPanelSimulator::Fault;
    Fault slow;
    slow.type = CPanelSimulator::FaultType::Delay;
    slow.command = 0x11;
    // The late reply to the file query holds the download in its wait long enough for the cancel
    // to fall into it.
    slow.delayMs = 1000;
    panel->AddFault(slow);
    Connect();
    auto run = std::async(std::launch::async, [&] { return RunCeDownload(input); });
    ASSERT_TRUE(panel->WaitForRequests(4, HangLimit)); // handshake, info, start, first file query
    Transfer().Cancel();
    ASSERT_EQ(run.wait_for(HangLimit), std::future_status::ready);
    EXPECT_EQ(run.get(), Cancelled);
    EXPECT_EQ(dialog.LastStatus(), "<57726>");
    EXPECT_FALSE(Links().Serial().IsOpen());
    panel->Stop();

    // A panel that goes away in the middle of the run data: a new link, so a
    // reset on purpose.
    RestartDownloadState(dialog);
    CPanelSimulator gone{CPanelSimulator::Kind::WindowsCe};
    // Takes over the panel information, so the new panel passes the compatibility check as the
    // first one did. The delay was added to the first simulator and not to this one.
    gone.PanelContent() = panel->PanelContent();
    ASSERT_TRUE(gone.OpenPty());
    gone.Start();
    ASSERT_EQ(CeHandshake(gone.PtyPath(), "USB", Transfer().timing.readTimeoutMs), Done);
    auto broken = std::async(std::launch::async, [&] { return RunCeDownload(input); });
    // The number includes the handshake and the requests for the system files. Other files, sizes
    // or block lengths move the point at which the panel goes away, so check it again after
    // changing the fixture's files or image.
    ASSERT_TRUE(gone.WaitForRequests(25, HangLimit));
    gone.Stop();
    ASSERT_EQ(broken.wait_for(HangLimit), std::future_status::ready);
    EXPECT_EQ(broken.get(), NoReply);
    EXPECT_EQ(dialog.LastStatus(), "<57727>");
}

TEST_F(CeDownload, CCodeLibraryThatFailsToLinkIsNotSent)
{
    // Nothing is compiled in this test, so the code folder has no f3.obj or f12.obj and the link
    // must fail at the first of them.
    codeNumbers = {3, 12};
    input.codeToolDir = std::string(KORVINEL_SOURCE_INSTALL_DIR) + "/CeCode";
    Connect();
    // The library is linked before anything is sent: the panel is not told
    // to take files, gets none, and keeps what it has; the download says
    // why and where the report is.
    EXPECT_EQ(RunOnWorker([&] { return RunCeDownload(input); }), StepMessage);
    EXPECT_TRUE(panel->Contents().ceFiles.empty());
    EXPECT_EQ(panel->CountRequests(CeCommand::Start), 0u);
    EXPECT_EQ(panel->CountRequests(CeCommand::BeginFile), 0u);
    // The handshake has already reached the panel, so it is still told that the transfer ends.
    EXPECT_EQ(panel->Requests().back()[0], 0x03);
    std::ifstream result(root + "/CeCode/Link_Result.txt");
    const std::string report((std::istreambuf_iterator<char>(result)), std::istreambuf_iterator<char>());
    EXPECT_NE(report.find("f3.obj"), std::string::npos) << report;
    const std::string said = dialog.LastStatus();
    EXPECT_NE(said.find("The C-code library was not linked, so nothing was sent"), std::string::npos) << said;
    EXPECT_NE(said.find("f3.obj"), std::string::npos) << said;
    EXPECT_NE(said.find(root + "/CeCode/Link_Result.txt"), std::string::npos) << said;
    // Read in binary mode, because the command file must match the generated text including its
    // carriage returns.
    std::ifstream command(root + "/CeCode/Link_Temp.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(command)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, CeLinkCommandText(codeNumbers));
}

// An action that calls what neither its code nor the C library defines: the
// installation's tool chain compiles it, its link fails, and the download
// names the action and the symbol instead of ending as a complete one.
TEST_F(CeDownload, CCodeActionCallingAnUndefinedFunctionIsNamed)
{
    const std::string installDir = KORVINEL_SOURCE_INSTALL_DIR;
    input.codeToolDir = installDir + "/CeCode";
    CCodeToolChain chain(true);
    chain.SetCodeDirectory(input.codeToolDir);
    // The objects must lie in the folder in which the download links, or the link would fail for
    // missing files instead of the missing function.
    chain.SetWorkDirectory(input.codeDir);
    const CCodeToolChain::SCompile good = chain.Compile(1, "PSW(1) = strlen(\"abc\");");
    ASSERT_TRUE(good.ok) << good.failure << good.errorList;
    // The declaration lets the compile succeed, so the undefined function shows up in the link,
    // which is the step under test.
    const CCodeToolChain::SCompile bad = chain.Compile(2, "int PanelBeep(int);\r\nPSW(0) = PanelBeep(1);");
    ASSERT_TRUE(bad.ok) << bad.failure << bad.errorList;
    codeNumbers = {1, 2};
    codeActions = {{1, "Screen 1 \"Main\", C-code at (5, 5) \"Length\""},
                   {2, "Screen 2 \"Alarm\", C-code at (10, 20) \"Beep\""}};
    Connect();
    EXPECT_EQ(RunOnWorker([&] { return RunCeDownload(input); }), StepMessage);
    EXPECT_TRUE(panel->Contents().ceFiles.empty());
    EXPECT_EQ(panel->CountRequests(CeCommand::BeginFile), 0u);
    const std::string said = dialog.LastStatus();
    EXPECT_NE(said.find("Screen 2 \"Alarm\", C-code at (10, 20) \"Beep\" (function f2) calls PanelBeep, "),
              std::string::npos)
        << said;
    // Action 1 links without trouble, so its description must not appear in the message.
    EXPECT_EQ(said.find("Length"), std::string::npos) << said;
    EXPECT_NE(said.find(input.codeDir + "/Link_Result.txt"), std::string::npos) << said;
}

// The installation's system files and the C-code library that its Windows
// CE tool chain compiled and linked reach the simulated panel as they were
// built (binaries through the nibble exchange).
TEST_F(CeDownload, InstallationFilesAndTheCCodeLibraryArriveAsBuilt)
{
    const std::string installDir = KORVINEL_SOURCE_INSTALL_DIR;
    // The simulated panel reports run-time version 7. If the installation's version list gave 7 as
    // well, KV.exe would not be sent and the check below would fail.
    input.systemDir = installDir + "/Panel/KV85/EXE";
    input.codeToolDir = installDir + "/CeCode";
    WriteFile(root + "/main.ini", "[descript]\nDeviceType=1\n");
    WriteFile(root + "/slave.ini", "[descript]\nDeviceType=2\n");
    CCodeToolChain chain(true);
    chain.SetCodeDirectory(input.codeToolDir);
    chain.SetWorkDirectory(input.codeDir);
    for (int n : {1, 2}) {
        const CCodeToolChain::SCompile compiled = chain.Compile(n, "PSW(" + std::to_string(n) + ") = dPSW(8) / 3;");
        ASSERT_TRUE(compiled.ok) << compiled.failure << compiled.errorList;
    }
    codeNumbers = {1, 2};
    Connect();
    EXPECT_EQ(RunOnWorker([&] { return RunCeDownload(input); }), Done);

    CPanelSimulator::Received got = panel->Contents();
    // Reads the local file behind a panel name; the backslashes become slashes for the host's file
    // system.
    auto local = [&](const std::string& name) {
        std::string relative = name;
        std::replace(relative.begin(), relative.end(), '\\', '/');
        std::ifstream in(input.systemDir + "/" + relative, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    for (const char* binary : {"KV.exe", "Device\\CeComm.dll", "Device\\KvPlc.dll", "Device\\KvRio.dll"}) {
        SCOPED_TRACE(binary);
        // Comes before operator[], which would add an empty entry and hide that the file is
        // missing.
        ASSERT_EQ(got.ceFiles.count(binary), 1u);
        Bytes arrived = got.ceFiles[binary];
        UnswapCeNibbles(arrived);
        // A local file that cannot be read gives no bytes, and two empty files would compare as
        // equal.
        EXPECT_FALSE(arrived.empty());
        EXPECT_EQ(arrived, local(binary));
    }
    for (const char* text : {"Device\\Device.ini", "Version.ini"})
        EXPECT_EQ(got.ceFiles[text], local(text)) << text;

    std::ifstream in(CeCodeLibraryPath(input.codeDir), std::ios::binary);
    const Bytes library((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A PE library for the panels' ARM processor in Thumb-interworking mode (machine 0x1C2).
    ASSERT_GT(library.size(), 0x200u);
    EXPECT_EQ(Bytes(library.begin(), library.begin() + 2), (Bytes{'M', 'Z'}));
    // The offset of the PE header stands at 0x3C with its low byte first; two of its four bytes
    // are enough for a header near the start. The machine number is stored the same way, so 0x1C2
    // appears as C2 01.
    const size_t pe = library[0x3C] | library[0x3D] << 8;
    ASSERT_LT(pe + 6, library.size());
    EXPECT_EQ(Bytes(library.begin() + pe, library.begin() + pe + 6), (Bytes{'P', 'E', 0, 0, 0xC2, 0x01}));
    // Compared as it arrived, without undoing an exchange, unlike the binaries above.
    EXPECT_EQ(got.ceFiles["StdCpp.dll"], library);
    EXPECT_EQ(dialog.LastStatus(), "<57715>");
}

TEST(CeDownloadText, LinkFilesAndNibbleExchange)
{
    // The batch changes the drive before the folder, because cd alone does not leave the current
    // drive. The linker's output goes to the report file that a failed download names.
    EXPECT_EQ(CeLinkBatchText("D:\\Work\\CeCode"), "D:\r\ncd \\Work\\CeCode\r\nlink.exe @Link_Temp.txt >Link_Result.txt");
    // Code numbers 4 and 17 become f4.obj and f17.obj, in the order given and after the two fixed
    // objects.
    const std::string command = CeLinkCommandText({4, 17});
    EXPECT_EQ(command.substr(0, 8), "/nologo ");
    EXPECT_NE(command.find("/MACHINE:THUMB \r\n.\\Release\\StdAfx.obj\r\n.\\Release\\StdCpp.obj\r\n"
                           ".\\Release\\f4.obj\r\n.\\Release\\f17.obj\r\n"),
              std::string::npos);

    struct Case
    {
        Bytes in;
        Bytes out;
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{0x12}, {0x12}},                         // a last odd byte stays
        {{0x12, 0x34}, {0x41, 0x23}},             // a1 a0 b1 b0 -> b0 a1, a0 b1
        {{0xAB, 0xCD, 0xEF}, {0xDA, 0xBC, 0xEF}},
    };
    // The exchange is not its own inverse: 12 34 becomes 41 23, and a second exchange would give
    // 34 12. The way back therefore needs UnswapCeNibbles and is checked for the same rows.
    for (const Case& c : cases) {
        Bytes b = c.in;
        SwapCeNibbles(b);
        EXPECT_EQ(b, c.out);
        UnswapCeNibbles(b);
        EXPECT_EQ(b, c.in);
    }
}

} // namespace

// The run data goes to the panel as the pieces of its file, each in requests
// of its own: the magic, the main and slave device types, the image, the
// system block, the range count and every range.
TEST_F(CeDownload, RunDataIsStreamedPieceByPiece)
{
    input.ranges = {{300, 301, {0x1111, 0x2222}}, {400, 400, {0x3333}}};
    Connect();
    EXPECT_EQ(RunOnWorker([&] { return RunCeDownload(input); }), Done);

    std::vector<std::pair<uint32_t, size_t>> writes; // offset, length
    for (const Bytes& request : panel->Requests()) {
        // A data request starts with the command byte and four offset bytes; what follows is file
        // content.
        if (request.size() < 5 || request[0] != CeCommand::FileData)
            continue;
        // The offset comes low byte first. The top byte is widened to unsigned before the shift,
        // so that it cannot run into the sign bit of an int.
        const uint32_t offset = request[1] | request[2] << 8 | request[3] << 16 | uint32_t(request[4]) << 24;
        if (offset == 0)
            writes.clear(); // a new file begins: keep the last one, the run data
        writes.emplace_back(offset, request.size() - 5);
    }
    // Must equal the sizes of the fixture's image and of SystemBlock.
    const size_t image = 3000, block = 512;
    // The magic takes 11 bytes and the device types two each, so the image starts at 15, the
    // system block at 3015 and the range count at 3527.
    std::vector<uint32_t> starts = {0, 11, 13};
    uint32_t at = 15;
    for (size_t n = 0; n < image; n += CeCommand::FileBlock)
        starts.push_back(at + static_cast<uint32_t>(n));
    // Goes on by the real size and not by whole blocks: the last block of a piece is short, and
    // the next piece follows directly.
    at += image;
    for (size_t n = 0; n < block; n += CeCommand::FileBlock)
        starts.push_back(at + static_cast<uint32_t>(n));
    at += block;
    starts.push_back(at);      // the range count
    starts.push_back(at += 4); // range 1: first, last, two words
    // Range 1 starts at 3531 and takes 4 + 4 + 2 * 2 = 12 bytes, so range 2 starts at 3543.
    starts.push_back(at += 12); // range 2: first, last, one word
    std::vector<uint32_t> got;
    for (const auto& [offset, length] : writes)
        got.push_back(offset);
    EXPECT_EQ(got, starts);
    // The offsets alone do not show that the pieces are complete; the comparison of the whole file
    // does.
    EXPECT_EQ(panel->Contents().ceFiles["RunData.dvm"], CRunDataFile::ToBytes(ExpectedRunData()));
}

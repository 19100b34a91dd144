#include <gtest/gtest.h>

#include <algorithm>
#include <new>

#include <QTemporaryDir>

#include "transfer/DownloadWorker.h"
#include "transfer/MacroTransfer.h"
#include "transfer/PanelFrame.h"
#include "compile/DownloadImage.h"
#include "compile/RleCompress.h"
#include "transfer/DownloadTestSupport.h"
#include "platform/ByteReader.h"
#include "platform/IniStore.h"

using namespace DownloadResults;

namespace {

CPanelSimulator::Fault MakeFault(CPanelSimulator::FaultType type, int command, int count = -1, uint8_t error = 0x03,
                                 int delayMs = 0)
{
    CPanelSimulator::Fault f;
    f.type = type;
    f.command = command;
    f.count = count;
    f.error = error;
    f.delayMs = delayMs;
    return f;
}

std::vector<uint8_t> Commands(const std::vector<Bytes>& requests)
{
    std::vector<uint8_t> commands;
    for (const Bytes& r : requests)
        commands.push_back(r.size() > 1 ? r[1] : 0);
    return commands;
}

// The whole download against a simulated panel on a pseudo-terminal.
class DownloadSequence : public LinkTest, protected CSimulatedPanelDownload
{
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        Prepare(dialog);
        for (size_t i = 0; i < 600; ++i)
            project.compiled.image.push_back(static_cast<uint8_t>(i % 7 == 0 ? 0 : i));
        panel.PanelContent().memoryLayout = {0x01040000, 1, 0x10000, 0, 0x1000};
    }

    DownloadResult Run()
    {
        return RunOnWorker([this] { return DownloadThreadProc(job); });
    }
};

TEST_F(DownloadSequence, PanelWithNothingToUpdateTakesTheProject)
{
    job.setup.pfwRanges = {{300, 301, {0x1234, 0xABCD}}};
    StartPanel();

    EXPECT_EQ(Run(), Done);

    // Discovery (connect, information), the check, start, layout, picture,
    // system block in two serial blocks, one register segment, complete, end.
    const std::vector<uint8_t> expected = {0x01, 0x19, 0x19, 0x22, 0x12, 0x31, 0x33, 0x33, 0x33,
                                           0x32, 0x34, 0x34, 0x35, 0x34, 0x3E, 0x02};
    EXPECT_EQ(Commands(panel.Requests()), expected);
    const CPanelSimulator::Received got = panel.Contents();
    const Bytes packed = RleCompress(project.compiled.image, 8);
    EXPECT_EQ(got.pictureImageLength, 600u);
    EXPECT_EQ(got.pictureTransferLength, packed.size());
    EXPECT_EQ(got.pictureData, packed);
    // Flags bit 0: the data area is the rest of the image area, the
    // registers lie behind the image.
    EXPECT_EQ(got.pictureDataArea, (0x10000u - 600u) / 2);
    ASSERT_EQ(got.registerWrites.size(), 3u);
    EXPECT_EQ(got.registerWrites[0].first, 600u);
    EXPECT_EQ(got.registerWrites[1].first, 600u + 256u);
    EXPECT_EQ(got.registerWrites[2], (std::pair<uint32_t, Bytes>{600u + 600u, {0x34, 0x12, 0xCD, 0xAB}}));
    EXPECT_EQ(got.registerSegments, (std::vector<std::pair<uint32_t, uint32_t>>{{256, 2048}}));
    // The image was laid out for the panel's memory.
    ASSERT_EQ(project.requests.size(), 1u);
    EXPECT_EQ(project.requests[0].base, 0x01040000u);
    EXPECT_EQ(project.requests[0].maxSize, 0x10000);
    EXPECT_EQ(project.requests[0].blockSize, 0x1000u);
    EXPECT_EQ(dialog.LastStatus(), "<57715>");
    EXPECT_EQ(dialog.closeCaptions, std::vector<std::string>{"<57718>"});
    EXPECT_EQ(Transfer().g_LinkAlive, 0);
    EXPECT_FALSE(Links().Serial().IsOpen());
    // The cache holds what was sent.
    CDownloadCache::ProjectRecord record;
    ASSERT_TRUE(cache.ReadProject(record));
    EXPECT_EQ(record.imageLength, 600u);
    EXPECT_EQ(record.transfer, packed);
}

struct FailureCase
{
    const char* name;
    CPanelSimulator::FaultType type;
    int command;
    uint8_t error;
    DownloadResult result;
    std::string text;
    bool endSent;
};

class DownloadFailure : public DownloadSequence, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(DownloadFailure, EndsWithItsResultShownOnce)
{
    const FailureCase& c = GetParam();
    StartPanel();
    panel.AddFault(MakeFault(c.type, c.command, -1, c.error, 700));

    EXPECT_EQ(Run(), c.result);

    EXPECT_EQ(dialog.LastStatus(), c.text);
    EXPECT_EQ(dialog.closeCaptions, std::vector<std::string>{"<57718>"});
    const auto requests = panel.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back()[1] == PanelCommand::End, c.endSent);
    // Nothing after the failing request but the end command.
    const std::vector<uint8_t> commands = Commands(requests);
    const auto firstFail = std::find(commands.begin() + 2, commands.end(), static_cast<uint8_t>(c.command));
    ASSERT_NE(firstFail, commands.end());
    for (auto it = firstFail; it != commands.end(); ++it)
        EXPECT_TRUE(*it == c.command || *it == PanelCommand::End) << int(*it);
}

INSTANTIATE_TEST_SUITE_P(
    Panel, DownloadFailure,
    ::testing::Values(
        FailureCase{"EraseRefused", CPanelSimulator::FaultType::Refuse, 0x31, 0x03, 131, "The panel cannot erase its Flash-ROM.",
                    true},
        FailureCase{"StartRefused", CPanelSimulator::FaultType::Refuse, 0x22, 0x04, 132,
                    "The panel cannot write the data into its Flash-ROM.", true},
        FailureCase{"RegisterRefused", CPanelSimulator::FaultType::Refuse, 0x34, 0x01, 129,
                    "Flash-ROM address error: the panel refused where the data was to be written.", true},
        FailureCase{"UnknownRefusal", CPanelSimulator::FaultType::Refuse, 0x12, 0x07, 135, "", true},
        FailureCase{"PictureBlocksUnanswered", CPanelSimulator::FaultType::DropReply, 0x33, 0, NoReply, "<57727>",
                    false},
        FailureCase{"LayoutGarbled", CPanelSimulator::FaultType::CorruptChecksum, 0x12, 0, NoReply, "<57727>",
                    false},
        // Replies later than the read time-out count as missing.
        FailureCase{"EndTooLate", CPanelSimulator::FaultType::Delay, 0x3E, 0, NoReply, "<57727>", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloadSequence, WrongPanelModelAndBoundDevice)
{
    struct Case
    {
        int byte;
        uint8_t value;
        DownloadResult result;
        std::string text;
    };
    const Case cases[] = {{0, 0x43, WrongPanelModel, "<57728>"}, {10, 0x22, WrongDeviceModel, "<57729>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byte);
        ResetTransferState(); // each case runs on a new link, on purpose
        Transfer().timing = STransferTiming{}.Scaled(1, 10);
        Transfer().settings.deviceDir = noDevices.path().toStdString();
        dialog.statuses.clear();
        CPanelSimulator other;
        other.PanelContent().panelInfo = MatchingPanelInfo(22, 0x45);
        other.PanelContent().panelInfo[c.byte] = c.value;
        ASSERT_TRUE(other.OpenPty());
        other.Start();
        Transfer().g_DefaultComPort = other.PtyPath();

        EXPECT_EQ(Run(), c.result);
        if (c.result == WrongPanelModel) {
            // The text names the port and both models with what to do.
            const std::string shown = dialog.LastStatus();
            EXPECT_EQ(shown.rfind(c.text + " The panel on " + other.PtyPath() + " is ", 0), 0u) << shown;
            EXPECT_NE(shown.find("(model code 67); the project is made for a "), std::string::npos) << shown;
            EXPECT_NE(shown.find("(model code 66)"), std::string::npos) << shown;
            EXPECT_NE(shown.find("System Settings"), std::string::npos) << shown;
        } else {
            EXPECT_EQ(dialog.LastStatus(), c.text);
        }
        // Refused before anything was written: the end command follows the check.
        EXPECT_EQ(Commands(other.Requests()), (std::vector<uint8_t>{0x01, 0x19, 0x19, 0x02}));
    }
}

TEST_F(DownloadSequence, IncompatibleBootHardwareShowsTheComposedMessage)
{
    PanelInfo info = MatchingPanelInfo(21);
    info[40] = 6; // above BootHWMaxVer
    const char boot[] = "BOOT-B";
    std::copy(boot, boot + 6, info.begin() + 29);
    panel.PanelContent().panelInfo = info;
    StartPanel();

    EXPECT_EQ(Run(), StepMessage);
    const std::string status = dialog.LastStatus();
    EXPECT_TRUE(status.starts_with("<57724>BOOT-B<57722> The panel on " + panel.PtyPath() + " is a")) << status;
    EXPECT_NE(status.find("with boot hardware up to version 6; this installation's firmware needs panel version"),
              std::string::npos)
        << status;
    EXPECT_TRUE(status.ends_with(".<57725>")) << status;
    // No end command for a message of the check.
    EXPECT_EQ(Commands(panel.Requests()), (std::vector<uint8_t>{0x01, 0x19, 0x19}));
}

TEST_F(DownloadSequence, CancelEndsAtTheNextRequest)
{
    StartPanel();
    // The panel is slow with the picture blocks; the user cancels meanwhile.
    panel.AddFault(MakeFault(CPanelSimulator::FaultType::Delay, 0x33, -1, 0, 30));
    auto worker = std::async(std::launch::async, [this] { return DownloadThreadProc(job); });
    ASSERT_TRUE(panel.WaitForRequests(7, HangLimit));
    Transfer().Cancel();
    ASSERT_EQ(worker.wait_for(HangLimit), std::future_status::ready);

    EXPECT_EQ(worker.get(), Cancelled);
    EXPECT_EQ(dialog.LastStatus(), "<57726>");
    EXPECT_NE(Commands(panel.Requests()).back(), PanelCommand::End);
}

TEST_F(DownloadSequence, CancelQuestionSuspendsAndNoLetsItGoOn)
{
    StartPanel();
    panel.AddFault(MakeFault(CPanelSimulator::FaultType::Delay, 0x33, 1, 0, 50));
    auto worker = std::async(std::launch::async, [this] { return DownloadThreadProc(job); });
    ASSERT_TRUE(panel.WaitForRequests(6, HangLimit));
    Transfer().g_LinkEvent.Reset(); // the question is open
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const size_t whileAsking = panel.Requests().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(panel.Requests().size(), whileAsking);
    Transfer().g_LinkEvent.Set(); // No
    ASSERT_EQ(worker.wait_for(HangLimit), std::future_status::ready);
    EXPECT_EQ(worker.get(), Done);
}

TEST_F(DownloadSequence, PanelGoneMidTransfer)
{
    StartPanel();
    panel.AddFault(MakeFault(CPanelSimulator::FaultType::Delay, 0x33, -1, 0, 20));
    auto worker = std::async(std::launch::async, [this] { return DownloadThreadProc(job); });
    ASSERT_TRUE(panel.WaitForRequests(7, HangLimit));
    panel.Stop();
    ASSERT_EQ(worker.wait_for(HangLimit), std::future_status::ready);
    EXPECT_EQ(worker.get(), NoReply);
    EXPECT_EQ(dialog.LastStatus(), "<57727>");
}

TEST_F(DownloadSequence, NoPanelAnywhere)
{
    Transfer().g_DefaultComPort = "/nonexistent/tty";
    EXPECT_EQ(Run(), NoPort);
    EXPECT_EQ(dialog.LastStatus(), "<57851>");
}

TEST_F(DownloadSequence, ImageChecksAgainstThePanelMemory)
{
    struct Case
    {
        const char* name;
        uint32_t imageArea;
        uint32_t saveWordNext;
        uint32_t savePswNext;
        DownloadResult result;
    };
    const Case cases[] = {
        {"fills the area exactly, no save objects", 600, 0, 0, Done},
        {"fills the area exactly, one save word", 600, 1, 0, ImageTooLarge},
        {"larger than the area", 599, 0, 0, ImageTooLarge},
        {"PSW words over the project's", 0x10000, 0, 201, PswOverflow},
        {"PSW words just fit", 0x10000, 0, 200, Done},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartDownloadState(dialog); // each case runs on a new link, on purpose
        project.compiled.saveWordNext = c.saveWordNext;
        project.compiled.savePswNext = c.savePswNext;
        CPanelSimulator one;
        one.PanelContent().panelInfo = MatchingPanelInfo();
        one.PanelContent().memoryLayout = {0x01040000, 1, c.imageArea, 0, 0x1000};
        ASSERT_TRUE(one.OpenPty());
        one.Start();
        ASSERT_TRUE(OpenLink(one.PtyPath(), 57600, Transfer().timing.readTimeoutMs));
        EXPECT_EQ(RunOnWorker([this] { return RunPanelDownload(job); }), c.result);
        // Nothing of the picture is sent when it does not fit.
        EXPECT_EQ(one.CountRequests(0x31), c.result == Done ? 1u : 0u);
    }
}

TEST_F(DownloadSequence, Version21TakesCombinedFirmwareAndFamilyFiles)
{
    panel.PanelContent().panelInfo = MatchingPanelInfo(21);
    panel.PanelContent().panelInfo[1] = 3;
    install.AddHmi("[Info]\nDriverCodeLength=512\nHMICodeLength=1024\nProjectLength=300\nPFWLength=100\n");
    install.WriteBytes("Panel/Series/TP10/TP10_Driver_3.Sys", Bytes(100, 0xD1));
    install.WriteBytes("Panel/Series/TP10/TP10.Sys", Bytes(600, 0xE1));
    install.WriteBytes("Device/Plc/Plc.Sys", Bytes(40, 0xF1));
    install.WriteBytes("English/Panel/Series/TP10/Project.dat", Bytes(300, 0x11));
    install.WriteBytes("English/Panel/Series/TP10/PFW.dat", Bytes(10, 0x22));
    StartPanel();

    EXPECT_EQ(Run(), Done);
    const CPanelSimulator::Received got = panel.Contents();
    ASSERT_EQ(got.hmiLength, 1536u);
    ASSERT_EQ(got.hmiImage.size(), 1536u);
    EXPECT_EQ(got.hmiImage[0], 0xD1);
    EXPECT_EQ(got.hmiImage[99], 0xD1);
    EXPECT_EQ(got.hmiImage[100], 0x00);
    EXPECT_EQ(got.hmiImage[512], 0xE1);
    // Part 1 is 600 bytes: the main-port driver starts there, there is no
    // second device.
    CByteReader r(got.hmiImage.data(), got.hmiImage.size());
    r.Seek(512 + 520);
    EXPECT_EQ(r.U32(), 0u);
    EXPECT_EQ(r.U32(), 600u);
    EXPECT_EQ(got.hmiImage[512 + 600], 0xF1);
    EXPECT_EQ(got.hmiImage[512 + 639], 0xF1);
    EXPECT_EQ(got.hmiImage[512 + 640], 0x00);
    // The seal: the first 383 words and their sum's complement in the last word.
    uint32_t sum = 0;
    r.Seek(0);
    for (int i = 0; i < 383; ++i)
        sum += r.U32();
    EXPECT_EQ(r.U32(), ~sum);
    // The family files, zero-padded to their sizes.
    ASSERT_EQ(got.projectFiles.size(), 400u);
    EXPECT_EQ(got.projectFiles[299], 0x11);
    EXPECT_EQ(got.projectFiles[300], 0x22);
    EXPECT_EQ(got.projectFiles[310], 0x00);
    const std::vector<uint8_t> commands = Commands(panel.Requests());
    const std::vector<uint8_t> head(commands.begin(), commands.begin() + 10);
    EXPECT_EQ(head, (std::vector<uint8_t>{0x01, 0x19, 0x19, 0x21, 0x23, 0x23, 0x23, 0x23, 0x23, 0x23}));
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 0x4A), 2);
}

TEST_F(DownloadSequence, MissingFirmwareFileEndsWithItsName)
{
    panel.PanelContent().panelInfo = MatchingPanelInfo(22, 0x01); // driver versions not compared
    install.AddHmi("[Info]\nDriverCodeLength=512\n");
    StartPanel();

    EXPECT_EQ(Run(), StepMessage);
    EXPECT_EQ(dialog.LastStatus(), " File not Found :  \\Panel\\Series\\TP10\\TP10_Driver_3.Sys");
    EXPECT_EQ(Commands(panel.Requests()), (std::vector<uint8_t>{0x01, 0x19, 0x19}));
}

TEST_F(DownloadSequence, DownloadFileHoldsTheFramesOfTheProject)
{
    QTemporaryDir out;
    CDownloadFile file;
    ASSERT_TRUE(file.Create(out.filePath("Export.dat").toStdString(), 0x42));
    dialog.downloadFile = &file;
    project.hasMacros = true;
    project.macroImage = Bytes(10, 0x77);

    EXPECT_EQ(Run(), Done);
    // Reported once the file is closed (the dialog names the file above its status).
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(dialog.LastStatus(), "<58096>");

    QFile f(out.filePath("Export.dat"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    CByteReader r(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size()));
    EXPECT_EQ(r.U8(), 0x42);
    std::vector<Bytes> frames;
    while (r.Remaining() > 0) {
        const uint32_t n = r.U32();
        ASSERT_TRUE(r.CanHold(n, 1));
        frames.push_back(r.ByteRun(n));
    }
    const std::vector<uint8_t> commands = Commands(frames);
    ASSERT_GE(commands.size(), 8u);
    // No check, no start: the macro layout request first (five zeros go to
    // the build), the offline layout's picture, then the end command last.
    EXPECT_EQ(commands[0], 0x3A);
    EXPECT_EQ(commands[1], 0x3B);
    EXPECT_EQ(commands[2], 0x3D);
    EXPECT_EQ(commands[3], 0x3C);
    EXPECT_EQ(commands[4], 0x31);
    EXPECT_EQ(commands.back(), 0x02);
    EXPECT_EQ(commands[commands.size() - 2], 0x3E);
    ASSERT_EQ(project.macroLayouts.size(), 1u);
    EXPECT_EQ(project.macroLayouts[0], PanelMacroLayout{});
    // The offline layout of any other panel.
    EXPECT_EQ(project.requests.at(0).base, 0x718A0000u);
}

// Download again sends the kept bytes as they were compiled, whatever became
// of the project since; the dialog says so when the open project is not the
// one they were compiled from, or when that cannot be told. It used to say
// nothing: the panel got the last download after "Transfer complete." alone.
TEST_F(DownloadSequence, DownloadAgainSendsTheCachedBytesUnchanged)
{
    struct SCase
    {
        const char* name;
        std::optional<uint64_t> made;  // the project the download compiled
        std::optional<uint64_t> again; // the open project at download again
        const char* note;              // empty: none
    };
    const SCase cases[] = {
        {"the same project", 7, 7, ""},
        {"screens or macros changed", 7, 8, "not the changes made since"},
        {"the open project not copied", 7, std::nullopt, "may not hold the changes made since"},
        {"a compile that does not say", std::nullopt, 7, "may not hold the changes made since"},
    };
    StartPanel();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        project.hasMacros = true;
        project.macroImage = Bytes(300, 0x66);
        project.compiled.image.assign(40, 0x11);
        project.digest = c.made;
        cache.Open(cacheDir.path().toStdString(), false); // emptied, as a download empties it
        job.cache = &cache;
        job.reuseCache = false;
        Transfer().g_LinkAlive = 1;
        ASSERT_EQ(Run(), Done);
        const CPanelSimulator::Received first = panel.Contents();
        const size_t compiles = project.requests.size();
        const size_t macroBuilds = project.macroLayouts.size();

        // The project changes; download again must not compile it.
        project.compiled.image.assign(50, 0x99);
        project.macroImage.assign(5, 0x01);
        project.digest = c.again;
        CDownloadCache again;
        ASSERT_TRUE(again.Open(cacheDir.path().toStdString(), true));
        job.cache = &again;
        job.reuseCache = true;
        dialog.notes.clear();
        Transfer().g_LinkAlive = 1; // as the dialog sets it when it opens
        CPanelSimulator second;
        second.PanelContent().panelInfo = MatchingPanelInfo();
        second.PanelContent().memoryLayout = panel.PanelContent().memoryLayout;
        ASSERT_TRUE(second.OpenPty());
        second.Start();
        Transfer().g_DefaultComPort = second.PtyPath();
        EXPECT_EQ(Run(), Done);

        EXPECT_EQ(second.Contents().pictureData, first.pictureData);
        EXPECT_EQ(second.Contents().macroBinary, Bytes(300, 0x66));
        // The panel's macro memory is asked for once, to know that the kept
        // macros were built for it; nothing is built.
        EXPECT_EQ(second.CountRequests(0x3A), 1u);
        EXPECT_EQ(project.requests.size(), compiles);
        EXPECT_EQ(project.macroLayouts.size(), macroBuilds);
        if (*c.note) {
            ASSERT_EQ(dialog.notes.size(), 1u);
            EXPECT_NE(dialog.notes[0].find(c.note), std::string::npos) << dialog.notes[0];
            EXPECT_NE(dialog.notes[0].find("the panel gets the last download again"), std::string::npos);
        } else {
            EXPECT_TRUE(dialog.notes.empty()) << dialog.notes[0];
        }
        second.Stop();
        Transfer().g_DefaultComPort = panel.PtyPath();
        job.cache = &cache;
    }
}

// Download again sends the kept compile only to a panel that reports what it
// was made for: the memory layout, the link's packing and, with macros, the
// macro memory. Otherwise the project is compiled anew for the panel, which
// gets that image, and the dialog says why. It used to send the kept bytes to
// any panel and report success: after a download file, an image built for
// base 0x718A0000 went to a panel at 0x01040000.
TEST_F(DownloadSequence, DownloadAgainCompilesAnewForAPanelTheKeptCompileDoesNotFit)
{
    const PanelMemoryLayout here{0x01040000, 1, 0x10000, 0, 0x1000};
    const PanelMacroLayout macrosHere{0x00080000, 0x00020000, 0x40000000, 0x8000, 0x000A0000};
    enum class Kept { Download, DownloadFile, RecordWithoutWhatItWasMadeFor, Nothing };
    struct Case
    {
        const char* name;
        Kept kept;
        bool macros;
        PanelMemoryLayout panelLayout;
        PanelMacroLayout panelMacros;
        std::string colorlength; // the panel's [Generate] colorlength at the download again
        const char* note;        // empty: the kept compile is sent
    };
    PanelMemoryLayout otherBase = here;
    otherBase.imageBase = 0x02000000;
    PanelMemoryLayout otherBlock = here;
    otherBlock.flashBlock = 0x2000;
    PanelMemoryLayout otherArea = here;
    otherArea.imageArea = 0x20000;
    PanelMacroLayout otherMacros = macrosHere;
    otherMacros.ramSize = 0x4000;
    const Case cases[] = {
        {"the same panel", Kept::Download, true, here, macrosHere, "8", ""},
        {"another image base", Kept::Download, false, otherBase, macrosHere, "8",
         "The panel's image base is 0x02000000, the kept compile was made for 0x01040000"},
        {"another image area", Kept::Download, false, otherArea, macrosHere, "8", "image area is 0x00020000"},
        {"another flash block", Kept::Download, false, otherBlock, macrosHere, "8", "flash block is 0x00002000"},
        {"another packing", Kept::Download, false, here, macrosHere, "16", "packed in 8-bit units"},
        {"another macro memory", Kept::Download, true, here, otherMacros, "8", "macro memory"},
        {"after a download file", Kept::DownloadFile, true, here, macrosHere, "8",
         "The panel's image base is 0x01040000, the kept compile was made for 0x718A0000"},
        {"a cache of an earlier version", Kept::RecordWithoutWhatItWasMadeFor, false, here, macrosHere, "8",
         "does not say which panel memory"},
        {"no compile kept", Kept::Nothing, false, here, macrosHere, "8",
         "No compile of an earlier download is kept"},
    };
    const Bytes firstImage(600, 0x11);
    const Bytes secondImage(700, 0x22);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartDownloadState(dialog); // each case runs on new links, on purpose
        Transfer().settings.deviceDir = noDevices.path().toStdString();
        Transfer().settings.ceDevicePath = "/nonexistent/wceusbsh001";
        dialog.notes.clear();
        dialog.downloadFile = nullptr;
        project.requests.clear();
        project.macroLayouts.clear();
        project.hasMacros = c.macros;
        project.compiled.image = firstImage;
        project.macroImage = Bytes(40, 0x31);
        install.Write("Panel/Series/TP10/hmi.ini", "[Panel]\nPanelModelCode=0x142\n[Ver]\nDriver3Ver=4\nHMIPanelVer=6\n"
                                                   "[Generate]\ncolorlength=8\n");
        CIniStore::Clear(); // on purpose: the rewritten ini is read again
        QTemporaryDir folder;
        CDownloadCache kept;
        kept.Open(folder.path().toStdString(), false);
        job.cache = &kept;
        job.reuseCache = false;

        // The download that leaves its compile in the cache.
        QTemporaryDir out;
        CDownloadFile file;
        CPanelSimulator first;
        if (c.kept == Kept::Download) {
            first.PanelContent().panelInfo = MatchingPanelInfo();
            first.PanelContent().memoryLayout = here;
            first.PanelContent().macroLayout = macrosHere;
            ASSERT_TRUE(first.OpenPty());
            first.Start();
            Transfer().g_DefaultComPort = first.PtyPath();
            ASSERT_EQ(Run(), Done);
        } else if (c.kept == Kept::DownloadFile) {
            ASSERT_TRUE(file.Create(out.filePath("Export.dat").toStdString(), 0x42));
            dialog.downloadFile = &file;
            ASSERT_EQ(Run(), Done);
            dialog.downloadFile = nullptr;
        } else if (c.kept == Kept::RecordWithoutWhatItWasMadeFor) {
            ASSERT_TRUE(kept.AppendProject({600, (0x10000 - 600) / 2, RleCompress(firstImage, 8)}));
        }
        const size_t compiles = project.requests.size();

        // The project changes; then download again to the panel of the case.
        project.compiled.image = secondImage;
        project.macroImage = Bytes(50, 0x32);
        install.Write("Panel/Series/TP10/hmi.ini", "[Panel]\nPanelModelCode=0x142\n[Ver]\nDriver3Ver=4\nHMIPanelVer=6\n"
                                                   "[Generate]\ncolorlength=" + c.colorlength + "\n");
        CIniStore::Clear(); // on purpose: the rewritten ini is read again
        RestartDownloadState(dialog);
        Transfer().settings.deviceDir = noDevices.path().toStdString();
        Transfer().settings.ceDevicePath = "/nonexistent/wceusbsh001";
        CDownloadCache again;
        ASSERT_TRUE(again.Open(folder.path().toStdString(), true));
        job.cache = &again;
        job.reuseCache = true;
        CPanelSimulator second;
        second.PanelContent().panelInfo = MatchingPanelInfo();
        second.PanelContent().memoryLayout = c.panelLayout;
        second.PanelContent().macroLayout = c.panelMacros;
        ASSERT_TRUE(second.OpenPty());
        second.Start();
        Transfer().g_DefaultComPort = second.PtyPath();
        ASSERT_EQ(Run(), Done) << dialog.LastStatus();
        EXPECT_EQ(dialog.LastStatus(), "<57715>");

        const CPanelSimulator::Received got = second.Contents();
        const int unit = c.colorlength == "16" ? 16 : 8;
        if (std::string(c.note).empty()) {
            EXPECT_TRUE(dialog.notes.empty());
            EXPECT_EQ(project.requests.size(), compiles);
            EXPECT_EQ(got.pictureData, RleCompress(firstImage, unit));
            EXPECT_EQ(got.macroBinary, c.macros ? Bytes(40, 0x31) : Bytes());
            continue;
        }
        ASSERT_EQ(dialog.notes.size(), 1u);
        EXPECT_NE(dialog.notes[0].find(c.note), std::string::npos) << dialog.notes[0];
        EXPECT_NE(dialog.notes[0].find("compiled again"), std::string::npos) << dialog.notes[0];
        // The panel got the image compiled for its own memory.
        ASSERT_EQ(project.requests.size(), compiles + 1);
        EXPECT_EQ(project.requests.back().base, c.panelLayout.imageBase);
        EXPECT_EQ(uint32_t(project.requests.back().maxSize), c.panelLayout.imageArea);
        EXPECT_EQ(project.requests.back().blockSize, c.panelLayout.flashBlock);
        EXPECT_EQ(got.pictureImageLength, secondImage.size());
        EXPECT_EQ(got.pictureData, RleCompress(secondImage, unit));
        if (c.macros) {
            ASSERT_FALSE(project.macroLayouts.empty());
            EXPECT_EQ(project.macroLayouts.back(), c.panelMacros);
            EXPECT_EQ(got.macroBinary, Bytes(50, 0x32));
            EXPECT_EQ(second.CountRequests(0x3A), 1u) << "asked once";
        }
        // The cache now keeps this compile, for this panel.
        CDownloadCache::ProjectRecord record;
        ASSERT_TRUE(again.ReadProject(record));
        ASSERT_TRUE(record.builtFor.has_value());
        EXPECT_EQ(record.builtFor->layout, c.panelLayout);
        EXPECT_EQ(record.builtFor->packing, unit);
        EXPECT_EQ(record.transfer, RleCompress(secondImage, unit));
    }
}

// The cache record: the 12-byte head and the transfer bytes as before, then
// what the compile was made for. A record without it (an earlier version's),
// or with one of another version or cut short, reads with none.
TEST_F(DownloadSequence, CacheRecordKeepsWhatItsCompileWasMadeFor)
{
    CDownloadCache::ProjectRecord record{600, 0x7ED4, {0xAA, 0xBB, 0xCC}, std::nullopt};
    record.builtFor = CDownloadCache::SBuiltFor{{0x01040000, 1, 0x10000, 0x200, 0x1000}, 8,
                                                PanelMacroLayout{0x80000, 0x20000, 0x40000000, 0x8000, 0xA0000}};
    record.builtFor->sentWith.fill(0x5A);
    record.builtFor->madeFrom = 0x0123456789ABCDEFu;
    Bytes expected = {
        0x58, 0x02, 0, 0, 3, 0, 0, 0, 0xD4, 0x7E, 0, 0, 0xAA, 0xBB, 0xCC, // L, T, data area, bytes
        'K', 'V', 'B', 'F', 4, 0,                                          // tag, version
        0, 0, 0x04, 0x01, 1, 0, 0, 1, 0, 0, 0x02, 0, 0, 0, 0x10, 0, 0,    // the layout reply
        8, 1,                                                              // packing, macros
        0, 0, 8, 0, 0, 0, 2, 0, 0, 0, 0, 0x40, 0, 0x80, 0, 0, 0, 0, 0x0A, 0}; // macro memory
    expected.insert(expected.end(), 32, 0x5A); // the digest of what was sent beside the image
    // The project it was compiled from.
    expected.insert(expected.end(), {1, 0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01});
    const std::string path = cacheDir.filePath(CDownloadCache::ProjectFileName).toStdString();
    const auto file = [&] { return ReadAll(QString::fromStdString(path)); };
    const auto write = [&](const Bytes& bytes) {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    };
    ASSERT_TRUE(cache.AppendProject(record));
    EXPECT_EQ(file(), expected);
    CDownloadCache::ProjectRecord back;
    ASSERT_TRUE(cache.ReadProject(back));
    EXPECT_EQ(back.imageLength, 600u);
    EXPECT_EQ(back.dataAreaValue, 0x7ED4u);
    EXPECT_EQ(back.transfer, record.transfer);
    EXPECT_EQ(back.builtFor, record.builtFor);
    CDownloadCache::SBuiltFor withoutProject = *record.builtFor;
    withoutProject.madeFrom.reset();
    // Without macros the macro memory is zeros and reads as none; a project
    // not known reads as none.
    record.builtFor->macroLayout.reset();
    record.builtFor->madeFrom.reset();
    cache.Clear();
    ASSERT_TRUE(cache.AppendProject(record));
    ASSERT_TRUE(cache.ReadProject(back));
    EXPECT_EQ(back.builtFor, record.builtFor);

    // Version 3 did not say which project its compile was made from: it
    // reads with that unknown (a download again sends it, saying that it
    // cannot tell whether the open project is the one).
    Bytes version3(expected.begin(), expected.end() - 9);
    version3[19] = 3;
    write(version3);
    ASSERT_TRUE(cache.ReadProject(back));
    EXPECT_EQ(back.transfer, record.transfer);
    EXPECT_EQ(back.builtFor, withoutProject);

    // Version 1 had no digest, version 2 one of less than the project's
    // devices and settings: such a compile is never sent again.
    Bytes version1 = expected;
    version1[19] = 1;
    Bytes version2 = expected;
    version2[19] = 2;
    const Bytes cases[] = {Bytes(expected.begin(), expected.begin() + 15), version1, version2,
                           Bytes(expected.begin(), expected.end() - 1)};
    for (const Bytes& bytes : cases) {
        write(bytes);
        ASSERT_TRUE(cache.ReadProject(back));
        EXPECT_EQ(back.transfer, record.transfer);
        EXPECT_FALSE(back.builtFor.has_value()) << bytes.size();
    }
}

// A download again that compiles the open project anew (here: its settings
// changed since the kept compile) takes the project source when the kept
// image carried it, whatever the record says of itself: the kept image's own
// source flags tell, unpacked as the panel unpacks it. Without a whole kept
// image the new compile goes without the source, and the dialog says so. It
// used to take the dialog's flag, which download again never sets: the
// panel lost the source that a download with source had sent it.
TEST_F(DownloadSequence, ACompileMadeAnewTakesTheSourceTheKeptImageHad)
{
    // An image of 1024 bytes whose header says `flags` and whose checksum holds.
    const auto image = [](uint32_t flags) {
        Bytes bytes(1024, 0);
        for (size_t i = 80; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i % 5 == 0 ? 0 : i * 7);
        const auto put = [&](size_t at, uint32_t v) {
            for (int b = 0; b < 4; ++b)
                bytes[at + size_t(b)] = static_cast<uint8_t>(v >> (8 * b));
        };
        put(0, uint32_t(bytes.size() - 8));
        put(DownloadImage::kReservedEnd, flags);
        put(4, DownloadImage::Checksum(bytes));
        return bytes;
    };
    enum class Kept { Download, Version2Record, RecordWithoutWhatItWasMadeFor, NoImage };
    struct Case
    {
        const char* name;
        Kept kept;
        uint32_t flags;          // the kept image's source flags
        std::string colorlength; // the serial packing unit
        bool withSource;         // the new compile asks for the source
        const char* note;
    };
    const Case cases[] = {
        {"with the source", Kept::Download, 3, "8", true, "with its project source, as the kept compile had it"},
        {"with the source, packed in 16-bit units", Kept::Download, 1, "16", true, "with its project source"},
        {"without the source", Kept::Download, 2, "8", false, "compiled again for this panel."},
        {"a version-2 record", Kept::Version2Record, 3, "8", true, "with its project source"},
        {"a record of an earlier version", Kept::RecordWithoutWhatItWasMadeFor, 1, "16", true,
         "with its project source"},
        {"kept bytes that are no image", Kept::NoImage, 3, "8", false,
         "without its project source (Download with Project Source sends it)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        install.Write("Panel/Series/TP10/hmi.ini", "[Panel]\nPanelModelCode=0x142\n[Ver]\nDriver3Ver=4\nHMIPanelVer=6\n"
                                                   "[Generate]\ncolorlength=" + c.colorlength + "\n");
        CIniStore::Clear(); // on purpose: the rewritten ini is read again
        const int unit = c.colorlength == "16" ? 16 : 8;
        QTemporaryDir folder;
        CDownloadCache kept;
        kept.Open(folder.path().toStdString(), false);
        job.cache = &kept;
        project.systemBlock.assign(512, 0x5C);
        project.requests.clear();
        project.compiled.image = image(c.flags);
        const auto run = [&] {
            RestartDownloadState(dialog); // each download runs on new links, on purpose
            Transfer().settings.deviceDir = noDevices.path().toStdString();
            Transfer().settings.ceDevicePath = "/nonexistent/wceusbsh001";
            dialog.notes.clear();
            CPanelSimulator one;
            one.PanelContent().panelInfo = MatchingPanelInfo();
            one.PanelContent().memoryLayout = {0x01040000, 1, 0x10000, 0, 0x1000};
            EXPECT_TRUE(one.OpenPty());
            one.Start();
            Transfer().g_DefaultComPort = one.PtyPath();
            EXPECT_EQ(Run(), Done) << dialog.LastStatus();
        };
        if (c.kept == Kept::Download || c.kept == Kept::Version2Record) {
            job.reuseCache = false;
            job.includeSource = (c.flags & 1) != 0;
            run();
            ASSERT_FALSE(HasFailure());
        } else {
            const Bytes bytes = c.kept == Kept::NoImage ? Bytes(300, 0x11) : RleCompress(image(c.flags), unit);
            ASSERT_TRUE(kept.AppendProject({1024, (0x10000 - 1024) / 2, bytes, std::nullopt}));
        }
        if (c.kept == Kept::Version2Record) {
            // The record as the version before wrote it: the same bytes,
            // version 2, a digest of less than the project's settings.
            const QString path = folder.filePath(CDownloadCache::ProjectFileName);
            Bytes record = ReadAll(path);
            const auto tag = std::search(record.begin(), record.end(), CDownloadCache::kBuiltForTag,
                                         CDownloadCache::kBuiltForTag + 4);
            ASSERT_NE(tag, record.end());
            *(tag + 4) = 2;
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(reinterpret_cast<const char*>(record.data()), qint64(record.size()));
        }

        // The settings change; download again compiles anew.
        project.systemBlock[20] = 0x5D;
        project.compiled.image = image(c.withSource ? 3 : 2);
        CDownloadCache again;
        ASSERT_TRUE(again.Open(folder.path().toStdString(), true));
        job.cache = &again;
        job.reuseCache = true;
        job.includeSource = false; // as the download again command starts it
        const size_t compiles = project.requests.size();
        run();
        ASSERT_EQ(project.requests.size(), compiles + 1) << "compiled anew";
        EXPECT_EQ(project.requests.back().includeSource, c.withSource);
        ASSERT_EQ(dialog.notes.size(), 1u);
        EXPECT_NE(dialog.notes[0].find(c.note), std::string::npos) << dialog.notes[0];
        if (!c.withSource && c.kept != Kept::NoImage) {
            EXPECT_EQ(dialog.notes[0].find("project source"), std::string::npos) << dialog.notes[0];
        }
        job.cache = &cache;
    }
}

TEST_F(DownloadSequence, DamagedCacheIsRefusedCleanly)
{
    install.WriteBytes("cache/~~tProject~~.dat", {0x10, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 1, 2});
    CDownloadCache damaged;
    ASSERT_TRUE(damaged.Open(install.Dir() + "/cache", true));
    job.cache = &damaged;
    job.reuseCache = true;
    StartPanel();

    EXPECT_EQ(Run(), StepMessage);
    EXPECT_NE(dialog.LastStatus().find("damaged"), std::string::npos);
    EXPECT_EQ(panel.CountRequests(0x31), 0u);
}

TEST_F(DownloadSequence, MacroImage)
{
    struct Case
    {
        const char* name;
        bool support;
        bool hasMacros;
        size_t imageSize;
        std::string buildError;
        size_t layoutRequests;
        size_t blocks;
        DownloadResult result;
    };
    const Case cases[] = {
        {"panel without macros", false, true, 10, "", 0, 0, Done},
        {"project without macros", true, false, 10, "", 0, 0, Done},
        {"one whole block", true, true, 256, "", 1, 1, Done},
        {"one byte more", true, true, 257, "", 1, 2, Done},
        {"build fails", true, true, 10, "f1: syntax error", 1, 0, StepMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartDownloadState(dialog); // each case runs on a new link, on purpose
        dialog.messages.clear();
        dialog.statuses.clear();
        install.Write("Panel/Series/TP10/hmi.ini", std::string("[Panel]\nPanelModelCode=0x142\nSupport_Macro=") +
                                                        (c.support ? "1" : "0") + "\n");
        CIniStore::Clear(); // on purpose: the rewritten ini is read again
        project.hasMacros = c.hasMacros;
        project.macroImage = Bytes(c.imageSize, 0x3C);
        project.macroError = c.buildError;
        CPanelSimulator one;
        ASSERT_TRUE(one.OpenPty());
        one.Start();
        ASSERT_TRUE(OpenLink(one.PtyPath(), 57600, Transfer().timing.readTimeoutMs));
        job.DerivePaths();
        EXPECT_EQ(RunOnWorker([this] { return SendMacroBinary(job); }), c.result);
        EXPECT_EQ(one.CountRequests(0x3A), c.layoutRequests);
        EXPECT_EQ(one.CountRequests(0x3D), c.blocks);
        if (c.blocks) {
            EXPECT_EQ(one.Contents().macroBinary, project.macroImage);
        }
        if (!c.buildError.empty()) {
            EXPECT_EQ(dialog.messages, std::vector<std::string>{c.buildError});
            EXPECT_EQ(dialog.LastStatus().rfind("Macro error: the macros do not build", 0), 0u) << dialog.LastStatus();
            EXPECT_EQ(one.CountRequests(0x02), 0u);
        }
    }
}

} // namespace

namespace {

// The installation as it is shipped: the model's hmi.ini names only what is
// its own, the series' Descript.ini holds the versions and sizes every model
// of the series shares.
class SeriesDefaults : public DownloadSequence
{
protected:
    void SetUp() override
    {
        DownloadSequence::SetUp();
        install.Write("Panel/Series/TP10/hmi.ini", "[Panel]\nPanelModelCode=0x142\n[Generate]\ncolorlength=8\n");
        install.Write("Panel/Series/Descript.ini", "[Ver]\nDriver3Ver=4\nHMIPanelVer=6\n"
                                                   "[Info]\nDriverCodeLength=512\nHMICodeLength=1024\n"
                                                   "ProjectLength=300\nPFWLength=100\n");
        install.WriteBytes("Panel/Series/TP10/TP10.Sys", Bytes(600, 0xE1));
        install.WriteBytes("Device/Plc/Plc.Sys", Bytes(40, 0xF1));
        install.WriteBytes("English/Panel/Series/TP10/Project.dat", Bytes(300, 0x11));
        install.WriteBytes("English/Panel/Series/TP10/PFW.dat", Bytes(10, 0x22));
    }
};

} // namespace

TEST_F(SeriesDefaults, PanelWithTheSeriesVersionsTakesTheProjectAlone)
{
    StartPanel();
    EXPECT_EQ(Run(), Done) << dialog.LastStatus();
    EXPECT_EQ(dialog.LastStatus(), "<57715>");
    EXPECT_EQ(panel.Contents().hmiLength, 0u) << "no firmware for a panel that is up to date";
    EXPECT_EQ(panel.Contents().pictureImageLength, 600u);
}

TEST_F(SeriesDefaults, OlderPanelGetsTheFirmwareSizedByTheSeries)
{
    panel.PanelContent().panelInfo[15] = 5; // HMIPanelVer below the series' 6
    StartPanel();
    EXPECT_EQ(Run(), Done) << dialog.LastStatus();
    EXPECT_EQ(dialog.LastStatus(), "<57715>");
    const CPanelSimulator::Received got = panel.Contents();
    EXPECT_EQ(got.hmiLength, 1024u);
    ASSERT_GE(got.hmiImage.size(), 600u);
    EXPECT_EQ(got.hmiImage[0], 0xE1);
    EXPECT_EQ(got.projectFiles.size(), 400u);
}

// An allocation that fails on the download's worker thread (here the
// compile) must not leave the thread: it would end the program. The
// download ends with a message, the panel is told that the transfer ends,
// and the link is closed.
TEST_F(DownloadSequence, AllocationFailureOnTheWorkerEndsTheDownloadWithAMessage)
{
    CCompileFunctionProject throwing;
    throwing.compile = [](const SDownloadImageRequest&) -> SDownloadImageResult { throw std::bad_alloc(); };
    job.project = &throwing;
    StartPanel();

    CDownloadWorker worker;
    worker.Start(job);
    EXPECT_EQ(RunOnWorker([&worker] { return worker.Join(); }), StepMessage);
    EXPECT_TRUE(worker.Finished());
    EXPECT_NE(dialog.LastStatus().find("not enough memory"), std::string::npos) << dialog.LastStatus();
    const std::vector<uint8_t> commands = Commands(panel.Requests());
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), PanelCommand::End);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), PanelCommand::BeginPictureData), 0);
    EXPECT_EQ(Transfer().g_LinkAlive, 0);
    EXPECT_FALSE(Links().Serial().IsOpen());
}

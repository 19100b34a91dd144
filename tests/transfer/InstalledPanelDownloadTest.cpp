// Downloads of the installation's own template projects to a simulated panel,
// through the real compile and the files the build's installation holds: the
// ports' default settings reach the system block, and a panel that reports
// older versions takes the installed firmware and family files.

#include "app/ProjectTestSupport.h"

#include "app/EmptyProject.h"
#include "compile/DownloadCache.h"
#include "compile/DownloadImage.h"
#include "compile/ProjectDownload.h"
#include "model/PanelFamily.h"
#include "platform/ByteReader.h"
#include "transfer/DownloadJob.h"
#include "transfer/DownloadWorker.h"
#include "transfer/FirmwareFiles.h"
#include "transfer/LinkTestSupport.h"
#include "transfer/PanelCommands.h"
#include "transfer/PanelFrame.h"
#include "transfer/SocketPairUsbTransfer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstring>

using namespace DownloadResults;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes InstalledFile(std::string stored)
{
    std::replace(stored.begin(), stored.end(), '\\', '/');
    return ReadAll(QString::fromStdString(projtest::kBuiltInstall + "/" + stored));
}

struct SDownloaded
{
    DownloadResult result = Done;
    CPanelSimulator::Received got;
    Bytes systemBlock;
    std::vector<std::string> messages;
    std::string lastStatus;
    std::vector<uint8_t> commands; // of every request the panel received, in order
};

class InstalledPanelDownload : public CProgramStateTest
{
protected:
    // Opens `panel`'s template project from the installation and downloads
    // it to a simulated panel on a pseudo-terminal that answers with `info`.
    SDownloaded Download(const std::string& panel, const PanelInfo& info,
                         const PanelMemoryLayout& layout = {0x01040000, 1, 0x100000, 0, 0x1000})
    {
        SDownloaded out;
        std::string error;
        const std::string stored = CEmptyProject::TemplatePath("English", panel);
        std::string path = projtest::kBuiltInstall + "/" + stored;
        std::replace(path.begin(), path.end(), '\\', '/');
        EXPECT_TRUE(CProjectFile::Open(path, &error)) << error;

        CRecordingDialog dialog;
        // Each download runs on a new link and leaves none behind: resets on purpose.
        RestartDownloadState(dialog);
        Transfer().settings.deviceDir = m_noDevices.path().toStdString();
        Transfer().settings.ceDevicePath = "/nonexistent/wceusbsh001";
        CPanelSimulator sim;
        sim.PanelContent().panelInfo = info;
        sim.PanelContent().memoryLayout = layout;
        // A panel of a USB family is found on the USB link, the others on
        // their serial port.
        if (IsUsbPanelName(panel)) {
            const int hostEnd = sim.OpenSocketPair();
            EXPECT_GE(hostEnd, 0) << sim.Error();
            Links().SetUsbLibrary(std::make_unique<CSocketPairUsbTransfer>(hostEnd));
        } else {
            EXPECT_TRUE(sim.OpenPty()) << sim.Error();
            Transfer().g_DefaultComPort = sim.PtyPath();
        }
        sim.Start();

        CDownloadCache cache;
        cache.Open(m_cacheDir.path().toStdString(), false);
        CProjectDownload project;
        SDownloadJob job;
        job.setup = CProjectDownload::MakeSetup();
        job.project = &project;
        job.cache = &cache;
        job.dialog = &dialog;
        out.result = RunOnWorker([&] { return DownloadThreadProc(job); });
        sim.Stop();
        out.got = sim.Contents();
        // The system block is the first 512 bytes of register data.
        for (const auto& [offset, data] : out.got.registerWrites)
            if (out.systemBlock.size() < 512)
                out.systemBlock.insert(out.systemBlock.end(), data.begin(), data.end());
        out.systemBlock.resize(512);
        out.messages = dialog.messages;
        out.lastStatus = dialog.LastStatus();
        for (const Bytes& request : sim.Requests())
            out.commands.push_back(request.size() > 1 ? request[1] : 0);
        ResetTransferState();
        return out;
    }

    CTempInstall m_install{projtest::kBuiltInstall};
    QTemporaryDir m_noDevices;
    QTemporaryDir m_cacheDir;
};

// A stand-in file of the installation, as mkinstall writes it.
void ExpectStandIn(const Bytes& file, const std::string& name)
{
    ASSERT_GT(file.size(), 548u) << name << " is installed";
    EXPECT_EQ(std::string(file.begin(), file.begin() + 8), "KVFWSTUB") << name;
}

// `image` holds `file` at `at` (but for the words the firmware step patches).
void ExpectHolds(const Bytes& image, size_t at, const Bytes& file, std::initializer_list<size_t> patched = {})
{
    ASSERT_GE(image.size(), at + file.size());
    Bytes expected = file;
    for (size_t word : patched)
        std::memcpy(expected.data() + word, image.data() + at + word, 4);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), image.begin() + std::ptrdiff_t(at)));
}

// The words the HMI image patches into the panel's system file: the second
// and the main device driver's starts.
uint32_t U32At(const Bytes& b, size_t at)
{
    CByteReader r(b.data() + at, 4);
    return r.U32();
}

} // namespace

// The TK30-S5 template project (KPL100 on the main port, no expansion port)
// sends the ports' defaults: the slave port the series' Com1 settings (9600,
// 8 bits, even parity, one stop bit, retry 3), the main port KPL100's own
// (9600, 7 bits, even parity, one stop bit, station 1, retry 3).
TEST_F(InstalledPanelDownload, TemplateProjectSendsThePortDefaults)
{
    PanelInfo info{};
    info[0] = 31;  // PanelModelCode
    info[1] = 1;   // driver number
    info[9] = 0x05;
    info[13] = 12; // HMISystemVer
    info[15] = 5;  // HMIPanelVer
    info[16] = 22;
    info[12] = 21; // KPL100's model code
    info[14] = 3;  // KPL100_Ver
    info[42] = 3;  // DriverCommonVer
    info[43] = 3;  // Driver1Ver
    const SDownloaded d = Download("\\Panel\\TK30\\TK30-S5", info);
    ASSERT_EQ(d.result, Done) << (d.messages.empty() ? "" : d.messages.back());
    EXPECT_TRUE(d.got.hmiImage.empty()) << "a panel with the installed versions takes no firmware";
    EXPECT_TRUE(d.got.projectFiles.empty());

    //                     baud/100 data stop parity station wait send retry time-out
    const Bytes expected = {96, 0, 0, 0, 2, 0, 2, 0, 0, 0, 0, 0, 1, 0, 3, 0, 0xE8, 0x03, 0, 0,  // slave, 40
                            96, 0, 1, 0, 2, 0, 2, 0, 1, 0, 0, 0, 1, 0, 3, 0, 0xE8, 0x03, 0, 0,  // main, 60
                            0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    0,    0, 0}; // no expansion, 80
    EXPECT_EQ(Bytes(d.systemBlock.begin() + 40, d.systemBlock.begin() + 100), expected);
}

// A TK30 panel of version 21 takes the combined image: its driver firmware
// (HWType 1) and its HMI firmware (the panel's system file and KPL100's
// driver), sealed, then the family files, each as installed.
TEST_F(InstalledPanelDownload, OlderPanelTakesTheInstalledCombinedFirmwareAndFamilyFiles)
{
    PanelInfo info{};
    info[0] = 31;
    info[1] = 1;   // hardware version, at least PanelHWMinVer
    info[16] = 21; // the panel version, also the boot hardware version
    const SDownloaded d = Download("\\Panel\\TK30\\TK30-S5", info);
    ASSERT_EQ(d.result, Done) << (d.messages.empty() ? "" : d.messages.back());

    const Bytes driver = InstalledFile("Panel\\TK30\\TK30-S5\\TK30-S5_Driver_1.Sys");
    const Bytes system = InstalledFile("Panel\\TK30\\TK30-S5\\TK30-S5.Sys");
    const Bytes plc = InstalledFile("Device\\KPL100\\KPL100.Sys");
    ExpectStandIn(driver, "driver");
    ExpectStandIn(system, "system file");
    ExpectStandIn(plc, "KPL100 driver");
    const size_t d0 = 262144, h0 = 1048576; // the series' DriverCodeLength and HMICodeLength
    const Bytes& image = d.got.hmiImage;
    ASSERT_EQ(image.size(), d0 + h0);
    EXPECT_EQ(d.got.hmiLength, d0 + h0);
    ExpectHolds(image, 0, driver);
    ExpectHolds(image, d0, system, {520, 524});
    ExpectHolds(image, d0 + system.size(), plc);
    EXPECT_EQ(U32At(image, d0 + 520), 0u) << "no slave device";
    EXPECT_EQ(U32At(image, d0 + 524), system.size());
    EXPECT_EQ(U32At(image, image.size() - 4), FirmwareChecksum(image, image.size() / 4 - 1));

    const Bytes project = InstalledFile("English\\Panel\\TK30\\TK30-S5\\Project.dat");
    const Bytes pfw = InstalledFile("English\\Panel\\TK30\\TK30-S5\\PFW.dat");
    ExpectStandIn(project, "Project.dat");
    ASSERT_EQ(d.got.projectFiles.size(), 65536u + 8192u);
    ExpectHolds(d.got.projectFiles, 0, project);
    ExpectHolds(d.got.projectFiles, 65536, pfw);
    EXPECT_FALSE(d.got.pictureData.empty()) << "the project follows";
}

// An RF85 panel of version 22 with an older common driver part, on the USB
// link, takes its driver firmware (driver 2) and then the HMI firmware,
// sealed before its last word, and the family files.
TEST_F(InstalledPanelDownload, OlderSeparateFirmwareComesFromTheInstallation)
{
    PanelInfo info{};
    info[0] = 41;
    info[1] = 2;
    info[9] = 0x05; // versions compared
    info[16] = 22;
    info[42] = 2;   // DriverCommonVer 3 is installed
    info[43] = 4;
    const SDownloaded d = Download("\\Panel\\RF85\\RF85-T10", info);
    ASSERT_EQ(d.result, Done) << (d.messages.empty() ? "" : d.messages.back());

    const Bytes driver = InstalledFile("Panel\\RF85\\RF85-T10\\RF85-T10_Driver_2.Sys");
    const Bytes system = InstalledFile("Panel\\RF85\\RF85-T10\\RF85-T10.Sys");
    ExpectStandIn(driver, "driver");
    ASSERT_EQ(d.got.driverImage.size(), 524288u);
    ExpectHolds(d.got.driverImage, 0, driver);
    EXPECT_EQ(U32At(d.got.driverImage, 524288 - 4), FirmwareChecksum(d.got.driverImage, 524288 / 4 - 1));
    ASSERT_EQ(d.got.hmiImage.size(), 2097152u);
    ExpectHolds(d.got.hmiImage, 0, system, {520, 524, 544});
    ExpectHolds(d.got.hmiImage, system.size(), InstalledFile("Device\\KPL100\\KPL100.Sys"));
    EXPECT_EQ(U32At(d.got.hmiImage, 2097152 - 8), FirmwareChecksum(d.got.hmiImage, 2097152 / 4 - 2));
    ASSERT_EQ(d.got.projectFiles.size(), 131072u + 16384u);
    ExpectHolds(d.got.projectFiles, 0, InstalledFile("English\\Panel\\RF85\\RF85-T10\\Project.dat"));
}

// The panel's memory-layout reply sizes the image the download builds in
// memory and the addresses the panel is sent. Each field at 0, 3, 2^31 and
// all ones (the flags byte at 0, 3, 0x80 and 0xFF): a value no panel can
// have ends the download before anything is built, with a message naming
// the field, and the panel is told that the transfer ends; a value a panel
// can have (an image base of 2^31, as the RF85's 0xA0400000 lies above it,
// the flags 0 with a data area of its own, no data area beside an image that
// keeps its data behind it) gives an image the panel can check. A flash block
// of all ones built a 4 GiB image; one of 3 an image whose checksum left
// bytes out, reported as a success.
TEST_F(InstalledPanelDownload, MemoryLayoutsNoPanelCanHaveEndTheDownloadNamingTheField)
{
    PanelInfo info{};
    info[0] = 41; // an RF85 on the USB link: the image goes unpacked
    info[1] = 2;
    info[16] = 22; // versions not compared: no firmware
    const PanelMemoryLayout sound{0x01040000, 1, 0x100000, 0x10000, 0x1000};
    enum EField { Base, Flags, ImageArea, DataArea, FlashBlock };
    struct Case
    {
        EField field;
        uint32_t value;
        const char* named; // nullptr: a layout a panel can have
    };
    const Case cases[] = {
        {Base, 0, "image base address"},        {Base, 3, "image base address"},
        {Base, 0x80000000u, nullptr},            {Base, 0xFFFFFFFFu, "image base address"},
        {Flags, 0, nullptr},                     {Flags, 3, "flags"},
        {Flags, 0x80, "flags"},                  {Flags, 0xFF, "flags"},
        {ImageArea, 0, "image area size"},       {ImageArea, 3, "image area size"},
        {ImageArea, 0x80000000u, "image area size"}, {ImageArea, 0xFFFFFFFFu, "image area size"},
        {DataArea, 0, nullptr},                  {DataArea, 3, "data area size"},
        {DataArea, 0x80000000u, "data area size"}, {DataArea, 0xFFFFFFFFu, "data area size"},
        {FlashBlock, 0, "flash block size"},     {FlashBlock, 3, "flash block size"},
        {FlashBlock, 0x80000000u, "flash block size"}, {FlashBlock, 0xFFFFFFFFu, "flash block size"},
    };
    for (const Case& c : cases) {
        PanelMemoryLayout layout = sound;
        switch (c.field) {
        case Base: layout.imageBase = c.value; break;
        case Flags: layout.flags = uint8_t(c.value); break;
        case ImageArea: layout.imageArea = c.value; break;
        case DataArea: layout.dataArea = c.value; break;
        case FlashBlock: layout.flashBlock = c.value; break;
        }
        SCOPED_TRACE(testing::Message() << "field " << int(c.field) << " at 0x" << std::hex << c.value);
        const SDownloaded d = Download("\\Panel\\RF85\\RF85-T10", info, layout);
        if (!c.named) {
            ASSERT_EQ(d.result, Done) << d.lastStatus;
            std::string why;
            EXPECT_TRUE(DownloadImage::Verify(d.got.pictureData, &why)) << why;
            EXPECT_EQ(d.got.pictureData.size() % 4, 0u);
            EXPECT_EQ((d.got.pictureData.size() + 512) % layout.flashBlock, 0u);
            continue;
        }
        EXPECT_EQ(d.result, StepMessage);
        EXPECT_NE(d.lastStatus.find(c.named), std::string::npos) << d.lastStatus;
        // Nothing was built or sent of the picture; the panel heard the end.
        EXPECT_EQ(std::count(d.commands.begin(), d.commands.end(), PanelCommand::BeginPictureData), 0);
        ASSERT_FALSE(d.commands.empty());
        EXPECT_EQ(d.commands.back(), PanelCommand::End);
    }
}

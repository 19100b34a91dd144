/*
 * Checks single steps of a panel download: deciding from the panel's information what to send,
 * sealing and assembling firmware images, grouping and writing register ranges, and sending
 * picture data. The tests share a fixture that joins a temporary installation on disk to a job and
 * a recording dialog, and they call each step directly instead of running a whole download. The
 * default panel information agrees with the installation, so a case changes a few bytes or ini
 * entries and looks for the one decision that follows. Steps that talk to the simulated serial
 * panel run through RunOnWorker, while the USB test queues its replies before it sends.
 */
#include <gtest/gtest.h>

#include "transfer/FirmwareFiles.h"
#include "transfer/PanelFrame.h"
#include "transfer/PanelVersionCheck.h"
#include "transfer/PictureData.h"
#include "transfer/DownloadTestSupport.h"
#include "platform/ByteReader.h"
#include "platform/IniStore.h"

using namespace DownloadResults;

namespace {

// Builds the reply a panel gives to a data block: the block's offset as four bytes, lowest first.
// Offset 2048 (0x800) becomes 00 08 00 00.
Bytes EchoReply(uint8_t command, uint32_t offset)
{
    const uint8_t payload[4] = {static_cast<uint8_t>(offset), static_cast<uint8_t>(offset >> 8),
                                static_cast<uint8_t>(offset >> 16), static_cast<uint8_t>(offset >> 24)};
    return BuildPanelFrame(command, payload);
}

uint32_t U32At(const Bytes& bytes, size_t at)
{
    CByteReader r(bytes.data(), bytes.size());
    r.Seek(at);
    return r.U32();
}

// Googletest makes a new fixture object for each test, so ini files rewritten in one test are gone
// with their temporary folder before the next.
class DownloadSteps : public LinkTest
{
protected:
    // The base class is set up first, and DerivePaths comes last because the folder, panel and
    // device names it works from must already be in the job.
    void SetUp() override
    {
        LinkTest::SetUp();
        job.setup.programDir = install.Dir();
        job.setup.panelName = "\\Panel\\Series\\TP10";
        job.setup.mainDevice = "\\Device\\Plc";
        job.dialog = &dialog;
        job.DerivePaths();
    }

    CFakeInstall install;
    SDownloadJob job;
};

TEST_F(DownloadSteps, VersionDecisionsOfVersion22Panels)
{
    // Write replaces the whole file, so device.ini has to repeat Plc_Ver=11; without it the main
    // driver version in byte 14 would no longer have its match.
    install.Write("Device/Multi_Host/Multi_Host.ini", "[descript]\nDeviceModelCode=0x31\n");
    install.Write("Device/device.ini", "[Device_Ver]\nPlc_Ver=11\nMulti_Host_Ver=2\n");
    struct Case
    {
        const char* name;
        uint8_t flags;
        std::vector<std::pair<int, uint8_t>> bytes; // changes to the matching information
        int multiPanelMode;
        DownloadResult result;
        bool sendDriver;
        bool sendHmi;
    };
    // In the flags byte, bit 0x01 has the HMI versions compared and bit 0x04 the driver versions;
    // with either one clear, both parts are sent even though all versions agree. With both set,
    // Driver3Ver=4 against a panel byte 43 of 3 sends both parts, and against 5 sends neither.
    // Driver number 5 has no entry in hmi.ini, which stops the download only when driver versions
    // are not compared.
    const Case cases[] = {
        {"everything equal", 0x05, {}, 0, Done, false, false},
        {"HMI versions not compared: equal driver is sent", 0x04, {}, 0, Done, true, true},
        {"driver versions not compared", 0x01, {}, 0, Done, true, true},
        {"installed driver newer", 0x05, {{43, 3}}, 0, Done, true, true},
        {"panel driver newer", 0x05, {{43, 5}}, 0, Done, false, false},
        {"HMI system version differs", 0x05, {{13, 8}}, 0, Done, false, true},
        {"main driver version differs", 0x05, {{14, 10}}, 0, Done, false, true},
        {"no installed driver, compared", 0x05, {{1, 5}}, 0, Done, false, false},
        {"no installed driver, HMI not compared", 0x04, {{1, 5}}, 0, Done, false, true},
        {"no installed driver, not compared", 0x01, {{1, 5}}, 0, StepMessage, false, false},
        {"multi-panel host matches its device", 0x05, {{36, 0x31}, {37, 2}}, 1, Done, false, false},
        {"multi-panel host device differs", 0x05, {{36, 0x31}, {37, 3}}, 1, Done, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so a changed byte does not carry over into the next one.
        PanelInfo info = MatchingPanelInfo(22, c.flags);
        for (const auto& [at, value] : c.bytes)
            info[static_cast<size_t>(at)] = value;
        // Bytes 2 to 5 hold the text that heads the message. No case changes them, so copying
        // after the changes overwrites nothing.
        std::copy_n("HW-X", 4, info.begin() + 2);
        job.setup.multiPanelMode = c.multiPanelMode;
        SPanelVersion version;
        EXPECT_EQ(ComparePanelVersions(job, info, version), c.result);
        EXPECT_EQ(version.sendDriver, c.sendDriver);
        EXPECT_EQ(version.sendHmi, c.sendHmi);
        if (c.result == StepMessage) {
            // The panel's text heads it; then the panel with its versions and what is installed.
            EXPECT_TRUE(version.message.starts_with("<57724>HW-X<57722> The panel")) << version.message;
            EXPECT_NE(version.message.find("with driver number 5 (driver version"), std::string::npos)
                << version.message;
            EXPECT_NE(version.message.find("has driver firmware for driver number"), std::string::npos)
                << version.message;
            EXPECT_TRUE(version.message.ends_with(".<57725>")) << version.message;
        } else {
            // For version 22 the driver number is byte 1 as the panel sent it, unlike version 21,
            // where it comes from HWType.
            EXPECT_EQ(version.driverNo, info[1]);
        }
    }
}

TEST_F(DownloadSteps, Version21BoundsAndDriverNumber)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, uint8_t>> bytes;
        DownloadResult result;
    };
    // Byte 1 at 1 falls below PanelHWMinVer=2, byte 39 at 9 exceeds PanelHWMaxVer=8 and byte 40 at
    // 6 exceeds BootHWMaxVer=5. Bytes 39 and 40 are 0 in the first case, and that passes.
    const Case cases[] = {
        {"inside every bound", {}, Done},
        {"boot hardware too new", {{40, 6}}, StepMessage},
        {"panel hardware too old", {{1, 1}}, StepMessage},
        {"panel hardware too new", {{39, 9}}, StepMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelInfo info = MatchingPanelInfo(21);
        // Here byte 1 is the panel's hardware version, not a driver number; 2 is the lowest value
        // the installation accepts.
        info[1] = 2;
        for (const auto& [at, value] : c.bytes)
            info[static_cast<size_t>(at)] = value;
        SPanelVersion version;
        EXPECT_EQ(ComparePanelVersions(job, info, version), c.result);
        if (c.result == Done) {
            EXPECT_EQ(version.driverNo, 3); // hmi.ini HWType
        }
    }
    // Without the boot bounds in descript.ini only a boot byte of 0 passes.
    install.Write("panel/descript.ini", "[Ver]\n");
    CIniStore::Clear(); // on purpose: the rewritten ini is read again
    PanelInfo info = MatchingPanelInfo(21);
    info[1] = 2;
    SPanelVersion version;
    EXPECT_EQ(ComparePanelVersions(job, info, version), Done);
    info[40] = 1;
    EXPECT_EQ(ComparePanelVersions(job, info, version), StepMessage);
}

TEST_F(DownloadSteps, Version24ComparesTheDeviceInformation)
{
    CPanelSimulator panel;
    PanelDeviceInfo devices{};
    // Bytes 2 and 3 agree with DeviceModelCode=0x21 and Plc_Ver=11 of the main device, which
    // leaves byte 4 as the only difference.
    devices[2] = 0x21;
    devices[3] = 11;
    devices[4] = 0x77; // an expansion driver the installation does not have
    panel.PanelContent().deviceInfo = devices;
    OpenSerialTo(panel);

    SPanelVersion version;
    EXPECT_EQ(RunOnWorker([&] { return ComparePanelVersions(job, MatchingPanelInfo(24), version); }), Done);
    EXPECT_FALSE(version.sendHmi); // no expansion port: bytes 4 and 5 are not looked at
    // DevicePortInfo=4 gives the panel an expansion port, so the 0x77 in byte 4 now counts and the
    // HMI part must be sent. The version entries are written again unchanged to keep them from
    // causing that result.
    install.Write("Panel/Series/TP10/hmi.ini", "[Panel]\nPanelModelCode=0x142\nDevicePortInfo=4\n"
                                               "[Ver]\nDriver3Ver=4\nHMIPanelVer=6\n");
    CIniStore::Clear(); // on purpose: the rewritten ini is read again
    EXPECT_EQ(RunOnWorker([&] { return ComparePanelVersions(job, MatchingPanelInfo(24), version); }), Done);
    EXPECT_TRUE(version.sendHmi);
    // One device information request for each comparison: the answer is not kept from the first to
    // the second.
    EXPECT_EQ(panel.CountRequests(0x15), 2u);
}

TEST_F(DownloadSteps, FirmwareChecksumWords)
{
    // Driver form: words 0 .. n-2 summed, the seal in the last word.
    Bytes driver = {1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    // Sums two words and stores the complement at byte 8: 1 + 2 = 3, and ~3 is 0xFFFFFFFC, lowest
    // byte first.
    StoreFirmwareChecksum(driver, 2, 8);
    EXPECT_EQ(driver, (Bytes{1, 0, 0, 0, 2, 0, 0, 0, 0xFC, 0xFF, 0xFF, 0xFF}));
    // HMI form: words 0 .. n-3, the seal before the last word, which stays.
    Bytes hmi = {0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0, 0, 0, 0, 0, 0, 0, 0xDD, 0xCC, 0xBB, 0xAA};
    // The sum wraps at 32 bits: 0xFFFFFFFF + 2 gives 1, whose complement is 0xFFFFFFFE.
    StoreFirmwareChecksum(hmi, 2, 8);
    EXPECT_EQ(hmi, (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0xDD, 0xCC, 0xBB, 0xAA}));
    // A last word cut short counts its missing bytes as zero.
    EXPECT_EQ(FirmwareChecksum(Bytes{0x10, 0x20}, 1), ~0x2010u);
}

TEST_F(DownloadSteps, HmiImagePartsAndDriverStarts)
{
    // Each file has its own length and fill byte, so offsets and contents show which part landed
    // where: the panel system takes 0 to 599, the main driver 600 to 639, and a further driver
    // starts at 640.
    install.WriteBytes("Panel/Series/TP10/TP10.Sys", Bytes(600, 0xE1));
    install.WriteBytes("Device/Plc/Plc.Sys", Bytes(40, 0xF1));
    // FirmwareName sends the lookup to another folder and file, OtherFw/OtherFw.Sys; a device
    // without it uses its own name, as Plc does.
    install.Write("Device/Other/Other.ini", "[descript]\nFirmwareName=OtherFw\n");
    install.WriteBytes("Device/OtherFw/OtherFw.Sys", Bytes(20, 0xA1));
    struct Case
    {
        const char* name;
        std::string slave;
        std::string expand;
        bool expansionPort;
        size_t limit;
        DownloadResult result;
        uint32_t second;
        uint32_t expandStart;
        std::string status;
    };
    const std::string part1 = job.InstallPath("\\Panel\\Series\\TP10\\TP10.Sys");
    // A device that shares the main driver gets start 600 and adds no bytes. The three parts of
    // the too long case need 600 + 40 + 20 = 660 bytes, over the limit of 650.
    const Case cases[] = {
        {"no slave device", "", "", false, 1024, Done, 0, 0, ""},
        {"slave uses the main driver", "\\Device\\Plc", "", false, 1024, Done, 600, 0, ""},
        {"slave with its own driver", "\\Device\\Other", "", false, 1024, Done, 640, 0, ""},
        {"expansion uses the main driver", "\\Device\\Other", "\\Device\\Plc", true, 1024, Done, 640, 600, ""},
        {"expansion with its own driver", "", "\\Device\\Other", true, 1024, Done, 0, 640, ""},
        {"too long, named by part 1", "\\Device\\Other", "", false, 650, StepMessage, 0, 0,
         " File length over :  " + part1 + ", etc"},
        {"missing driver", "\\Device\\Gone", "", false, 1024, StepMessage, 0, 0,
         " File not Found :  " + job.InstallPath("\\Device\\Gone\\Gone.Sys")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        install.Write("Panel/Series/TP10/hmi.ini",
                      std::string("[Panel]\nDevicePortInfo=") + (c.expansionPort ? "4" : "0") + "\n");
        CIniStore::Clear(); // on purpose: the rewritten ini is read again
        // Cleared so that the last status belongs to this case and not to an earlier failure.
        dialog.statuses.clear();
        job.setup.slaveDevice = c.slave;
        job.setup.expandDevice = c.expand;
        // The buffer's size is the length limit that ReadHmiImage has to keep to.
        Bytes image(c.limit, 0);
        EXPECT_EQ(ReadHmiImage(job, image), c.result);
        if (c.result != Done) {
            EXPECT_EQ(dialog.Statuses().back(), c.status);
            continue;
        }
        // Part 1 fills these bytes with 0xE1, so an expected 0 shows that the field is written
        // even when there is no slave device.
        EXPECT_EQ(U32At(image, 520), c.second);
        EXPECT_EQ(U32At(image, 524), 600u);
        if (c.expansionPort) {
            EXPECT_EQ(U32At(image, 544), c.expandStart);
        } else {
            EXPECT_EQ(image[544], 0xE1); // part 1's own byte
        }
        EXPECT_EQ(image[600], 0xF1);
    }
}

TEST_F(DownloadSteps, RegisterSegmentsFollowFlashBlocks)
{
    auto range = [](uint32_t first, uint32_t last) {
        return PfwRange{first, last, std::vector<uint16_t>(last - first + 1, 1)};
    };
    struct Segment
    {
        uint32_t first, last;
        size_t ranges;
        bool operator==(const Segment&) const = default;
    };
    struct Case
    {
        const char* name;
        std::vector<PfwRange> ranges;
        uint32_t flashBlock;
        std::vector<Segment> segments;
    };
    // Flash blocks are given in bytes and segments in words, counted from word 256: 4096 bytes are
    // 2048 words, so the first block is 256 to 2303. The ranges left out start below word 256, end
    // before they start, or hold fewer values than words. With a block size of 0 the segment is
    // just the range itself.
    const Case cases[] = {
        {"none", {}, 4096, {}},
        {"two ranges in one block, a third in the next", {range(300, 310), range(2000, 2100), range(2304, 2310)},
         4096, {{256, 2303, 2}, {2304, 4351, 1}}},
        {"unsorted input", {range(2304, 2310), range(300, 310), range(2000, 2100)}, 4096,
         {{256, 2303, 2}, {2304, 4351, 1}}},
        {"a range across a block edge extends the segment", {range(300, 310), range(2300, 2400)}, 4096,
         {{256, 4351, 2}}},
        {"small blocks", {range(256, 257), range(260, 261)}, 4, {{256, 257, 1}, {260, 261, 1}}},
        {"ranges that cannot be written are left out",
         {range(100, 300), PfwRange{400, 300, {}}, PfwRange{500, 501, {1}}, range(600, 600)}, 4096,
         {{256, 2303, 1}}},
        {"a flash block of 0 from a damaged reply", {range(300, 301)}, 0, {{300, 301, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Segment> got;
        for (const SRegisterSegment& s : GroupRegisterSegments(c.ranges, c.flashBlock))
            got.push_back({s.firstWord, s.lastWord, s.ranges.size()});
        EXPECT_EQ(got, c.segments);
    }
}

TEST_F(DownloadSteps, RegisterSegmentRequests)
{
    CPanelSimulator panel;
    OpenSerialTo(panel);
    std::vector<uint16_t> values(200);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<uint16_t>(0x100 + i);
    const std::vector<PfwRange> ranges = {{300, 499, values}, {520, 520, {0xBEEF}}};
    const std::vector<SRegisterSegment> segments = GroupRegisterSegments(ranges, 4096);
    ASSERT_EQ(segments.size(), 1u);

    EXPECT_EQ(RunOnWorker([&] { return SendRegisterSegment(1000, segments[0]); }), Done);
    const CPanelSimulator::Received got = panel.Contents();
    EXPECT_EQ(got.registerSegments, (std::vector<std::pair<uint32_t, uint32_t>>{{256, 2048}}));
    ASSERT_EQ(got.registerWrites.size(), 3u);
    // The byte address is the base plus twice the word number: 1000 + 2 * 300 = 1600. The 400
    // bytes of the first range go out as 256 and 144, and word 520 lands at 2040; the gap between
    // the ranges is not written.
    EXPECT_EQ(got.registerWrites[0].first, 1600u);
    EXPECT_EQ(got.registerWrites[0].second.size(), 256u);
    EXPECT_EQ(got.registerWrites[0].second[0], 0x00);
    EXPECT_EQ(got.registerWrites[0].second[1], 0x01);
    EXPECT_EQ(got.registerWrites[1].first, 1856u);
    EXPECT_EQ(got.registerWrites[1].second.size(), 144u);
    EXPECT_EQ(got.registerWrites[2], (std::pair<uint32_t, Bytes>{2040u, {0xEF, 0xBE}}));
}

TEST_F(DownloadSteps, PictureBlocksOnUsb)
{
    CScriptedUsbLibrary& usb = UseScriptedUsb();
    Transfer().g_BlockLength = 2048;
    usb.Reply(EchoReply(0x33, 0));
    usb.Reply(EchoReply(0x33, 2048));
    // One byte more than a block, which forces a second block holding a single byte.
    const Bytes data(2049, 0x42);
    EXPECT_EQ(SendPictureDataBlocks(data), Done);
    ASSERT_EQ(usbLog->written.size(), 2u);
    EXPECT_EQ(usbLog->written[0].size(), 2048u + 8u);
    EXPECT_EQ(usbLog->written[1].size(), 1u + 8u);
    EXPECT_EQ(dialog.progressPositions, (std::vector<int>{1, 1}));

    // A reply that does not echo its block's offset ends the transfer.
    usb.Reply(EchoReply(0x33, 0));
    // The second block starts at 2048, so an echo of 4096 must be refused although the first echo
    // was right.
    usb.Reply(EchoReply(0x33, 4096));
    EXPECT_EQ(SendPictureDataBlocks(data), EchoMismatch);
}

TEST_F(DownloadSteps, PictureAreaAndEraseTime)
{
    // The second field picks the source: with 1 the result is (1000 - 400) / 2 = 300, with 0 it is
    // 501 / 2, rounded down to 250.
    EXPECT_EQ(DataAreaValue({0, 1, 1000, 500, 4096}, 400), 300u);
    EXPECT_EQ(DataAreaValue({0, 1, 1000, 500, 4096}, 1000), 0u);
    EXPECT_EQ(DataAreaValue({0, 0, 1000, 501, 4096}, 400), 250u);
    // The expected times hold for the default timing, so any other values are put back first.
    Transfer().timing = STransferTiming{};
    // 2000 ms plus 2000 ms for each whole MiB: 3 MiB gives 8000, and one byte short of 1 MiB adds
    // nothing.
    EXPECT_EQ(PictureBeginTimeoutMs(3u << 20), 8000);
    EXPECT_EQ(PictureBeginTimeoutMs((1u << 20) - 1), 2000);
}

} // namespace

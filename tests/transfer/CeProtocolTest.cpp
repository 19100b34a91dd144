/*
 * Drives the host side of the Windows CE panel protocol against a simulated panel on a
 * pseudo-terminal, and against a scripted USB library that gives replies laid down byte by byte.
 * The fixture prepares the simulator without starting it; tests that talk to it over an open link
 * call Handshake() first, which leaves the serial port open for their commands. They check both
 * ends: the result and transfer state on the host, and the frames that went out. Missing or
 * damaged replies are retried up to three tries, a well-formed but wrong reply ends the command at
 * once, and an error reply has its own result.
 */
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "transfer/CeProtocol.h"
#include "transfer/PanelFrame.h"
#include "transfer/LinkTestSupport.h"

using namespace DownloadResults;

namespace {

// The checksum covers the code byte and the data, so it is computed over the whole frame and
// appended last. The parameter is a copy, which leaves the caller's bytes unchanged.
Bytes WithChecksum(Bytes b)
{
    b.push_back(FrameChecksum(b));
    return b;
}

class CeProtocol : public LinkTest
{
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        Transfer().g_CePanel = 1;
        // Each byte differs from its neighbours, so an information reply read from the wrong
        // offset shows up in the values: data byte 8 must read 0x68.
        for (size_t i = 0; i < sim.PanelContent().ceInfo.size(); ++i)
            sim.PanelContent().ceInfo[i] = static_cast<uint8_t>(0x60 + i);
        // Four different bytes make the byte order visible: the low byte 0x04 has to arrive first
        // and 0x01 last.
        sim.PanelContent().ceFileVersions["Version.ini"] = 0x01020304;
    }

    // The pseudo-terminal must be open before its path is used, and the simulator must be running
    // before the greeting waits for its answer. A failed ASSERT leaves only this helper, so the
    // calling test still continues and is marked as failed.
    void Handshake()
    {
        ASSERT_TRUE(sim.OpenPty()) << sim.Error();
        sim.Start();
        ASSERT_EQ(CeHandshake(sim.PtyPath(), "USB", Transfer().timing.readTimeoutMs), Done);
    }

    CPanelSimulator sim{CPanelSimulator::Kind::WindowsCe};
};

TEST_F(CeProtocol, HandshakeGreetsThePanelAndKeepsThePortOpen)
{
    Handshake();
    EXPECT_EQ(sim.Requests(), (std::vector<Bytes>{{0x01, 0xFE}}));
    EXPECT_EQ(sim.HostBaud(), 57600u);
    EXPECT_TRUE(Links().Serial().IsOpen());
    // The statuses name the link and the device it is on.
    const std::string shown = "USB (" + sim.PtyPath() + ")";
    EXPECT_EQ(dialog.Statuses(), (std::vector<std::string>{"<57719>" + shown + "...", "<57721>" + shown + "."}));
    EXPECT_EQ(Transfer().g_LinkPort, shown);
}

// One command with the complete frame it must put on the line, from the command code to the
// checksum.
struct CeCase
{
    const char* name;
    std::function<DownloadResult()> call;
    Bytes request;
};

TEST_F(CeProtocol, EveryCommand)
{
    Handshake();
    CeInfo info{};
    CeFileInfo fileInfo{};
    // The order is that of a real transfer, from start to end on one link. Numbers go out low byte
    // first, and the last byte is the complement of the sum of the bytes before it. Example: 1019
    // is 0x3FB, sent as FB 03 00 00; 0x13 + 0xFB + 0x03 = 0x111, whose low byte 0x11 gives 0xEE.
    const std::vector<CeCase> cases = {
        {"start", [] { return CeStart(); }, {0x02, 0xFD}},
        {"information", [&] { return QueryCeInfo(info); }, {0x07, 0xF8}},
        {"file information", [&] { return QueryCeFileInfo(fileInfo, "Version.ini"); },
         {0x11, 'V', 'e', 'r', 's', 'i', 'o', 'n', '.', 'i', 'n', 'i', 0x00, 0x9A}},
        {"begin file", [] { return BeginCeFile(1019); }, {0x13, 0xFB, 0x03, 0x00, 0x00, 0xEE}},
        {"file data", [] { return SendCeFileData(Bytes{1, 2}, 0x10, 0x12); },
         {0x14, 0x10, 0x00, 0x00, 0x00, 0x01, 0x02, 0xD8}},
        {"end file", [] { return EndCeFile(); }, {0x15, 0xEA}},
        {"close file", [] { return CloseCeFile(); }, {0x12, 0xED}},
        {"end", [] { return CeEnd(); }, {0x03, 0xFC}},
    };
    for (const CeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The count taken before the call shows that exactly one frame was added, so a command
        // that needed a second try would fail here even if its result were Done.
        const size_t before = sim.Requests().size();
        EXPECT_EQ(c.call(), Done);
        ASSERT_TRUE(sim.WaitForRequests(before + 1, HangLimit));
        const auto requests = sim.Requests();
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back(), c.request);
    }
    // Data bytes 8 to 39 of the information reply.
    for (size_t i = 0; i < info.size(); ++i)
        EXPECT_EQ(info[i], 0x60 + 8 + i) << i;
    EXPECT_EQ(fileInfo[0], 0x04);
    EXPECT_EQ(fileInfo[3], 0x01);
    // Over the whole sequence the progress bar gets its range once, is shown once and is hidden
    // once.
    EXPECT_EQ(dialog.progressRanges, (std::vector<std::pair<int, int>>{{0, 100}}));
    EXPECT_EQ(dialog.progressShown, (std::vector<bool>{true, false}));
}

TEST_F(CeProtocol, FileSentInBlocksOf1018)
{
    Handshake();
    dialog.userMode = true;
    Transfer().g_RemoteFileName = "KV.exe";
    // Two full blocks and one byte over, 2037 bytes in all. The byte pattern repeats every 256
    // bytes, which does not divide 1018, so blocks stored in the wrong order would not compare
    // equal.
    Bytes file(1018 + 1018 + 1);
    std::iota(file.begin(), file.end(), uint8_t{5});
    CeFileInfo info{};
    // This request carries the file name to the panel; the begin frame holds only the size. The
    // simulator can file the data under "KV.exe" only because this comes first.
    ASSERT_EQ(QueryCeFileInfo(info, "KV.exe"), Done);
    ASSERT_EQ(BeginCeFile(static_cast<uint32_t>(file.size())), Done);
    // Streamed from two buffers at the running offset, as a caller does.
    ASSERT_EQ(SendCeFileData(std::span(file).first(1018), 0, static_cast<uint32_t>(file.size())), Done);
    ASSERT_EQ(SendCeFileData(std::span(file).subspan(1018), 1018, static_cast<uint32_t>(file.size())), Done);
    ASSERT_EQ(EndCeFile(), Done);
    EXPECT_EQ(sim.CountRequests(CeCommand::FileData), 3u);
    const auto requests = sim.Requests();
    // Counted from the end, the last four requests are the three data blocks and the end command.
    // A data frame is the code, a four-byte offset, the data and the checksum.
    EXPECT_EQ(requests[requests.size() - 4].size(), 1u + 4 + 1018 + 1);
    EXPECT_EQ(requests[requests.size() - 2].size(), 1u + 4 + 1 + 1);
    EXPECT_EQ(sim.Contents().ceFiles.at("KV.exe"), file);
    // Percentages are rounded down: 1018 of 2037 gives 49 and 2036 gives 99, so 100 appears only
    // with the last byte. The status shows the same length in hexadecimal, 2037 being 7f5.
    EXPECT_EQ(dialog.progressPositions, (std::vector<int>{0, 49, 99, 100}));
    const auto statuses = dialog.Statuses();
    EXPECT_EQ(statuses.back(), "<57712> KV.exe(7f5/7f5)");
}

TEST_F(CeProtocol, EmptyDataSendsNothing)
{
    Handshake();
    const size_t before = sim.Requests().size();
    EXPECT_EQ(SendCeFileData({}, 0, 0), Done);
    EXPECT_EQ(sim.Requests().size(), before);
}

TEST_F(CeProtocol, ErrorReplyOfACheckedCommand)
{
    Handshake();
    CPanelSimulator::Fault fault;
    fault.type = CPanelSimulator::FaultType::Refuse;
    fault.command = CeCommand::BeginFile;
    fault.ceError = 5;
    sim.AddFault(fault);
    EXPECT_EQ(BeginCeFile(10), CeErrorReply);
    EXPECT_EQ(Transfer().g_LastCeError, 5u);
    EXPECT_EQ(sim.CountRequests(CeCommand::BeginFile), 1u) << "an error reply is not retried";
}

TEST_F(CeProtocol, ErrorReplyToACodeOnlyCommandIsNoReply)
{
    Handshake();
    // A value no fault here uses, so that any write to the stored error code is noticed.
    Transfer().g_LastCeError = 77;
    for (uint8_t command : {CeCommand::Info, CeCommand::FileInfo}) {
        SCOPED_TRACE(static_cast<int>(command));
        CPanelSimulator::Fault fault;
        fault.type = CPanelSimulator::FaultType::Refuse;
        fault.command = command;
        fault.ceError = 5;
        sim.AddFault(fault);
    }
    CeInfo info{};
    EXPECT_EQ(QueryCeInfo(info), NoReply);
    CeFileInfo fileInfo{};
    EXPECT_EQ(QueryCeFileInfo(fileInfo, "KV.exe"), NoReply);
    EXPECT_EQ(Transfer().g_LastCeError, 77u) << "nothing stored";
}

TEST_F(CeProtocol, CorruptedAndDroppedRepliesRetriedThreeTimes)
{
    Handshake();
    struct
    {
        CPanelSimulator::FaultType type;
        int count;
        DownloadResult result;
    } cases[] = {
        {CPanelSimulator::FaultType::CorruptChecksum, 2, Done},
        {CPanelSimulator::FaultType::DropReply, 1, Done},
        {CPanelSimulator::FaultType::CorruptChecksum, 3, NoReply},
    };
    for (const auto& c : cases) {
        sim.ClearFaults();
        const size_t before = sim.CountRequests(CeCommand::Start);
        CPanelSimulator::Fault fault;
        fault.type = c.type;
        fault.command = CeCommand::Start;
        fault.count = c.count;
        sim.AddFault(fault);
        EXPECT_EQ(CeStart(), c.result);
        // A command is sent once more than the number of bad replies, but at most three times: two
        // corrupt replies make three requests and still succeed, three make three requests and
        // fail.
        EXPECT_EQ(sim.CountRequests(CeCommand::Start), before + std::min(c.count + 1, 3));
    }
}

TEST_F(CeProtocol, ScriptedRepliesJudged)
{
    // Replies the simulated panel never gives, judged byte by byte.
    struct
    {
        const char* name;
        std::vector<Bytes> replies;
        DownloadResult result;
        size_t writes;
    } cases[] = {
        {"offset not echoed: no retry", {WithChecksum({0x94, 0x11, 0, 0, 0})}, NoReply, 1},
        {"other reply code", {WithChecksum({0x95, 0x10, 0, 0, 0})}, NoReply, 1},
        {"error reply with its code", {WithChecksum({0xC1, 0x20, 0, 0, 0})}, CeErrorReply, 1},
        {"other error code", {WithChecksum({0xC2, 0x20, 0, 0, 0})}, NoReply, 1},
        {"short reply with a good checksum is a failed try",
         {WithChecksum({0x94, 0x10}), WithChecksum({0x94, 0x10}), WithChecksum({0x94, 0x10})}, NoReply, 3},
        {"short reply, then right", {WithChecksum({0x94, 0x10}), WithChecksum({0x94, 0x10, 0, 0, 0})}, Done, 2},
        {"silence three times", {{}, {}, {}}, NoReply, 3},
        {"bad checksum, then right", {{0x94, 0x10, 0, 0, 0, 0x00}, WithChecksum({0x94, 0x10, 0, 0, 0})}, Done, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is shared by the cases, so it is emptied to count the writes of this one alone.
        usbLog->written.clear();
        Transfer().g_LastCeError = 0;
        CScriptedUsbLibrary& usb = UseScriptedUsb();
        for (const Bytes& r : c.replies)
            usb.Reply(r);
        EXPECT_EQ(SendCeFileData(Bytes{1}, 0x10, 0x11), c.result);
        EXPECT_EQ(usbLog->written.size(), c.writes);
        if (c.result == CeErrorReply) {
            EXPECT_EQ(Transfer().g_LastCeError, 0x20u);
        }
    }
}

TEST_F(CeProtocol, LoneCodeByteIsAFailedTryForEveryCommand)
{
    // A lone 0xFF is its own checksum over nothing: line noise that must
    // never pass as a reply (it was read as an empty one).
    struct
    {
        const char* name;
        std::function<DownloadResult()> call;
    } cases[] = {
        {"start", [] { return CeStart(); }},
        {"information", [] { CeInfo info{}; return QueryCeInfo(info); }},
        {"file information", [] { CeFileInfo info{}; return QueryCeFileInfo(info, "KV.exe"); }},
        {"file data", [] { return SendCeFileData(Bytes{1}, 0, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        usbLog->written.clear();
        CScriptedUsbLibrary& usb = UseScriptedUsb();
        // One lone byte for each of the three tries. Three writes then prove that none of them was
        // accepted or ended the command early.
        for (int i = 0; i < 3; ++i)
            usb.Reply({0xFF});
        EXPECT_EQ(c.call(), NoReply);
        EXPECT_EQ(usbLog->written.size(), 3u);
    }
}

TEST_F(CeProtocol, HandshakeOnAMissingPortFailsAfterOneAttempt)
{
    // A port that cannot be opened ends with NoPort, whereas the silent panel below is given three
    // full attempts.
    EXPECT_EQ(CeHandshake("/nonexistent/ttyUSB9", "USB", 50), NoPort);
    EXPECT_EQ(dialog.Statuses(), (std::vector<std::string>{"<57719>USB (/nonexistent/ttyUSB9)...",
                                                           "<57720>USB (/nonexistent/ttyUSB9) !"}));
}

TEST_F(CeProtocol, SilentPanelTriedThreeAttempts)
{
    CPanelSimulator::Fault fault;
    fault.type = CPanelSimulator::FaultType::DropReply;
    // The fault stays in force for every reply, so no retry can succeed.
    fault.count = -1;
    sim.AddFault(fault);
    ASSERT_TRUE(sim.OpenPty());
    sim.Start();
    // A time-out long enough that a loaded machine still lets the simulated
    // panel read every request before the next try purges the line.
    EXPECT_EQ(CeHandshake(sim.PtyPath(), sim.PtyPath(), 150), NoReply);
    EXPECT_EQ(sim.CountRequests(CeCommand::Handshake), 9u) << "three attempts of three tries";
    EXPECT_FALSE(Links().Serial().IsOpen());
}

TEST_F(CeProtocol, CancelledBeforeAnyTry)
{
    Handshake();
    const size_t before = sim.Requests().size();
    // The flag is looked at before the first write, so a cancelled command leaves no request on
    // the line.
    Transfer().g_LinkAlive = 0;
    EXPECT_EQ(CeEnd(), Cancelled);
    EXPECT_EQ(sim.Requests().size(), before);
}

TEST_F(CeProtocol, OversizedReplyLengthRefusedUnsent)
{
    UseScriptedUsb();
    std::vector<uint8_t> reply;
    const uint8_t command = CeCommand::Info;
    // A reply length of MaxReply itself is already too long; the refusal comes before anything is
    // written.
    EXPECT_EQ(CeTransact(std::span<const uint8_t>(&command, 1), CeCommand::MaxReply, reply), NoReply);
    EXPECT_TRUE(usbLog->written.empty());
}

} // namespace

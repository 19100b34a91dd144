/*
 * Tests one request and reply exchange with the panel: how a reply is judged, when the request is
 * sent again and how a cancel ends it. One fixture scripts the USB library's replies and reads its
 * log of written frames, which gives exact control over damaged answers. The other talks to a
 * simulated panel over a pseudo-terminal, where time-outs, cancels and the link event act across
 * threads. Both work on the shared state behind Transfer(), whose retry count, alive flag and
 * event steer each exchange. With a download file set in the dialog, frames go to that file and
 * not to the link.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <thread>

#include "transfer/DownloadFile.h"
#include "transfer/PanelCommands.h"
#include "transfer/PanelFrame.h"
#include "transfer/PanelTransact.h"
#include "transfer/LinkTestSupport.h"

using namespace DownloadResults;

namespace {

// A frame is a start byte, the command, any payload, a checksum and an end byte. The checksum is
// the complement of the low byte of the sum of command and payload: 0x02 gives 0xFD, and the
// refusal 0xFF + 0x83 = 0x182 gives 0x7D.
const Bytes EndRequest{0xA5, 0x02, 0xFD, 0x5A};
// The good answer to this request has the same bytes as the request itself.
const Bytes EndReply{0xA5, 0x02, 0xFD, 0x5A};

// How one scripted panel answers a request, and what the transaction makes of it.
struct ScriptCase
{
    const char* name;
    std::vector<Bytes> replies; // one per try; an empty one is silence
    // Size of the buffer handed in, which is also the exact reply length that the transaction
    // expects.
    size_t replyLength;
    DownloadResult result;
    // Requests sent in all, first try included, so three when every try fails.
    size_t writes;
};

class TransactScript : public LinkTest
{
};

TEST_F(TransactScript, RepliesJudgedAndRetried)
{
    const Bytes good21 = BuildPanelFrame(0x12, Bytes(17, 0x11));
    Bytes badStart = EndReply;
    badStart[0] = 0xA4;
    Bytes badEnd = EndReply;
    badEnd[3] = 0x5B;
    Bytes badSum = EndReply;
    badSum[2] ^= 0x01;
    // A valid refusal ends the exchange after one write, while silence or a damaged frame uses up
    // a try. The result of a refusal is its error byte with the top bit set: 0x07 becomes 0x87 =
    // 135, 0x83 stays 131, and 0x00 becomes 0x80, so no refusal can pass for success.
    const ScriptCase cases[] = {
        {"exact reply", {EndReply}, 4, Done, 1},
        {"silence on every try", {{}, {}, {}}, 4, NoReply, 3},
        {"silence, then the reply", {{}, EndReply}, 4, Done, 2},
        {"another command's reply is not taken", {{0xA5, 0x01, 0xFE, 0x5A}, EndReply}, 4, Done, 2},
        {"wrong start byte", {badStart, badStart, badStart}, 4, NoReply, 3},
        {"wrong end byte", {badEnd, EndReply}, 4, Done, 2},
        {"wrong checksum", {badSum, badSum, EndReply}, 4, Done, 3},
        {"short reply", {{0xA5, 0x02, 0xFD}, EndReply}, 4, Done, 2},
        {"reply of another length", {BuildPanelFrame(0x02, Bytes{0}), EndReply}, 4, Done, 2},
        {"refusal to a four-byte reply", {{0xA5, 0xFF, 0x83, 0x7D, 0x5A}}, 4, 131, 1},
        {"refusal to a longer reply", {{0xA5, 0xFF, 0x83, 0x7D, 0x5A}}, 21, 131, 1},
        {"refusal with a bad checksum is retried", {{0xA5, 0xFF, 0x83, 0x7E, 0x5A}, EndReply}, 4, Done, 2},
        {"refusal error 0x07", {{0xA5, 0xFF, 0x07, 0xF9, 0x5A}}, 4, 135, 1},
        {"refusal error 0x80 is no success", {BuildPanelFrame(0xFF, Bytes{0x80})}, 4, 0x80, 1},
        {"refusal error 0x00 is no success", {BuildPanelFrame(0xFF, Bytes{0x00})}, 4, 0x80, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log carries over from case to case, so it is emptied before this case's writes are
        // counted.
        usbLog->written.clear();
        CScriptedUsbLibrary& usb = UseScriptedUsb();
        for (const Bytes& r : c.replies)
            usb.Reply(r);
        Bytes request = EndRequest;
        Bytes reply(c.replyLength, 0xEE);
        // The longer reply belongs to command 0x12. A refusal is five bytes, longer than the
        // four-byte reply and shorter than this one, so it has to be recognised in both
        // situations.
        if (c.replyLength == 21) {
            request = {0xA5, 0x12, 0xED, 0x5A};
        }
        EXPECT_EQ(TransactFrame(request, reply), c.result);
        EXPECT_EQ(usbLog->written.size(), c.writes);
        // A retry repeats the request byte for byte.
        for (const Bytes& w : usbLog->written)
            EXPECT_EQ(w, request);
    }
}

TEST_F(TransactScript, PayloadCopiedBehindTheFrameHead)
{
    CScriptedUsbLibrary& usb = UseScriptedUsb();
    Bytes payload(17);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<uint8_t>(0x40 + i);
    usb.Reply(BuildPanelFrame(0x12, payload));
    // The filler value shows which bytes are written: 17 payload bytes land at index 2 to 18,
    // while the two bytes before and the two after them keep 0xEE.
    Bytes reply(21, 0xEE);
    ASSERT_EQ(TransactFrame(Bytes{0xA5, 0x12, 0xED, 0x5A}, reply), Done);
    EXPECT_EQ(reply[0], 0xEE);
    EXPECT_EQ(reply[1], 0xEE);
    EXPECT_EQ(Bytes(reply.begin() + 2, reply.begin() + 19), payload);
    EXPECT_EQ(reply[19], 0xEE);
    EXPECT_EQ(reply[20], 0xEE);
}

TEST_F(TransactScript, SingleTryGivesNoReplyAtOnce)
{
    UseScriptedUsb();
    // The setting counts tries and not repeats after the first, so 1 means a single write.
    Transfer().g_SendRetries = 1;
    Bytes reply(4);
    EXPECT_EQ(TransactFrame(EndRequest, reply), NoReply);
    EXPECT_EQ(usbLog->written.size(), 1u);
}

TEST_F(TransactScript, CancelledBeforeTheCallWritesNothing)
{
    CScriptedUsbLibrary& usb = UseScriptedUsb();
    // A good reply is waiting, so only the cleared flag can be the reason for the cancelled
    // result.
    usb.Reply(EndReply);
    Transfer().g_LinkAlive = 0;
    Bytes reply(4);
    EXPECT_EQ(TransactFrame(EndRequest, reply), Cancelled);
    EXPECT_TRUE(usbLog->written.empty());
}

TEST_F(TransactScript, LengthsOutsideTheProtocolAreRefusedUnsent)
{
    UseScriptedUsb();
    Bytes tooLongReply(PanelFrame::MaxReply + 1);
    EXPECT_EQ(TransactFrame(EndRequest, tooLongReply), NoReply);
    // Four bytes is the shortest frame there is: start, command, checksum and end.
    Bytes tooShortReply(3);
    EXPECT_EQ(TransactFrame(EndRequest, tooShortReply), NoReply);
    Bytes reply(4);
    EXPECT_EQ(TransactFrame(Bytes(PanelFrame::MaxRequest + 1, 0xA5), reply), NoReply);
    EXPECT_TRUE(usbLog->written.empty());

    // The largest reply the protocol allows is taken.
    CScriptedUsbLibrary& usb = UseScriptedUsb();
    // The four frame bytes are taken off, so that the complete frame is exactly MaxReply long.
    const Bytes payload(PanelFrame::MaxReply - 4, 0x5A);
    usb.Reply(BuildPanelFrame(0x39, payload));
    Bytes big(PanelFrame::MaxReply);
    EXPECT_EQ(TransactFrame(BuildPanelFrame(0x39, Bytes{0, 0, 0, 0}), big), Done);
}

TEST_F(TransactScript, DownloadFileModeAppendsFramesAndReadsNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = QDir(dir.path()).filePath("Export.dat").toStdString();
    CDownloadFile file;
    // The value given here becomes the first byte of the file, ahead of the frames.
    ASSERT_TRUE(file.Create(path, 0x2C));
    dialog.downloadFile = &file;
    UseScriptedUsb();
    // Neither the event nor the link-alive flag is consulted.
    Transfer().g_LinkAlive = 0;
    Transfer().g_LinkEvent.Reset();

    // The buffer already holds a good reply and must come back unchanged, as no reply is read in
    // this mode.
    Bytes reply{0xA5, 0x02, 0xFD, 0x5A};
    EXPECT_EQ(TransactFrame(EndRequest, reply), Done);
    EXPECT_EQ(reply, (Bytes{0xA5, 0x02, 0xFD, 0x5A}));
    PanelMacroLayout macro{1, 2, 3, 4, 5};
    EXPECT_EQ(QueryMacroLayout(macro), Done);
    // The query reports success without a panel, so the layout is zeroed and the caller does not
    // go on with the old 1 to 5.
    EXPECT_EQ(macro, PanelMacroLayout{});
    EXPECT_EQ(SendEchoedBlock(0x33, 0x100, Bytes{1, 2}), Done);
    EXPECT_TRUE(usbLog->written.empty());
    ASSERT_TRUE(file.Close());

    QFile in(QString::fromStdString(path));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray all = in.readAll();
    const Bytes got(all.begin(), all.end());
    // Each frame follows its length as four bytes, lowest first. The last is 10 long: start,
    // command, four address bytes (0x100, lowest first), two data bytes, checksum and end. Its sum
    // 0x33 + 0x01 + 0x01 + 0x02 = 0x37 gives the checksum 0xC8.
    const Bytes expected{0x2C,
                         4, 0, 0, 0, 0xA5, 0x02, 0xFD, 0x5A,
                         4, 0, 0, 0, 0xA5, 0x3A, 0xC5, 0x5A,
                         10, 0, 0, 0, 0xA5, 0x33, 0x00, 0x01, 0x00, 0x00, 0x01, 0x02, 0xC8, 0x5A};
    EXPECT_EQ(got, expected);
    // The event is shared state that holds back requests while reset, so it is set again before
    // the test ends.
    Transfer().g_LinkEvent.Set();
}

TEST_F(TransactScript, DownloadFileThatCannotBeWrittenIsNoSuccess)
{
    CDownloadFile file; // never created
    dialog.downloadFile = &file;
    Bytes reply(4);
    EXPECT_NE(TransactFrame(EndRequest, reply), Done);
}

// The same protocol against the simulated panel over a pseudo-terminal.
class TransactSerial : public LinkTest
{
protected:
    CPanelSimulator sim;
};

struct FaultCase
{
    const char* name;
    CPanelSimulator::FaultType type;
    // Number of requests the fault spoils. With three tries, 2 still leaves a good one and 3 does
    // not.
    int count;
    DownloadResult result;
    size_t requests;
};

TEST_F(TransactSerial, FaultsRetriedThenJudged)
{
    OpenSerialTo(sim);
    const FaultCase cases[] = {
        {"dropped reply once", CPanelSimulator::FaultType::DropReply, 1, Done, 2},
        {"dropped reply every time", CPanelSimulator::FaultType::DropReply, 3, NoReply, 3},
        {"corrupted checksum twice", CPanelSimulator::FaultType::CorruptChecksum, 2, Done, 3},
        {"corrupted checksum every time", CPanelSimulator::FaultType::CorruptChecksum, 3, NoReply, 3},
        {"refused", CPanelSimulator::FaultType::Refuse, 1, 131, 1},
    };
    // The simulator's request count runs on through the cases, so each one is measured from the
    // total before it: 2, 5, 8, 11 and 12 after the five cases.
    size_t before = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's fault so that it cannot affect this one.
        sim.ClearFaults();
        CPanelSimulator::Fault fault;
        fault.type = c.type;
        fault.command = PanelCommand::End;
        fault.count = c.count;
        fault.error = 0x03;
        sim.AddFault(fault);
        EXPECT_EQ(SendEnd(), c.result);
        ASSERT_TRUE(sim.WaitForRequests(before + c.requests, HangLimit));
        before += c.requests;
        EXPECT_EQ(sim.CountRequests(PanelCommand::End), before);
    }
}

TEST_F(TransactSerial, RefusalToALongerReplyEndsWithTheReadTimeOut)
{
    OpenSerialTo(sim);
    CPanelSimulator::Fault fault;
    fault.type = CPanelSimulator::FaultType::Refuse;
    fault.command = PanelCommand::MemoryLayout;
    fault.error = 0x01;
    sim.AddFault(fault);
    PanelMemoryLayout layout{};
    // Error 0x01 with the top bit set is 129. The refusal is final, so the request is not repeated
    // and the layout stays zero.
    EXPECT_EQ(QueryMemoryLayout(layout), 129);
    EXPECT_EQ(layout, PanelMemoryLayout{});
    EXPECT_EQ(sim.CountRequests(PanelCommand::MemoryLayout), 1u);
}

TEST_F(TransactSerial, CancelEndsAPendingReadAtOnce)
{
    OpenSerialTo(sim);
    // The panel keeps silent and the read would wait ten minutes.
    CPanelSimulator::Fault fault;
    fault.type = CPanelSimulator::FaultType::DropReply;
    fault.count = -1;
    sim.AddFault(fault);
    SetLinkTimeout(600000);
    auto worker = std::async(std::launch::async, [] { return SendEnd(); });
    // The cancel waits until the panel has the request, so it meets an exchange in progress and
    // not one that has yet to start.
    ASSERT_TRUE(sim.WaitForRequests(1, HangLimit));
    Transfer().Cancel();
    ASSERT_EQ(worker.wait_for(HangLimit), std::future_status::ready) << "Cancel did not end the read";
    EXPECT_EQ(worker.get(), Cancelled);
    // No further try was sent after the cancel.
    EXPECT_EQ(sim.Requests().size(), 1u);
}

TEST_F(TransactSerial, ResetEventHoldsTheNextRequest)
{
    OpenSerialTo(sim);
    Transfer().g_LinkEvent.Reset();
    // The exchange runs on its own thread because it blocks until the event is set, which this
    // thread does further down.
    auto worker = std::async(std::launch::async, [] { return SendEnd(); });
    // While the dialog asks its question nothing goes to the panel.
    EXPECT_FALSE(sim.WaitForRequests(1, std::chrono::milliseconds(200)));
    Transfer().g_LinkEvent.Set();
    ASSERT_EQ(worker.wait_for(HangLimit), std::future_status::ready);
    EXPECT_EQ(worker.get(), Done);
    EXPECT_EQ(sim.Requests().size(), 1u);
}

TEST_F(TransactSerial, CancelWhileTheQuestionIsOpenGivesCancelled)
{
    OpenSerialTo(sim);
    Transfer().g_LinkEvent.Reset();
    auto worker = std::async(std::launch::async, [] { return SendEnd(); });
    // The cancel comes before the event is set, so the released worker finds it at once. The other
    // way round, the request could go out first.
    Transfer().Cancel();
    Transfer().g_LinkEvent.Set();
    ASSERT_EQ(worker.wait_for(HangLimit), std::future_status::ready);
    EXPECT_EQ(worker.get(), Cancelled);
    EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(TransactSerial, LongEraseTimeOutIsNotCutShort)
{
    // The panel erases for longer than a serial read used to be allowed to
    // wait (5000 ms, a tenth of it here), but within the time-out that the
    // picture step sets for the erase.
    OpenSerialTo(sim);
    const int formerCapMs = 5000 / 10;
    CPanelSimulator::Fault fault;
    fault.type = CPanelSimulator::FaultType::Delay;
    fault.command = PanelCommand::BeginPictureData;
    // The delay is 500 + 300 = 800 ms, over the former limit and under the 2000 ms time-out set
    // below. A wait cut short would show as a second request.
    fault.delayMs = formerCapMs + 300;
    sim.AddFault(fault);
    SetLinkTimeout(formerCapMs * 4);
    EXPECT_EQ(BeginPictureData(0x1000, 0x800, 0), Done);
    EXPECT_EQ(sim.CountRequests(PanelCommand::BeginPictureData), 1u);
}

} // namespace

namespace {

TEST_F(TransactScript, UsbLinkHasNothingToOpenDrainOrClose)
{
    UseScriptedUsb();
    EXPECT_TRUE(OpenLink("USB", 57600, 2000));
    DrainLink();
    CloseLink();
    // Opening, draining and closing leave no trace in the USB log, and the serial port stays
    // closed, so the baud rate and time-out passed to OpenLink have no effect here.
    EXPECT_TRUE(usbLog->resets.empty());
    EXPECT_TRUE(usbLog->readLengths.empty());
    EXPECT_TRUE(usbLog->written.empty());
    EXPECT_FALSE(Links().Serial().IsOpen());
}

} // namespace

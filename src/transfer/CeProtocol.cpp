/*
 * Runs the checksummed serial exchanges that load a Windows CE panel. CeTransact sends a request,
 * retries it and validates the reply; CeTransactExpect adds a comparison with a known answer,
 * while the two queries call CeTransact directly and pick out the data themselves. CeHandshake
 * opens the link that the other calls use. A file goes over as BeginCeFile, SendCeFileData,
 * EndCeFile, which also share the dialog's progress bar. A cancel reaches each exchange through
 * the link event and g_LinkAlive in the transfer state.
 */
#include "transfer/CeProtocol.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "transfer/LinkSwitch.h"
#include "transfer/PanelFrame.h"
#include "transfer/TransferDialog.h"
#include "transfer/TransferResults.h"
#include "transfer/TransferState.h"
#include "transfer/TransferStrings.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

using namespace DownloadResults;

namespace {

// Tries within one transaction. The handshake multiplies them: 3 attempts of 3 tries send its
// command up to 9 times before NoReply.
constexpr int CeTries = 3;
constexpr int HandshakeAttempts = 3;
constexpr uint32_t HandshakeBaud = 57600;

// For commands without a payload whose reply has no data: one expected byte makes CeTransact read
// the code and one byte more, the checksum.
DownloadResult Expect(uint8_t command, uint8_t replyCode)
{
    return CeTransactExpect(std::span<const uint8_t>(&command, 1), std::span<const uint8_t>(&replyCode, 1));
}

std::string Hex(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", v);
    return buf;
}

} // namespace

DownloadResult CeTransact(std::span<const uint8_t> request, size_t replyLength, std::vector<uint8_t>& reply)
{
    // The code byte and the reply must fit the receive buffer; an error reply
    // always brings its own five bytes.
    if (request.empty() || replyLength < 1 || replyLength + 1 > CeCommand::MaxReply)
        return NoReply;
    std::vector<uint8_t> wire(request.begin(), request.end());
    wire.push_back(FrameChecksum(request));

    STransferState& state = Transfer();
    std::array<uint8_t, CeCommand::MaxReply> rx;
    for (int tryIndex = 0; tryIndex < CeTries; ++tryIndex) {
        // The flag is read after the wait because a cancel sets the event to release a waiting
        // worker. It is read again after the drain, so that a cancel during the drain stops the
        // request from going out.
        state.g_LinkEvent.Wait();
        if (!state.g_LinkAlive)
            return Cancelled;
        DrainLink();
        if (!state.g_LinkAlive)
            return Cancelled;
        if (LinkWrite(wire) < wire.size())
            continue;
        rx.fill(0);
        // The code is read alone because its error bit decides how many bytes follow: 0x81 has
        // 0x40 clear and takes replyLength, 0xC1 has it set and takes 5.
        if (LinkRead(std::span<uint8_t>(rx.data(), 1)) != 1)
            continue;
        const size_t more = (rx[0] & CeCommand::ErrorBit) ? 5 : replyLength;
        const size_t got = LinkRead(std::span<uint8_t>(rx.data() + 1, more));
        // A reply shorter than its command's is line noise or a panel that
        // broke off: a failed try. (A lone 0xFF would otherwise pass as an
        // empty reply with a matching checksum.)
        if (got < more)
            continue;
        const size_t total = 1 + got;
        if (rx[total - 1] != FrameChecksum(rx.data(), total - 1))
            continue;
        reply.assign(rx.begin(), rx.begin() + static_cast<std::ptrdiff_t>(total - 1));
        return Done;
    }
    return NoReply;
}

DownloadResult CeTransactExpect(std::span<const uint8_t> request, std::span<const uint8_t> expected)
{
    if (expected.empty())
        return NoReply;
    std::vector<uint8_t> reply;
    // `expected` counts code and data, replyLength counts data and checksum, so the sizes agree: a
    // code with a 4-byte offset is 5, and so are 4 data bytes with their checksum.
    const DownloadResult result = CeTransact(request, expected.size(), reply);
    if (result != Done)
        return result;
    if (reply.size() >= expected.size() && std::equal(expected.begin(), expected.end(), reply.begin()))
        return Done;
    if (reply[0] == CeCommand::ErrorReply && reply.size() >= 5) {
        CByteReader r(reply.data() + 1, 4);
        Transfer().g_LastCeError = r.U32();
        return CeErrorReply;
    }
    return NoReply;
}

DownloadResult CeHandshake(const std::string& port, const std::string& displayName, int readTimeoutMs)
{
    // The link is named as the user knows it, with the device it is on.
    const std::string shown = displayName == port ? port : displayName + " (" + port + ")";
    SetStatusText(TransferText(TransferStrings::TryingPort) + shown + "...");
    // Each attempt opens the port afresh, since a failed one closes it. Only NoReply leads to
    // another attempt; a cancel or an error reply ends the loop at once.
    for (int attempt = 0; attempt < HandshakeAttempts; ++attempt) {
        if (!OpenLink(port, HandshakeBaud, readTimeoutMs)) {
            SetStatusText(TransferText(TransferStrings::PortNotOpened) + shown + " !");
            std::this_thread::sleep_for(std::chrono::milliseconds(Transfer().timing.openFailPauseMs));
            return NoPort;
        }
        const DownloadResult result = Expect(CeCommand::Handshake, 0x81);
        if (result == Done) {
            Transfer().g_LinkPort = shown;
            SetStatusText(PanelFoundText(Transfer().g_LinkPort));
            return Done;
        }
        CloseLink();
        if (result != NoReply)
            return result;
    }
    return NoReply;
}

DownloadResult CeStart() { return Expect(CeCommand::Start, 0x82); }
// The panel answers the end command with the handshake's reply code.
DownloadResult CeEnd() { return Expect(CeCommand::End, 0x81); }
DownloadResult CloseCeFile() { return Expect(CeCommand::CloseFile, 0x82); }

DownloadResult QueryCeInfo(CeInfo& info)
{
    const uint8_t command = CeCommand::Info;
    std::vector<uint8_t> reply;
    // 41 is 40 data bytes and the checksum. The reply handed back is 41 bytes too, the code and
    // the data, so data byte 8 is reply[9].
    const DownloadResult result = CeTransact(std::span<const uint8_t>(&command, 1), 41, reply);
    if (result != Done)
        return result;
    // Only the code is compared; data bytes 8 to 39 are the information.
    if (reply[0] != 0x87 || reply.size() < 41)
        return NoReply;
    std::copy_n(reply.begin() + 9, info.size(), info.begin());
    return Done;
}

DownloadResult QueryCeFileInfo(CeFileInfo& info, const std::string& fileName)
{
    CByteWriter w;
    w.U8(CeCommand::FileInfo);
    w.Bytes(fileName);
    w.U8(0);
    std::vector<uint8_t> reply;
    const DownloadResult result = CeTransact(w.Buffer(), 37, reply);
    if (result != Done)
        return result;
    // An error reply also comes back from CeTransact as Done. Its code cannot be 0x91, so it ends
    // here as NoReply, and g_LastCeError is not set.
    if (reply[0] != 0x91 || reply.size() < 37)
        return NoReply;
    std::copy_n(reply.begin() + 1, info.size(), info.begin());
    return Done;
}

DownloadResult BeginCeFile(uint32_t size)
{
    CByteWriter w;
    w.U8(CeCommand::BeginFile);
    w.U32(size);
    const uint8_t expected = 0x93;
    const DownloadResult result = CeTransactExpect(w.Buffer(), std::span<const uint8_t>(&expected, 1));
    if (result == Done)
        if (ITransferDialog* dialog = Transfer().Dialog()) {
            dialog->SetProgressRange(0, 100);
            dialog->SetProgressPos(0);
            dialog->ShowProgress(true);
        }
    return result;
}

DownloadResult EndCeFile()
{
    const DownloadResult result = Expect(CeCommand::EndFile, 0x95);
    if (result == Done)
        if (ITransferDialog* dialog = Transfer().Dialog())
            dialog->ShowProgress(false);
    return result;
}

// With `offset` 0, 2500 bytes go as blocks of 1018, 1018 and 464 at offsets 0, 1018 and 2036. The
// first block that fails ends the call.
DownloadResult SendCeFileData(std::span<const uint8_t> data, uint32_t offset, uint32_t total)
{
    size_t sent = 0;
    while (sent < data.size()) {
        const size_t n = std::min(CeCommand::FileBlock, data.size() - sent);
        CByteWriter request;
        request.U8(CeCommand::FileData);
        request.U32(offset);
        request.Bytes(data.data() + sent, n);
        // The panel must echo the block's offset, so an acknowledgement of another block counts as
        // a mismatch.
        CByteWriter expected;
        expected.U8(0x94);
        expected.U32(offset);
        const DownloadResult result = CeTransactExpect(request.Buffer(), expected.Buffer());
        if (result != Done)
            return result;
        sent += n;
        offset += static_cast<uint32_t>(n);
        STransferState& state = Transfer();
        if (ITransferDialog* dialog = state.Dialog()) {
            // The product is 64-bit because offset * 100 no longer fits 32 bits above 42949672. A
            // `total` of 0 shows 100 instead of dividing by zero.
            dialog->SetProgressPos(total ? static_cast<int>(uint64_t(offset) * 100 / total) : 100);
            if (dialog->UserMode())
                SetStatusText(dialog->LoadText(TransferStrings::SendingFiles) + " " + state.g_RemoteFileName + "("
                              + Hex(offset) + "/" + Hex(total) + ")");
        }
    }
    return Done;
}

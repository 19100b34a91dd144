#include "transfer/PanelTransact.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "transfer/DownloadFile.h"
#include "transfer/LinkSwitch.h"
#include "transfer/PanelFrame.h"
#include "transfer/TransferDialog.h"
#include "transfer/TransferState.h"

namespace {

using namespace DownloadResults;

// One try's judgement of what arrived.
enum class Verdict { Retry, Accepted, Refused };

Verdict JudgeReply(std::array<uint8_t, PanelFrame::MaxReply>& rx, size_t r, uint8_t command, size_t replyLength)
{
    if (r < PanelFrame::Overhead || rx[0] != PanelFrame::Start)
        return Verdict::Retry;
    if (rx[1] == PanelFrame::Refusal && r < 5) {
        // A refusal is one byte longer than a four-byte reply.
        if (LinkRead(std::span<uint8_t>(rx.data() + 4, 1)) != 1)
            return Verdict::Retry;
        r = 5;
    }
    if (rx[r - 1] != PanelFrame::End)
        return Verdict::Retry;
    if (rx[r - 2] != FrameChecksum(rx.data() + 1, r - 3))
        return Verdict::Retry;
    if (rx[1] == PanelFrame::Refusal)
        return Verdict::Refused;
    if (rx[1] == command && r == replyLength)
        return Verdict::Accepted;
    return Verdict::Retry;
}

} // namespace

DownloadResult TransactFrame(std::span<const uint8_t> frame, std::span<uint8_t> reply)
{
    // Lengths outside the protocol's bounds are a caller's fault; refusing
    // them keeps a reply from ever being written past the receive buffer.
    if (frame.size() < PanelFrame::Overhead || frame.size() > PanelFrame::MaxRequest
        || reply.size() < PanelFrame::Overhead || reply.size() > PanelFrame::MaxReply)
        return NoReply;

    STransferState& state = Transfer();
    if (state.InDownloadFileMode()) {
        CDownloadFile* file = state.g_DownloadDialog->DownloadFile();
        // A frame that did not reach the file leaves the file unusable;
        // reporting success would hide that.
        return file->Append(frame) ? Done : NoReply;
    }

    const uint8_t command = frame[1];
    std::array<uint8_t, PanelFrame::MaxReply> rx;
    for (int tryIndex = 0; tryIndex < state.g_SendRetries; ++tryIndex) {
        state.g_LinkEvent.Wait();
        if (!state.g_LinkAlive)
            return Cancelled;
        rx.fill(0);
        DrainLink();
        // Checked again after the drain, which forgets a cancel signal that
        // came while no read was waiting.
        if (!state.g_LinkAlive)
            return Cancelled;
        if (LinkWrite(frame) < frame.size())
            continue;
        const size_t r = LinkRead(std::span<uint8_t>(rx.data(), reply.size()));
        switch (JudgeReply(rx, r, command, reply.size())) {
        case Verdict::Retry:
            continue;
        case Verdict::Refused:
            return FromRefusal(rx[2]);
        case Verdict::Accepted:
            std::copy(rx.begin() + 2, rx.begin() + static_cast<std::ptrdiff_t>(reply.size() - 2), reply.begin() + 2);
            return Done;
        }
    }
    return NoReply;
}

/*
 * Turns each panel command into a payload, exchanges it for a reply of known length and unpacks
 * the answer. Everything goes through Transact, which frames the payload, calls TransactFrame and
 * copies out the reply's payload; Plain, WithU32 and Query cover the common shapes. Results go
 * into local buffers first, so a failed exchange leaves the caller's outputs as they were. The
 * offline memory layouts at the end are chosen from the panel's name without any exchange.
 */
#include "transfer/PanelCommands.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "transfer/PanelFrame.h"
#include "transfer/PanelTransact.h"
#include "transfer/TransferState.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace {

using namespace DownloadResults;

// Sends `command` with `payload` and expects a reply carrying `replyPayload`
// bytes; on Done their values are in `out` (which may be shorter than the
// reply payload when the caller needs only its start). In download-file mode
// no reply is read and `out` is left as zeros.
DownloadResult Transact(uint8_t command, std::span<const uint8_t> payload, size_t replyPayload,
                        std::span<uint8_t> out = {})
{
    const std::vector<uint8_t> frame = BuildPanelFrame(command, payload);
    std::array<uint8_t, PanelFrame::MaxReply> reply{};
    const size_t replyLength = replyPayload + PanelFrame::Overhead;
    // Refused before anything is sent, since the reply would not fit the buffer.
    if (replyLength > reply.size())
        return NoReply;
    const DownloadResult result = TransactFrame(frame, std::span<uint8_t>(reply.data(), replyLength));
    if (result != Done)
        return result;
    // An empty `out` (a caller that needs no reply bytes) has no storage to copy to.
    if (!out.empty())
        std::copy_n(reply.begin() + 2, std::min(out.size(), replyPayload), out.begin());
    return Done;
}

// Carries no payload in either direction, so the reply awaited is exactly PanelFrame::Overhead
// bytes long.
DownloadResult Plain(uint8_t command)
{
    return Transact(command, {}, 0);
}

DownloadResult WithU32(uint8_t command, uint32_t value)
{
    CByteWriter w;
    w.U32(value);
    return Transact(command, w.Buffer(), 0);
}

// The size of `info` sets the reply length to expect: 44 payload bytes for PanelInfo, 124 for
// PanelDeviceInfo. Changing one of those array types therefore changes the exchange itself.
DownloadResult Query(uint8_t command, std::span<uint8_t> info)
{
    const uint8_t selector = 0x01;
    return Transact(command, std::span<const uint8_t>(&selector, 1), info.size(), info);
}

} // namespace

DownloadResult SendConnect() { return Plain(PanelCommand::Connect); }
DownloadResult SendEnd() { return Plain(PanelCommand::End); }
DownloadResult SendDownloadStart() { return Plain(PanelCommand::DownloadStart); }
DownloadResult EndPictureData() { return Plain(PanelCommand::EndPictureData); }
DownloadResult SendUploadEnd() { return Plain(PanelCommand::UploadEnd); }
DownloadResult BeginMacroBinary() { return Plain(PanelCommand::BeginMacroBinary); }
DownloadResult EndMacroBinary() { return Plain(PanelCommand::EndMacroBinary); }
DownloadResult SendDataComplete() { return Plain(PanelCommand::DataComplete); }
DownloadResult BeginProjectFiles() { return Plain(PanelCommand::BeginProjectFiles); }
DownloadResult EndProjectFiles() { return Plain(PanelCommand::EndProjectFiles); }
DownloadResult BeginHmiImage(uint32_t length) { return WithU32(PanelCommand::BeginHmiImage, length); }
DownloadResult BeginDriverImage(uint32_t length) { return WithU32(PanelCommand::BeginDriverImage, length); }

DownloadResult QueryPanelInfo(PanelInfo& info)
{
    // Filled in place of `info`, which is assigned only on Done.
    PanelInfo got{};
    const DownloadResult result = Query(PanelCommand::PanelInfo, got);
    if (result == Done)
        info = got;
    return result;
}

DownloadResult QueryPanelDeviceInfo(PanelDeviceInfo& info)
{
    PanelDeviceInfo got{};
    const DownloadResult result = Query(PanelCommand::DeviceInfo, got);
    if (result == Done)
        info = got;
    return result;
}

DownloadResult QueryMemoryLayout(PanelMemoryLayout& layout)
{
    // Received as raw bytes and decoded by Read, so the wire size is independent of how the
    // compiler lays out the struct.
    std::array<uint8_t, PanelMemoryLayout::WireSize> raw{};
    const DownloadResult result = Transact(PanelCommand::MemoryLayout, {}, raw.size(), raw);
    if (result != Done)
        return result;
    CByteReader r(raw.data(), raw.size());
    layout = PanelMemoryLayout::Read(r);
    return Done;
}

DownloadResult QueryMacroLayout(PanelMacroLayout& layout)
{
    std::array<uint8_t, PanelMacroLayout::WireSize> raw{};
    const DownloadResult result = Transact(PanelCommand::MacroLayout, {}, raw.size(), raw);
    if (result != Done)
        return result;
    CByteReader r(raw.data(), raw.size());
    layout = PanelMacroLayout::Read(r);
    return Done;
}

DownloadResult BeginPictureData(uint32_t imageLength, uint32_t transferLength, uint32_t dataAreaValue)
{
    // The payload is 13 bytes: a leading zero byte, then three 32-bit values in this order.
    CByteWriter w;
    w.U8(0);
    w.U32(imageLength);
    w.U32(transferLength);
    w.U32(dataAreaValue);
    return Transact(PanelCommand::BeginPictureData, w.Buffer(), 0);
}

DownloadResult BeginRegisterSegment(uint32_t firstWord, uint32_t wordCount)
{
    CByteWriter w;
    w.U32(firstWord);
    w.U32(wordCount);
    return Transact(PanelCommand::RegisterSegment, w.Buffer(), 0);
}

DownloadResult QuerySourceInfo(SourceInfo& info)
{
    SourceInfo got{};
    const DownloadResult result = Transact(PanelCommand::SourceInfo, {}, got.size(), got);
    if (result == Done)
        info = got;
    return result;
}

DownloadResult CheckUploadPassword(uint32_t password, uint8_t& answer)
{
    CByteWriter w;
    w.U32(password);
    // Done means only that the exchange worked; whether the password was accepted is in `answer`.
    // In download-file mode that is 0, as no reply is read.
    uint8_t got = 0;
    const DownloadResult result = Transact(PanelCommand::UploadPassword, w.Buffer(), 1, std::span<uint8_t>(&got, 1));
    if (result == Done)
        answer = got;
    return result;
}

DownloadResult SendBlockCommand(uint8_t command, uint32_t offset, std::span<const uint8_t> block, uint32_t* echo)
{
    // Checked here because Transact limits only the reply's length, not the payload's.
    if (block.size() > PanelFrame::MaxBlock)
        return NoReply;
    CByteWriter w;
    w.U32(offset);
    w.Bytes(block.data(), block.size());
    std::array<uint8_t, 4> raw{};
    const DownloadResult result = Transact(command, w.Buffer(), raw.size(), raw);
    // A caller that passes no `echo` gets no sign of a reply with another offset; SendEchoedBlock
    // makes that comparison.
    if (result == Done && echo) {
        CByteReader r(raw.data(), raw.size());
        *echo = r.U32();
    }
    return result;
}

DownloadResult SendEchoedBlock(uint8_t command, uint32_t offset, std::span<const uint8_t> block)
{
    uint32_t echo = 0;
    const DownloadResult result = SendBlockCommand(command, offset, block, &echo);
    if (result != Done)
        return result;
    // In download-file mode the echo stays 0, so without this exception each block after the one
    // at offset 0 would count as a mismatch.
    if (!Transfer().InDownloadFileMode() && echo != offset)
        return EchoMismatch;
    return Done;
}

DownloadResult SendProjectFileBlock(uint32_t offset, std::span<const uint8_t> block)
{
    if (block.size() > PanelFrame::MaxBlock)
        return NoReply;
    CByteWriter w;
    w.U32(offset);
    // Unlike the other block commands, this one states the block's length between the offset and
    // the data.
    w.U16(static_cast<uint16_t>(block.size()));
    w.Bytes(block.data(), block.size());
    // The four payload bytes of the reply are awaited but not looked at, so a wrong offset in them
    // goes unnoticed by the caller.
    return Transact(PanelCommand::ProjectFileData, w.Buffer(), 4);
}

DownloadResult ReadSourceBlock(uint32_t offset, std::span<uint8_t> block, uint32_t* replyOffset)
{
    if (block.size() > PanelFrame::MaxBlock)
        return NoReply;
    CByteWriter w;
    w.U32(offset);
    std::array<uint8_t, PanelFrame::MaxBlock + 4> raw{};
    // The reply carries a 32-bit offset ahead of the data: a block of 256 bytes needs a payload of
    // 260. The size of `block` thus decides how long a reply is awaited, and a shorter last block
    // needs a shorter span.
    const size_t payload = block.size() + 4;
    const DownloadResult result
        = Transact(PanelCommand::SourceData, w.Buffer(), payload, std::span<uint8_t>(raw.data(), payload));
    if (result != Done)
        return result;
    CByteReader r(raw.data(), payload);
    const uint32_t got = r.U32();
    // The offset is handed over without being compared with the one asked for; that check is left
    // to the caller.
    if (replyOffset)
        *replyOffset = got;
    // Skips the offset's four bytes. `block` is written only here, after a successful exchange.
    std::copy_n(raw.begin() + 4, block.size(), block.begin());
    return Done;
}

PanelMemoryLayout GetOfflineMemoryLayout(const std::string& panelName)
{
    std::string name = panelName;
    // Upper case makes the search below ignore case, so "re85" matches "RE85". The parameter is an
    // unsigned char because toupper is undefined for negative values.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    auto has = [&](const char* text) { return name.find(text) != std::string::npos; };
    // The first matching family wins, and the inner test counts only within its family: a name
    // with "RAB24S" but none of these three texts passes on to the later tests.
    if (has("RA85") || has("RB85") || has("RC85")) {
        if (has("RAB24S"))
            return {0x01060000, 1, 0xBA000, 0, 0x1000};
        return {0x01040000, 1, 0xBA000, 0, 0x1000};
    }
    // Within this family "RF372Q" changes the second, third and fourth values; the first and last
    // stay the same.
    if (has("RF85") || has("RD85")) {
        if (has("RF372Q"))
            return {0xA0400000, 1, 0x77A000, 0, 0x1000};
        return {0xA0400000, 0, 0x2C00000, 0x78200, 0x1000};
    }
    // Differs from the fallback below only in the last value, 0x20000 against 0x1000. A name that
    // matches nothing, an empty one included, gets the fallback and no error.
    if (has("RE85"))
        return {0x718A0000, 0, 0x6760000, 0x7A0200, 0x20000};
    return {0x718A0000, 0, 0x6760000, 0x7A0200, 0x1000};
}

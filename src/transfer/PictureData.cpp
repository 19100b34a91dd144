/*
 * Compiles the project into a download image, or takes the kept one from the compile cache, and
 * sends it to the panel block by block, followed by the system block and the retained register
 * words. SendPictureData hands back the image length, from which SendSystemAndRegisterData works
 * out the addresses when the data lies behind the image. Block length, link state and progress
 * dialog come from the shared Transfer() state. The block-level senders return plain results;
 * BuildPictureTransfer and the two outer send functions report failures to the user, so callers
 * pass those results on without reporting them again.
 */
#include "transfer/PictureData.h"

#include <algorithm>
#include <cstdio>

#include <QCryptographicHash>

#include "compile/DownloadCache.h"
#include "compile/DownloadProject.h"
#include "compile/RleCompress.h"
#include "compile/SystemBlock.h"
#include "model/ProjectSettings.h"
#include "platform/ByteWriter.h"
#include "platform/IniStore.h"
#include "transfer/DownloadJob.h"
#include "transfer/LinkSwitch.h"
#include "transfer/PanelCommands.h"
#include "transfer/PanelFrame.h"
#include "transfer/TransferDialog.h"
#include "transfer/TransferResults.h"
#include "transfer/TransferState.h"
#include "transfer/TransferStrings.h"

using namespace DownloadResults;

namespace {

constexpr unsigned WritingFile = 58097;
// Words 0 to 255 of the register data are the system parameter block.
constexpr uint32_t FirstRegisterWord = 256;

size_t BlockLength()
{
    // At least 1: with a block length of 0 the send loops would not advance and the progress range
    // would divide by zero.
    return std::max<size_t>(1, std::min<size_t>(Transfer().g_BlockLength, PanelFrame::MaxBlock));
}

unsigned PictureStatus()
{
    return Transfer().InDownloadFileMode() ? WritingFile : TransferStrings::SendingPictures;
}

std::string Hex(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", v);
    return text;
}

bool ValidRange(const PfwRange& r)
{
    // The order matters: the subtraction runs only once last >= first is known, so it cannot wrap.
    // Words 300 to 303 need exactly 4 values.
    return r.first >= FirstRegisterWord && r.last >= r.first &&
           r.values.size() == static_cast<size_t>(r.last - r.first) + 1;
}

// Sends `data` with 0x34 requests at `address` onward, one block each; the
// replies are not examined.
DownloadResult SendRegisterBytes(uint32_t address, std::span<const uint8_t> data)
{
    const size_t block = BlockLength();
    for (size_t offset = 0; offset < data.size(); offset += block) {
        // Addresses count bytes. With blocks of 512, 1200 bytes at address 1400 go out as 512 at
        // 1400, 512 at 1912 and 176 at 2424.
        const DownloadResult result =
            SendBlockCommand(PanelCommand::RegisterData, address + static_cast<uint32_t>(offset),
                             data.subspan(offset, std::min(block, data.size() - offset)));
        if (result != Done)
            return result;
    }
    return Done;
}

} // namespace

uint8_t PicturePacking(const SDownloadJob& job)
{
    const STransferState& state = Transfer();
    // Both flags must be set; a panel that could use USB but is connected over a serial link still
    // gets packed data.
    if (state.g_UsbCapable && state.g_UsbInUse)
        return 0;
    return job.HmiInt("Generate", "colorlength") == 16 ? 16 : 8;
}

uint32_t DataAreaValue(const PanelMemoryLayout& layout, uint32_t imageLength)
{
    // With bit 0 set the data shares the image area and gets what the image leaves over: an area
    // of 0x100000 bytes and an image of 0xC0000 leave 0x40000 bytes, or 0x20000 words. An image
    // larger than the area gives 0 instead of a wrapped difference.
    if (layout.flags & 1)
        return imageLength <= layout.imageArea ? (layout.imageArea - imageLength) / 2 : 0;
    return layout.dataArea / 2;
}

int PictureBeginTimeoutMs(uint32_t imageLength)
{
    const STransferTiming& t = Transfer().timing;
    // The shift counts whole MiB, rounded down: 3.5 MiB adds three erase allowances, and an image
    // below 1 MiB adds none.
    return t.readTimeoutMs + t.eraseTimeoutPerMiBMs * static_cast<int>(imageLength >> 20);
}

DownloadResult BuildPictureTransfer(const SDownloadJob& job, const PanelMemoryLayout& layout,
                                    SPictureTransfer& transfer)
{
    SetStatusText(TransferText(TransferStrings::Compiling));
    SDownloadImageRequest request;
    request.base = layout.imageBase;
    request.maxSize = layout.imageArea;
    request.blockSize = layout.flashBlock;
    request.withDownloadLibraries = true;
    request.includeSource = job.includeSource;
    // The panel gets no C-code library: the actions' objects are not needed.
    request.codeObjects = false;
    // Cancel stops the compile, and with it a C-code compiler under way.
    request.cancelled = [] { return !Transfer().g_LinkAlive; };
    SDownloadImageResult image;
    if (job.project)
        image = job.project->BuildDownloadImage(request);
    // Tested before `ok`, so that a cancelled compile is not shown as a compile error. The link
    // flag is read again to catch a cancel that came too late to stop the compile.
    if (image.cancelled || !Transfer().g_LinkAlive)
        return ReportDownloadResult(Cancelled);
    if (!image.ok)
        return ReportDownloadResultText(StepMessage,
                                        image.error.empty() ? "The project could not be compiled." : image.error);
    // What the compile left out or changed does not stop the download; the
    // user is told.
    if (ITransferDialog* dialog = Transfer().g_DownloadDialog; dialog && !image.warnings.empty())
        dialog->ShowCompileWarnings(image.warnings);

    const uint32_t length = static_cast<uint32_t>(image.image.size());
    // Compares the full size, not the 32-bit `length`, so a truncated value cannot pass.
    if (image.image.size() > layout.imageArea)
        return ReportDownloadResult(ImageTooLarge);
    const uint32_t dataArea = DataAreaValue(layout, length);
    // Both sides count 16-bit words. The image itself fits here, but its save objects need more
    // words than the data area offers.
    if (uint32_t(image.saveWordNext) > dataArea)
        return ReportDownloadResult(ImageTooLarge);
    if (uint32_t(image.savePswNext) > job.setup.pswVisible + job.setup.pswInvisible)
        return ReportDownloadResult(PswOverflow);

    // Filled in only after all checks, so a failure leaves `transfer` as the caller passed it. The
    // length is that of the unpacked image; the size of `bytes` is what crosses the link.
    transfer.imageLength = length;
    transfer.dataAreaValue = dataArea;
    const uint8_t packing = PicturePacking(job);
    if (packing == 0)
        transfer.bytes = std::move(image.image);
    else
        transfer.bytes = RleCompress(image.image, packing);
    return Done;
}

DownloadResult SendPictureData(const SDownloadJob& job, const PanelMemoryLayout& layout, uint32_t& imageLength)
{
    SPictureTransfer transfer;
    if (!job.reuseCache) {
        const DownloadResult result = BuildPictureTransfer(job, layout, transfer);
        // BuildPictureTransfer has already reported the failure.
        if (result != Done)
            return result;
        if (job.cache) {
            // What the compile was made for goes with it: a download again
            // sends it only to a panel that reports the same.
            const CDownloadCache::SBuiltFor builtFor{
                layout, PicturePacking(job), job.builtMacroLayout, SentWithImageDigest(job, layout.flashBlock),
                job.project ? job.project->ProjectDigest() : std::nullopt};
            // The bytes are copied because they are still to be sent. The record is written before
            // the first block goes out, so a transfer that breaks off can be repeated without
            // compiling.
            CDownloadCache::ProjectRecord record{transfer.imageLength, transfer.dataAreaValue, transfer.bytes,
                                                 builtFor};
            std::string error;
            if (!job.cache->AppendProject(record, &error))
                return ReportDownloadResultText(StepMessage, error);
        }
    } else {
        CDownloadCache::ProjectRecord record;
        // Shown as it stands when there is no cache at all; ReadProject can put its own reason in
        // its place.
        std::string error = "The last compile was not kept: download the project (not again) to compile it anew.";
        if (!job.cache || !job.cache->ReadProject(record, &error))
            return ReportDownloadResultText(StepMessage, error);
        // The unpacked length and the data area value are stored with the record, since the begin
        // command needs them and no image is compiled on this path.
        transfer.imageLength = record.imageLength;
        transfer.dataAreaValue = record.dataAreaValue;
        transfer.bytes = std::move(record.transfer);
    }
    imageLength = transfer.imageLength;

    SetStatusText(TransferText(PictureStatus()));
    const STransferState& state = Transfer();
    // The longer time-out covers the begin command alone, during which the panel erases its image
    // area.
    SetLinkTimeout(PictureBeginTimeoutMs(transfer.imageLength));
    const uint32_t transferLength = static_cast<uint32_t>(transfer.bytes.size());
    DownloadResult result = BeginPictureData(transfer.imageLength, transferLength, transfer.dataAreaValue);
    if (ITransferDialog* dialog = state.g_DownloadDialog) {
        dialog->ShowProgress(true);
        // Matches the positions set by SendPictureDataBlocks: 10000 bytes in blocks of 4096 give a
        // range of 2 and positions 1, 2 and 2.
        dialog->SetProgressRange(0, static_cast<int>(transferLength / BlockLength()));
        dialog->SetProgressPos(0);
    }
    // Restored before `result` is looked at, so a failed begin does not leave the long time-out on
    // the link.
    SetLinkTimeout(state.timing.readTimeoutMs);
    if (result == Done)
        result = SendPictureDataBlocks(transfer.bytes);
    transfer.bytes.clear();
    // The end command is sent only when every block went through.
    if (result == Done)
        result = EndPictureData();
    if (result != Done)
        return ReportDownloadResult(result);
    return Done;
}

DownloadResult SendPictureDataBlocks(std::span<const uint8_t> data)
{
    const size_t block = BlockLength();
    const STransferState& state = Transfer();
    ITransferDialog* dialog = state.g_DownloadDialog;
    const std::string status = TransferText(PictureStatus());
    // The offset advances in the body, after a block has succeeded, so the progress shows bytes
    // already delivered. Empty data sends nothing and gives Done.
    for (size_t offset = 0; offset < data.size();) {
        const size_t n = std::min(block, data.size() - offset);
        const DownloadResult result =
            SendEchoedBlock(PanelCommand::PictureData, static_cast<uint32_t>(offset), data.subspan(offset, n));
        if (result != Done)
            return result;
        offset += n;
        if (dialog) {
            dialog->SetProgressPos(static_cast<int>(offset / block));
            // The counts are hexadecimal: after the first 4096 of 10000 bytes the status ends in
            // "(1000/2710)".
            if (dialog->UserMode())
                SetStatusText(status + " (" + Hex(static_cast<uint32_t>(offset)) + "/" +
                              Hex(static_cast<uint32_t>(data.size())) + ")");
        }
    }
    return Done;
}

DownloadResult SendSystemAndRegisterData(const SDownloadJob& job, uint8_t flags, uint32_t imageLength,
                                         uint32_t flashBlock)
{
    // The same bit as in DataAreaValue: when the data shares the image area, its addresses start
    // right behind the image, otherwise at 0.
    const uint32_t base = (flags & 1) ? imageLength : 0;
    DownloadResult result = SendSystemBlockAndRegisters(job, base, flashBlock);
    // The data-complete command goes out only after the system block and all register segments
    // were sent.
    if (result == Done)
        result = SendDataComplete();
    if (result != Done)
        return ReportDownloadResult(result);
    return Done;
}

DownloadResult SendSystemBlockAndRegisters(const SDownloadJob& job, uint32_t base, uint32_t flashBlock)
{
    std::vector<uint8_t> block = job.project ? job.project->BuildSystemBlock() : std::vector<uint8_t>{};
    // Brings the block to its fixed size, padding with zeros; without a project the panel gets a
    // block of zeros.
    block.resize(kSystemBlockSize, 0);
    DownloadResult result = SendRegisterBytes(base, block);
    if (result != Done)
        return result;
    for (const SRegisterSegment& segment : GroupRegisterSegments(job.setup.pfwRanges, flashBlock)) {
        result = SendRegisterSegment(base, segment);
        if (result != Done)
            return result;
    }
    return Done;
}

std::array<uint8_t, 32> SentWithImageDigest(const SDownloadJob& job, uint32_t flashBlock)
{
    CByteWriter w;
    w.Bytes(job.setup.panelName.data(), job.setup.panelName.size());
    // The zero byte and the length in front of the settings keep the fields apart, so that text
    // moved from one to the other changes the digest.
    w.U8(0);
    w.U32(static_cast<uint32_t>(job.setup.projectSettings.size()));
    w.Bytes(job.setup.projectSettings.data(), job.setup.projectSettings.size());
    std::vector<uint8_t> block = job.project ? job.project->BuildSystemBlock() : std::vector<uint8_t>{};
    // Sized as in SendSystemBlockAndRegisters, so the digest covers the very bytes that are sent.
    // Both places must change together.
    block.resize(kSystemBlockSize, 0);
    w.Bytes(block.data(), block.size());
    for (const SRegisterSegment& segment : GroupRegisterSegments(job.setup.pfwRanges, flashBlock)) {
        // The segment bounds depend on `flashBlock`, so the same registers can give another digest
        // for another flash block size.
        w.U32(segment.firstWord);
        w.U32(segment.lastWord);
        for (const PfwRange* range : segment.ranges) {
            w.U32(range->first);
            w.U32(static_cast<uint32_t>(range->values.size()));
            for (uint16_t v : range->values)
                w.U16(v);
        }
    }
    const QByteArray hash = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(w.Buffer().data()), qsizetype(w.Buffer().size())),
        QCryptographicHash::Sha256);
    std::array<uint8_t, 32> digest{};
    std::copy_n(hash.begin(), std::min<size_t>(digest.size(), size_t(hash.size())), digest.begin());
    return digest;
}

std::vector<const PfwRange*> SortPfwRanges(std::span<const PfwRange* const> ranges)
{
    // Holds pointers into the caller's ranges, which must outlive the returned list and any
    // segments built from it.
    std::vector<const PfwRange*> list;
    for (const PfwRange* rangePtr : ranges) {
        const PfwRange& range = *rangePtr;
        // The empty test comes first because front(), back() and size() - 1 below need at least
        // one entry.
        if (list.empty() || range.last < list.front()->first) {
            list.insert(list.begin(), &range);
        } else if (range.first > list.back()->last) {
            list.push_back(&range);
        } else {
            size_t low = 0;
            size_t high = list.size() - 1;
            // Narrows to two neighbours and inserts behind `low`. With entries starting at 300,
            // 400 and 500, the range 420 to 429 moves `low` to 1 and lands at index 2, between 400
            // and 500.
            while (high - low > 1) {
                const size_t middle = (low + high) / 2;
                if (list[middle]->first > range.last)
                    high = middle;
                else
                    low = middle;
            }
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(low) + 1, &range);
        }
    }
    return list;
}

std::vector<SRegisterSegment> GroupRegisterSegments(std::span<const PfwRange> ranges, uint32_t flashBlock)
{
    std::vector<const PfwRange*> valid;
    for (const PfwRange& r : ranges)
        if (ValidRange(r))
            valid.push_back(&r);
    // A flash block below two bytes would leave no whole word per block.
    const uint32_t words = std::max<uint32_t>(1, flashBlock / 2);
    // The subtraction cannot wrap, as ValidRange has dropped words below 256. With a 512-byte
    // flash block (256 words), word 600 lies in the block from 512 to 767.
    const auto blockStart = [&](uint32_t word) { return FirstRegisterWord + (word - FirstRegisterWord) / words * words; };
    const auto blockEnd = [&](uint32_t word) { return blockStart(word) + words - 1; };

    std::vector<SRegisterSegment> segments;
    for (const PfwRange* range : SortPfwRanges(valid)) {
        // Compared with the end of the flash block, not of the previous range. With 256-word
        // blocks, 700 to 800 opens the segment 512 to 1023; a range at 900 joins it, while one at
        // 1100 starts a new segment at 1024.
        if (!segments.empty() && range->first <= segments.back().lastWord) {
            SRegisterSegment& open = segments.back();
            // The maximum keeps the segment from shrinking when the joining range ends in an
            // earlier block.
            open.lastWord = std::max(open.lastWord, blockEnd(range->last));
            open.ranges.push_back(range);
        } else {
            segments.push_back({blockStart(range->first), blockEnd(range->last), {range}});
        }
    }
    return segments;
}

DownloadResult SendRegisterSegment(uint32_t base, const SRegisterSegment& segment)
{
    if (segment.ranges.empty())
        return Done;
    // The segment is announced before its data, with its length in words: 512 to 1023 gives 512.
    DownloadResult result = BeginRegisterSegment(segment.firstWord, segment.lastWord - segment.firstWord + 1);
    if (result != Done)
        return result;
    for (const PfwRange* range : segment.ranges) {
        CByteWriter w;
        for (uint16_t v : range->values)
            w.U16(v);
        // Register numbers count words and addresses count bytes, hence the factor 2: word 700
        // goes to base + 1400. Only the ranges' own words are sent, not the gaps between them.
        result = SendRegisterBytes(base + 2 * range->first, w.Buffer());
        if (result != Done)
            return result;
    }
    return Done;
}

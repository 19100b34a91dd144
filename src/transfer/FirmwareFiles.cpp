/*
 * Builds the driver, HMI and project images in memory from files of the installation and sends
 * them to the panel block by block. Each sender takes its sizes from the panel's [Info] values,
 * fills a zeroed buffer through the readers and hands it to one shared block loop; the firmware
 * senders seal it with a checksum in between. The driver starts are patched into the HMI image
 * after its parts are read and before the seal is computed, because the seal covers them.
 */
#include "transfer/FirmwareFiles.h"

#include <algorithm>
#include <vector>

#include "transfer/DownloadJob.h"
#include "transfer/PanelCommands.h"
#include "transfer/PanelFrame.h"
#include "transfer/PanelVersionCheck.h"
#include "transfer/TransferDialog.h"
#include "transfer/TransferResults.h"
#include "transfer/TransferState.h"
#include "transfer/TransferStrings.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/IniStore.h"

#include <QFile>

using namespace DownloadResults;

namespace {

constexpr unsigned SendingDriver = 58041;
constexpr const char* NoSizeText = "SYS File size not descripted";
constexpr const char* NotFoundText = " File not Found :  ";
constexpr const char* TooLongText = " File length over :  ";

// Where the HMI image tells the panel where each device driver starts.
constexpr size_t SecondDriverStart = 520;
constexpr size_t MainDriverStart = 524;
constexpr size_t ExpandDriverStart = 544;

// Values of zero or below become 0, which the callers treat as no size. Without this, a -1 would
// turn into 4294967295 and be used as a buffer size.
uint32_t InfoSize(const SDownloadJob& job, const char* key)
{
    const int v = job.HmiInt("Info", key);
    return v > 0 ? static_cast<uint32_t>(v) : 0;
}

DownloadResult FailFirmware(const std::string& text)
{
    return ReportDownloadResultText(StepMessage, text);
}

enum class ReadOutcome { Ok, NotFound, TooLong };

// Reads a whole file to `buffer` at `at`; `length` gets its size.
ReadOutcome ReadFileInto(const std::string& path, std::span<uint8_t> buffer, size_t at, size_t& length)
{
    QFile f(QString::fromStdString(path));
    length = 0;
    if (path.empty() || !f.open(QIODevice::ReadOnly))
        return ReadOutcome::NotFound;
    const qint64 size = f.size();
    // `at` is checked first so that the subtraction cannot wrap. With a buffer of 1000 bytes and
    // `at` 900, a file of 100 bytes still fits and one of 101 is TooLong.
    if (size < 0 || at > buffer.size() || static_cast<uint64_t>(size) > buffer.size() - at)
        return ReadOutcome::TooLong;
    const qint64 got = f.read(reinterpret_cast<char*>(buffer.data() + at), size);
    if (got != size)
        return ReadOutcome::NotFound;
    length = static_cast<size_t>(size);
    return ReadOutcome::Ok;
}

// A plain file to the start of the buffer, its name shown relative to the
// program folder when it fails.
DownloadResult ReadNamedFile(const SDownloadJob& job, const std::string& name, std::span<uint8_t> buffer)
{
    size_t length = 0;
    switch (ReadFileInto(job.InstallPath(name), buffer, 0, length)) {
    case ReadOutcome::Ok: return Done;
    case ReadOutcome::NotFound: return FailFirmware(NotFoundText + name);
    case ReadOutcome::TooLong: return FailFirmware(TooLongText + name);
    }
    return Done;
}

// What differs between the image kinds in SendImageBlocks. With `projectFiles` set, the project
// file calls are used and `begin` and `block` are not looked at.
struct BlockPlan
{
    unsigned status;
    uint8_t begin;      // 0: no begin with a length
    uint8_t block;
    bool projectFiles;  // 0x48 / 0x4A / 0x49
};

// Sends an image in whole blocks with the progress bar; the replies'
// contents are not examined. A last part shorter than a block goes as a
// short block, so that the panel gets the whole image with its checksum.
DownloadResult SendImageBlocks(const BlockPlan& plan, std::span<const uint8_t> data)
{
    STransferState& state = Transfer();
    // The link's block length is capped at the frame's maximum and kept at 1 or more, since it is
    // a divisor below and the loop's step. 600 bytes in blocks of 256 give a range of 3: parts at
    // 0, 256 and 512, the last with 88 bytes.
    const size_t block = std::max<uint32_t>(1, std::min<size_t>(state.g_BlockLength, PanelFrame::MaxBlock));
    SetStatusText(TransferText(plan.status));
    if (ITransferDialog* dialog = state.g_DownloadDialog) {
        dialog->ShowProgress(true);
        dialog->SetProgressRange(0, static_cast<int>((data.size() + block - 1) / block));
        dialog->SetProgressPos(0);
    }
    DownloadResult result = plan.projectFiles ? BeginProjectFiles()
                            : plan.begin == PanelCommand::BeginHmiImage
                                ? BeginHmiImage(static_cast<uint32_t>(data.size()))
                                : BeginDriverImage(static_cast<uint32_t>(data.size()));
    for (size_t offset = 0, i = 0; result == Done && offset < data.size(); offset += block, ++i) {
        const std::span<const uint8_t> part = data.subspan(offset, std::min(block, data.size() - offset));
        result = plan.projectFiles ? SendProjectFileBlock(static_cast<uint32_t>(offset), part)
                                   : SendBlockCommand(plan.block, static_cast<uint32_t>(offset), part);
        if (result == Done && state.g_DownloadDialog)
            state.g_DownloadDialog->SetProgressPos(static_cast<int>(i + 1));
    }
    // Project files need a closing request after their last block; the firmware images get none
    // here.
    if (result == Done && plan.projectFiles)
        result = EndProjectFiles();
    if (result != Done)
        return ReportDownloadResult(result);
    return Done;
}

std::vector<uint8_t> ZeroedBuffer(size_t size)
{
    return std::vector<uint8_t>(size, 0);
}

} // namespace

// Byte `b` of a word is shifted by 8 * b, and the sum wraps at 32 bits. For the bytes 1 0 0 0 2 0
// 0 0 and two words the sum is 3 and the result 0xFFFFFFFC, so the summed words plus the seal give
// 0xFFFFFFFF.
uint32_t FirmwareChecksum(std::span<const uint8_t> image, size_t words)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < words; ++i) {
        uint32_t word = 0;
        for (size_t b = 0; b < 4; ++b) {
            const size_t at = i * 4 + b;
            if (at < image.size())
                word |= static_cast<uint32_t>(image[at]) << (8 * b);
        }
        sum += word;
    }
    return ~sum;
}

// The sum is taken before the word is written, so `at` should lie outside the summed words;
// otherwise the seal would change the data it was computed from. An `at` too close to the end
// stores nothing.
void StoreFirmwareChecksum(std::span<uint8_t> image, size_t words, size_t at)
{
    if (at + 4 > image.size())
        return;
    CByteWriter w;
    w.U32(FirmwareChecksum(image, words));
    std::copy(w.Buffer().begin(), w.Buffer().end(), image.begin() + static_cast<std::ptrdiff_t>(at));
}

std::string GetDriverFirmwareName(const SDownloadJob& job, int driverNo)
{
    return job.setup.panelName + "\\" + job.panelModelName + "_Driver_" + std::to_string(driverNo) + ".Sys";
}

// An empty ini name means no device and gives an empty name, which ReadHmiImage skips for the
// second and expansion drivers.
std::string DeviceDriverName(const SDownloadJob& job, const std::string& deviceIni)
{
    if (deviceIni.empty())
        return {};
    const std::string firmware = DeviceFirmwareName(job, deviceIni);
    // The folder above the one that holds the ini: "\Device\Xyz\Xyz.ini" -> "\Device".
    std::string list = DeviceListName(deviceIni);
    // Cuts the eleven characters of "\device.ini", so DeviceListName must return a name with that
    // ending. "\Device\device.ini" becomes "\Device", and firmware Abc then gives
    // "\Device\Abc\Abc.Sys".
    list.resize(list.size() - std::string("\\device.ini").size());
    return list + "\\" + firmware + "\\" + firmware + ".Sys";
}

// No separator is put between language and panel name, because the panel name brings its own
// leading backslash.
std::string FamilyFileName(const SDownloadJob& job, const std::string& file)
{
    return "\\" + job.setup.languageName + job.setup.panelName + "\\" + file;
}

SHmiFirmwareParts GetHmiFirmwareNames(const SDownloadJob& job)
{
    SHmiFirmwareParts parts;
    parts.part1 = job.setup.panelName + "\\" + job.panelModelName + ".Sys";
    parts.part2 = DeviceDriverName(job, DeviceIniName(job.setup.mainDevice));
    parts.part3 = DeviceDriverName(job, GetSecondDeviceIniName(job));
    if (PanelHasExpansionPort(job))
        parts.part4 = DeviceDriverName(job, DeviceIniName(job.setup.expandDevice));
    return parts;
}

DownloadResult ReadDriverImage(const SDownloadJob& job, std::span<uint8_t> buffer, int driverNo)
{
    return ReadNamedFile(job, GetDriverFirmwareName(job, driverNo), buffer);
}

// Joins the parts without gaps: panel file, main, second and expansion driver. The starts written
// into part 1 count from the beginning of `buffer`, also when that is only the rear of a combined
// image.
DownloadResult ReadHmiImage(const SDownloadJob& job, std::span<uint8_t> buffer)
{
    const SHmiFirmwareParts names = GetHmiFirmwareNames(job);
    const std::string part1Path = job.InstallPath(names.part1);
    const bool expansion = PanelHasExpansionPort(job);
    // The driver starts are patched into part 1; a buffer too small to hold
    // them cannot be a valid HMI image.
    if (buffer.size() < (expansion ? ExpandDriverStart : MainDriverStart) + 4)
        return FailFirmware(TooLongText + part1Path + ", etc");

    size_t at = 0;
    size_t length[4] = {0, 0, 0, 0};
    // Appends one part behind those read so far. A part that is not read keeps length 0, which the
    // patches below rely on. The overflow message adds "etc" because the joined length is too
    // great, whichever part hit the limit.
    auto readPart = [&](const std::string& name, size_t index) -> DownloadResult {
        const std::string path = job.InstallPath(name);
        switch (ReadFileInto(path, buffer, at, length[index])) {
        case ReadOutcome::Ok: at += length[index]; return Done;
        case ReadOutcome::NotFound: return FailFirmware(NotFoundText + (path.empty() ? name : path));
        case ReadOutcome::TooLong: return FailFirmware(TooLongText + part1Path + ", etc");
        }
        return Done;
    };
    DownloadResult result = readPart(names.part1, 0);
    if (result == Done)
        result = readPart(names.part2, 1);
    const bool sameSecond = !names.part3.empty() && names.part3 == names.part2;
    if (result == Done && !names.part3.empty() && !sameSecond)
        result = readPart(names.part3, 2);
    const bool sameExpand = expansion && !names.part4.empty() && names.part4 == names.part2;
    if (result == Done && expansion && !names.part4.empty() && !sameExpand)
        result = readPart(names.part4, 3);
    if (result != Done)
        return result;

    auto patch = [&](size_t offset, uint32_t value) {
        CByteWriter w;
        w.U32(value);
        std::copy(w.Buffer().begin(), w.Buffer().end(), buffer.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    const auto len = [&](size_t i) { return static_cast<uint32_t>(length[i]); };
    // Parts of 1000, 200 and 50 bytes put the main driver at 1000 and the second at 1200; an
    // expansion driver behind them starts at 1250. A driver file shared with the main device gets
    // the main start, and 0 means there is none.
    patch(SecondDriverStart, sameSecond ? len(0) : length[2] ? len(0) + len(1) : 0);
    patch(MainDriverStart, len(0));
    if (expansion)
        patch(ExpandDriverStart, sameExpand ? len(0) : length[3] ? len(0) + len(1) + len(2) : 0);
    return Done;
}

DownloadResult SendCombinedFirmware(const SDownloadJob& job, int driverNo)
{
    const uint32_t driverSize = InfoSize(job, "DriverCodeLength");
    const uint32_t hmiSize = InfoSize(job, "HMICodeLength");
    if (driverSize == 0 || hmiSize == 0)
        return FailFirmware(NoSizeText);
    std::vector<uint8_t> image = ZeroedBuffer(static_cast<size_t>(driverSize) + hmiSize);
    std::span<uint8_t> all(image);
    DownloadResult result = ReadDriverImage(job, all.first(driverSize), driverNo);
    if (result == Done)
        result = ReadHmiImage(job, all.subspan(driverSize));
    if (result != Done)
        return result;
    const size_t words = (image.size() + 3) / 4;
    // The last word is left out of the sum and takes the seal. For 1088 bytes the sum covers words
    // 0 to 270 and the seal stands at 1084.
    StoreFirmwareChecksum(image, words - 1, image.size() - 4);
    return SendImageBlocks({TransferStrings::SendingFiles, PanelCommand::BeginHmiImage, PanelCommand::HmiImageData,
                            false},
                           image);
}

DownloadResult SendDriverFirmware(const SDownloadJob& job, int driverNo)
{
    const uint32_t driverSize = InfoSize(job, "DriverCodeLength");
    // The seal takes four bytes; a smaller size could not hold it and would make `size() - 4`
    // wrap.
    if (driverSize < 4)
        return FailFirmware(NoSizeText);
    std::vector<uint8_t> image = ZeroedBuffer(driverSize);
    const DownloadResult result = ReadDriverImage(job, image, driverNo);
    if (result != Done)
        return result;
    StoreFirmwareChecksum(image, (image.size() + 3) / 4 - 1, image.size() - 4);
    return SendImageBlocks({SendingDriver, PanelCommand::BeginDriverImage, PanelCommand::DriverImageData, false},
                           image);
}

DownloadResult SendHmiFirmware(const SDownloadJob& job)
{
    const uint32_t hmiSize = InfoSize(job, "HMICodeLength");
    if (hmiSize == 0)
        return FailFirmware(NoSizeText);
    std::vector<uint8_t> image = ZeroedBuffer(hmiSize);
    // ReadHmiImage refuses buffers under 528 bytes, which keeps the subtractions of 2 words and 8
    // bytes below from wrapping. For 1024 bytes the sum covers words 0 to 253 and the seal stands
    // at 1016.
    const DownloadResult result = ReadHmiImage(job, image);
    if (result != Done)
        return result;
    // The last word keeps what was read; the seal stands before it.
    StoreFirmwareChecksum(image, (image.size() + 3) / 4 - 2, image.size() - 8);
    return SendImageBlocks({TransferStrings::SendingFiles, PanelCommand::BeginHmiImage, PanelCommand::HmiImageData,
                            false},
                           image);
}

DownloadResult SendProjectFiles(const SDownloadJob& job)
{
    const uint32_t projectSize = InfoSize(job, "ProjectLength");
    const uint32_t pfwSize = InfoSize(job, "PFWLength");
    if (projectSize == 0 || pfwSize == 0)
        return Done;
    std::vector<uint8_t> files = ZeroedBuffer(static_cast<size_t>(projectSize) + pfwSize);
    std::span<uint8_t> all(files);
    DownloadResult result = ReadNamedFile(job, FamilyFileName(job, "Project.dat"), all.first(projectSize));
    // PFW.dat starts at `projectSize` even when Project.dat is shorter. These files go out without
    // a checksum word.
    if (result == Done)
        result = ReadNamedFile(job, FamilyFileName(job, "PFW.dat"), all.subspan(projectSize));
    if (result != Done)
        return result;
    return SendImageBlocks({TransferStrings::SendingFiles, 0, PanelCommand::ProjectFileData, true}, files);
}

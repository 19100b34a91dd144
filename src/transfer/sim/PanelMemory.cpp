/*
 * Keeps what a simulated panel remembers of a project. TakeImage fills the content from a
 * downloaded image, Save and Load move it to and from one file in the panel's folder, and
 * SaveCeFile stores separate files in a subfolder. Failures come back as false, with a reason if
 * the caller passed a string for it. The source length is held both in the info bytes and beside
 * the source, and Load refuses a file where the two differ.
 */
#include "transfer/sim/PanelMemory.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "compile/DownloadImage.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/FileWriter.h"
#include "platform/HostPath.h"

namespace {

constexpr const char* kFileName = "ProjectSource.bin";
constexpr char kMagic[] = "KVPANELMEM1";
// Leaves out the terminating zero, which is not part of the file.
constexpr size_t kMagicSize = sizeof kMagic - 1;

bool FailPanelMemory(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

// One byte and two 32-bit values fill the nine info bytes; Load takes the length back from the
// last four.
void SetInfo(CPanelSimulator::Content& content, uint8_t holds, uint32_t flags, uint32_t length)
{
    CByteWriter w;
    w.U8(holds);
    w.U32(flags);
    w.U32(length);
    std::copy(w.Buffer().begin(), w.Buffer().end(), content.sourceInfo.begin());
}

} // namespace

void CPanelMemory::Erase(CPanelSimulator::Content& content)
{
    content.sourceInfo.fill(0);
    content.source.clear();
    content.password = 0;
}

bool CPanelMemory::TakeImage(const std::vector<uint8_t>& transfer, uint32_t imageLength,
                             CPanelSimulator::Content& content, std::string* error)
{
    // Erasing comes first, so a refused image leaves the panel empty and not with its former
    // project.
    Erase(content);
    std::vector<uint8_t> image;
    if (!DownloadImage::Unpack(transfer, imageLength, image))
        return FailPanelMemory(error, "the project image that arrived is not whole (length or checksum)");
    CByteReader r(image);
    r.Seek(DownloadImage::kReservedEnd);
    const uint32_t flags = r.U32();
    uint32_t password = 0;
    std::vector<uint8_t> zip;
    // Bit 0 announces a source block. Bit 1 puts a password ahead of the block's length, and is
    // looked at here only when bit 0 is set.
    if (flags & 1) {
        if (flags & 2)
            password = r.U32();
        const uint32_t length = r.U32();
        // The length comes from the image, so it is held against the bytes that remain before it
        // sizes a read.
        if (!r.Ok() || length > r.Remaining())
            return FailPanelMemory(error, "the project source block runs past the image's end");
        zip = r.ByteRun(length);
    }
    if (!r.Ok())
        return FailPanelMemory(error, "the image ends inside its header");
    // A source that could not be packed leaves an empty block: the panel
    // holds the project but no source.
    const uint32_t stored = zip.empty() ? 0 : 1;
    // Bit 0 is set anew from what arrived while bit 1 is copied: flags 3 with an empty block are
    // stored as 2, with length 0.
    SetInfo(content, 1, stored | (flags & 2), static_cast<uint32_t>(zip.size()));
    content.source = std::move(zip);
    content.password = password;
    return true;
}

std::string CPanelMemory::FilePath(const std::string& dir)
{
    return (std::filesystem::path(dir) / kFileName).string();
}

bool CPanelMemory::Save(const std::string& dir, const CPanelSimulator::Content& content, std::string* error)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        return FailPanelMemory(error, "the folder " + dir + " cannot be created: " + ec.message());
    // The file is the magic, the nine info bytes, the password, the source length and then the
    // source; Load depends on this order.
    CByteWriter w;
    w.Bytes(kMagic, kMagicSize);
    w.Bytes(content.sourceInfo.data(), content.sourceInfo.size());
    w.U32(content.password);
    w.U32(static_cast<uint32_t>(content.source.size()));
    w.Bytes(content.source.data(), content.source.size());
    return CFileWriter::Save(FilePath(dir), std::span<const uint8_t>(w.Buffer()), error);
}

bool CPanelMemory::Load(const std::string& dir, CPanelSimulator::Content& content, std::string* error)
{
    const std::string path = FilePath(dir);
    std::error_code ec;
    // A panel without a file yet is no error: the content stays as the caller passed it.
    if (!std::filesystem::exists(path, ec))
        return true;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators read the stream's buffer directly and do not set its flags, so this catches a
    // file that did not open.
    if (!in.good() && !in.eof())
        return FailPanelMemory(error, path + " cannot be read");
    CByteReader r(bytes);
    const std::vector<uint8_t> magic = r.ByteRun(kMagicSize);
    if (!r.Ok() || !std::equal(magic.begin(), magic.end(), kMagic))
        return FailPanelMemory(error, path + " is not a panel memory file");
    std::array<uint8_t, 9> info{};
    for (uint8_t& b : info)
        b = r.U8();
    const uint32_t password = r.U32();
    const uint32_t length = r.U32();
    // The match must be exact: bytes left over behind the source are refused just like a source
    // cut short.
    if (!r.Ok() || length != r.Remaining())
        return FailPanelMemory(error, path + " is damaged: its length does not match what it holds");
    CByteReader infoReader(info.data(), info.size());
    infoReader.U8();
    infoReader.U32();
    if (infoReader.U32() != length)
        return FailPanelMemory(error, path + " is damaged: the source length it names is not the one it holds");
    // The content is assigned only after the checks have passed, so a damaged file leaves the
    // caller's content unchanged.
    content.sourceInfo = info;
    content.password = password;
    content.source = r.ByteRun(length);
    return true;
}

std::string CPanelMemory::CeFilesDir(const std::string& dir)
{
    return (std::filesystem::path(dir) / "CeFiles").string();
}

bool CPanelMemory::SaveCeFile(const std::string& dir, const std::string& nameOnPanel, const std::vector<uint8_t>& bytes,
                              std::string* error)
{
    // The name comes from the wire: it stays inside the panel's folder.
    const CHostPath::SResult place = CHostPath::Confine(CeFilesDir(dir), nameOnPanel);
    if (!place.Ok())
        return FailPanelMemory(error, "the file name \"" + nameOnPanel + "\" is refused ("
                                          + CHostPath::ResultText(place.result) + ")");
    std::error_code ec;
    // Creates the folder the confined path lies in, which also covers the first file, when CeFiles
    // may not exist yet.
    std::filesystem::create_directories(std::filesystem::path(place.path).parent_path(), ec);
    if (ec)
        return FailPanelMemory(error, "the folder of " + place.path + " cannot be created: " + ec.message());
    return CFileWriter::Save(place.path, std::span<const uint8_t>(bytes), error);
}

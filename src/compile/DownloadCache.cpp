/*
 * Keeps the last compile in two files, one for the project's transfer bytes and what they were
 * built for, one for the macro image. Open has to come first, as it sets the folder that the paths
 * are made from. Appending adds behind what a file holds while ReadProject takes the record at the
 * start, so the caches must be emptied before a new compile is stored.
 */
#include "compile/DownloadCache.h"

#include "compile/DownloadImage.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/FileWriter.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <cstdint>
#include <vector>

namespace {

// A cache is written whole. What its writers left when the program's end cut
// a download short (killed, or the machine stopped) goes first: each such end
// left a hidden file of an image's size.
bool Create(const std::string& path)
{
    return CFileWriter::Save(path, std::string_view(), nullptr, true);
}

// The file is written again whole with the bytes after what it held: a
// failed write leaves the cache as it was.
bool Append(const std::string& path, std::span<const uint8_t> bytes, std::string* error)
{
    std::vector<uint8_t> whole;
    std::string why;
    // A missing file counts as empty. One that exists but cannot be read ends the append, since
    // saving would replace its content with the new bytes alone.
    if (QFile::exists(QString::fromStdString(path)) && !CRegularFile::Read(path, SIZE_MAX, whole, &why)) {
        if (error)
            *error = why;
        return false;
    }
    whole.insert(whole.end(), bytes.begin(), bytes.end());
    return CFileWriter::Save(path, whole, error, true);
}

bool ReadAll(const std::string& path, QByteArray& data, std::string* error)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = "cannot read " + path;
        return false;
    }
    data = f.readAll();
    return true;
}

} // namespace

std::string CDownloadCache::ProjectPath() const
{
    return m_folder + "/" + ProjectFileName;
}

std::string CDownloadCache::MacroPath() const
{
    return m_folder + "/" + MacroFileName;
}

bool CDownloadCache::Open(const std::string& folder, bool reuse)
{
    // An empty folder name becomes the current directory, so IsOpen holds after every call.
    m_folder = folder.empty() ? std::string(".") : folder;
    // The project cache alone decides about reuse; a missing macro cache is made empty beside it.
    if (reuse && QFile::exists(QString::fromStdString(ProjectPath()))) {
        if (!QFile::exists(QString::fromStdString(MacroPath())))
            Create(MacroPath());
        return true;
    }
    Create(ProjectPath());
    Create(MacroPath());
    return false;
}

void CDownloadCache::Clear()
{
    Create(ProjectPath());
    Create(MacroPath());
}

bool CDownloadCache::HasProject() const
{
    // Open and Clear leave an empty file behind, so existence alone does not show a kept compile.
    const QFileInfo info(QString::fromStdString(ProjectPath()));
    return info.exists() && info.size() > 0;
}

bool CDownloadCache::AppendProject(const ProjectRecord& record, std::string* error)
{
    CByteWriter w;
    w.U32(record.imageLength);
    w.U32(static_cast<uint32_t>(record.transfer.size()));
    w.U32(record.dataAreaValue);
    w.Bytes(record.transfer.data(), record.transfer.size());
    if (record.builtFor) {
        const SBuiltFor& built = *record.builtFor;
        w.Bytes(kBuiltForTag, sizeof kBuiltForTag);
        w.U16(kBuiltForVersion);
        built.layout.Write(w);
        w.U8(built.packing);
        w.U8(built.macroLayout ? 1 : 0);
        // Zeros stand in for an absent macro layout so that the fields behind it keep their place;
        // the flag byte before it tells the two cases apart.
        built.macroLayout.value_or(PanelMacroLayout{}).Write(w);
        w.Bytes(built.sentWith.data(), built.sentWith.size());
        w.U8(built.madeFrom ? 1 : 0);
        w.U64(built.madeFrom.value_or(0));
    }
    return Append(ProjectPath(), w.Buffer(), error);
}

bool CDownloadCache::ReadProject(ProjectRecord& record, std::string* error) const
{
    QByteArray data;
    if (!ReadAll(ProjectPath(), data, error))
        return false;
    CByteReader r(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size()));
    ProjectRecord got;
    got.imageLength = r.U32();
    const uint32_t transferLength = r.U32();
    got.dataAreaValue = r.U32();
    // The length comes from the file, so it is checked against the bytes left before that many are
    // taken.
    if (!r.Ok() || !r.CanHold(transferLength, 1)) {
        if (error)
            *error = "the compile cache is damaged: " + ProjectPath();
        return false;
    }
    got.transfer = r.ByteRun(transferLength);
    // The shorter record, 77 bytes, is the limit here so that versions 3 and 4 both pass; version
    // 4 takes 86. The limit also keeps the tag comparison within the data.
    if (r.Remaining() >= kBuiltForSizeWithoutMadeFrom &&
        std::equal(kBuiltForTag, kBuiltForTag + sizeof kBuiltForTag, r.Data() + r.Pos())) {
        r.Skip(sizeof kBuiltForTag);
        const uint16_t version = r.U16();
        if (version == kBuiltForVersion || version == kBuiltForWithoutMadeFrom) {
            SBuiltFor built;
            built.layout = PanelMemoryLayout::Read(r);
            built.packing = r.U8();
            const bool macros = r.U8() != 0;
            // Read even when the flag is 0, because the digest starts behind these 20 bytes.
            const PanelMacroLayout macro = PanelMacroLayout::Read(r);
            if (macros)
                built.macroLayout = macro;
            const std::vector<uint8_t> sentWith = r.ByteRun(built.sentWith.size());
            // The smaller size bounds the copy should the reader return fewer bytes than asked
            // for.
            std::copy_n(sentWith.begin(), std::min(sentWith.size(), built.sentWith.size()), built.sentWith.begin());
            if (version == kBuiltForVersion) {
                const bool madeFromKnown = r.U8() != 0;
                const uint64_t madeFrom = r.U64();
                if (madeFromKnown)
                    built.madeFrom = madeFrom;
            }
            // A version 4 record that ends before its last 9 bytes passes the size test above but
            // fails here, and the transfer bytes are then returned without it.
            if (r.Ok())
                got.builtFor = built;
        }
    }
    // Assigned only at the end, so a failed read leaves the caller's record unchanged.
    record = std::move(got);
    return true;
}

std::optional<bool> CDownloadCache::KeptSource(const ProjectRecord& record)
{
    std::vector<uint8_t> image;
    // The flags lie inside the image, so packed transfer bytes have to be expanded first.
    if (!DownloadImage::Unpack(record.transfer, record.imageLength, image))
        return std::nullopt;
    const std::optional<uint32_t> flags = DownloadImage::SourceFlags(image);
    if (!flags)
        return std::nullopt;
    return (*flags & 1) != 0;
}

bool CDownloadCache::AppendMacro(std::span<const uint8_t> image, std::string* error)
{
    return Append(MacroPath(), image, error);
}

bool CDownloadCache::ReadMacro(std::vector<uint8_t>& image, std::string* error) const
{
    QByteArray data;
    // A missing macro cache is no error and gives an empty image; one that cannot be opened fails
    // and leaves the caller's image as it was.
    if (!QFile::exists(QString::fromStdString(MacroPath()))) {
        image.clear();
        return true;
    }
    if (!ReadAll(MacroPath(), data, error))
        return false;
    image.assign(data.begin(), data.end());
    return true;
}

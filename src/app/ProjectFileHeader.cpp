/*
 * Takes the format version and version text from a file's first bytes, and builds a backup name
 * from such a text without touching the disk.
 */
#include "app/ProjectFileHeader.h"

#include "platform/ByteReader.h"

#include <QFile>

bool CProjectFileHeader::Read(const std::string& path, uint16_t& version, std::string& softwareVersion,
                              std::string* error)
{
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = path + ": " + file.errorString().toStdString();
        return false;
    }
    // At most 19 + 2 + 4 + 260 = 285 bytes are read, however large the file.
    const QByteArray head = file.read(kMagicSize + 2 + 4 + kMaxVersionText);
    CByteReader r(reinterpret_cast<const uint8_t*>(head.constData()), static_cast<size_t>(head.size()));
    r.Skip(kMagicSize);
    const uint16_t v = r.U16();
    const int32_t length = r.I32();
    if (!r.Ok() || length < 0 || length > kMaxVersionText || !r.CanHold(static_cast<uint64_t>(length), 1) || length == 0) {
        if (error)
            *error = path + ": not a whole project file header";
        return false;
    }
    std::string text = r.String(static_cast<size_t>(length));
    const size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    // The outputs are set only here, so a failed read leaves the caller's values as they were.
    version = v;
    softwareVersion = std::move(text);
    return true;
}

std::string CProjectFileHeader::BackupPath(const std::string& path, const std::string& softwareVersion)
{
    std::string base = path;
    const size_t slash = base.find_last_of('/');
    const size_t dot = base.rfind('.');
    // A dot in a folder name is no extension: "/a.b/plan" stays whole, "/a/plan.vxp" becomes
    // "/a/plan".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        base.erase(dot);
    std::string version = softwareVersion;
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and become '_'.
    for (char& c : version)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            c = '_';
    return base + "_" + version + ".vxp";
}

/*
 * Turns paths between the bytes the file system uses and the text shown to users. FromUser goes
 * from text to bytes, reading folders from the root down when a name holds U+FFFD; Shown and Title
 * go the other way. Absolute, IsFile and Exists work on the bytes throughout.
 */
#include "platform/FileName.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <memory>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct DirCloser
{
    void operator()(DIR* d) const { ::closedir(d); }
};

std::string CurrentFolder()
{
    std::vector<char> buffer(4096);
    // ERANGE means the buffer is too small, so it doubles and tries again; any other failure, such
    // as a deleted current folder, gives the root.
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return "/";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

} // namespace

std::string CFileName::Absolute(const std::string& path)
{
    if (path.empty())
        return path;
    const std::string full = path.front() == '/' ? path : CurrentFolder() + "/" + path;
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= full.size()) {
        size_t end = full.find('/', at);
        if (end == std::string::npos)
            end = full.size();
        const std::string part = full.substr(at, end - at);
        // Resolved by text alone, so a link before it is not followed; at the root nothing is
        // popped, and "/../a" becomes "/a".
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string out;
    for (const std::string& part : parts)
        out += "/" + part;
    return out.empty() ? "/" : out;
}

std::string CFileName::FromUser(const QString& chosen, std::string* error)
{
    // Without U+FFFD the text encodes directly; such a path may stay relative and is not checked
    // for existence.
    if (!chosen.contains(QChar::ReplacementCharacter))
        return QFile::encodeName(chosen).toStdString();
    // Each part that holds U+FFFD is looked up among its folder's names.
    QString path = chosen;
    // The current folder may itself decode to U+FFFD; its parts are then matched like the others.
    if (!path.startsWith('/'))
        path = QFile::decodeName(CurrentFolder().c_str()) + "/" + path;
    std::string out;
    for (const QString& part : path.split('/', Qt::SkipEmptyParts)) {
        if (!part.contains(QChar::ReplacementCharacter)) {
            out += "/" + QFile::encodeName(part).toStdString();
            continue;
        }
        const std::string folder = out.empty() ? "/" : out;
        std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
        std::vector<std::string> found;
        if (dir)
            while (const dirent* entry = ::readdir(dir.get()))
                if (QFile::decodeName(entry->d_name) == part)
                    found.emplace_back(entry->d_name);
        // Different byte names can decode to the same text, so only a single match is accepted; a
        // folder that cannot be opened gives none.
        if (found.size() != 1) {
            if (error)
                *error = "the name " + QFile::encodeName(part).toStdString() + " in " + folder +
                         (found.empty() ? " stands for bytes that are not text and names no file there"
                                        : " stands for more than one file there");
            return {};
        }
        out += "/" + found.front();
    }
    return out.empty() ? "/" : out;
}

bool CFileName::IsFile(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool CFileName::Exists(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

QString CFileName::Shown(const std::string& path)
{
    return QFile::decodeName(path.c_str());
}

QString CFileName::Title(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the last extension goes: "a.tar.gz" gives "a.tar", and ".bmp" gives an empty title.
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return Shown(name);
}

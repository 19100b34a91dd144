/*
 * Turns stored code-page paths into host paths below a root. Check refuses paths that are
 * absolute, name a drive or step upward, then splits the rest with Split and converts each
 * component. Confine joins the result without touching the disk, while Find and MapForWrite share
 * Walk, which asks FindEntry for the spelling on disk one folder at a time. The root itself is
 * taken as given. The one piece of shared state is an atomic lookup counter.
 */
#include "platform/HostPath.h"

#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cctype>

namespace {

// In the Chinese double-byte code pages a byte from 0x81 up starts a
// two-byte character whose second byte may be 0x5C, the backslash; such a
// pair is part of a name, never a separator (Windows splits these paths the
// same way).
bool IsDoubleByteCodePage(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    return name == "GBK" || name == "CP936" || name == "GB2312" || name == "EUC-CN" || name == "GB18030"
        || name == "BIG5" || name == "CP950" || name == "BIG5-HKSCS";
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

struct SChecked
{
    CHostPath::EResult result = CHostPath::EResult::Ok;
    std::vector<std::string> components; // host spelling (UTF-8)
};

std::vector<std::string> Split(std::string_view stored)
{
    const bool dbcs = IsDoubleByteCodePage(CCodePage::Name());
    std::vector<std::string> out;
    std::string cur;
    for (size_t i = 0; i < stored.size(); ++i) {
        const char c = stored[i];
        // Both bytes are copied at once and the index steps past the second, so in GBK the bytes
        // 0x81 0x5C stay inside one name. A lead byte that ends the string has no partner and is
        // copied alone below.
        if (dbcs && static_cast<unsigned char>(c) >= 0x81 && i + 1 < stored.size()) {
            cur += c;
            cur += stored[++i];
        } else if (IsSeparator(c)) {
            if (!cur.empty() && cur != ".")
                out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty() && cur != ".")
        out.push_back(cur);
    return out;
}

SChecked Check(std::string_view stored, bool leadingSeparatorIsRoot)
{
    using R = CHostPath::EResult;
    SChecked checked;
    // This test has to come before the single separator is stripped: Split drops empty components,
    // so \\server\x would otherwise pass as server\x below the root.
    if (stored.size() >= 2 && IsSeparator(stored[0]) && IsSeparator(stored[1])) {
        checked.result = R::Absolute;
        return checked;
    }
    if (!stored.empty() && IsSeparator(stored[0])) {
        if (!leadingSeparatorIsRoot) {
            checked.result = R::Absolute;
            return checked;
        }
        stored.remove_prefix(1);
    }
    // Tested after the root separator is gone, so \C:\x is refused as well as C:\x.
    if (stored.size() >= 2 && stored[1] == ':' && std::isalpha(static_cast<unsigned char>(stored[0]))) {
        checked.result = R::DriveLetter;
        return checked;
    }
    for (std::string& part : Split(stored)) {
        // Refused wherever it stands, so a\..\b fails too, although it would end inside the root.
        if (part == "..") {
            checked.result = R::ParentStep;
            return checked;
        }
        bool ascii = true;
        for (const char c : part) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7F || c == ':') {
                checked.result = R::BadName;
                return checked;
            }
            ascii = ascii && u < 0x80;
        }
        if (!ascii) {
            QString name;
            if (!CCodePage::Decode(part, name)) {
                checked.result = R::BadName;
                return checked;
            }
            part = QFile::encodeName(name).toStdString();
        }
        checked.components.push_back(std::move(part));
    }
    if (checked.components.empty())
        checked.result = R::Empty;
    return checked;
}

// The entry of `dir` that `name` stands for: the exact spelling when it
// exists, else the first entry (by name) equal to it without regard to case.
std::atomic<uint64_t> g_lookups{0};

bool FindEntry(const std::string& dir, const std::string& name, std::string& found)
{
    // Counted before the exact probe, so a direct hit and a full listing each add one. Relaxed
    // order is enough for a count that guards no other data.
    g_lookups.fetch_add(1, std::memory_order_relaxed);
    const std::string exact = dir + "/" + name;
    // Probing the exact name first spares listing the folder when the spelling already fits.
    if (QFileInfo::exists(QFile::decodeName(exact.c_str()))) {
        found = name;
        return true;
    }
    const QString wanted = QFile::decodeName(name.c_str());
    // Sorting by name keeps the choice stable when a folder holds both Data and DATA and neither
    // is the wanted spelling.
    const QStringList entries = QDir(QFile::decodeName(dir.c_str()))
                                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                               QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0) {
            found = QFile::encodeName(entry).toStdString();
            return true;
        }
    }
    return false;
}

// Each component found extends the path with its spelling on disk, and the next is searched inside
// it. With mustExist false the first miss ends the searching: for \Device\New\a.ini, when the root
// holds just an empty folder device, the result is root/device/New/a.ini after two lookups.
CHostPath::SResult Walk(const std::string& root, std::string_view stored, bool mustExist)
{
    const SChecked checked = Check(stored, true);
    if (checked.result != CHostPath::EResult::Ok)
        return {checked.result, {}};
    std::string path = root;
    bool matching = true;
    for (const std::string& part : checked.components) {
        std::string found;
        if (matching && FindEntry(path, part, found)) {
            path += "/" + found;
            continue;
        }
        if (mustExist)
            return {CHostPath::EResult::NotFound, {}};
        // Below a missing folder nothing can match, so the remaining components skip the file
        // system and keep their converted spelling.
        matching = false;
        path += "/" + part;
    }
    return {CHostPath::EResult::Ok, path};
}

} // namespace

const char* CHostPath::ResultText(EResult result)
{
    switch (result) {
    case EResult::Ok:
        return "ok";
    case EResult::Empty:
        return "the path names no file";
    case EResult::Absolute:
        return "an absolute path is not allowed here";
    case EResult::DriveLetter:
        return "a drive letter is not allowed here";
    case EResult::ParentStep:
        return "a '..' step out of the folder is not allowed";
    case EResult::BadName:
        return "the path holds a character no file name may hold";
    case EResult::NotFound:
        return "no such file";
    }
    return "unknown path result";
}

std::vector<std::string> CHostPath::Components(std::string_view stored)
{
    // A ".." stays in the list and the bytes stay in the code page, so the parts are not ready to
    // be joined to a root.
    return Split(stored);
}

CHostPath::SResult CHostPath::Confine(const std::string& root, std::string_view relative)
{
    const SChecked checked = Check(relative, false);
    if (checked.result != EResult::Ok)
        return {checked.result, {}};
    std::string path = root;
    for (const std::string& part : checked.components)
        path += "/" + part;
    return {EResult::Ok, path};
}

uint64_t CHostPath::Lookups() { return g_lookups.load(std::memory_order_relaxed); }

CHostPath::SResult CHostPath::Find(const std::string& root, std::string_view stored)
{
    return Walk(root, stored, true);
}

CHostPath::SResult CHostPath::MapForWrite(const std::string& root, std::string_view stored)
{
    return Walk(root, stored, false);
}

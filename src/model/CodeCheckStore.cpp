#include "model/CodeCheckStore.h"

#include "platform/FileWriter.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string_view>
#include <unordered_set>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kMagic[8] = {'K', 'V', 'C', 'H', 'E', 'C', 'K', 'S'};
// Version 2 lists with each check the files it read.
constexpr uint32_t kVersion = 2;
// A file larger than this is not one the program wrote.
constexpr qint64 kLargestFile = 64 << 20;

uint64_t Sum(std::string_view bytes)
{
    // FNV-1a, 64 bits.
    uint64_t sum = 14695981039346656037ull;
    for (const char c : bytes) {
        sum ^= static_cast<unsigned char>(c);
        sum *= 1099511628211ull;
    }
    return sum;
}

void PutU32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

void PutText(std::string& out, const std::string& text)
{
    PutU32(out, static_cast<uint32_t>(text.size()));
    out += text;
}

// Reads from the front of `rest`; false when it is too short.
bool TakeU32(std::string_view& rest, uint32_t* value)
{
    if (rest.size() < 4)
        return false;
    *value = 0;
    for (int i = 0; i < 4; ++i)
        *value |= uint32_t(static_cast<unsigned char>(rest[size_t(i)])) << (8 * i);
    rest.remove_prefix(4);
    return true;
}

bool TakeText(std::string_view& rest, std::string* text)
{
    uint32_t size = 0;
    if (!TakeU32(rest, &size) || rest.size() < size)
        return false;
    text->assign(rest.data(), size);
    rest.remove_prefix(size);
    return true;
}

// The lock of a folder's file, held from its making to its end. The lock's
// file is there only while someone holds it: its holder removes it before
// letting go, so a user's folder does not collect it. One who waited for the
// lock may then hold a file no longer under that name; it lets go and takes
// the one the name has now, so that two never hold it at once. Where the
// lock cannot be had at all (a folder that cannot be written), the file is
// written without it, as it would be by a single copy.
struct SFolderLock
{
    explicit SFolderLock(std::string name)
        : path(std::move(name))
    {
        for (int attempt = 0; attempt < 1000; ++attempt) {
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0)
                return;
            while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
            }
            struct stat held {}, named {};
            if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev
                && held.st_ino == named.st_ino)
                return;
            ::close(fd);
            fd = -1;
        }
    }
    ~SFolderLock()
    {
        if (fd < 0)
            return;
        ::unlink(path.c_str());
        ::close(fd);
    }
    SFolderLock(const SFolderLock&) = delete;
    SFolderLock& operator=(const SFolderLock&) = delete;

    std::string path;
    int fd = -1;
};

} // namespace

std::string CCodeCheckStore::Format(const std::string& folder, const std::vector<SCheck>& checks)
{
    std::string out(kMagic, sizeof kMagic);
    const size_t first = checks.size() > kMostChecks ? checks.size() - kMostChecks : 0;
    const bool depends = std::any_of(checks.begin() + std::ptrdiff_t(first), checks.end(),
                                     [](const SCheck& check) { return !check.depends.empty(); });
    PutU32(out, depends ? kVersion : 1);
    PutText(out, folder);
    PutU32(out, static_cast<uint32_t>(checks.size() - first));
    for (size_t i = first; i < checks.size(); ++i) {
        const SCheck& check = checks[i];
        PutText(out, check.key);
        out += static_cast<char>((check.ok ? 1 : 0) | (check.hadOutput ? 2 : 0));
        PutText(out, check.errorList);
        PutText(out, check.warnings);
        PutText(out, check.output);
        if (depends)
            PutText(out, check.depends);
    }
    const uint64_t sum = Sum(out);
    PutU32(out, static_cast<uint32_t>(sum));
    PutU32(out, static_cast<uint32_t>(sum >> 32));
    return out;
}

bool CCodeCheckStore::Parse(std::string_view bytes, const std::string& folder, std::vector<SCheck>* checks)
{
    checks->clear();
    if (bytes.size() < sizeof kMagic + 8 || !std::equal(kMagic, kMagic + sizeof kMagic, bytes.begin()))
        return false;
    std::string_view body = bytes.substr(0, bytes.size() - 8);
    std::string_view tail = bytes.substr(bytes.size() - 8);
    uint32_t low = 0, high = 0;
    if (!TakeU32(tail, &low) || !TakeU32(tail, &high) || (uint64_t(high) << 32 | low) != Sum(body))
        return false;
    body.remove_prefix(sizeof kMagic);
    uint32_t version = 0, count = 0;
    std::string written;
    if (!TakeU32(body, &version) || version < 1 || version > kVersion || !TakeText(body, &written) || written != folder
        || !TakeU32(body, &count) || count > kMostChecks)
        return false;
    std::vector<SCheck> read;
    for (uint32_t i = 0; i < count; ++i) {
        SCheck check;
        if (!TakeText(body, &check.key) || body.empty())
            return false;
        const auto flags = static_cast<unsigned char>(body.front());
        body.remove_prefix(1);
        if (flags > 3)
            return false;
        check.ok = (flags & 1) != 0;
        check.hadOutput = (flags & 2) != 0;
        if (!TakeText(body, &check.errorList) || !TakeText(body, &check.warnings) || !TakeText(body, &check.output)
            || (version >= 2 && !TakeText(body, &check.depends)))
            return false;
        read.push_back(std::move(check));
    }
    if (!body.empty())
        return false;
    *checks = std::move(read);
    return true;
}

std::vector<CCodeCheckStore::SCheck> CCodeCheckStore::Read(const std::string& folder)
{
    std::vector<SCheck> checks;
    QFile file(QFile::decodeName((folder + "/" + kFileName).c_str()));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestFile)
        return checks;
    const QByteArray bytes = file.readAll();
    Parse(std::string_view(bytes.constData(), size_t(bytes.size())), folder, &checks);
    return checks;
}

bool CCodeCheckStore::Write(const std::string& folder, const std::vector<SCheck>& checks, std::string* error)
{
    return CFileWriter::Save(folder + "/" + kFileName, Format(folder, checks), error);
}

bool CCodeCheckStore::WriteKeepingOthers(const std::string& folder, std::vector<SCheck>& checks, std::string* error)
{
    const SFolderLock lock(folder + "/" + kLockName);
    std::vector<SCheck> merged = Read(folder);
    std::unordered_set<std::string_view> ours;
    for (const SCheck& own : checks)
        ours.insert(own.key);
    std::erase_if(merged, [&ours](const SCheck& other) { return ours.count(other.key) != 0; });
    for (SCheck& own : checks)
        merged.push_back(std::move(own));
    if (merged.size() > kMostChecks)
        merged.erase(merged.begin(), merged.end() - std::ptrdiff_t(kMostChecks));
    checks = std::move(merged);
    return Write(folder, checks, error);
}

void CCodeCheckStore::Add(std::vector<SCheck>& checks, SCheck check)
{
    std::erase_if(checks, [&](const SCheck& c) { return c.key == check.key; });
    checks.push_back(std::move(check));
    if (checks.size() > kMostChecks)
        checks.erase(checks.begin(), checks.end() - std::ptrdiff_t(kMostChecks));
}

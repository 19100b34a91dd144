#include "platform/FileWriter.h"

#include "platform/HelperCrew.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex g_faultMutex;
CFileWriter::Fault g_fault;

int Injected(CFileWriter::EStep step, const std::string& file)
{
    CFileWriter::Fault fault;
    {
        std::lock_guard lock(g_faultMutex);
        if (!g_fault)
            return 0;
        fault = g_fault;
    }
    return fault(step, file);
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Reason(int code)
{
    return std::strerror(code);
}

constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr size_t kTail = 8;

// The new files of a target are named this, then a random tail: the target's
// name behind a dot (hidden) and before ".~".
std::string TempPrefix(const std::string& target)
{
    std::string name = NameOf(target);
    // Room for the dot and the tail within the longest name a folder takes.
    if (name.size() > NAME_MAX - 16)
        name.resize(NAME_MAX - 16);
    return "." + name + ".~";
}

// A name for the new file that no one else picks.
std::string TempName(const std::string& target)
{
    static std::atomic<uint64_t> counter{std::random_device{}()};
    uint64_t n = counter.fetch_add(0x9E3779B97F4A7C15ull) ^ (uint64_t(::getpid()) << 32);
    std::string tail;
    for (size_t i = 0; i < kTail; ++i, n /= 36)
        tail += kDigits[n % 36];
    return FolderOf(target) + "/" + TempPrefix(target) + tail;
}

// A replaced file of this size or more is let go on a helper thread: the
// system frees its blocks as its last name goes, a few milliseconds per ten
// megabytes that a save need not wait for.
constexpr off_t kReleasedAside = off_t(1) << 20;

std::mutex g_releaseMutex;
CCrewJob g_release; // the last replaced file being let go

} // namespace

void CFileWriter::WaitForRelease()
{
    std::lock_guard lock(g_releaseMutex);
    if (g_release.Joinable())
        g_release.Wait();
}

namespace {

// Closes `fd`, the last hold on a replaced file, on a helper thread; here
// when no thread can be had.
void ReleaseAside(int fd)
{
    std::lock_guard lock(g_releaseMutex);
    try {
        // One at a time: the one before is gone first.
        if (g_release.Joinable())
            g_release.Wait();
        g_release = CHelperCrew::Shared().Start([fd] { ::close(fd); });
    } catch (...) {
        ::close(fd);
    }
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the new files of `target` that no writer holds: their writers'
// programs ended before a commit. A writer holds the lock on its file from
// its creation on, so one that can be locked here is no one's.
void RemoveLeftovers(const std::string& target)
{
    const std::string folder = FolderOf(target);
    const std::string prefix = TempPrefix(target);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + kTail || name.compare(0, prefix.size(), prefix) != 0
            || name.find_first_not_of(kDigits, prefix.size()) != std::string::npos)
            continue;
        const std::string path = folder + "/" + name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {}, named {};
        // Still the file locked (not a new one of the same name) when it goes.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::lstat(path.c_str(), &named) == 0 && SameFile(held, named))
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace

CFileWriter::Fault CFileWriter::InstallFault(Fault fault)
{
    std::lock_guard lock(g_faultMutex);
    Fault previous = std::move(g_fault);
    g_fault = std::move(fault);
    return previous;
}

CFileWriter::CFileWriter(std::string path)
    : m_path(std::move(path))
{
}

CFileWriter::~CFileWriter()
{
    Discard();
}

bool CFileWriter::Fail(const std::string& what, int code)
{
    if (m_error.empty())
        m_error = what + ": " + Reason(code);
    m_failed = true;
    return false;
}

bool CFileWriter::CreateTemp()
{
    m_temp = TempName(m_target);
    // 0666 less the umask for a new file, as any new file gets.
    m_fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_fd < 0)
        return false;
    // Locked before anything is written, through a descriptor of its own
    // that stays open until the file has replaced the target (the one
    // written to is closed before that); where the file cannot be read, the
    // written one holds the lock.
    m_lockFd = ::open(m_temp.c_str(), O_RDONLY | O_CLOEXEC);
    const int lockFd = m_lockFd >= 0 ? m_lockFd : m_fd;
    int locked;
    do
        locked = ::flock(lockFd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    // Still under its name once locked: a removal of leftovers that found it
    // unlocked just after it was made has taken it away, and another is made.
    struct stat written {}, held {}, named {};
    if (::fstat(m_fd, &written) == 0 && ::fstat(lockFd, &held) == 0 && ::lstat(m_temp.c_str(), &named) == 0
        && SameFile(written, named) && SameFile(held, named))
        return true;
    ::close(m_fd);
    m_fd = -1;
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    m_lockFd = -1;
    errno = EEXIST;
    return false;
}

bool CFileWriter::Open(std::string* error, bool removeLeftovers)
{
    Discard();
    // The space of a file replaced before is free again for this one.
    WaitForRelease();
    m_error.clear();
    m_failed = false;
    m_written = 0;
    m_startedTo = 0;
    auto done = [&](bool ok) {
        if (!ok && error)
            *error = m_error;
        return ok;
    };
    if (m_path.empty()) {
        m_error = "cannot write a file without a name";
        m_failed = true;
        return done(false);
    }

    // A link stays a link: the file it names is the one replaced.
    m_target = m_path;
    struct stat link {};
    if (::lstat(m_path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* resolved = ::realpath(m_path.c_str(), nullptr)) {
            m_target = resolved;
            std::free(resolved);
        }
    }
    struct stat old {};
    const bool exists = ::stat(m_target.c_str(), &old) == 0;
    m_replacedSize = exists ? uint64_t(old.st_size) : 0;
    if (exists && !S_ISREG(old.st_mode)) {
        m_error = "cannot write " + m_path + ": " +
                  (S_ISDIR(old.st_mode) ? "a folder has that name" : "it is not a regular file");
        m_failed = true;
        return done(false);
    }

    if (removeLeftovers)
        RemoveLeftovers(m_target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (const int code = Injected(EStep::Create, m_path))
            return done(Fail("cannot write " + m_path, code));
        if (CreateTemp())
            break;
        if (errno != EEXIST) {
            const int code = errno;
            m_temp.clear();
            return done(Fail("cannot write " + m_path, code));
        }
    }
    if (m_fd < 0) {
        m_temp.clear();
        return done(Fail("cannot write " + m_path, EEXIST));
    }
    if (exists) {
        // The replaced file's permissions (and, where allowed, its owner).
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            (void)!::fchown(m_fd, old.st_uid, old.st_gid);
        (void)!::fchmod(m_fd, old.st_mode & 07777);
    }
    return done(true);
}

bool CFileWriter::Usable()
{
    if (!m_failed && m_fd < 0) {
        m_error = "cannot write " + m_path + ": the file is not open";
        m_failed = true;
    }
    return !m_failed;
}

bool CFileWriter::Write(const void* data, size_t size)
{
    if (!Usable())
        return false;
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        if (const int code = Injected(EStep::Write, m_path))
            return Fail("cannot write " + m_path, code);
        const ssize_t n = ::write(m_fd, at, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Fail("cannot write " + m_path, errno);
        }
        if (n == 0)
            return Fail("cannot write " + m_path, ENOSPC);
        at += n;
        size -= size_t(n);
        m_written += uint64_t(n);
    }
    return true;
}

void CFileWriter::StartWriteBack()
{
    if (m_failed || m_fd < 0 || m_written <= m_startedTo)
        return;
#if defined(__linux__)
    if (!Injected(EStep::WriteBack, m_path))
        (void)::sync_file_range(m_fd, off_t(m_startedTo), off_t(m_written - m_startedTo), SYNC_FILE_RANGE_WRITE);
#endif
    m_startedTo = m_written;
}

bool CFileWriter::SetPermissions(unsigned mode)
{
    if (!Usable())
        return false;
    int code = Injected(EStep::Permissions, m_path);
    if (!code && ::fchmod(m_fd, mode_t(mode & 07777)) != 0)
        code = errno;
    if (code) {
        // As ls shows them: rwxr-xr-x.
        std::string bits;
        for (int shift = 6; shift >= 0; shift -= 3) {
            bits += (mode >> shift) & 4 ? 'r' : '-';
            bits += (mode >> shift) & 2 ? 'w' : '-';
            bits += (mode >> shift) & 1 ? 'x' : '-';
        }
        return Fail("cannot give " + m_path + " the permissions " + bits, code);
    }
    return true;
}

bool CFileWriter::Commit(std::string* error)
{
    auto done = [&](bool ok) {
        if (!ok) {
            Discard();
            if (error)
                *error = m_error;
        }
        return ok;
    };
    if (!Usable())
        return done(false);

    // On the disk before it counts: a full disk can hold back the error of
    // a write until here.
    int code = Injected(EStep::Sync, m_path);
    if (!code && ::fsync(m_fd) != 0)
        code = errno;
    if (code)
        return done(Fail("cannot write " + m_path, code));
    struct stat written {};
    if (::fstat(m_fd, &written) != 0)
        return done(Fail("cannot write " + m_path, errno));
    if (uint64_t(written.st_size) != m_written) {
        m_error = "cannot write " + m_path + ": the new file holds " + std::to_string(written.st_size) + " of " +
                  std::to_string(m_written) + " bytes";
        m_failed = true;
        return done(false);
    }
    code = Injected(EStep::Close, m_path);
    const int fd = m_fd;
    m_fd = -1;
    // The descriptor is gone whatever close says; EINTR after a good sync
    // loses nothing.
    if (::close(fd) != 0 && errno != EINTR && !code)
        code = errno;
    if (code)
        return done(Fail("cannot write " + m_path, code));

    // A large replaced file is held open across the rename, so that its
    // blocks are freed as the hold is let go, aside, not in the rename.
    int replaced = -1;
    if (m_replacedSize >= uint64_t(kReleasedAside)) {
        replaced = ::open(m_target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat held {};
        if (replaced >= 0 && (::fstat(replaced, &held) != 0 || !S_ISREG(held.st_mode))) {
            ::close(replaced);
            replaced = -1;
        }
    }
    code = Injected(EStep::Rename, m_path);
    if (!code && ::rename(m_temp.c_str(), m_target.c_str()) != 0)
        code = errno;
    if (code) {
        if (replaced >= 0)
            ::close(replaced);
        return done(Fail("cannot replace " + m_path, code));
    }
    // Let go once the folder is synced too: freeing the blocks meanwhile
    // would make the sync wait for it.
    struct SLetGo
    {
        int fd;
        ~SLetGo()
        {
            if (fd >= 0)
                ReleaseAside(fd);
        }
    } const letGo{replaced};
    m_temp.clear();
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }

    // The rename itself on the disk, so that a crash now leaves the new file.
    code = Injected(EStep::SyncFolder, m_path);
    if (!code) {
        const int folder = ::open(FolderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) {
            code = errno;
        } else {
            // Some file systems cannot sync a folder at all (EINVAL).
            if (::fsync(folder) != 0 && errno != EINVAL)
                code = errno;
            ::close(folder);
        }
    }
    if (code) {
        m_error = m_path + " was written, but its folder could not be synced: " + Reason(code);
        m_failed = true;
        if (error)
            *error = m_error;
        return false;
    }
    return true;
}

void CFileWriter::Discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
    // The lock goes once the file is gone.
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

bool CFileWriter::Save(const std::string& path, std::string_view bytes, std::string* error, bool removeLeftovers)
{
    CFileWriter writer(path);
    if (!writer.Open(error, removeLeftovers))
        return false;
    if (!writer.Write(bytes)) {
        if (error)
            *error = writer.Error();
        return false;
    }
    return writer.Commit(error);
}

bool CFileWriter::Save(const std::string& path, std::span<const uint8_t> bytes, std::string* error,
                       bool removeLeftovers)
{
    return Save(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error,
                removeLeftovers);
}

bool CFileWriter::Copy(const std::string& source, const std::string& target, std::string* error)
{
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) {
        if (error)
            *error = "cannot read " + source + ": " + Reason(errno);
        return false;
    }
    struct stat info {};
    const int code = ::fstat(in, &info) != 0 ? errno : 0;
    if (code || !S_ISREG(info.st_mode)) {
        ::close(in);
        if (error)
            *error = "cannot read " + source + ": " + (code ? Reason(code) : std::string("it is not a regular file"));
        return false;
    }
    CFileWriter writer(target);
    bool ok = writer.Open(error);
    if (ok && !writer.SetPermissions(unsigned(info.st_mode & 07777))) {
        if (error)
            *error = writer.Error();
        ok = false;
    }
    char block[64 * 1024];
    while (ok) {
        const ssize_t n = ::read(in, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (error)
                *error = "cannot read " + source + ": " + Reason(errno);
            ok = false;
        } else if (n == 0) {
            break;
        } else if (!writer.Write(block, size_t(n))) {
            if (error)
                *error = writer.Error();
            ok = false;
        }
    }
    ::close(in);
    return ok && writer.Commit(error);
}

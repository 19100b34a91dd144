#include "platform/RegularFile.h"

#include "platform/SkippedFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool FailFileAccess(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
    return false;
}

std::string NotRegular(const std::string& path, mode_t mode)
{
    const char* what = S_ISDIR(mode)                     ? "a folder"
                       : S_ISFIFO(mode)                  ? "a pipe (FIFO)"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                       : S_ISSOCK(mode)                  ? "a socket"
                                                         : nullptr;
    return what ? path + " is " + what + ", not a regular file" : path + " is not a regular file";
}

// Makes the pages of a large fresh buffer present with one call (Linux 5.14
// and later; older kernels refuse it and the pages fault in as they are
// written), on huge pages where the system gives them to a process that
// asks: a buffer whose pages were given back after an earlier read is
// faulted in again a few megabytes at a time, not page by page.
void PrefaultForWrite(void* data, size_t size)
{
    constexpr size_t kLeast = size_t(1) << 20;
    constexpr uintptr_t kPage = 4096;
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    constexpr int kPopulateWrite = 23;
    if (size < kLeast)
        return;
    const uintptr_t hugeStart = (uintptr_t(data) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t hugeEnd = (uintptr_t(data) + size) & ~(kHugePage - 1);
    if (hugeEnd > hugeStart)
        ::madvise(reinterpret_cast<void*>(hugeStart), hugeEnd - hugeStart, MADV_HUGEPAGE);
    const uintptr_t start = (uintptr_t(data) + kPage - 1) & ~(kPage - 1);
    const uintptr_t end = (uintptr_t(data) + size) & ~(kPage - 1);
    if (end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, kPopulateWrite);
}

} // namespace

bool CRegularFile::Read(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, std::string* error)
{
    bytes.clear();
    // What the path names is looked at before it is opened: opening some
    // devices already does something.
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0)
        return FailFileAccess(error, "cannot open " + path + ": " + std::strerror(errno));
    if (!S_ISREG(before.st_mode))
        return FailFileAccess(error, NotRegular(path, before.st_mode));
    // Opened without waiting, and looked at again through the descriptor, in
    // case a FIFO took the file's place in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return FailFileAccess(error, "cannot open " + path + ": " + std::strerror(errno));
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        const mode_t mode = opened.st_mode;
        ::close(fd);
        return FailFileAccess(error, NotRegular(path, mode));
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // The size the file has now, within the limit; a file still growing
    // reads on to the limit and no further.
    const size_t expected = std::min(opened.st_size > 0 ? size_t(opened.st_size) : 0, limit);
    // Read straight into the buffer, its pages made present in one go: a
    // large file costs one copy, not two and a fault per page.
    bytes.reserve(expected);
    PrefaultForWrite(bytes.data(), bytes.capacity());
    bytes.resize(expected);
    size_t filled = 0;
    constexpr size_t kStep = 65536;
    uint8_t probe[512];
    for (;;) {
        if (filled >= limit)
            break;
        // Every byte the size promised is in: a small read on the side tells
        // whether the file has grown since, without growing the buffer (which
        // would copy the whole file into new memory) when it has not.
        const bool probing = filled == bytes.size() && filled == expected;
        if (filled == bytes.size() && !probing) {
            // The file is longer than it was (or than its size said): on in
            // steps, up to the limit and no further.
            bytes.resize(std::min(bytes.size() + kStep, limit));
        }
        uint8_t* into = probing ? probe : bytes.data() + filled;
        const size_t room = probing ? std::min(sizeof probe, limit - filled) : bytes.size() - filled;
        const ssize_t got = ::read(fd, into, room);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int code = errno;
            ::close(fd);
            bytes.clear();
            return FailFileAccess(error, "cannot read " + path + ": " + std::strerror(code));
        }
        if (got == 0)
            break;
        if (probing)
            bytes.insert(bytes.end(), probe, probe + got);
        filled += size_t(got);
    }
    bytes.resize(filled);
    ::close(fd);
    return true;
}

bool CRegularFile::ReadWhole(const std::string& path, size_t maxSize, std::vector<uint8_t>& bytes,
                             std::string* error, bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    bytes.clear();
    auto refuse = [&](uint64_t size) {
        bytes.clear();
        bytes.shrink_to_fit();
        if (tooLarge)
            *tooLarge = true;
        return FailFileAccess(error, path + " is " + (size > 0 ? std::to_string(size) + " bytes long, " : std::string())
                               + "larger than the " + std::to_string(maxSize) + " bytes it may be");
    };
    // The size the file has is known before anything is read.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0
        && uint64_t(st.st_size) > uint64_t(maxSize))
        return refuse(uint64_t(st.st_size));
    // One byte past the limit tells a file that grew from one of the
    // largest size.
    if (!Read(path, maxSize + 1, bytes, error))
        return false;
    if (bytes.size() > maxSize)
        return refuse(0);
    return true;
}

bool CRegularFile::ReadOwn(const std::string& path, size_t maxSize, std::vector<uint8_t>& bytes, std::string* error)
{
    bytes.clear();
    std::string why;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int code = errno;
        struct stat link {};
        const bool isLink = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
        // Nothing there: no file, as the program has it before it first
        // writes one.
        if ((code == ENOENT || code == ENOTDIR) && !isLink)
            return true;
        if (code == ENOENT) {
            std::string target(4096, '\0');
            const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
            target.resize(length > 0 ? size_t(length) : 0);
            why = path + " is a link to " + target + ", which is not there";
        } else {
            why = "cannot read " + path + ": " + std::strerror(code);
        }
    } else if (ReadWhole(path, maxSize, bytes, &why)) {
        return true;
    }
    CSkippedFiles::Note(path, why);
    return FailFileAccess(error, why);
}

bool CRegularFile::CanReplace(const std::string& path, std::string* error)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return true; // nothing there (or nothing reachable: the write says why)
    if (!S_ISREG(st.st_mode))
        return FailFileAccess(error, NotRegular(path, st.st_mode));
    return true;
}

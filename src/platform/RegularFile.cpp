#include "platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Fail(std::string* error, std::string text)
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

} // namespace

bool CRegularFile::Read(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, std::string* error)
{
    bytes.clear();
    // What the path names is looked at before it is opened: opening some
    // devices already does something.
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0)
        return Fail(error, "cannot open " + path + ": " + std::strerror(errno));
    if (!S_ISREG(before.st_mode))
        return Fail(error, NotRegular(path, before.st_mode));
    // Opened without waiting, and looked at again through the descriptor, in
    // case a FIFO took the file's place in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Fail(error, "cannot open " + path + ": " + std::strerror(errno));
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        const mode_t mode = opened.st_mode;
        ::close(fd);
        return Fail(error, NotRegular(path, mode));
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // The size the file has now, within the limit; a file still growing
    // reads on to the limit and no further.
    const size_t expected = opened.st_size > 0 ? size_t(opened.st_size) : 0;
    bytes.reserve(std::min(expected, limit));
    uint8_t chunk[65536];
    while (bytes.size() < limit) {
        const size_t want = std::min(sizeof chunk, limit - bytes.size());
        const ssize_t got = ::read(fd, chunk, want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int code = errno;
            ::close(fd);
            bytes.clear();
            return Fail(error, "cannot read " + path + ": " + std::strerror(code));
        }
        if (got == 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    ::close(fd);
    return true;
}

bool CRegularFile::CanReplace(const std::string& path, std::string* error)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return true; // nothing there (or nothing reachable: the write says why)
    if (!S_ISREG(st.st_mode))
        return Fail(error, NotRegular(path, st.st_mode));
    return true;
}

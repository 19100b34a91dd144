#include "app/ProjectSaver.h"

#include "platform/FileWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool CProjectSaver::ReplaceWith(const std::string& source, const std::string& target, std::string* error)
{
    return CFileWriter::Copy(source, target, error);
}

bool CProjectSaver::FileHolds(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info {};
    bool same = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && uint64_t(info.st_size) == bytes.size();
    // Compared a block at a time into one small buffer: a large project is
    // never held twice, and a difference ends the read where it is found.
    constexpr size_t kBlock = size_t(1) << 20;
    std::vector<char> block(same ? std::min(kBlock, std::max<size_t>(bytes.size(), 1)) : 0);
    size_t at = 0;
    while (same && at < bytes.size()) {
        const ssize_t got = ::read(fd, block.data(), std::min(block.size(), bytes.size() - at));
        if (got < 0 && errno == EINTR)
            continue;
        same = got > 0 && std::memcmp(block.data(), bytes.data() + at, size_t(got)) == 0;
        at += got > 0 ? size_t(got) : 0;
    }
    // Nothing may follow (the file grew after its size was taken).
    char extra;
    same = same && ::read(fd, &extra, 1) == 0;
    ::close(fd);
    return same;
}

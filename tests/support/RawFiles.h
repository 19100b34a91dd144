#pragma once
// Files and folders read with the system's own calls, so that a name is
// reached by its bytes even where they are not UTF-8 (Qt shows such names
// with U+FFFD, or not at all).
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>

namespace rawfiles {

// The file's bytes, or "<missing>" when it cannot be opened.
inline std::string Bytes(const std::string& path)
{
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<missing>";
    char block[65536];
    ssize_t n;
    while ((n = ::read(fd, block, sizeof block)) > 0)
        out.append(block, size_t(n));
    ::close(fd);
    return out;
}

// The names in a folder as bytes, without "." and "..".
inline std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.insert(e->d_name);
        ::closedir(dir);
    }
    return names;
}

} // namespace rawfiles

#pragma once

// What the work of a save and of an open cannot go below, measured in the
// same run as the work: the same bytes written plainly, the file's bytes
// read.
#include "BenchReference.h"

#include <QFileInfo>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace benchfloors {

// What a save cannot go below: the same bytes written to a new file, synced
// and renamed over the old one, as plainly as the system allows.
inline double PlainWriteMs(const std::string& path, const std::vector<uint8_t>& bytes, int runs = 3)
{
    const std::string temp = path + ".plain";
    return benchref::MedianMs(runs, [&] {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        for (size_t at = 0; at < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
            if (n <= 0)
                break;
            at += size_t(n);
        }
        ::fdatasync(fd);
        ::close(fd);
        ::rename(temp.c_str(), (path + ".plain-target").c_str());
    });
}

// What an open cannot go below: the file's bytes read, warm.
inline double ReadBytesMs(const std::string& path)
{
    std::vector<uint8_t> bytes(size_t(QFileInfo(QString::fromStdString(path)).size()));
    return benchref::MedianMs(5, [&] {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        for (size_t at = 0; at < bytes.size();) {
            const ssize_t n = ::read(fd, bytes.data() + at, bytes.size() - at);
            if (n <= 0)
                break;
            at += size_t(n);
        }
        ::close(fd);
    });
}

} // namespace benchfloors

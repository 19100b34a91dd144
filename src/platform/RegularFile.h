#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The files the program reads whole or replaces (projects above all) must be
// regular files: opening a FIFO waits for a writer, and a FIFO or a device
// such as /dev/zero never ends a read. Such paths are refused before any
// read, and no read goes past the limit its caller gives.
class CRegularFile
{
public:
    // Reads at most `limit` bytes of the regular file `path` into `bytes`
    // (fewer when the file is shorter). False with a reason when the path
    // names something else or cannot be opened or read.
    static bool Read(const std::string& path, size_t limit, std::vector<uint8_t>& bytes,
                     std::string* error = nullptr);

    // Reads the whole regular file `path`, which may be at most `maxSize`
    // bytes long. A file whose size already says it is longer is refused
    // before a byte is read (a sparse file of gigabytes costs nothing);
    // one that grows beyond it while it is read is refused too. On both
    // `tooLarge` (may be null) is set and `error` says so.
    static bool ReadWhole(const std::string& path, size_t maxSize, std::vector<uint8_t>& bytes,
                          std::string* error = nullptr, bool* tooLarge = nullptr);

    // Reads a file the program reads on its own, not one the user chose (its
    // settings, the installation's files, its caches), whole as ReadWhole
    // does: nothing at `path` is no file, and gives no bytes and true. A
    // path that names something else than a regular file (a pipe, a
    // folder, a device, a link to nothing), or a file that cannot be read,
    // is refused without waiting on it, with the reason naming it, and
    // noted among the skipped files the user is told of (CSkippedFiles).
    static bool ReadOwn(const std::string& path, size_t maxSize, std::vector<uint8_t>& bytes,
                        std::string* error = nullptr);

    // True when a file may be written at `path`: nothing is there yet, or a
    // regular file is (a link to one counts as one). False with a reason
    // when a FIFO, a device, a folder or a socket stands there.
    static bool CanReplace(const std::string& path, std::string* error = nullptr);
};

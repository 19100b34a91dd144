#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

// The one way the program writes a file: whole or not at all. The bytes go
// to a new file beside the target through checked system calls (every
// write, the file's sync and its close), the new file's size is checked,
// and only then does it replace the target in one rename; the folder is
// synced after. A failure at any step removes the new file, leaves the
// target byte for byte as it was and says what failed, where, and the
// system's reason ("cannot write /x/y.vxp: No space left on device").
//
// Paths are the host's bytes, passed to the system as they are (a name that
// is not valid UTF-8 is written under exactly that name). A replaced file
// keeps its permissions; a link to a file keeps being a link, and the file
// it names is replaced.
class CFileWriter
{
public:
    // Writes `bytes` as the whole file `path`; `removeLeftovers` as for Open.
    static bool Save(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                     bool removeLeftovers = false);
    static bool Save(const std::string& path, std::span<const uint8_t> bytes, std::string* error = nullptr,
                     bool removeLeftovers = false);
    // Writes a copy of the file `source` as `target` (read a block at a
    // time; a source that cannot be read whole leaves the target alone).
    // The copy takes the source's permission bits (a program stays a
    // program); when they cannot be set, nothing is written and the error
    // names the file and the reason.
    static bool Copy(const std::string& source, const std::string& target, std::string* error = nullptr);
    // A large file replaced by a commit is let go on a helper thread (its
    // blocks freed there, not in the commit); this returns once the one let
    // go last is gone and its space free again. Open waits so too.
    static void WaitForRelease();

    // A file written in parts (a file made while a long job runs): Open,
    // Write as often as needed, then Commit. Nothing is seen at `path`
    // before Commit succeeds; a writer dropped without a Commit removes its
    // new file and leaves the target alone.
    explicit CFileWriter(std::string path);
    ~CFileWriter();
    CFileWriter(const CFileWriter&) = delete;
    CFileWriter& operator=(const CFileWriter&) = delete;

    // With `removeLeftovers`, first removes the new files that writers of
    // the same target left when their program ended before a commit (killed,
    // or the machine stopped). A new file is locked while it is written, so
    // that of another writer still at work (another copy of the program) is
    // never taken for one.
    bool Open(std::string* error = nullptr, bool removeLeftovers = false);
    bool Write(const void* data, size_t size);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // Starts what was written since the last call on its way to the disk
    // and returns without waiting for it: a file written in parts gets to
    // the disk while its next parts are made, and Commit's sync waits only
    // for what is still on its way. A hint only: what it cannot start, the
    // sync of Commit writes, and reports where that fails.
    void StartWriteBack();
    // Gives the new file these permission bits (those of a replaced file by
    // default). A failure fails the writer: Commit then writes nothing.
    bool SetPermissions(unsigned mode);
    bool Commit(std::string* error = nullptr);
    // Removes the new file; the target stays as it was.
    void Discard();

    bool IsOpen() const { return m_fd >= 0; }
    const std::string& Path() const { return m_path; }
    // Why the last step failed; empty while all went well.
    const std::string& Error() const { return m_error; }

    // The steps at which a test can make the system fail.
    // A failed WriteBack fails nothing: the sync of Commit writes what it
    // did not start.
    enum class EStep { Create, Write, Sync, Close, Rename, SyncFolder, Permissions, WriteBack };
    // Called before each step with the file it works on; a non-zero result
    // is taken as the errno of that step failing. Returns the one replaced.
    using Fault = std::function<int(EStep step, const std::string& file)>;
    static Fault InstallFault(Fault fault);

private:
    bool Fail(const std::string& what, int code);
    // Creates and locks the new file beside the target; false with errno set.
    bool CreateTemp();
    // False once the writer failed; a writer whose file was never created
    // fails here, saying so.
    bool Usable();

    std::string m_path;   // the file as named
    std::string m_target; // the file that is replaced (a link resolved)
    std::string m_temp;   // the new file beside it
    std::string m_error;
    uint64_t m_written = 0;
    uint64_t m_startedTo = 0; // the bytes StartWriteBack has sent on their way
    uint64_t m_replacedSize = 0; // of the target when the writer was opened
    int m_fd = -1;
    int m_lockFd = -1; // holds the new file's lock until it replaced the target
    bool m_failed = false;
};

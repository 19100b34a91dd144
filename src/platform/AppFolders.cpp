#include "platform/AppFolders.h"

#include "platform/PlatformState.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace {

std::string WithoutTrailingSeparator(std::string dir)
{
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

std::string Join(const std::string& dir, std::string_view name)
{
    while (!name.empty() && (name.front() == '/' || name.front() == '\\'))
        name.remove_prefix(1);
    if (name.empty())
        return dir;
    return dir + "/" + std::string(name);
}

} // namespace

std::string CAppFolders::ProgramDir()
{
    const std::string& set = PlatformState().programDir;
    if (!set.empty())
        return set;
    if (const char* env = std::getenv("KORVINEL_PROGRAM_DIR"); env && *env)
        return WithoutTrailingSeparator(env);
    return WithoutTrailingSeparator(KORVINEL_SOURCE_INSTALL_DIR);
}

void CAppFolders::SetProgramDir(const std::string& dir)
{
    PlatformState().programDir = dir.empty() ? dir : WithoutTrailingSeparator(dir);
}

std::string CAppFolders::DataDir(std::string* error)
{
    std::string dir = PlatformState().dataDir;
    if (dir.empty()) {
        const QString location = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (location.isEmpty()) {
            if (error)
                *error = "no per-user data folder is known on this system";
            return {};
        }
        dir = WithoutTrailingSeparator(QFile::encodeName(location).toStdString());
    }
    if (!QDir().mkpath(QFile::decodeName(dir.c_str()))) {
        if (error)
            *error = "cannot create the data folder " + dir;
        return {};
    }
    return dir;
}

namespace {

// A folder this copy holds: its lock file, and the descriptor of its
// "ToolRun.lock", which the copy's tools inherit.
struct SHeldFolder
{
    std::string dir;
    std::unique_ptr<QLockFile> lock;
    int runLock = -1;
};

std::mutex& HeldLock()
{
    static std::mutex lock;
    return lock;
}

// By data folder (tests change it).
std::map<std::string, SHeldFolder>& Held()
{
    static std::map<std::string, SHeldFolder> held;
    return held;
}

// "ToolRun.lock" of `dir` locked for this copy; -1 when a process holds it
// still (a tool of a copy that ended), or it cannot be had.
int LockToolRuns(const std::string& dir)
{
    const int fd = ::open((dir + "/ToolRun.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::string CAppFolders::ToolWorkDir(std::string* error)
{
    const std::string data = DataDir(error);
    if (data.empty())
        return {};
    std::lock_guard<std::mutex> hold(HeldLock());
    std::map<std::string, SHeldFolder>& held = Held();
    const auto found = held.find(data);
    if (found != held.end())
        return found->second.dir;
    constexpr int kCopies = 64;
    for (int n = 1; n <= kCopies; ++n) {
        const std::string dir = n == 1 ? data : data + "/Copy" + std::to_string(n);
        if (!QDir().mkpath(QFile::decodeName(dir.c_str())))
            break;
        auto file = std::make_unique<QLockFile>(QFile::decodeName((dir + "/ToolWork.lock").c_str()));
        // Held for the whole run: only a copy that no longer runs loses it.
        file->setStaleLockTime(0);
        if (!file->tryLock(0))
            continue;
        // The copy that held it ended, but a tool it started may run on
        // and still write there: the folder is free only when no such
        // tool is left (they hold "ToolRun.lock" while they run).
        const int runLock = LockToolRuns(dir);
        if (runLock < 0) {
            file->unlock();
            continue;
        }
        held.emplace(data, SHeldFolder{dir, std::move(file), runLock});
        return dir;
    }
    if (error)
        *error = "no work folder of its own is free in " + data + " for this copy of the program";
    return {};
}

int CAppFolders::ToolRunLock(const std::string& folder)
{
    std::lock_guard<std::mutex> hold(HeldLock());
    for (const auto& [data, held] : Held()) {
        const std::string& dir = held.dir;
        if (folder.compare(0, dir.size(), dir) == 0 && (folder.size() == dir.size() || folder[dir.size()] == '/'))
            return held.runLock;
    }
    return -1;
}

void CAppFolders::SetDataDir(const std::string& dir)
{
    PlatformState().dataDir = dir.empty() ? dir : WithoutTrailingSeparator(dir);
}

std::string CAppFolders::ProgramPath(std::string_view name)
{
    return Join(ProgramDir(), name);
}

std::string CAppFolders::DataPath(std::string_view name)
{
    const std::string dir = DataDir();
    return dir.empty() ? std::string() : Join(dir, name);
}

#include "platform/AppFolders.h"

#include "platform/PlatformState.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>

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

std::string CAppFolders::ToolWorkDir(std::string* error)
{
    const std::string data = DataDir(error);
    if (data.empty())
        return {};
    // The folder this copy holds, by data folder (tests change it).
    static std::mutex lock;
    static std::map<std::string, std::pair<std::string, std::unique_ptr<QLockFile>>> held;
    std::lock_guard<std::mutex> hold(lock);
    const auto found = held.find(data);
    if (found != held.end())
        return found->second.first;
    constexpr int kCopies = 64;
    for (int n = 1; n <= kCopies; ++n) {
        const std::string dir = n == 1 ? data : data + "/Copy" + std::to_string(n);
        if (!QDir().mkpath(QFile::decodeName(dir.c_str())))
            break;
        auto file = std::make_unique<QLockFile>(QFile::decodeName((dir + "/ToolWork.lock").c_str()));
        // Held for the whole run: only a copy that no longer runs loses it.
        file->setStaleLockTime(0);
        if (file->tryLock(0)) {
            held.emplace(data, std::make_pair(dir, std::move(file)));
            return dir;
        }
    }
    if (error)
        *error = "no work folder of its own is free in " + data + " for this copy of the program";
    return {};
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

#include "platform/AppFolders.h"

#include "platform/PlatformState.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstdlib>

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

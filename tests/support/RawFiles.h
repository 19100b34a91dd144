#pragma once
// Files and folders read with the system's own calls, so that a name is
// reached by its bytes even where they are not UTF-8 (Qt shows such names
// with U+FFFD, or not at all).
#include <QFileInfo>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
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

// A small tmpfs mounted on an existing folder for the length of a scope, so
// that a test can fill a real file system; mounting needs root and a sandbox
// that allows it, so a test skips when Mounted() is false.
class CTmpfsScope
{
public:
    explicit CTmpfsScope(std::string folder, const char* size = "64k") : m_folder(std::move(folder))
    {
        const std::string options = std::string("size=") + size + ",mode=0755";
        m_mounted = ::mount("tmpfs", m_folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
        if (!m_mounted)
            m_error = std::strerror(errno);
    }
    ~CTmpfsScope()
    {
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    CTmpfsScope(const CTmpfsScope&) = delete;
    CTmpfsScope& operator=(const CTmpfsScope&) = delete;

    bool Mounted() const { return m_mounted; }
    // Why the mount failed.
    const std::string& Error() const { return m_error; }
    const std::string& Folder() const { return m_folder; }

    // Gives all the room the file system still has to the file `name`,
    // less `leave` bytes (whole pages): from then on a write that needs
    // more fails.
    void Fill(const std::string& name = "filler", off_t leave = 0) const
    {
        const int fd = ::open((m_folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        const std::string block(4096, 'f');
        off_t size = 0;
        ssize_t n;
        while ((n = ::write(fd, block.data(), block.size())) > 0)
            size += n;
        if (leave > 0 && ::ftruncate(fd, size > leave ? size - leave : 0) != 0) {
        }
        ::close(fd);
    }

private:
    std::string m_folder;
    std::string m_error;
    bool m_mounted = false;
};

// The user's settings files (Qt's user scope) lie below `folder` for the
// length of a scope, and where they lay before afterwards.
class CUserSettingsFolderScope
{
public:
    explicit CUserSettingsFolderScope(const QString& folder)
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    }
    ~CUserSettingsFolderScope() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_before); }
    CUserSettingsFolderScope(const CUserSettingsFolderScope&) = delete;
    CUserSettingsFolderScope& operator=(const CUserSettingsFolderScope&) = delete;

private:
    // The folder above "<organisation>/<application>.conf".
    QString m_before = QFileInfo(QFileInfo(QSettings("MORVATH", "Korvinel").fileName()).path()).path();
};

// The user's settings files on a small tmpfs of their own (a new temporary
// folder) for the length of a scope; a test skips when Mounted() is false.
class CSettingsOnTmpfs
{
public:
    CSettingsOnTmpfs() = default;
    CSettingsOnTmpfs(const CSettingsOnTmpfs&) = delete;
    CSettingsOnTmpfs& operator=(const CSettingsOnTmpfs&) = delete;

    bool Mounted() const { return m_config.isValid() && m_tmpfs.Mounted(); }
    const std::string& Error() const { return m_tmpfs.Error(); }
    // The folder the tmpfs is mounted on, as bytes.
    const std::string& Folder() const { return m_tmpfs.Folder(); }
    const CTmpfsScope& Tmpfs() const { return m_tmpfs; }

private:
    QTemporaryDir m_config;
    CTmpfsScope m_tmpfs{QFile::encodeName(m_config.path()).toStdString()};
    CUserSettingsFolderScope m_user{m_config.path()};
};

} // namespace rawfiles

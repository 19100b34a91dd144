#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class CSettingsFile;

// The recent-file list of the File menu: at most a few project files, the
// most recently used first, each file once. Paths are compared as the host's
// file system compares them (case-insensitive only where the file system is).
// Stored in the user's settings under "Recent File List" as File1, File2, ...
// The paths are the file system's bytes; one that is not UTF-8 is stored as
// a byte array, so that it names the same file when it is read back.
class CRecentFileList
{
public:
    // The settings scope the list lives in: the organisation the program has
    // always used for its per-user settings, and the program's name.
    static constexpr const char* kOrganisation = "Local AppWizard-Generated Applications";
    static constexpr const char* kGroup = "Recent File List";
    static constexpr int kDefaultSize = 4;

    explicit CRecentFileList(int maxSize = kDefaultSize);

    int MaxSize() const { return m_maxSize; }
    int Size() const { return static_cast<int>(m_paths.size()); }
    // The files as shown.
    QStringList Files() const;
    // The file at `index` as shown; empty outside the list.
    QString File(int index) const;
    // The path at `index` as the file system has it; empty outside the list.
    std::string Path(int index) const;

    // Puts `path` first (moving it up when it is already in the list); the
    // oldest file drops out when the list is full. An empty path is ignored.
    void AddPath(const std::string& path);
    void Add(const QString& path);
    void Remove(int index);
    // The index of `path` in the list, -1 when it is not there.
    int IndexOfPath(const std::string& path) const;
    int IndexOf(const QString& path) const;
    void Clear() { m_paths.clear(); }

    // Reads File1..FileN of the group; empty, missing and repeated entries
    // are skipped.
    void Read(const CSettingsFile& settings);
    // Writes the list over File1..FileN (keys past the list are removed)
    // and the settings file with it; false, with the reason, when the file
    // cannot be written (it stays as it was).
    bool Write(CSettingsFile& settings, std::string* error = nullptr) const;

    static bool SamePath(const QString& a, const QString& b);

private:
    int m_maxSize;
    std::vector<std::string> m_paths; // absolute, as the file system has them
};

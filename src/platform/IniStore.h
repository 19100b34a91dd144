#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CIniFile;

// Path-based access to ini files, as the Windows profile calls give it: each
// call names the file. Files are parsed once and kept; a read only checks the
// file's size, time and identity, so reading a panel description key by key
// does not parse the file again and again. A write through this class is
// seen by the next read at once; a file changed by anyone else is parsed
// again when its size, time or identity changes. Safe to call from any
// thread. Paths are host paths (see CHostPath for mapping stored ones).
class CIniStore
{
public:
    // The parsed file (empty when it does not exist or cannot be read). The
    // snapshot stays valid and unchanged while the caller holds it, so many
    // reads can go to it directly.
    static std::shared_ptr<const CIniFile> Get(const std::string& path);

    static std::string ReadString(const std::string& path, std::string_view section, std::string_view key,
                                  std::string_view def);
    static int ReadInt(const std::string& path, std::string_view section, std::string_view key, int def);
    static std::vector<std::string> ReadKeys(const std::string& path, std::string_view section);
    static std::vector<std::string> ReadSectionLines(const std::string& path, std::string_view section);
    static std::vector<std::string> ReadSections(const std::string& path);

    // Replaces or adds one key and saves the file (through a temporary file
    // and a rename); every other line keeps its bytes. False with a reason
    // when the names are refused or the file cannot be read or written.
    static bool WriteString(const std::string& path, std::string_view section, std::string_view key,
                            std::string_view value, std::string* error = nullptr);
    static bool RemoveKey(const std::string& path, std::string_view section, std::string_view key,
                          std::string* error = nullptr);

    // Forgets every cached file (tests; ResetPlatformState calls it).
    static void Clear();
};

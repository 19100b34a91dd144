#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Maps the Windows paths that files and ini values store (backslashes, any
// letter case, bytes in the code page) to host paths (UTF-8, '/').
//
// Stored paths are relative to a root the caller gives (the program folder,
// a project's folder). They must stay inside it: absolute paths, drive
// letters, UNC names and ".." steps are refused with a result that says
// which, so a project file or an ini value can never reach outside the
// folder it belongs to. The installation's names begin with a backslash
// ("\Device\Xyz") and are relative to the program folder, so Find and
// MapForWrite take one leading separator as "from the root"; Confine, for
// paths that must be plainly relative, refuses it.
class CHostPath
{
public:
    enum class EResult {
        Ok,
        Empty,       // nothing left after "." and empty components
        Absolute,    // leading separator (Confine) or "\\server" name
        DriveLetter, // "C:" at the start
        ParentStep,  // a ".." component
        BadName,     // a control character or ':' in a name, or bytes the code page cannot read
        NotFound,    // Find: no entry matches a component
    };
    struct SResult
    {
        EResult result = EResult::Ok;
        std::string path; // the host path when Ok; empty otherwise
        bool Ok() const { return result == EResult::Ok; }
    };

    static const char* ResultText(EResult result);

    // The components of a stored path: split at '\' and '/', "." and empty
    // components dropped. No checks.
    static std::vector<std::string> Components(std::string_view stored);

    // root + the checked components (converted from the code page), whether
    // or not the file exists.
    static SResult Confine(const std::string& root, std::string_view relative);

    // The existing file or folder whose components match the stored path's
    // without regard to case, below root. An exact spelling wins; among
    // entries that differ only in case the first by name wins.
    static SResult Find(const std::string& root, std::string_view stored);

    // For a file about to be written: the existing leading folders matched
    // as Find matches them, the rest spelled as stored.
    static SResult MapForWrite(const std::string& root, std::string_view stored);

    // How many folder entries Find and MapForWrite have looked up in the
    // file system since the program started (each component is one). An
    // idle program looks up none: what is found once while a project is
    // open is kept by its users.
    static uint64_t Lookups();
};

#pragma once

#include <string>

// Writing the project to disk without ever putting the only copy at risk.
// Every write goes to a new temporary file in the system's temporary folder
// (name prefix "~ex") first; a target is replaced only by a complete file,
// copied next to it and renamed over it in one step, so an interrupted or
// failed save leaves the previous file as it was.
class CProjectSaver
{
public:
    // A new, empty temporary file "~ex..." in the system's temporary folder;
    // empty with the reason when none can be made.
    static std::string NewTempFile(std::string* error = nullptr);

    // Writes the open project into a new temporary file through the project
    // file service; the path, or empty with the reason (nothing is left
    // behind then).
    static std::string WriteToTemp(std::string* error = nullptr);

    // Puts a copy of `source` in place of `target`: the copy is written next
    // to the target and renamed over it, so the target is either the old
    // file or the complete new one. False with the reason; the target is
    // then unchanged.
    static bool ReplaceWith(const std::string& source, const std::string& target, std::string* error = nullptr);

    // Save: the project written to a temporary file, then put in place of
    // `path`; the temporary file is removed in every case.
    static bool SaveTo(const std::string& path, std::string* error = nullptr);

    // Same length and same bytes; false when either cannot be read.
    static bool SameContents(const std::string& a, const std::string& b);
};

#pragma once

#include <memory>
#include <string>

class CProject;

// A copy of a project that a compile on another thread works on. It is taken
// on the user-interface thread, through the project's own file image (the
// writer and the reader, so the nodes, devices and macros are new objects
// that share nothing with the open project), and then given the values the
// file does not carry back exactly (the settings, display settings and port
// settings as they stand). An autosave or an edit of the open project while
// the compile runs can never see the compile's state, nor the compile theirs.
class CProjectSnapshot
{
public:
    // Null with the reason when the project cannot be written or read back.
    static std::unique_ptr<CProject> Take(const CProject& project, std::string* error = nullptr);
};

#pragma once

#include <functional>
#include <string>

// The project file as the shell uses it: one writer for every path that
// produces a file (Save, Save As, autosave, Close's comparison) and one
// reader for Open, the command line and the upload. The project-file module
// implements it and installs it at start-up; tests install their own.
class IProjectFileService
{
public:
    virtual ~IProjectFileService() = default;

    // Writes the whole open project into `path` (created or truncated).
    // False with the reason when the file cannot be written; the caller
    // then discards what was written.
    virtual bool WriteProjectFile(const std::string& path, std::string* error) = 0;

    // Replaces the open project by the file's. The reader checks that the
    // file is a project file, then runs `closeOpenProject` (which may ask
    // the user to save, and returns false when the user cancelled), then
    // loads. True when a project was loaded; false when nothing was (the
    // reader has told the user why, except for a file that cannot be opened).
    virtual bool ReadProjectFile(const std::string& path, const std::function<bool()>& closeOpenProject) = 0;

    // Makes `service` (not owned; null for none) the one in use and returns
    // the one it replaces.
    static IProjectFileService* Install(IProjectFileService* service);
    static IProjectFileService* Installed();
};

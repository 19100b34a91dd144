#pragma once

#include <string>
#include <string_view>

// The program's two folders, as host paths without a trailing separator.
//  - The program folder holds the installation (the deployed install/ tree:
//    ini files, panels, devices, templates, strings) and is only read. It is,
//    first found first: the folder given to SetProgramDir (tests), the
//    environment variable KORVINEL_PROGRAM_DIR, the source tree's install/
//    folder of a development build.
//  - The per-user data folder takes everything the program writes (options,
//    compile caches, uploads, tool-chain work folders, autosave): the folder
//    given to SetDataDir (tests), else Qt's AppDataLocation. It is created
//    when first asked for.
class CAppFolders
{
public:
    static std::string ProgramDir();
    static void SetProgramDir(const std::string& dir);

    // Empty when the folder cannot be created (with the reason in `error`).
    static std::string DataDir(std::string* error = nullptr);
    static void SetDataDir(const std::string& dir);
    // The folder below which this running copy of the program keeps the
    // tool chains' work folders ("Code", "CeCode", and "Panel" for the
    // Windows CE library): the data folder for the first copy that runs,
    // "Copy<n>" in it (n = 2, 3, ...) for each further copy that runs at the
    // same time, so that two copies never share a file of a compile or a
    // link. A copy holds its folder (the lock file "ToolWork.lock" in it)
    // until it ends; a copy that ended without letting go frees it too, once
    // no tool it started runs any more: the copy's tools inherit its lock of
    // "ToolRun.lock" there, which a later copy must get before it takes the
    // folder. Empty with the reason in `error` when no folder can be had.
    static std::string ToolWorkDir(std::string* error = nullptr);
    // The descriptor of "ToolRun.lock" this copy holds in the work folder
    // that holds `folder` (ToolWorkDir or a folder below it), for a tool run
    // there to inherit; -1 for any other folder.
    static int ToolRunLock(const std::string& folder);

    // `name` (a host path with '/') below the folder, joined with one separator.
    // Stored Windows names (backslashes, any case) go through CHostPath::Find.
    static std::string ProgramPath(std::string_view name);
    static std::string DataPath(std::string_view name);
};

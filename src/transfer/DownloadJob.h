#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "compile/DownloadResult.h"
#include "compile/DownloadSetup.h"
#include "compile/PanelMemoryLayout.h"

class CDownloadCache;
class IDownloadProject;
class ITransferDialog;

// One download as its worker runs it: what the dialog started it with and
// the paths the steps derive from the panel's name. The worker owns no
// program-wide state besides the transfer state of the links.
struct SDownloadJob
{
    SDownloadSetup setup;
    IDownloadProject* project = nullptr;
    // The compile caches; the download-again command reads them instead of compiling.
    CDownloadCache* cache = nullptr;
    ITransferDialog* dialog = nullptr;
    // Send the image and the macros of the last compile from the caches,
    // when the panel reports the memory they were built for; the worker
    // clears it when it compiles anew instead.
    bool reuseCache = false;
    // Put the project source into the image so that an upload can bring it back.
    bool includeSource = false;
    // The sequence of the Windows CE panels; unset when this program has none.
    std::function<DownloadResult(SDownloadJob&)> ceSequence;

    // Set by the worker from the panel's name: the panel's hmi.ini, the
    // panel folder's descript.ini (host paths) and the model name (the last
    // part of the panel's name).
    std::string hmiIniPath;
    std::string descriptIniPath;
    std::string panelModelName;
    // The macro memory this download built its macros for; none when it
    // built none. Kept with the compile in the cache.
    std::optional<PanelMacroLayout> builtMacroLayout;

    // The host path of an installation name below the program folder, found
    // without regard to letter case; the name as it would be spelled when no
    // such file exists; empty for a name that would leave the folder.
    std::string InstallPath(std::string_view stored) const;
    // Fills the derived paths from the setup.
    void DerivePaths();
    // A number of the panel's hmi.ini, with the series' Descript.ini (the
    // defaults of every hmi.ini of the series) answering for keys the model
    // does not set, as every other hmi.ini read of the program does.
    int HmiInt(std::string_view section, std::string_view key, int def = 0) const;
};

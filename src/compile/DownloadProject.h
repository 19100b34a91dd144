#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "compile/DownloadResult.h"
#include "compile/PanelMemoryLayout.h"
#include "model/UnitSaveObjects.h"

class IGlyphRenderer;
class IUnitSaveObjects;

// What a transfer asks of the compile: where and how the image is laid out.
//
//   panel download:   base, maxSize and blockSize from PanelMemoryLayout
//                     (imageBase, imageArea, flashBlock), download libraries
//   Windows CE data:  base 0, maxSize -1, blockSize 4096, download libraries
//   PC run-time:      base 0, maxSize -1, blockSize 4096, the online flag as
//                     download libraries, pcSimulationBuild
struct SDownloadImageRequest
{
    // Address of the image's first byte in the panel (0 for run-data files).
    uint32_t base = 0;
    // The panel's image area size, or -1 for the PC layout (the run-data
    // files of the Windows CE panels and of the PC run-time).
    int64_t maxSize = -1;
    // The panel's flash block size (4096 for run-data files); not 0.
    uint32_t blockSize = 4096;
    // The devices' download libraries are loaded too (the screens' poll
    // tables need them).
    bool withDownloadLibraries = true;
    // The PC run-time build: network devices and database definitions too.
    // The Windows CE run data takes the PC layout but is a panel download.
    bool pcSimulationBuild = false;
    // Panel layout: a zipped copy of the project goes with the image, so
    // that it can be uploaded again.
    bool includeSource = false;
    // The data-logging save objects; null: those of the function library in
    // use (SaveObjectFunctions), none without one.
    IUnitSaveObjects* saveObjects = nullptr;
    // Draws the glyphs; null: the Qt renderer (tests give their own).
    IGlyphRenderer* renderer = nullptr;
    // Told the share done (0 to 100) and a status text; called on the
    // compiling thread.
    std::function<void(int, const std::string&)> progress;
    // Asked between the steps; true ends the compile (Cancel).
    std::function<bool()> cancelled;
    // Each distinct unit picture is rendered once (false: every unit renders
    // its own; the image is the same either way).
    bool renderPicturesOnce = true;
    // The screens' units are copied member by member (false: through their
    // records, as the clipboard copies them; the image is the same either way).
    bool copyUnitsMemberwise = true;
    // The C-code actions' objects ("f<N>.obj") are made for a link after the
    // compile (the PC run-time build and the Windows CE run data link them).
    // False (a panel download, which sends no code library): equal code is
    // only checked once for the compile and no object is made; the image is
    // the same.
    bool codeObjects = true;
};

// The compiled image with what the transfers check and send besides it.
struct SDownloadImageResult
{
    bool ok = false;
    bool cancelled = false;
    // Why the compile failed, for the status line.
    std::string error;
    // Notes that did not stop the compile (a font drawn with a stand-in, a
    // project source that could not be packed).
    std::vector<std::string> warnings;
    // The image (its length is the image length L).
    std::vector<uint8_t> image;
    // The 512-byte system parameter block of the project.
    std::vector<uint8_t> systemBlock;
    // The save cursors after the compile (g_SaveWordNext, g_SavePswNext).
    int32_t saveWordNext = 0;
    int32_t savePswNext = 0;
    // The save objects given out, in order.
    std::vector<SSaveObjectPlace> saveObjects;
    // A print unit was compiled (the image's feature word tells it too).
    bool printUsed = false;
    // The numbers of the C-code actions compiled (objects "f<N>.obj" when
    // the request asked for the objects).
    std::vector<int32_t> codeNumbers;
    // Each of those actions by its number, named for the user (where a
    // failed link says which action asks for what).
    std::map<int32_t, std::string> codeActions;

    // The panel's limits: ImageTooLarge when the image is longer than the
    // image area or the data area is smaller than the save words the compile
    // gave out; PswOverflow when the PSW save words run past the panel's
    // PSW area (visible + invisible); else Done.
    DownloadResult CheckPanelLimits(uint32_t imageArea, uint32_t dataArea, uint32_t pswWords) const;
};

// The project as the transfers see it: the compiled image for a request,
// the system parameter block, and the macro image built for the panel's
// macro memory. The application's implementation (CProjectDownload) works on
// a snapshot of the open project taken when it is made; tests implement it
// with fixed bytes. The panel download and the Windows CE download call it
// on the download worker thread, the PC run-time build on the user
// interface's.
class IDownloadProject
{
public:
    virtual ~IDownloadProject() = default;

    // Compiles the project into the download image; `ok` false with a text
    // the user can read when it cannot be compiled.
    virtual SDownloadImageResult BuildDownloadImage(const SDownloadImageRequest& request) = 0;
    // The 512-byte system parameter block.
    virtual std::vector<uint8_t> BuildSystemBlock() = 0;
    // Whether the project has macro code at all (common code or functions).
    virtual bool HasMacroCode() = 0;
    // Builds the macro image for the panel's macro memory; false with the
    // build tool's error text. An empty image means there is nothing to send.
    virtual bool BuildMacroImage(const PanelMacroLayout& layout, std::vector<uint8_t>& image, std::string& error) = 0;
    // What the compile is made from: a hash of the project's file image
    // (its screens, windows, macros, devices and settings as a save writes
    // them); none when that is not known. A download keeps it with its
    // compile, and a download again that sends the kept compile tells by it
    // whether the open project is still the one that compile was made from.
    virtual std::optional<uint64_t> ProjectDigest() { return std::nullopt; }
};

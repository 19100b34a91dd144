#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "compile/DownloadResult.h"
#include "compile/RunDataFile.h"
#include "model/ProjectSettings.h"

class IDownloadProject;

// The download to a Windows CE panel: the panel runs its run-time program
// from its file system, so instead of firmware and a flash image it gets its
// system files brought up to date one by one, then the compiled project as
// the run-data file, then the project's C-code library when there is one.
// The project is compiled, and its library linked, before anything is sent.
// Runs on the download worker on a link that the Windows CE handshake opened.

// Everything the sequence reads of the project and the installation, as host
// paths. CeDownloadInputFromProject() fills it from the open project; tests
// fill it directly.
struct SCeDownloadInput
{
    // The panel definition (hmi.ini of the project's panel).
    std::string panelIni;
    // The panel's system files: "Panel\KV85\EXE" of the program folder
    // (empty when the installation has none).
    std::string systemDir;
    // Ini files of the main-port, slave-port and expansion-port devices
    // (empty: no device on that port).
    std::array<std::string, 3> deviceInis;
    // Initial values of the retained registers.
    std::vector<PfwRange> ranges;
    // The C-code work folder, where the objects are and the library is
    // linked (a folder the program may write).
    std::string codeDir;
    // The installation's "CeCode" folder with the linker (empty: the
    // program folder's).
    std::string codeToolDir;
    // How long the link of the C-code library may take.
    int linkTimeoutMs = 120000;
    // The project compiled into the run data; null: none (the sequence
    // says so instead of sending).
    IDownloadProject* project = nullptr;
};

// Read on the user-interface thread when the download starts.
SCeDownloadInput CeDownloadInputFromProject();

// What the download sends of the project, made before anything is sent: the
// run-data file's content and, when the project has C-code actions, their
// library (linked at CeCodeLibraryPath).
struct SCeRunData
{
    CRunDataFile::Content content;
    bool withCodeLibrary = false;
};

// The whole sequence; every failing step has shown its result when it returns.
DownloadResult RunCeDownload(const SCeDownloadInput& input);

DownloadResult CheckCeCompatibility(const SCeDownloadInput& input);
DownloadResult SendCeSystemFiles(const SCeDownloadInput& input);
// Sends a file of the system-files folder unless the panel already holds the
// version that Version.ini gives for it. `nameOnPanel` is the name below the
// system-files folder ("KV.exe", "Device\Device.ini").
DownloadResult SendCeFileIfChanged(const SCeDownloadInput& input, const std::string& nameOnPanel, bool swapNibbles);
// Compiles the project into the run data and links its C-code library. A
// project that does not compile, or a library that does not link, ends the
// download here (shown, naming what failed): nothing has been sent, so the
// panel keeps the run data and the library it has.
DownloadResult BuildCeRunData(const SCeDownloadInput& input, SCeRunData& out);
// Sends the run-data file, then the C-code library when there is one.
DownloadResult SendCeRunData(const SCeDownloadInput& input, SCeRunData& runData);
// Where the C-code library is linked: the linker command file puts it in
// "../Panel/KV85/Exe" of the code folder, the same place below the per-user
// data folder as the system files have below the program folder.
std::string CeCodeLibraryPath(const std::string& codeDir);
// Links the C-code library; true when it exists afterwards.
bool LinkCeMacroLibrary(const SCeDownloadInput& input, const std::vector<int32_t>& codeNumbers);

// The nibble exchange of the binaries sent to the panel (the panel's run-time
// undoes it): in every pair of bytes at an even offset (a, b) the nibbles
// a1 a0 b1 b0 become b0 a1 and a0 b1. A last odd byte stays as it is.
void SwapCeNibbles(std::span<uint8_t> data);
void UnswapCeNibbles(std::span<uint8_t> data);

// The panel-side name of the run-time's common device library.
inline constexpr const char* CeCommonDeviceLibrary = "Device\\CeComm.dll";

// The linker command file and the batch file of the Windows CE C-code
// library (lines end in CR LF, as the tools read them).
std::string CeLinkCommandText(const std::vector<int32_t>& codeNumbers);
std::string CeLinkBatchText(const std::string& codeDir);

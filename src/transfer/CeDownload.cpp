#include "transfer/CeDownload.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "compile/DownloadProject.h"
#include "compile/RunDataFile.h"
#include "model/AppServices.h"
#include "model/CodeToolChain.h"
#include "model/DeviceConfig.h"
#include "model/PanelSettings.h"
#include "platform/AppFolders.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/FileWriter.h"
#include "platform/HostPath.h"
#include "transfer/CeProtocol.h"
#include "transfer/LinkSwitch.h"
#include "transfer/TransferDialog.h"
#include "transfer/TransferResults.h"
#include "transfer/TransferState.h"
#include "transfer/TransferStrings.h"

using namespace DownloadResults;

namespace {

namespace Strings {
constexpr unsigned NewerPanel = 57722;   // after the panel's software version: " is not compatible ..."
constexpr unsigned VersionRange = 57723; // between the low and the high version
constexpr unsigned NotAccepted = 57724;  // before the versions
constexpr unsigned NotAcceptedEnd = 57725;
} // namespace Strings

constexpr const char* RunDataName = "RunData.dvm";
constexpr const char* CodeLibraryName = "StdCpp.dll";

// Shows a result once: a step that composed its own message has shown it already.
DownloadResult Show(DownloadResult result)
{
    return result == StepMessage ? result : ReportDownloadResult(result);
}

// A message of the sequence's own: the panel leaves its download mode first.
DownloadResult ShowMessage(const std::string& text)
{
    (void)CeEnd();
    return ReportDownloadResultText(StepMessage, text);
}

// The model's name: the folder of its hmi.ini.
std::string CeModelOfIni(const std::string& ini)
{
    const size_t slash = ini.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return {};
    const size_t before = ini.find_last_of('/', slash - 1);
    return ini.substr(before == std::string::npos ? 0 : before + 1, slash - (before == std::string::npos ? 0 : before + 1));
}

std::string VersionIni(const SCeDownloadInput& input)
{
    const CHostPath::SResult found = CHostPath::Find(input.systemDir, "Version.ini");
    return found.Ok() ? found.path : std::string();
}

int DeviceType(const std::string& ini)
{
    return ini.empty() ? -1 : AppServices().ReadIniInt("descript", "DeviceType", -1, ini);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Sends one piece of a file at `offset` and moves the offset past it; an
// empty piece sends nothing.
DownloadResult SendPiece(std::span<const uint8_t> piece, uint32_t& offset, uint32_t total)
{
    if (piece.empty())
        return Done;
    const DownloadResult result = SendCeFileData(piece, offset, total);
    if (result == Done)
        offset += static_cast<uint32_t>(piece.size());
    return result;
}

std::string Crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

bool WriteText(const std::filesystem::path& path, const std::string& text)
{
    return CFileWriter::Save(path.native(), text);
}

// Sends a file from a local path under its panel name; a file that is not
// there is reported by name, since the sequence cannot go on without it.
// `compareVersion` false sends it whatever version the panel reports.
DownloadResult SendLocalFileIfChanged(const SCeDownloadInput& input, const std::string& nameOnPanel,
                                      const std::string& localPath, bool swap, bool compareVersion = true)
{
    STransferState& state = Transfer();
    const size_t slash = nameOnPanel.find_last_of('\\');
    state.g_RemoteFileName = slash == std::string::npos ? nameOnPanel : nameOnPanel.substr(slash + 1);

    CeFileInfo info{};
    DownloadResult result = QueryCeFileInfo(info, nameOnPanel);
    if (result != Done)
        return result;
    CByteReader r(info.data(), info.size());
    const uint32_t panelVersion = r.U32();
    const std::string versionIni = VersionIni(input);
    const int listed = versionIni.empty() ? 0 : AppServices().ReadIniInt("Version", nameOnPanel, 0, versionIni);
    if (compareVersion && panelVersion == static_cast<uint32_t>(listed))
        return CloseCeFile();

    std::vector<uint8_t> data;
    if (localPath.empty() || !ReadWholeFile(localPath, data))
        return ShowMessage("The panel file \"" + nameOnPanel + "\" is missing from the installation ("
                           + (localPath.empty() ? input.systemDir : localPath) + ").");
    if (data.size() > UINT32_MAX)
        return ShowMessage("The panel file \"" + nameOnPanel + "\" is too large.");
    const uint32_t n = static_cast<uint32_t>(data.size());
    result = BeginCeFile(n);
    if (result != Done)
        return result;
    if (swap)
        SwapCeNibbles(data);
    result = SendCeFileData(data, 0, n);
    if (result == Done)
        result = EndCeFile();
    if (result == Done)
        result = CloseCeFile();
    return result;
}

// A device's library, named in the run-time's device list by the device's
// type; empty when the list names none.
std::string DeviceLibrary(const SCeDownloadInput& input, int type)
{
    const CHostPath::SResult list = CHostPath::Find(input.systemDir, "Device\\Device.ini");
    if (!list.Ok())
        return std::string();
    return AppServices().ReadIniString("Device" + std::to_string(type), "DllFileName", "", list.path);
}

DownloadResult SendDeviceLibrary(const SCeDownloadInput& input, const std::string& library)
{
    // The name comes from an ini file: it must stay inside the Device folder.
    const std::string nameOnPanel = "Device\\" + library;
    const CHostPath::SResult checked = CHostPath::Confine(input.systemDir, nameOnPanel);
    if (library.empty() || !checked.Ok())
        return ShowMessage("The device list names no usable library (\"" + library + "\").");
    const CHostPath::SResult found = CHostPath::Find(input.systemDir, nameOnPanel);
    return SendLocalFileIfChanged(input, nameOnPanel, found.Ok() ? found.path : std::string(), true);
}

} // namespace

SCeDownloadInput CeDownloadInputFromProject()
{
    CDeviceConfig& devices = DeviceConfig();
    SCeDownloadInput input;
    const std::string programDir = AppServices().GetExeDir();
    if (!devices.g_Panel.GetName().empty())
        input.panelIni = devices.g_Panel.GetIniPath();
    const CHostPath::SResult system = CHostPath::Find(programDir, "Panel\\KV85\\EXE");
    input.systemDir = system.Ok() ? system.path : programDir + "/Panel/KV85/EXE";
    const CDevicePLC* ports[3] = {&devices.g_MainDevice, &devices.g_SlaveDevice,
                                  PanelSettings().g_HasExpansionPort ? &devices.g_ExpandDevice : nullptr};
    for (size_t i = 0; i < 3; ++i)
        if (ports[i] && !ports[i]->GetName().empty())
            input.deviceInis[i] = ports[i]->GetIniPath();
    input.ranges = ProjectSettings().PfwRanges;
    // This running copy's own work folder, where the library is linked too.
    const std::string data = CAppFolders::ToolWorkDir();
    if (!data.empty())
        input.codeDir = data + "/CeCode";
    return input;
}

DownloadResult RunCeDownload(const SCeDownloadInput& input)
{
    STransferState& state = Transfer();
    state.g_CePanel = 1;
    DownloadResult result = CheckCeCompatibility(input);
    if (result != Done)
        return result;
    // The run data and the library are made before the panel is told to take
    // files: one that cannot be made leaves the panel with the project it has.
    SCeRunData runData;
    result = BuildCeRunData(input, runData);
    if (result != Done)
        return result;
    SetLinkTimeout(state.timing.longReadTimeoutMs);
    result = CeStart();
    if (result != Done)
        return Show(result);
    SetLinkTimeout(state.timing.readTimeoutMs);
    result = SendCeSystemFiles(input);
    if (result != Done)
        return result;
    result = SendCeRunData(input, runData);
    if (result != Done)
        return result;
    return ReportDownloadResult(CeEnd());
}

DownloadResult CheckCeCompatibility(const SCeDownloadInput& input)
{
    CeInfo info{};
    const DownloadResult result = QueryCeInfo(info);
    if (result != Done)
        return Show(result);
    IAppServices& app = AppServices();
    const std::string& ini = input.panelIni;
    if (info[9] != static_cast<uint8_t>(app.ReadIniInt("Panel", "PanelModelCode", 0, ini)))
        return Show(WrongPanelModel);

    const uint8_t h = info[0];
    const uint8_t e = static_cast<uint8_t>(app.ReadIniInt("Panel", "Panel_HW_Ver", 0, ini));
    if (h == e)
        return Done;
    const auto begin = info.begin() + 2;
    const std::string software(begin, std::find(begin, info.begin() + 9, uint8_t(0)));
    const std::string modelName = CeModelOfIni(ini);
    const std::string model = modelName.empty() ? std::string("panel") : modelName;
    std::string needs;
    bool fits = false;
    if (h > e) {
        // A newer panel says down to which hardware version it runs projects.
        fits = info[1] != 0 && info[1] <= e;
        needs = "this installation's " + model + " is made for hardware version " + std::to_string(e)
              + (info[1] == 0 ? std::string(", and the panel names no older hardware it runs projects of")
                              : ", and the panel runs projects down to hardware version " + std::to_string(info[1])
                                    + " only");
    } else {
        const std::string hwSection = "HW_Ver_" + std::to_string(h);
        fits = app.ReadIniInt(hwSection, "Compatible", 0, ini) != 0;
        const int range = app.ReadIniInt("Range", hwSection, 1, ini);
        const std::string hi = app.ReadIniString("Range_" + std::to_string(range), "Soft_Ver_Hi", "", ini);
        const std::string lo = app.ReadIniString(hwSection, "Soft_Ver_Lo", "", ini);
        const std::string wanted =
            hi == lo || lo.empty() ? hi : hi.empty() ? lo : lo + TransferText(Strings::VersionRange) + hi;
        needs = "this installation's " + model + " is made for hardware version " + std::to_string(e)
              + (wanted.empty() ? std::string(" and names no software for older hardware")
                                : "; on hardware version " + std::to_string(h) + " it needs software " + wanted);
    }
    if (fits)
        return Done;
    // The panel's own software version heads the text (its hardware version
    // when it reports none), then which panel it is and what is needed.
    const std::string shown = software.empty() ? std::to_string(h) : software;
    const std::string& port = Transfer().g_LinkPort;
    const std::string text = TransferText(Strings::NotAccepted) + shown + TransferText(Strings::NewerPanel)
                           + " The panel" + (port.empty() ? std::string() : " on " + port) + " is a " + model
                           + " (model code " + std::to_string(info[9]) + ") of hardware version " + std::to_string(h)
                           + (software.empty() ? std::string(" without a software version")
                                               : " with software " + software)
                           + "; " + needs + "." + TransferText(Strings::NotAcceptedEnd);
    return ReportDownloadResultText(StepMessage, text);
}

DownloadResult SendCeFileIfChanged(const SCeDownloadInput& input, const std::string& nameOnPanel, bool swapNibbles)
{
    const CHostPath::SResult found = CHostPath::Find(input.systemDir, nameOnPanel);
    return SendLocalFileIfChanged(input, nameOnPanel, found.Ok() ? found.path : std::string(), swapNibbles);
}

DownloadResult SendCeSystemFiles(const SCeDownloadInput& input)
{
    SetStatusText(TransferText(TransferStrings::SendingFiles));
    DownloadResult result = SendCeFileIfChanged(input, "KV.exe", true);
    if (result == Done)
        result = SendCeFileIfChanged(input, CeCommonDeviceLibrary, true);
    if (result == Done)
        result = SendCeFileIfChanged(input, "Device\\Device.ini", false);

    const int t1 = DeviceType(input.deviceInis[0]);
    const int t2 = DeviceType(input.deviceInis[1]);
    const int t3 = DeviceType(input.deviceInis[2]);
    const std::string lib1 = t1 != -1 ? DeviceLibrary(input, t1) : std::string();
    if (result == Done && t1 != -1)
        result = SendDeviceLibrary(input, lib1);
    if (result == Done && t2 != -1 && t2 != t1) {
        const std::string lib2 = DeviceLibrary(input, t2);
        if (lib2 != lib1)
            result = SendDeviceLibrary(input, lib2);
    }
    // The expansion device is compared with both types but with the main
    // device's library only, as the panel's run-time expects.
    if (result == Done && t3 != -1 && t3 != t1 && t3 != t2) {
        const std::string lib3 = DeviceLibrary(input, t3);
        if (lib3 != lib1)
            result = SendDeviceLibrary(input, lib3);
    }
    if (result == Done)
        result = SendCeFileIfChanged(input, "Version.ini", false);
    return result == Done ? Done : Show(result);
}

DownloadResult BuildCeRunData(const SCeDownloadInput& input, SCeRunData& out)
{
    STransferState& state = Transfer();
    SetStatusText(TransferText(TransferStrings::Compiling));
    if (!input.project)
        return ShowMessage("The project compiler is not available in this build.");
    SDownloadImageRequest request;
    request.withDownloadLibraries = true;
    request.pcSimulationBuild = false;
    // Cancel stops the compile, and with it a C-code compiler under way.
    request.cancelled = [] { return !Transfer().g_LinkAlive; };
    SDownloadImageResult compiled = input.project->BuildDownloadImage(request);
    if (compiled.cancelled || !state.g_LinkAlive)
        return Show(Cancelled);
    if (!compiled.ok)
        return ShowMessage(compiled.error);
    if (state.g_DownloadDialog && !compiled.warnings.empty())
        state.g_DownloadDialog->ShowCompileWarnings(compiled.warnings);

    CRunDataFile::Content& content = out.content;
    content.variant = CRunDataFile::Variant::WindowsCe;
    content.mainDeviceType = static_cast<uint16_t>(DeviceType(input.deviceInis[0]));
    content.slaveDeviceType = static_cast<uint16_t>(DeviceType(input.deviceInis[1]));
    content.image = std::move(compiled.image);
    content.systemBlock = std::move(compiled.systemBlock);
    content.ranges = input.ranges;
    const std::string error = CRunDataFile::Check(content);
    if (!error.empty())
        return ShowMessage("The run data cannot be sent: " + error + ".");
    if (CRunDataFile::Size(content) > UINT32_MAX)
        return ShowMessage("The run data cannot be sent: it is larger than 4 GiB.");

    out.withCodeLibrary = !compiled.codeNumbers.empty();
    if (out.withCodeLibrary && !LinkCeMacroLibrary(input, compiled.codeNumbers)) {
        if (!state.g_LinkAlive)
            return Show(Cancelled);
        // The panel would run the new run data without its C-code actions,
        // or with an older library's functions under their numbers: nothing
        // is sent, and the download says which action asks for what.
        const std::string report = input.codeDir + "/Link_Result.txt";
        std::string said;
        std::vector<uint8_t> bytes;
        if (ReadWholeFile(report, bytes))
            said.assign(bytes.begin(), bytes.end());
        return ShowMessage(CCodeToolChain::DescribeLinkFailure(said, compiled.codeActions, report));
    }
    return Done;
}

DownloadResult SendCeRunData(const SCeDownloadInput& input, SCeRunData& runData)
{
    STransferState& state = Transfer();
    CRunDataFile::Content& content = runData.content;
    const uint32_t total = static_cast<uint32_t>(CRunDataFile::Size(content));

    SetStatusText(TransferText(TransferStrings::SendingPictures));
    state.g_RemoteFileName = RunDataName;
    CeFileInfo info{};
    // The panel's version of the run data is not compared: it is always sent.
    DownloadResult result = QueryCeFileInfo(info, RunDataName);
    if (result == Done) {
        SetLinkTimeout(state.timing.longReadTimeoutMs);
        result = BeginCeFile(total);
        SetLinkTimeout(state.timing.readTimeoutMs);
    }
    if (result == Done) {
        // The panel reads the file piece by piece as it was written: the
        // magic, the two device types, the image, the system block, the
        // range count and then each range on its own.
        CByteWriter header;
        CRunDataFile::WriteHeader(header, content);
        const std::span<const uint8_t> head(header.Buffer());
        const size_t magic = head.size() - 4;
        std::vector<std::vector<uint8_t>> ranges;
        for (const PfwRange& range : content.ranges) {
            CByteWriter w;
            CRunDataFile::WriteRanges(w, {range});
            ranges.emplace_back(w.Buffer().begin() + 4, w.Buffer().end());
        }
        CByteWriter count;
        count.U32(static_cast<uint32_t>(content.ranges.size()));
        uint32_t offset = 0;
        for (std::span<const uint8_t> piece : {head.first(magic), head.subspan(magic, 2), head.subspan(magic + 2, 2),
                                               std::span<const uint8_t>(content.image),
                                               std::span<const uint8_t>(content.systemBlock),
                                               std::span<const uint8_t>(count.Buffer())}) {
            if (result == Done)
                result = SendPiece(piece, offset, total);
        }
        for (const std::vector<uint8_t>& range : ranges)
            if (result == Done)
                result = SendPiece(range, offset, total);
    }
    if (result == Done)
        result = EndCeFile();
    if (result == Done)
        result = CloseCeFile();
    // The library is linked anew for each project, so a version in the
    // installation's list says nothing about it: it is always sent, as the
    // run data is (compared with Version.ini, which has no entry for it, a
    // panel reporting version 0 would never get it).
    if (result == Done && runData.withCodeLibrary)
        result = SendLocalFileIfChanged(input, CodeLibraryName, CeCodeLibraryPath(input.codeDir), false, false);
    return result == Done ? Done : Show(result);
}

std::string CeCodeLibraryPath(const std::string& codeDir)
{
    // Where the linker command file's /out: puts it, seen from the code folder.
    return codeDir.empty() ? std::string()
                           : std::filesystem::path(codeDir + "/../Panel/KV85/Exe/StdCpp.dll").lexically_normal().string();
}

bool LinkCeMacroLibrary(const SCeDownloadInput& input, const std::vector<int32_t>& codeNumbers)
{
    if (codeNumbers.empty() || input.codeDir.empty())
        return false;
    namespace fs = std::filesystem;
    const fs::path dir(input.codeDir);
    const fs::path library = CeCodeLibraryPath(input.codeDir);
    std::error_code ec;
    fs::create_directories(dir, ec);
    fs::remove(library, ec);
    WriteText(dir / "Link_Temp.txt", CeLinkCommandText(codeNumbers));
    WriteText(dir / "Link.bat", CeLinkBatchText(input.codeDir));
    // The linker is started as the batch file would start it, but with an
    // argument list and a time limit; a failed link leaves its report in
    // Link_Result.txt and the download goes on without the library.
    CCodeToolChain linker(true);
    linker.SetWorkDirectory(input.codeDir);
    if (!input.codeToolDir.empty())
        linker.SetCodeDirectory(input.codeToolDir);
    linker.timeoutMs = input.linkTimeoutMs;
    linker.cancelled = [] { return !Transfer().g_LinkAlive; };
    std::string error;
    if (!linker.RunLinker("Link_Temp.txt", &error))
        SetStatusText("The C-code library was not linked: " + error);
    return fs::is_regular_file(library, ec);
}

std::string CeLinkCommandText(const std::vector<int32_t>& codeNumbers)
{
    std::string text = "/nologo /base:\"0x00100000\" /stack:0x10000,0x1000 /entry:\"_DllMainCRTStartup\" /dll "
                       "/incremental:no /pdb:\"Release/StdCpp.pdb\" /def:\".\\StdCpp.def\" "
                       "/out:\"../Panel/KV85/Exe/StdCpp.dll\" /implib:\"Release/StdCpp.lib\" "
                       "/subsystem:windowsce,5.00 /defaultlib:mfcs42.lib /MACHINE:THUMB \n"
                       ".\\Release\\StdAfx.obj\n"
                       ".\\Release\\StdCpp.obj\n";
    for (int32_t number : codeNumbers)
        text += ".\\Release\\f" + std::to_string(number) + ".obj\n";
    return Crlf(text);
}

std::string CeLinkBatchText(const std::string& codeDir)
{
    // The drive on its own line, then the change of directory to the rest.
    std::string text = codeDir;
    const size_t colon = text.find(':');
    text.insert(colon == std::string::npos ? 0 : colon + 1, colon == std::string::npos ? "cd " : "\ncd ");
    text += "\nlink.exe @Link_Temp.txt >Link_Result.txt";
    return Crlf(text);
}

void SwapCeNibbles(std::span<uint8_t> data)
{
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
        const uint8_t a = data[i];
        const uint8_t b = data[i + 1];
        data[i] = static_cast<uint8_t>((b & 0x0F) << 4 | a >> 4);
        data[i + 1] = static_cast<uint8_t>((a & 0x0F) << 4 | b >> 4);
    }
}

void UnswapCeNibbles(std::span<uint8_t> data)
{
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
        const uint8_t x = data[i];
        const uint8_t y = data[i + 1];
        data[i] = static_cast<uint8_t>((x & 0x0F) << 4 | y >> 4);
        data[i + 1] = static_cast<uint8_t>((y & 0x0F) << 4 | x >> 4);
    }
}

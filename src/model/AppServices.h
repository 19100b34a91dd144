#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CByteReader;
class CProject;
class CUnit;
class QImage;

// What the layers below the application (model, units, compiler, transfer,
// in-house libraries) ask of the application's services: ini reading with the
// installation's defaults, unit copies through the unit record, unit template
// files, the panel's colours, the language, the program folder. The
// application's services object (CDisplayApp) implements it and is installed
// at start-up (and by the test programs). Nothing installed: the answers are
// neutral (no ini values, empty paths, no copies, colours unchanged).
class IAppServices
{
public:
    // The Windows profile calls filled buffers of this size (terminator
    // included), so callers that read with it get at most 259 characters.
    static constexpr size_t kIniBufferSize = 260;

    virtual ~IAppServices() = default;

    // Ini reads whose defaults come from the "Descript.ini" in the folder
    // above the ini file's folder (host paths); cut to bufferSize - 1
    // characters like the Windows call.
    virtual std::string ReadIniString(std::string_view section, std::string_view key, std::string_view def,
                                      const std::string& iniPath, size_t bufferSize = kIniBufferSize);
    virtual int ReadIniInt(std::string_view section, std::string_view key, int def, const std::string& iniPath);
    virtual std::string GetLanguageName() const;
    virtual std::string GetExeDir() const;
    // The panel's hmi.ini and the main-port device's ini file (host paths;
    // empty without a panel or device).
    virtual std::string GetPanelIniPath() const;
    virtual std::string GetMainDeviceIniPath() const;
    // A stored installation path below the program folder as a host path.
    virtual std::string ProgramFile(std::string_view stored) const;
    // A deep copy through the unit record; null when it cannot be made.
    virtual std::unique_ptr<CUnit> CloneUnit(const CUnit& unit, std::string* error = nullptr);
    // Reads one unit record at the reader's position; null (the reader
    // failed) otherwise.
    virtual std::unique_ptr<CUnit> LoadUnitFromBuffer(CByteReader& r);
    // Reads a unit template file (host path); null when it cannot be read.
    virtual std::unique_ptr<CUnit> LoadUnitTemplateFile(const std::string& path, std::string* error = nullptr);
    // The panel's palette, the contrast colour, the nearest panel colour (1
    // when it could replace it) and a picture reduced to the panel's colours.
    virtual std::vector<uint32_t> GetPalette() const;
    virtual uint32_t GetContrastColor(uint32_t colour);
    virtual int ToPanelColor(uint32_t* colour);
    virtual void ConvertBitmapToPanelColors(QImage& image);
    // A number that changes whenever the colour services above may answer
    // differently (another panel); what was reduced under one stamp can be
    // kept while the stamp stays.
    virtual uint64_t PanelColorsStamp() const;
    // The panel settings changed (a project was read): the colour services
    // follow.
    virtual void PanelChanged();
    // The user mode of the editor settings.
    virtual int GetUserMode() const;
    // Tells every unit of the project that the device of a port left.
    virtual void NotifyDeviceRemoved(int port);
    // The names of the project's macro functions, in list order (a
    // function's position is its index on the panel).
    virtual std::vector<std::string> MacroFunctionNames() const;

    // ---- the project file of the open project ---------------------------------
    // The open project as the bytes of its file; empty with the reason when
    // it cannot be written.
    virtual std::vector<uint8_t> ProjectToBytes(std::string* error = nullptr);
    // A project as the bytes of its file (the project is only read).
    virtual std::vector<uint8_t> ProjectToBytes(const CProject& project, std::string* error = nullptr);
    // A project's devices, ports and settings as its file keeps them (the
    // file's bytes less the node records and the macros); empty without a
    // project file writer.
    virtual std::vector<uint8_t> ProjectSettingsBytes(const CProject& project);
    // A copy of a project that shares nothing with it, for a compile on
    // another thread (CProjectSnapshot); null with the reason when the
    // project cannot be written or read back. Taken on the user-interface
    // thread. `fileDigest`, when given, receives a hash of the project's file
    // image that the copy was read from (CProjectSnapshot::Take).
    virtual std::unique_ptr<CProject> SnapshotProject(const CProject& project, std::string* error = nullptr,
                                                      uint64_t* fileDigest = nullptr);
    // Reads a project file's bytes into the open project; false with the
    // reason, the open project unchanged.
    virtual bool ReadProject(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
    // Whether a project file's bytes read whole, trying them the way opening
    // them would; the open project stays exactly as it is.
    virtual bool CheckProjectReads(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
    // The format version and software name of a project file (host path).
    virtual bool PeekProjectVersion(const std::string& path, uint16_t& version, std::string& software,
                                    std::string* error = nullptr);
    // The open project has no file of its own any more (it came from a
    // panel): Save asks where it goes.
    virtual void ForgetProjectPath();

    // Every "Language" in a stored template path replaced by the language name.
    static std::string ReplaceLanguage(std::string_view path, std::string_view language);
    // The "Descript.ini" that holds the defaults of an ini file (host path).
    static std::string DescriptPath(const std::string& iniPath);
};

// The installed services (a neutral instance when none is).
IAppServices& AppServices();
// The application installs its services object; null takes it away.
void InstallAppServices(IAppServices* services);

#pragma once

#include "model/AppServices.h"
#include "model/UnitLoadContext.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CByteReader;
class CMacroManager;
class CPanelColorQuantizer;
class QImage;
class CPic;
class CUnit;

// The application's service operations (the model's IAppServices, which the
// program and the test programs install): what every part of the program and
// the in-house libraries ask of the application (ini reading with the
// installation's defaults, unit copies through byte buffers, unit template
// files, screens by number, the language, the program folder, the user
// mode). The Qt application object of the user interface holds the one
// instance (DisplayApp()); start-up fills in the language and the program
// folder. The language name is the application state's (AppState()), the
// user mode the editor settings' (EditorSettings()).
//
// Devices come from the device configuration, which the application wires
// in through the two path providers until the services reach it directly.
class CDisplayApp : public IAppServices
{
public:
    // The magic in front of the unit record of a unit template file.
    static constexpr char kUnitTemplateMagic[] = "DVSHOWTEMP";
    static constexpr size_t kUnitTemplateMagicSize = 10;
    // Language library string shown for a file that is not a unit template.
    static constexpr int kNotUnitTemplateStringId = 57871;
    // The reason the unit template readers give for such a file, after its
    // message has been shown: a caller that tells the user of the other
    // failures need not tell of this one again.
    static constexpr const char* kNotUnitTemplateError = "not a unit template file";

    CDisplayApp();
    virtual ~CDisplayApp();
    CDisplayApp(const CDisplayApp&) = delete;
    CDisplayApp& operator=(const CDisplayApp&) = delete;

    // ---- service operations, in the order of the interface -------------------
    // Numbers 1 to 60000 are looked up in WindowFolder, all others in
    // SystemWindowFolder.
    virtual CPic* FindWindowPic(int number);
    // The panel colour nearest to the inverse of the colour (COLORREF).
    virtual uint32_t GetContrastColor(uint32_t colour);
    // The program-wide macro manager.
    virtual CMacroManager* GetMacroManager();
    // 0 for "ra85", "PC", "KV85", "RF85", "RE85"; 1 "Rb85"; 2 "Rc85";
    // 3 "RD85"; 4 anything else. Letter case counts.
    virtual int GetPanelFamily(std::string_view model);
    // Tells every unit of the ten project nodes that the device of a port
    // left, so that it refits its addresses (mode 3).
    virtual void NotifyDeviceRemoved(int port);
    // Ini reads whose defaults come from the "Descript.ini" in the folder
    // above the ini file's folder. Paths are host paths.
    // The key from the ini file, else from Descript.ini, else `def`; cut to
    // bufferSize - 1 characters like the Windows call.
    virtual std::string ReadIniString(std::string_view section, std::string_view key, std::string_view def,
                                      const std::string& iniPath, size_t bufferSize = kIniBufferSize);
    virtual int ReadIniInt(std::string_view section, std::string_view key, int def, const std::string& iniPath);
    // The section's "key=value" lines from the ini file; when it has none
    // (no section, or an empty one), those of Descript.ini.
    virtual std::vector<std::string> ReadIniSection(std::string_view section, const std::string& iniPath);
    // Reduces a picture in place to the panel's colours.
    virtual void ConvertBitmapToPanelColors(QImage& image);
    uint64_t PanelColorsStamp() const override;
    virtual std::string GetLanguageName() const;
    // A deep copy through the unit record; null when the unit cannot be
    // written or read back.
    virtual std::unique_ptr<CUnit> CloneUnit(const CUnit& unit, std::string* error = nullptr);
    // The unit's record with every unit index filled in; empty when the unit
    // cannot be written.
    virtual std::vector<uint8_t> SaveUnitToBuffer(const CUnit& unit, std::string* error = nullptr);
    // Reads one unit record at the reader's position and resolves its
    // references; null (the reader failed with the reason) otherwise.
    virtual std::unique_ptr<CUnit> LoadUnitFromBuffer(CByteReader& r);
    // Reads a unit template file (host path). Null without a message when it
    // cannot be read (or is larger than a project can be); null after the
    // message of string 57871 when it is no unit template file
    // (kNotUnitTemplateError); null when its record does not read whole.
    // `error` says which. The unit refits its device addresses to the
    // current configuration.
    virtual std::unique_ptr<CUnit> LoadUnitTemplateFile(const std::string& path, std::string* error = nullptr);
    // The panel's palette (2, 16 or 256 colours; empty in 16-bit colour
    // mode), colour depth and bits per channel, from the panel settings.
    virtual std::vector<uint32_t> GetPalette() const;
    virtual uint8_t GetColorBits() const;
    virtual int GetRedBits() const;
    virtual int GetGreenBits() const;
    virtual int GetBlueBits() const;
    virtual std::string GetExeDir() const;
    // Replaces the colour by the nearest one the panel shows; 1 when it could.
    virtual int ToPanelColor(uint32_t* colour);
    // 16-bit colour mode: each channel to its nearest level, with the levels'
    // indexes.
    virtual void QuantizeRgb(uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* ri, uint8_t* gi, uint8_t* bi);
    virtual int GetUserMode() const;

    // ---- not part of the ordered set -------------------------------------------
    // The names of the macro manager's functions, in list order.
    std::vector<std::string> MacroFunctionNames() const override;
    // The project file of the open project (CProjectFile, CProjectSnapshot,
    // the shell's project path).
    std::vector<uint8_t> ProjectToBytes(std::string* error = nullptr) override;
    std::vector<uint8_t> ProjectToBytes(const CProject& project, std::string* error = nullptr) override;
    std::vector<uint8_t> ProjectSettingsBytes(const CProject& project) override;
    std::unique_ptr<CProject> SnapshotProject(const CProject& project, std::string* error = nullptr,
                                              uint64_t* fileDigest = nullptr) override;
    bool ReadProject(const std::vector<uint8_t>& bytes, std::string* error = nullptr) override;
    bool CheckProjectReads(const std::vector<uint8_t>& bytes, std::string* error = nullptr) override;
    bool PeekProjectVersion(const std::string& path, uint16_t& version, std::string& software,
                            std::string* error = nullptr) override;
    void ForgetProjectPath() override;
    // The panel's [Panel] "Support_Macro" (default 1): whether it runs macros.
    int IsMacroSupported();
    // The colour quantizer behind the colour services. Whoever loads or
    // changes the panel settings calls PanelChanged(), which hands it the new
    // formats and rebuilds the nearest-colour index of a 256-colour palette;
    // closing a project calls ClearColorBuckets().
    CPanelColorQuantizer& ColorQuantizer();
    void PanelChanged();
    void ClearColorBuckets();
    // The panel's hmi.ini and the main-port device's ini file (host paths;
    // empty without a panel or device).
    std::string GetPanelIniPath() const;
    std::string GetMainDeviceIniPath() const;

    // The bytes of a unit template file holding the unit (magic + record).
    std::vector<uint8_t> UnitTemplateBytes(const CUnit& unit, std::string* error = nullptr);
    // Reads the bytes of a unit template file; null with the reason, after the
    // message of string 57871 when the magic is wrong.
    std::unique_ptr<CUnit> UnitFromTemplateBytes(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
    // Writes a unit template file through a temporary file and a rename.
    bool SaveUnitTemplateFile(const std::string& path, const CUnit& unit, std::string* error = nullptr);

    // A stored installation path (backslashes, any case) below the program
    // folder as a host path: the existing file when there is one, else the
    // path as stored; empty for a path that would leave the folder.
    std::string ProgramFile(std::string_view stored) const;

    // The factory the unit readers use (tests install their own classes).
    UnitFactory Factory() const;

private:
    std::unique_ptr<CPanelColorQuantizer> m_quantizer;
};

// What the services object keeps for the whole run, in one instance.
struct SDisplayAppState
{
    // The program folder (empty: the platform layer's program folder).
    std::string exeDir;
    // The panel's hmi.ini and the main-port device's ini file, from the
    // device configuration (g_Panel, g_MainDevice).
    std::function<std::string()> panelIniPath;
    std::function<std::string()> mainDeviceIniPath;
    // The unit factory of the record readers; unset: CreateUnitByKey.
    UnitFactory unitFactory;
};

CDisplayApp& DisplayApp();
SDisplayAppState& DisplayAppState();
// Back to the start-up state, the colour quantizer's panel included (tests).
void ResetDisplayAppState();

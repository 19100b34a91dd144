/*
 * Carries the option values between the program's settings and a form that can be edited.
 * FromSettings collects them from the editor, project, undo, runtime folder and link settings;
 * ApplyToSettings puts them back and also stores some in the option file. The index functions
 * translate between stored values and zero-based list positions, with -1 for no choice.
 */
#include "editor/OptionValues.h"

#include "model/EditorSettings.h"
#include "model/ProjectSettings.h"
#include "model/ScreenEnvironment.h"
#include "platform/IniStore.h"
#include "transfer/PcRuntime.h"

#include <cctype>
#include <utility>
#include <cstdlib>

COptionValues COptionValues::FromSettings()
{
    const SEditorSettings& e = EditorSettings();
    const SProjectSettings& p = ProjectSettings();
    COptionValues v;
    v.gridStep = e.g_GridStep;
    v.gridDotSpacing = e.g_GridDotSpacing;
    v.comPort = e.g_DefaultComPort;
    v.savePeriod = e.g_SavePeriod;
    v.sysTimeMs = static_cast<int>(p.g_SysTimeMs);
    v.viewRatio = e.g_ViewRatio;
    v.sysParameter = static_cast<int>(p.g_SysShortC);
    v.imageFeature = static_cast<int>(p.g_ImageFeatureFlag);
    v.convertStatePictures = p.g_ConvertStatePictures != 0;
    v.undoEnabled = UndoEnabled();
    v.sysOptionFlag = p.g_SysOptionFlag != 0;
    v.macroExitBuild = e.g_MacroExitBuild != 0;
    v.runtimeDir = CPcRuntime::InstalledDir();
    v.link = SLinkOptions::ReadCurrent();
    return v;
}

bool COptionValues::ApplyToSettings(const std::string& optionFile, std::string* error) const
{
    SEditorSettings& e = EditorSettings();
    SProjectSettings& p = ProjectSettings();
    e.g_DefaultComPort = comPort;
    e.g_ViewRatio = viewRatio;
    e.g_SavePeriod = savePeriod;
    UndoEnabled() = undoEnabled;
    p.g_ConvertStatePictures = convertStatePictures ? 1 : 0;
    p.g_ImageFeatureFlag = static_cast<uint32_t>(imageFeature);
    p.g_SysOptionFlag = sysOptionFlag ? 1 : 0;
    p.g_SysShortC = static_cast<uint32_t>(sysParameter);
    e.g_GridStep = gridStep;
    e.g_GridDotSpacing = gridDotSpacing;
    p.g_SysTimeMs = static_cast<uint32_t>(sysTimeMs);
    e.g_MacroExitBuild = macroExitBuild ? 1 : 0;
    // Read again by the next simulation and the next transfer.
    bool stored = CPcRuntime::SetInstalledDir(runtimeDir, error);
    // Without an option file the settings in memory are already changed, but the link options are
    // not stored; the result is then that of the runtime folder alone.
    if (optionFile.empty())
        return stored;
    // Each write replaces the whole file or leaves it as it was; the first
    // that fails is the one the user hears of.
    std::string linkError;
    const std::pair<const char*, std::string> values[] = {{"DefaultComPort", comPort},
                                                          {"SavePeriod", std::to_string(savePeriod)},
                                                          {"ViewRatio", std::to_string(viewRatio)},
                                                          {"MacroExitBuild", std::to_string(e.g_MacroExitBuild)}};
    for (const auto& [key, value] : values)
        if (!CIniStore::WriteString(optionFile, "software", key, value, &linkError)) {
            // `stored` is still true only if the runtime folder was saved; otherwise `error`
            // already holds that earlier reason and must not be overwritten.
            if (stored && error)
                *error = linkError;
            // Keys written before the failing one stay in the file; later keys and the link
            // options are not tried.
            return false;
        }
    if (!link.Write(optionFile, &linkError)) {
        if (stored && error)
            *error = "the link settings cannot be written to " + optionFile + ": " + linkError;
        stored = false;
    }
    return stored;
}

int COptionValues::ComPortIndex(const std::string& name)
{
    // "COM%d": the three letters exactly, then blanks, a sign and digits.
    if (name.compare(0, 3, "COM") != 0)
        return -1;
    const char* text = name.c_str() + 3;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    // The range is tested on the long, before it is narrowed. "COM3" gives 2 and "COM0" gives -1;
    // text after the digits is ignored.
    if (end == text || n < 1 || n > kComPorts)
        return -1;
    return static_cast<int>(n) - 1;
}

int COptionValues::SavePeriodIndex(int period)
{
    // Zero means that periodic saving is off. Any other period is in milliseconds, so an entry of
    // 5 minutes matches 300000; a period that matches no entry selects the last one.
    if (period == 0)
        return -1;
    for (size_t i = 0; i < kSaveMinutes.size(); ++i)
        if (kSaveMinutes[i] * 60000 == period)
            return static_cast<int>(i);
    return static_cast<int>(kSaveMinutes.size()) - 1;
}

int COptionValues::SavePeriodOf(bool on, int index)
{
    // Off and an index outside the list both give 0, which SavePeriodIndex turns back into -1.
    if (!on || index < 0 || index >= static_cast<int>(kSaveMinutes.size()))
        return 0;
    return kSaveMinutes[size_t(index)] * 60000;
}

bool COptionValues::WriteUserModeToggle(int userMode, const std::string& optionFile, std::string* error)
{
    if (optionFile.empty()) {
        // A message the caller already holds is kept.
        if (error && error->empty())
            *error = "the option file has no place";
        return false;
    }
    // Stores the opposite of the mode passed in: 0 writes "1", any other value writes "0".
    return CIniStore::WriteString(optionFile, "software", "usermode", userMode != 0 ? "0" : "1", error);
}

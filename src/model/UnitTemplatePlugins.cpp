// The template-unit operations of CUnit: the plug-in property dialog and the
// upgrade of units made from older versions of an installed template.
#include "model/Unit.h"

#include "model/AppServices.h"
#include "model/Pic.h"
#include "model/PicCompanions.h"
#include "model/ProjectNodes.h"
#include "model/TemplatePlugin.h"
#include "model/TemplatePluginRegistry.h"
#include "model/TreeNode.h"
#include "platform/HostPath.h"
#include "platform/IniStore.h"

#include <QtGlobal>

#include <cstdio>

namespace {

constexpr int kUnversioned = 0x7FFF;
constexpr int kBuiltInType = 0xFFFF;

std::string Format(const char* fmt, int value)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, fmt, value);
    return buf;
}

// SoftWare.ini in the program folder, read directly (no installation defaults).
std::string SoftwareIniValue(const char* keyFormat, int type)
{
    IAppServices& app = AppServices();
    const std::string root = app.GetExeDir();
    CHostPath::SResult ini = CHostPath::Find(root, "SoftWare.ini");
    if (!ini.Ok())
        return {};
    std::string value = CIniStore::ReadString(ini.path, "TempDLL", Format(keyFormat, type), "");
    if (value.size() > IAppServices::kIniBufferSize - 1)
        value.resize(IAppServices::kIniBufferSize - 1);
    return value;
}

// A template file path from the panel's [UnitTempPath] (installation
// defaults apply), with "Language" standing for the language name.
std::string UnitTemplatePath(const std::string& keyName, const std::string& suffix)
{
    IAppServices& app = AppServices();
    const std::string relative =
        app.ReadIniString("UnitTempPath", keyName, "", app.GetPanelIniPath(), IAppServices::kIniBufferSize);
    return IAppServices::ReplaceLanguage(relative, app.GetLanguageName()) + suffix;
}

// The plug-in's dialog on `unit`, with the panel's and the main device's ini
// files; false when the plug-in has none.
bool ShowDialog(ITemplatePlugin& plugin, CUnit& unit, CWnd* parent)
{
    if (!plugin.HasShowProperty())
        return false;
    IAppServices& app = AppServices();
    const std::string panelIni = app.GetPanelIniPath();
    const std::string deviceIni = app.GetMainDeviceIniPath();
    plugin.OnShowProperty(&unit, panelIni.c_str(), deviceIni.c_str(), parent);
    return true;
}

void Note(std::vector<std::string>* notes, const std::string& text)
{
    if (notes)
        notes->push_back(text);
    else
        qWarning("%s", text.c_str());
}

} // namespace

std::string CUnit::GetTemplateLibraryName() const
{
    const std::string value = SoftwareIniValue("DLLName%d", m_templateCode & 0xFFFF);
    return value.empty() ? std::string() : AppServices().GetExeDir() + value;
}

bool CUnit::ShowPropertyDialog(CWnd* parent)
{
    const int type = m_templateCode & 0xFFFF;
    std::unique_ptr<ITemplatePlugin> plugin = CTemplatePluginRegistry::Load(SoftwareIniValue("DLLName%d", type));
    if (!plugin)
        return false;
    // The chart templates' dialogs also get the PickSave screen's units.
    if (CPicCompanions::IsOwnerType(type)) {
        if (!plugin->HasShowPropertyWithPickSave())
            return false;
        IAppServices& app = AppServices();
        const std::string panelIni = app.GetPanelIniPath();
        const std::string deviceIni = app.GetMainDeviceIniPath();
        CPic* pickSave = ProjectNodes().PickSaveScreen();
        plugin->OnShowProperty(this, pickSave ? &pickSave->m_units : nullptr, panelIni.c_str(), deviceIni.c_str(),
                               parent);
        return true;
    }
    return ShowDialog(*plugin, *this, parent);
}

bool ShowTemplatePluginDialog(std::string_view libraryName, CUnit& unit, CWnd* parent)
{
    std::unique_ptr<ITemplatePlugin> plugin = CTemplatePluginRegistry::Load(libraryName);
    return plugin && ShowDialog(*plugin, unit, parent);
}

std::unique_ptr<CUnit> CUnit::UpgradeTemplateUnit(std::unique_ptr<CUnit> unit, std::vector<std::string>* notes)
{
    if (!unit)
        return unit;
    for (UnitList* list : {&unit->m_vars, &unit->m_subUnits})
        for (auto& child : *list)
            child = UpgradeTemplateUnit(std::move(child), notes);

    int type = unit->m_templateCode & 0xFFFF;
    int version = (unit->m_templateCode >> 16) & 0x7FFF;
    if (version == kUnversioned || type == kBuiltInType)
        return unit;
    if (type == 132 && version == 0)
        version = 1;
    if (type == 119 && version == 0) {
        const std::string panelIni = AppServices().GetPanelIniPath();
        if (panelIni.find("RC") != std::string::npos || panelIni.find("rc") != std::string::npos)
            return unit;
    }
    if (type == 104)
        return unit;
    if ((type == 9 || type == 5) && version == 0) {
        // Two template types were merged into newer ones.
        type = type == 9 ? 17 : 14;
        unit->m_templateCode = type;
    } else if ((type == 17 || type == 14) && version == 0) {
        version = 1;
        unit->m_templateCode = 0x10000 + type;
    } else if (type == 86 && version == 0) {
        version = 1;
    }

    if (ReadingAhead()) {
        // The installation's template files are read by the reader alone.
        ReadAheadRefused() = true;
        return unit;
    }
    IAppServices& app = AppServices();
    std::unique_ptr<CUnit> installed =
        app.LoadUnitTemplateFile(app.ProgramFile(UnitTemplatePath(Format("tempname%d", type), ".dvt")));
    if (!installed)
        return unit;
    int installedVersion = (installed->m_templateCode >> 16) & 0x7FFF;
    if (installedVersion == kUnversioned)
        installedVersion = 0;
    if (installedVersion <= version)
        return unit;

    // Everything the chain needs is gathered first, so that a missing piece
    // leaves the unit as it was read rather than half upgraded.
    const std::string what = "template type " + std::to_string(type) + " version " + std::to_string(version) +
                             " was not upgraded to version " + std::to_string(installedVersion) + ": ";
    const std::string libraryName = SoftwareIniValue("DllName%d", type);
    std::unique_ptr<ITemplatePlugin> plugin = CTemplatePluginRegistry::Load(libraryName);
    if (!plugin) {
        Note(notes, what + "its plug-in library \"" + libraryName + "\" is not available");
        return unit;
    }
    for (int v = version + 1; v <= installedVersion; ++v)
        if (!plugin->HasUpgradeTo(v)) {
            Note(notes, what + "the plug-in has no upgrade to version " + std::to_string(v));
            return unit;
        }
    COwnerList<CUnit> steps;
    const std::string history = UnitTemplatePath(Format("tempname%d_h", type), "");
    for (int v = version + 1; v < installedVersion; ++v) {
        std::unique_ptr<CUnit> step = app.LoadUnitTemplateFile(app.ProgramFile(history + std::to_string(v) + ".dvt"));
        if (!step) {
            Note(notes, what + "the template file of version " + std::to_string(v) + " cannot be read");
            return unit;
        }
        steps.push_back(std::move(step));
    }

    std::unique_ptr<CUnit> current = std::move(unit);
    for (size_t i = 0; i < steps.size(); ++i) {
        plugin->UpgradeTo(version + 1 + int(i), current, steps[i]);
        current = std::move(steps[i]);
    }
    plugin->UpgradeTo(installedVersion, current, installed);
    if (!installed) {
        // A plug-in that dropped the new unit: keep what it left of the old one.
        Note(notes, what + "the plug-in gave no unit back");
        return current;
    }
    installed->m_display = 1;
    return installed;
}

#pragma once

#include <string>

// A new project without a template: the panel and the main-port device, the
// ten project nodes (six folders, the screens folder holding screen 1; the alarm, print and PickSave screens
// sized to the panel; the common layer a leaf with screen 0), the panel's
// display settings, its memory layout with zeroed PFW words, the panel's
// system font and the ports' default settings (the main port the device's,
// the slave and expansion ports the panel's). This is what New builds when the panel has no template
// project, and what the installation's template projects are generated from.
class CEmptyProject
{
public:
    // Replaces the open project. `panel` and `mainDevice` are stored names
    // ("\Panel\<series>\<model>", "\Device\<name>"). False with the reason
    // when either cannot be loaded; the program-wide project is then
    // partly replaced and must be reset by the caller.
    static bool Create(const std::string& panel, const std::string& mainDevice, std::string* error = nullptr);

    // The panel's template project: "<program folder>\<language><panel>\Project.vxp"
    // as a stored path below the program folder ("English\Panel\TK30\TK30-S5\Project.vxp").
    static std::string TemplatePath(const std::string& language, const std::string& panel);
};

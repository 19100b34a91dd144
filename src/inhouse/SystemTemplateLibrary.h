#pragma once

#include <functional>
#include <string>

class CTreeNode;
class QWidget;
struct SPanelSettingsBlock;

// The system template library: the plug-in the panel's hmi.ini names in
// [TempDll] "DLLSysTemp", whose export "_OnSysSet@40" shows the project's
// system settings dialog. It edits the block (and, in place, the objects
// the block points to) and may put other ini paths into the four texts to
// choose another panel model or other devices. This program carries it
// built in under the name "SysTemp"; its dialog comes from the user
// interface.
class CSystemTemplateLibrary
{
public:
    // The texts of the panel's hmi.ini and of the main, slave and expansion
    // devices' ini files (host paths; empty: no device).
    struct SIniPaths
    {
        std::string panel;
        std::string mainDevice;
        std::string slaveDevice;
        std::string expandDevice;
    };
    // The dialog: non-zero when the user accepted it, 0 for cancel.
    using Dialog = std::function<int(CTreeNode* systemScreens, CTreeNode* systemWindows, SPanelSettingsBlock& block,
                                     QWidget* frame, SIniPaths& paths)>;

    static void SetDialog(Dialog dialog);
    static bool IsLibrary(const std::string& libraryFile);
    // Whether the file names a library this program carries that offers
    // "_OnSysSet@40" (a dialog is supplied).
    static bool CanLoad(const std::string& libraryFile);

    // "_OnSysSet@40"; 0 when the library cannot be loaded or has no dialog.
    static int OnSysSet(const std::string& libraryFile, CTreeNode* systemScreens, CTreeNode* systemWindows,
                        SPanelSettingsBlock& block, QWidget* frame, SIniPaths& paths);
};

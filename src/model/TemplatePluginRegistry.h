#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class CUnit;
class CWnd;
class ITemplatePlugin;

// The template plug-in libraries this program has built in, by library name.
// SoftWare.ini [TempDLL] "DLLName%d" names a template type's library as a
// path below the program folder without extension ("\TempDLL\Trend"); the
// plug-in is found by the name's last component, without regard to case and
// with or without ".dll" (CLibraryName). No foreign binaries are ever loaded: a name with
// no built-in plug-in is a library that cannot be loaded.
class CTemplatePluginRegistry
{
public:
    using Maker = std::function<std::unique_ptr<ITemplatePlugin>()>;

    // The plug-in of a stored library name; null when there is none. Each
    // call gives a fresh instance, as each call used to load the library.
    static std::unique_ptr<ITemplatePlugin> Load(std::string_view libraryName);
    // Adds or replaces a plug-in (tests register their own; the program's
    // built-in ones register here too).
    static void Register(std::string_view libraryName, Maker maker);
    static void Unregister(std::string_view libraryName);
    // A plug-in built into the program (registered at start-up); Reset keeps
    // it.
    static void RegisterBuiltIn(std::string_view libraryName, Maker maker);
    // Back to the built-in set (tests).
    static void Reset();
    // The key a stored library name is found by.
    static std::string KeyOf(std::string_view libraryName);
};

// Opens the dialog of the plug-in `libraryName` on `unit`, handing it the
// panel's and the main device's ini files; false when there is no such
// plug-in or it has no dialog.
bool ShowTemplatePluginDialog(std::string_view libraryName, CUnit& unit, CWnd* parent);

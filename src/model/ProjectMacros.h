#pragma once

#include <functional>
#include <memory>

class CByteWriter;

// A project's macros as the model holds them: the project owns them, the
// macro layer implements them (CMacroManager, macros/) and the application
// installs the factory that makes them (InstallCoreServices), the way the
// other services above the model are installed. Code above the model that
// works on the macros reaches the macro manager through GetMacroManager() or
// MacroManagerOf(project).
class IProjectMacros
{
public:
    virtual ~IProjectMacros() = default;

    // True when there are no functions and the common code is empty.
    virtual bool IsEmpty() = 0;
    // The macro section of the project file.
    virtual void Save(CByteWriter& w) const = 0;
};

using ProjectMacrosFactory = std::function<std::unique_ptr<IProjectMacros>()>;

// The factory every new project takes its macros from; empty takes it away.
void InstallProjectMacrosFactory(ProjectMacrosFactory factory);
// New macros from the installed factory; null when none is installed (the
// macro layer then makes them on first use).
std::unique_ptr<IProjectMacros> MakeProjectMacros();

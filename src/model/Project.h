#pragma once

#include "model/DeviceConfig.h"
#include "model/PanelSettings.h"
#include "model/ProjectMacros.h"
#include "model/ProjectNodes.h"
#include "model/ProjectSettings.h"

#include <memory>

// One open project: its panel and devices, its settings, the panel's display
// settings, its macros and its ten tree nodes (declared last, so that the
// units go before the devices they refer to). The project file's writer and
// reader and the compiler take a project as a parameter; the program-wide
// names (ProjectNodes(), ProjectSettings(), DeviceConfig(), PanelSettings(),
// GetMacroManager(), UndoEnabled()) are accessors of the current project.
class CProject
{
public:
    CProject();
    ~CProject();
    CProject(const CProject&) = delete;
    CProject& operator=(const CProject&) = delete;

    CDeviceConfig devices;
    SProjectSettings settings;
    SPanelSettings panel;
    // Made by the installed factory (ProjectMacros.h); null until the macro
    // layer makes them when none is installed.
    std::unique_ptr<IProjectMacros> macros;
    // The project option that switches undo recording on (g_bUndoEnabled).
    bool undoEnabled = true;
    // The size of the file image the project was read from (0: none): the
    // writer makes room for about that much at once.
    size_t fileBytes = 0;
    SProjectNodes nodes;
};

// The current project: the scope's project on a thread inside a
// CCurrentProjectScope, else the open project. Never null: before a project
// is opened (and in tests) an empty project is open.
CProject& CurrentProject();
// Makes `project` the open project and frees the one before it (null: an
// empty project). Called on the user-interface thread, never while a scope
// of another thread uses the open project's parts.
void SetOpenProject(std::unique_ptr<CProject> project);
// Back to an empty open project (tests).
void ResetOpenProject();

// While it lives, the program-wide names of this thread resolve to
// `project`: a compile on the download worker runs on its snapshot, and the
// project file's reader fills a new project that units and devices being
// read see as the current one. Scopes nest.
class CCurrentProjectScope
{
public:
    explicit CCurrentProjectScope(CProject& project);
    ~CCurrentProjectScope();
    CCurrentProjectScope(const CCurrentProjectScope&) = delete;
    CCurrentProjectScope& operator=(const CCurrentProjectScope&) = delete;

private:
    CProject* m_previous;
};

#include "model/Project.h"

#include "model/ScreenEnvironment.h"

namespace {

// The open project is left to the system when the program ends: freeing
// every unit of a large project one by one would only hold up the end.
std::unique_ptr<CProject>& OpenProjectSlot()
{
    static auto* open = new std::unique_ptr<CProject>();
    return *open;
}

thread_local CProject* t_scopeProject = nullptr;

ProjectMacrosFactory& MacrosFactory()
{
    static ProjectMacrosFactory factory;
    return factory;
}

} // namespace

CProject::CProject() : macros(MakeProjectMacros()) {}

CProject::~CProject() = default;

CProject& CurrentProject()
{
    if (t_scopeProject)
        return *t_scopeProject;
    std::unique_ptr<CProject>& open = OpenProjectSlot();
    if (!open)
        open = std::make_unique<CProject>();
    return *open;
}

void SetOpenProject(std::unique_ptr<CProject> project)
{
    // The new project is in place before the old one's units go.
    std::unique_ptr<CProject> old = std::move(OpenProjectSlot());
    OpenProjectSlot() = project ? std::move(project) : std::make_unique<CProject>();
    old.reset();
}

void ResetOpenProject() { SetOpenProject(nullptr); }

CCurrentProjectScope::CCurrentProjectScope(CProject& project) : m_previous(t_scopeProject)
{
    t_scopeProject = &project;
}

CCurrentProjectScope::~CCurrentProjectScope() { t_scopeProject = m_previous; }

// ---- the program-wide names of the current project's parts ---------------------------

SProjectNodes& ProjectNodes() { return CurrentProject().nodes; }

SProjectSettings& ProjectSettings() { return CurrentProject().settings; }

CDeviceConfig& DeviceConfig() { return CurrentProject().devices; }

SPanelSettings& PanelSettings() { return CurrentProject().panel; }

bool& UndoEnabled() { return CurrentProject().undoEnabled; }

// ---- the macros' factory ----------------------------------------------------------

void InstallProjectMacrosFactory(ProjectMacrosFactory factory) { MacrosFactory() = std::move(factory); }

std::unique_ptr<IProjectMacros> MakeProjectMacros()
{
    const ProjectMacrosFactory& factory = MacrosFactory();
    return factory ? factory() : nullptr;
}

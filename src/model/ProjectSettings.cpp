/*
 * Returns the current project's settings to their defaults and switches undo on.
 */
#include "model/ProjectSettings.h"

#include "model/ScreenEnvironment.h"

void ResetProjectSettings()
{
    ProjectSettings() = SProjectSettings{};
    UndoEnabled() = true;
}

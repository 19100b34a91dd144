#include "model/ProjectSettings.h"

namespace {
SProjectSettings g_projectSettings;
}

SProjectSettings& ProjectSettings() { return g_projectSettings; }

void ResetProjectSettings() { g_projectSettings = SProjectSettings{}; }

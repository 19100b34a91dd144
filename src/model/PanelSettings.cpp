#include "model/PanelSettings.h"

namespace {
SPanelSettings g_panelSettings;
}

SPanelSettings& PanelSettings() { return g_panelSettings; }

void ResetPanelSettings() { g_panelSettings = SPanelSettings(); }

/*
 * Restores the default display settings by assigning over the current object, so references to it
 * remain valid.
 */
#include "model/PanelSettings.h"

void ResetPanelSettings() { PanelSettings() = SPanelSettings(); }

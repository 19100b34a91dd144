/*
 * Holds the one settings object; a reset overwrites it in place, so references stay valid.
 */
#include "model/EditorSettings.h"

namespace {
SEditorSettings g_editorSettings;
}

SEditorSettings& EditorSettings() { return g_editorSettings; }

void ResetEditorSettings() { g_editorSettings = SEditorSettings(); }

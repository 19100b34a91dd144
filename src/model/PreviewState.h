#pragma once

#include <cstdint>

// The state the editor shows for units whose state a variable decides on the
// panel: the preview-state combo's number and the on/off switch of the View
// menu. The view sets `g_PreviewStateApplies` before it draws each top-level
// unit, so the IF unit knows whether the on/off preview is meant for it.
// One instance; tests put it back with ResetPreviewState().
struct SPreviewState
{
    int32_t g_PreviewStateIndex = 0; // 0..31
    int32_t g_PreviewOnState = 0;
    int32_t g_PreviewStateApplies = 0;
};

SPreviewState& PreviewState();
void ResetPreviewState();

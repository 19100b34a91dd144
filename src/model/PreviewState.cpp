/*
 * Keeps one program-wide state; a reset assigns defaults in place, so references stay valid.
 */
#include "model/PreviewState.h"

namespace {
SPreviewState g_previewState;
}

SPreviewState& PreviewState() { return g_previewState; }

void ResetPreviewState() { g_previewState = SPreviewState(); }

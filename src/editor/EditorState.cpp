/*
 * Holds the single editor state and passes the "UnitCopy" record through the installed functions,
 * or keeps it in the state itself when they are unset.
 */
#include "editor/EditorState.h"

namespace {
SEditorState g_editorState;
}

SEditorState& EditorState() { return g_editorState; }

// Assigns in place, so references from EditorState() stay valid; installed functions are dropped
// too.
void ResetEditorState() { g_editorState = SEditorState(); }

bool SEditorState::SetUnitCopy(const std::vector<uint8_t>& bytes)
{
    if (setUnitCopy)
        return setUnitCopy(bytes);
    ownUnitCopy = bytes;
    hasOwnUnitCopy = true;
    return true;
}

bool SEditorState::GetUnitCopy(std::vector<uint8_t>& bytes) const
{
    if (getUnitCopy)
        return getUnitCopy(bytes);
    if (!hasOwnUnitCopy)
        return false;
    bytes = ownUnitCopy;
    return true;
}

bool SEditorState::HasUnitCopy() const
{
    std::vector<uint8_t> bytes;
    return GetUnitCopy(bytes);
}

#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class CDocTemplate;
class CPicView;

// The editor's program-wide pointers: the screen view that last had the
// keyboard focus (the toolbar combos and the Edit menu act on it), the
// screen document template that opens screens in windows, and the clipboard
// that carries "UnitCopy" records. One instance; tests put it back with
// ResetEditorState().
struct SEditorState
{
    CPicView* g_pCurPicView = nullptr;
    CDocTemplate* g_pDocTemplate = nullptr;

    // The system clipboard's "UnitCopy" data. The user interface sets both;
    // unset, the editor keeps the record itself (tests, tools).
    std::function<bool(const std::vector<uint8_t>&)> setUnitCopy;
    std::function<bool(std::vector<uint8_t>&)> getUnitCopy;
    std::vector<uint8_t> ownUnitCopy;
    bool hasOwnUnitCopy = false;

    bool SetUnitCopy(const std::vector<uint8_t>& bytes);
    // False when the clipboard holds no "UnitCopy" data.
    bool GetUnitCopy(std::vector<uint8_t>& bytes) const;
    bool HasUnitCopy() const;
};

SEditorState& EditorState();
void ResetEditorState();

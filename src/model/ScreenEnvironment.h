#pragma once

#include <cstdint>
#include <functional>

class CPic;
class CUnit;

// What screens take from the open project and the editor that the model
// does not hold yet (the panel's screen size is in PanelSettings()). The
// project settings and the editor wire these when they exist; unset, they
// answer neutrally (a white background, undo on, no editor open).
// One instance; tests call ResetScreenEnvironment().
struct SScreenEnvironment
{
    // g_ProjectBackground: the project's background colour (COLORREF).
    std::function<uint32_t()> projectBackground;
    // The no-companion flag of a queue-pick action (the first member of a
    // time trend): nonzero means the trend keeps no data object in the
    // PickSave screen. Unset: 0.
    std::function<int(const CUnit& queuePick)> noCompanionFlag;
    // Called before a screen that is open in an editor has its units
    // replaced (a screen template loaded over it), so that the editor drops
    // its selection and focused unit.
    std::function<void(CPic& screen)> releaseEditorSelection;
    // Called when a screen that is open in an editor is deleted: the editor
    // closes (and its document forgets the screen) first.
    std::function<void(CPic& screen)> closeEditor;
    // Called when a screen that is open in an editor changes its size (the
    // project moves to a panel of another size): the view's scroll extent
    // follows.
    std::function<void(CPic& screen)> editorScreenResized;

    uint32_t ProjectBackground() const { return projectBackground ? projectBackground() : 0xFFFFFFu; }
    int NoCompanionFlag(const CUnit& queuePick) const { return noCompanionFlag ? noCompanionFlag(queuePick) : 0; }
};

SScreenEnvironment& ScreenEnvironment();
void ResetScreenEnvironment();

// g_bUndoEnabled: the current project's option that switches undo recording
// on (CProject, defined with it in app/Project.cpp).
bool& UndoEnabled();

#pragma once

#include "editor/DocTemplate.h"
#include "editor/ui/EditorFrame.h"

#include <map>

class CChildFrame;
class CTreeNode;
class QMdiArea;

// The screen document template of the main window: each open screen gets a
// window (CChildFrame) in the main window's client area with its view
// (CPicView) and document (CPicDoc). It also connects the screens to their
// windows (a deleted screen closes its window, a screen template loaded
// over an open screen empties its selection) and the editor to the system
// clipboard.
class CPicDocTemplate final : public CDocTemplate
{
public:
    CPicDocTemplate(QMdiArea* client, const SEditorFrame& frame);
    ~CPicDocTemplate() override;

    CPicView* CreateEditor(std::unique_ptr<CPicDoc> doc) override;
    void CloseDocument(CPicDoc* doc) override;
    void ActivateDocument(CPicDoc* doc) override;

    // The project tree's click on a screen or window: an open screen's
    // window comes forward (maximized when another is), any other screen
    // opens in a new window titled with the node's name.
    CPicDoc* OpenScreen(CTreeNode& node, void* treeItem);

    // The view of the active window, or null.
    CPicView* ActiveView() const;
    CChildFrame* FrameOf(const CPicDoc* doc) const;
    SEditorFrame& Frame() { return m_frame; }
    QMdiArea* Client() const { return m_client; }

    // The clipboard format of the unit records.
    static constexpr const char* kUnitCopyMime = "application/x-korvinel-UnitCopy";

private:
    // The zoom combo and the position pane once no screen window is left.
    void ClearFrameControls();

    QMdiArea* m_client = nullptr;
    SEditorFrame m_frame;
    // Every open document's window, also one the user closed whose deletion
    // is still pending (the client area may no longer list it).
    std::map<const CPicDoc*, CChildFrame*> m_frames;
};

#pragma once

#include "editor/CmdUI.h"
#include "platform/OwnerList.h"

#include <QPoint>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDocTemplate;
class CPic;
class CTreeNode;
class CUnit;
class CWnd;

// The document of one screen open in the editor. The screen stays the
// project tree's; the document points at it while its window exists and
// holds the editing state its view and the edit commands share: the
// selection, the focused unit, the current drawing tool, the unit being
// placed and the pastes since the last copy. It carries the commands that
// act on the selection as data (copy, cut, paste, delete, undo, align, hide,
// show, the common layer) and the update states of the drawing tools.
class CPicDoc
{
public:
    static constexpr int ID_TOOL_ARROW = 32806;

    CPicDoc();
    // Clears the screen's open view and leaves the template's list.
    virtual ~CPicDoc();
    CPicDoc(const CPicDoc&) = delete;
    CPicDoc& operator=(const CPicDoc&) = delete;

    // Nothing to do: screens are saved with the project.
    virtual bool OnNewDocument() { return true; }

    // ---- views -----------------------------------------------------------------
    void AddView(CWnd* view);
    void RemoveView(CWnd* view);
    CWnd* FirstView() const { return m_views.empty() ? nullptr : m_views.front(); }
    void UpdateAllViews() const;
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title);
    // The title of a screen's document as the project tree shows the screen,
    // its number first, the name in its own bytes (never converted twice,
    // so a name with bytes the code page does not read keeps them).
    static std::string TitleOf(const CTreeNode& node);
    // Told when the title changes (the frame's caption follows it).
    std::function<void(const std::string&)> titleChanged;

    // ---- commands ------------------------------------------------------------------
    // Runs a command of the document; false when it has none of that id.
    bool OnCmdMsg(unsigned id);
    // The update state of a command; false when the document has no command
    // or update handler of that id.
    bool OnUpdateCmdUI(unsigned id, SCmdUI& ui) const;

    void OnEditCopy();
    void OnEditCut();
    void OnEditDelete();
    void OnEditPaste();
    void OnEditUndo();
    void OnHideUnit();
    void OnShowUnit();
    void OnMoveToCommonLayer();
    void OnMoveFromCommonLayer();
    void OnToggleGrid();
    void OnTogglePreviewState();
    // 0 left, 1 right, 2 top, 3 bottom, 4 vertical centres, 5 horizontal centres.
    void AlignSelection(int mode);
    void ProbeToolSize();
    // Writes the unit as a unit template file under the template code the
    // user chose (which the unit keeps). A file that cannot be written
    // leaves the unit's code as it was; the reason goes to `error`.
    bool SaveUnitTemplate(CUnit& unit, const std::string& path, int32_t templateCode, std::string* error = nullptr);
    // Saves the focused unit as a unit template file into the gallery under
    // the name the gallery's dialog asks for; the unit keeps its template
    // code. False when nothing was written (no focused unit, no dialog,
    // Cancel, or a file that cannot be written, which is reported).
    bool OnSaveToGallery();
    void ReplaceVariables(CUnit* from, CUnit* to);
    void ResetToolAndSelection();

    // ---- helpers the view and the tests use ------------------------------------------------
    bool IsSelected(const CUnit* unit) const;
    void Select(CUnit* unit);
    void ClearSelection() { m_selection.clear(); }
    // Drops the units from the selection and clears the focus when it is one
    // of them.
    void ForgetUnits(const std::vector<CUnit*>& units);
    // The screen of the common layer, when there is one and it is not this
    // document's own screen.
    static CPic* CommonLayer();
    // The list of the common layer when it holds the unit, else the screen's.
    COwnerList<CUnit>* LayerOf(const CUnit* unit) const;
    bool InCommonLayer(const CUnit* unit) const;
    // Whether the tool id is one of the tools the document shows a check
    // mark for.
    static bool IsToolId(unsigned id);
    // Whether a unit of the tool can be made in this build.
    static bool CanCreateTool(unsigned id);

    // ---- fields, in declaration order --------------------------------------------
    int32_t m_nPasteCount = 0;
    CPic* m_pPic = nullptr;
    void* m_hTreeItem = nullptr;
    std::vector<CUnit*> m_selection;
    QPoint m_ptDown{-1, -1};
    QSize m_sizeTool{0, 0};
    std::unique_ptr<CUnit> m_pNewUnit;
    CUnit* m_pFocusUnit = nullptr;
    int32_t m_nCurTool = ID_TOOL_ARROW;

    CDocTemplate* m_pDocTemplate = nullptr;

private:
    // Every open document (this one included when there is no template).
    std::vector<CPicDoc*> OpenDocuments() const;

    std::vector<CWnd*> m_views;
    std::string m_title;
};

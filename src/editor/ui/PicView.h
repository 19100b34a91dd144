#pragma once

#include "editor/CmdUI.h"
#include "model/Pic.h"
#include "model/Wnd.h"
#include "platform/OwnerList.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <memory>
#include <optional>
#include <vector>

class CDC;
class CPicDoc;
class CUnit;
struct SEditorFrame;

// The view of one open screen: draws the screen zoomed over a grey backdrop
// with the grid dots, the common layer's units, the screen's units and the
// selection handles; turns mouse positions into screen coordinates and
// snaps them to the grid; keeps the main window's zoom and preview-state
// combos in step while it has the focus; and runs the editing (placing,
// selecting, moving, resizing, nudging) and the screen commands. Units
// change their geometry themselves through their editing operations; the
// view hands them points and commits or restores.
class CPicView final : public QAbstractScrollArea, public CWnd
{
public:
    // Editing states of m_nDragMode.
    enum : int { kIdle = 0, kPlacing = 1, kMoving = 2 };

    CPicView(CPicDoc* doc, SEditorFrame* frame, QWidget* parent = nullptr);
    ~CPicView() override;

    CPicDoc* GetDocument() const { return m_pDocument; }
    void OnInitialUpdate();

    // ---- CWnd ---------------------------------------------------------------------
    double Zoom() const override { return m_dZoom; }
    QPoint ScrollPosition() const override;
    QRect ScreenBounds() const override;
    void Invalidate(bool erase = true) override;
    void InvalidateRect(const QRect& client, bool erase = true) override;
    void SetCursor(int cursorId) override;

    // ---- drawing ------------------------------------------------------------------------
    // The image the view shows, in screen pixels: at least the screen's size,
    // and as large as the visible part of the view.
    QImage RenderImage() const;
    // One top-level unit as the editor draws it (placeholders of template
    // units drawn as outlines with their caption).
    static void DrawUnit(CDC* dc, CUnit* unit);
    // 0 ordinary screen, 1 system screen, 2 window, 3 system window, 4 alarm
    // window, -1 any other screen.
    static int GetScreenKind(const CPic* screen);
    // The grid dots' colour on a background colour (COLORREF).
    static uint32_t GridDotColor(uint32_t background);
    // The preview state applies to template units of these types.
    static bool PreviewStateApplies(int templateType);

    // ---- zoom and preview state ---------------------------------------------------------------
    void SetZoomText(const QString& text);
    void OnZoomIn();
    void OnZoomOut();
    void OnZoomComboEnter();
    void OnZoomComboSelChange();
    void OnStateComboEnter();
    void OnStateComboSelChange();
    QSize ScrollExtent() const { return m_scrollSize; }
    // The scrolled size in client pixels.
    void SetScrollSizes(QSize size);

    // ---- editing (mouse and keyboard) -----------------------------------------------------------
    // Client points are in the view's viewport.
    void OnLButtonDown(QPoint client, bool shift);
    void OnMouseMove(QPoint client, bool leftDown);
    void OnLButtonUp(QPoint client);
    void OnLButtonDblClk(QPoint client);
    void OnRButtonDown(QPoint client, bool shift);
    void OnKeyDown(int key);
    void OnChar(int ch);
    int HitTestSelection(int x, int y, CUnit** hit);
    void BeginMove(CUnit* pressed, int x, int y);
    void BeginResize(CUnit* unit, int x, int y, int handle);
    void NudgeSelection(int direction);
    int DragMode() const { return m_nDragMode; }
    bool RubberBandActive() const { return m_bandActive; }

    // ---- commands ------------------------------------------------------------------------
    // The view's commands first, then its document's.
    bool OnCmdMsg(unsigned id);
    bool OnUpdateCmdUI(unsigned id, SCmdUI& ui) const;
    void OnSelectTool(unsigned id);
    void OnSelectSizedTool(unsigned id);
    void OnLockUnits(bool lock);
    void OnSendToBack();
    void OnBringToFront();
    void OnGroup();
    void OnUngroup();
    void OnUnitProperties();
    void OnProperties();
    void OnDeleteSelection();
    void OnPairProperties();
    void OnUnlockTree();
    void OnInsertTemplateFile(const QString& path = QString());
    // Inserts the unit the gallery's dialog answers at the screen's top-left
    // corner; nothing when it is cancelled or answers none.
    void OnInsertFromGallery();
    void OnOptions();
    void OnSaveUnitTemplate();
    void OnUnitStructure();
    void OnShowFlatStructure();
    // The sub-menu of the context menu for the current selection (0 with
    // units selected, 1 without) and the entries it leaves out.
    int ContextMenuFor(std::vector<unsigned>& removed) const;
    // The group Ungroup dissolves: the one selected unit (the focused one)
    // when it is a plain group; null for anything else. A template unit (a
    // chart, an option list, ...) is never taken apart: its parts work only
    // together, and its data stores in the PickSave screen only with it.
    CUnit* UngroupTarget() const;

    static bool IsSizedTool(unsigned id);
    static bool IsPointByPointTool(unsigned id);
    // How a tool that takes its unit point by point is used, for the status
    // bar while it is chosen; empty for every other tool.
    static QString PointByPointHint(unsigned id);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CPic* Screen() const;
    void UpdateScrollBars();
    void ApplyZoom(double zoom);
    void ShowZoomText();
    void SetPositionText(QPoint p);
    void RedrawAllScreenViews();
    // Other screens' windows show the common layer too and may select its
    // units: those that stop being units of the layer leave their selections.
    void ForgetInOtherWindows(const std::vector<CUnit*>& units);
    // The layer's units under a point, top-most first.
    CUnit* HitUnit(const std::vector<CUnit*>& candidates, int x, int y, bool skipHidden) const;
    std::vector<CUnit*> LayerUnits(bool common) const;
    void EndPlacing();
    // Ends the entry of a point-by-point unit with the points given so far.
    void EndPointEntry(QPoint point);
    // The point moved onto the screen (its right and bottom edges included).
    QPoint OnScreen(QPoint point) const;
    // The template unit's rectangle dragged from m_templateFrom to
    // m_templateTo, or none (empty) for a click.
    QRect TemplateDragRect() const;
    // A unit placed by a click gets its class's size when it has none; every
    // new unit is then moved (and if need be cut) onto the screen.
    void FitPlacedUnit(CUnit& unit) const;
    // A shape or text tool only clicked, not dragged: the far corner of the
    // drag the click stands for (the tool's default size from the press,
    // turned back where the screen ends), or the press itself for a tool
    // that has no default size.
    QPoint ClickedUnitCorner(CUnit& unit, QPoint press) const;
    void FinishBand(QPoint client, bool shift);
    void OfferContainers(QPoint point);
    // The colour step of Group; false when the user took the grouping back.
    bool OfferGroupColors(CUnit* group, COwnerList<CUnit>& layer);

    CPicDoc* m_pDocument = nullptr;
    SEditorFrame* m_frame = nullptr;
    QSize m_scrollSize;
    bool m_hasFocus = false;

    // ---- fields of the view, in declaration order -----------------------------------
    QPoint m_ptDrag;
    QRect m_rectLimit;
    int m_nDragMode = kIdle;
    QPoint m_ptLast;
    // The screen as the press of a move or resize found it: the undo level
    // of the drag, recorded only when the release finds something moved.
    std::optional<CPic::UndoLevel> m_pressUndo;
    double m_dZoom = 1.0;

    // The rubber band of the selection tool (client points).
    bool m_bandActive = false;
    bool m_bandShift = false;
    QPoint m_bandStart;
    QPoint m_bandEnd;
    // The size-preview box of a sized tool (screen point; none while (-1, -1)).
    bool m_showToolBox = false;
    // A template unit pressed onto the screen and not yet released: the
    // press point and where the mouse is (screen points, on the screen). A
    // drag between them gives the unit its rectangle at the release.
    bool m_templateDrag = false;
    QPoint m_templateFrom;
    QPoint m_templateTo;
    // Where the unit being placed was pressed (screen point).
    QPoint m_placeFrom;
};

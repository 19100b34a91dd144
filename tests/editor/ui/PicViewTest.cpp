/*
 * Drives the screen editor's view through its mouse, key and command handlers, then checks the
 * units, selection, undo depth, scroll extent or rendered pixels that result. The fixture sets an
 * 800 x 600 panel and builds a document template over an MDI area, with a project of one screen
 * and a common layer. A test opens the view, adds units, sets the document's selection and focus
 * unit, and calls the handlers directly. Mouse handlers take client points while units hold screen
 * coordinates; the two agree at 100% without scrolling. Settings and project nodes are global
 * state, shared with the view.
 */
#include "editor/ui/PicView.h"

#include "editor/EditorState.h"
#include "editor/PicDoc.h"
#include "editor/ui/ChildFrame.h"
#include "editor/ui/FlatComboBox.h"
#include "editor/ui/PicDocTemplate.h"
#include "model/EditorSettings.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/PreviewState.h"
#include "model/ProjectNodes.h"
#include "model/ScreenTestSupport.h"
#include "model/TreeNode.h"
#include "platform/Dc.h"
#include "platform/GdiRect.h"
#include "units/shapes/UnitPaintArc.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QScrollBar>
#include <QTimer>

#include <functional>

using screentest::Rect;

namespace {

// Red sits in the low byte here, but a pixel read back from a QImage has it in the high one, so
// the same colour is compared as 0xFF0000 in the drawing test.
constexpr uint32_t kRed = 0x0000FF;

// A unit that paints its field rectangle red.
class FillRect : public testunits::TestRect
{
public:
    void Draw(CDC* dc, bool) override { dc->FillSolidRect(FieldRect(), kRed); }
};

class PicViewTest : public screentest::ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        PanelSettings().g_PanelWidth = 800;
        PanelSettings().g_PanelHeight = 600;
        EditorSettings().g_GridStep = 10;
        EditorSettings().g_GridDotSpacing = 10;
        EditorSettings().g_HandleSize = 2;
        m_area.resize(1200, 900);
        m_zoom = new CFlatComboBox(true, &m_bar);
        m_zoom->setObjectName("32865");
        for (const char* z : {"25%", "50%", "75%", "100%", "125%", "150%", "200%", "350%", "500%"})
            m_zoom->addItem(z);
        // Counting from 0, entry 3 is 100%, the zoom at which views open in these tests.
        m_zoom->setCurrentIndex(3);
        m_state = new CFlatComboBox(false, &m_bar);
        m_state->setObjectName("32795");
        for (int i = 0; i < 32; ++i)
            m_state->addItem(QString::number(i));
        SEditorFrame frame;
        frame.zoomCombo = m_zoom;
        frame.stateCombo = m_state;
        frame.positionPane = &m_pane;
        // Menu changes are only written down, in order, so tests can check both which menu was
        // asked for and how often.
        frame.setMenu = [this](unsigned menu) { m_menus.push_back(menu); };
        m_template = std::make_unique<CPicDocTemplate>(&m_area, frame);
        m_area.show();

        auto folder = std::make_unique<CTreeNode>();
        auto leaf = std::make_unique<CTreeNode>();
        leaf->SetScreen(std::make_unique<CPic>());
        leaf->m_pic->m_number = 1;
        // The folder owns the node and the node owns its screen. The plain pointers kept here are
        // stale once the project's nodes are cleared.
        m_node = folder->AddChild(std::move(leaf));
        screen = m_node->m_pic.get();
        ProjectNodes().ScreenFolder = std::move(folder);
        ProjectNodes().CommonLayerNode = std::make_unique<CTreeNode>();
        ProjectNodes().CommonLayerNode->SetScreen(std::make_unique<CPic>());
        common = ProjectNodes().CommonLayerScreen();
    }
    void TearDown() override
    {
        // Destroyed here instead of with the members, so it is gone before the base fixture tears
        // down.
        m_template.reset();
        ScreenTest::TearDown();
    }

    CPicView* Open()
    {
        doc = m_template->OpenScreen(*m_node, nullptr);
        // The function returns a value, so it cannot ASSERT; a failure gives null and the caller
        // stops the test.
        EXPECT_NE(doc, nullptr);
        return doc ? m_template->FrameOf(doc)->View() : nullptr;
    }
    // The unit belongs to the screen. The pointer returned is stale after DeleteAllUnits.
    CUnit* Add(int x, int y, int w, int h)
    {
        CUnit* u = screen->AddUnit(Rect(x, y, w, h));
        u->CommitGeometry();
        return u;
    }
    // A press, moves and a release at screen points.
    void Drag(CPicView* view, QPoint from, QPoint to, bool shift = false)
    {
        // The halfway move makes each drag take two steps, so snapping and clamping have to hold
        // over several moves. With both points equal the whole sequence is a plain click.
        view->OnLButtonDown(view->LogicalToClient(from), shift);
        view->OnMouseMove(view->LogicalToClient((from + to) / 2), true);
        view->OnMouseMove(view->LogicalToClient(to), true);
        view->OnLButtonUp(view->LogicalToClient(to));
    }

    QMdiArea m_area;
    QWidget m_bar;
    QLabel m_pane;
    CFlatComboBox* m_zoom = nullptr;
    CFlatComboBox* m_state = nullptr;
    std::vector<unsigned> m_menus;
    std::unique_ptr<CPicDocTemplate> m_template;
    CTreeNode* m_node = nullptr;
    CPic* screen = nullptr;
    CPic* common = nullptr;
    CPicDoc* doc = nullptr;
};

} // namespace

TEST_F(PicViewTest, OpeningTwiceKeepsOneWindowAndClosingTheLastRestoresTheMenu)
{
    CPicView* view = Open();
    ASSERT_NE(view, nullptr);
    CPicDoc* first = doc;
    EXPECT_EQ(m_template->OpenScreen(*m_node, nullptr), first);
    EXPECT_EQ(m_area.subWindowList().size(), 1);
    // One entry although OpenScreen ran twice: the second call found the open document and left
    // the menu alone.
    EXPECT_EQ(m_menus, std::vector<unsigned>{371});
    // A window shows the panel's size at the zoom of new views.
    EXPECT_EQ(view->ScrollExtent(), QSize(800, 600));

    m_template->CloseAllDocuments();
    EXPECT_TRUE(m_area.subWindowList().isEmpty());
    // The screen points back at its open view, so closing has to reset the pointer or it would
    // dangle.
    EXPECT_EQ(screen->m_openView, nullptr);
    EXPECT_EQ(m_menus, (std::vector<unsigned>{371, 129}));
    EXPECT_EQ(EditorState().g_pCurPicView, nullptr);
}

TEST_F(PicViewTest, DeletingTheProjectsNodesClosesTheirWindows)
{
    ASSERT_NE(Open(), nullptr);
    // The windows show screens owned by these nodes, so they must go at once; no events are
    // processed before the checks.
    ProjectNodes().Clear();
    EXPECT_TRUE(m_area.subWindowList().isEmpty());
    EXPECT_FALSE(m_template->HasDocuments());
}

TEST_F(PicViewTest, ClientAndScreenPointsAtEveryZoom)
{
    CPicView* view = Open();
    ASSERT_NE(view, nullptr);
    struct Case
    {
        const char* zoom;
        int scrollX;
        QPoint logical;
        QPoint client;
    };
    // The client point is the screen point times the zoom, less the scroll. For the last case x is
    // 300 x 3.5 - 1000 = 50, and y is 5 x 3.5 = 17.5, which rounds to 18.
    const Case cases[] = {
        {"100%", 0, {10, 20}, {10, 20}},
        {"200%", 0, {10, 20}, {20, 40}},
        {"200%", 300, {200, 20}, {100, 40}},
        {"50%", 0, {11, 20}, {6, 10}}, // halves round away from zero
        {"350%", 1000, {300, 5}, {50, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        view->SetZoomText(c.zoom);
        view->horizontalScrollBar()->setValue(c.scrollX);
        // A scroll bar clamps its value to its range, which depends on the zoom set just before. A
        // clamped value would spoil the case, so the test stops here.
        ASSERT_EQ(view->ScrollPosition().x(), c.scrollX);
        EXPECT_EQ(view->LogicalToClient(c.logical), c.client);
        // Whole screen pixels survive the way there and back at zooms of 1 and more.
        if (view->Zoom() >= 1) {
            // At 50% this would not hold: 11 becomes client 6, and 6 goes back to 12.
            EXPECT_EQ(view->ClientToLogical(c.client), c.logical);
        }
    }
}

TEST_F(PicViewTest, ZoomTextsAndSteps)
{
    CPicView* view = Open();
    ASSERT_NE(view, nullptr);
    struct Case
    {
        const char* start;
        const char* text; // typed, or "+" zoom in, "-" zoom out
        int percent;
    };
    // The typed 2 and 5 are read as factors, 200% and 500%, while 6 is taken as a percentage. Text
    // without a number, or 0, leaves the zoom alone. Steps go to the neighbouring entry of the
    // list, so 110% goes up to 125% or down to 100%, and at either end they stay put.
    const Case cases[] = {
        {"100%", "2", 200},   {"100%", "5", 500},     {"100%", "6", 6},      {"150%", "abc", 150},
        {"150%", "0", 150},   {"100%", "130%", 130},  {"500%", "+", 500},    {"25%", "-", 25},
        {"110%", "+", 125},   {"110%", "-", 100},     {"100%", "-", 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.text);
        view->SetZoomText(c.start);
        const std::string text = c.text;
        if (text == "+") {
            m_zoom->setEditText(c.start);
            view->OnZoomIn();
        } else if (text == "-") {
            m_zoom->setEditText(c.start);
            view->OnZoomOut();
        } else {
            view->SetZoomText(c.text);
        }
        // Adding 0.5 before the cut rounds to the nearest percent, since a zoom such as 1.1 is not
        // exact in binary.
        EXPECT_EQ(static_cast<int>(view->Zoom() * 100 + 0.5), c.percent);
        EXPECT_EQ(m_zoom->currentText(), QString("%1%").arg(c.percent));
    }
    // After a zoom change the extent follows the screen's own size.
    screen->m_width = 300;
    screen->m_height = 200;
    view->SetZoomText("200%");
    // Twice 300 x 200, no longer twice the panel's size.
    EXPECT_EQ(view->ScrollExtent(), QSize(600, 400));
}

TEST_F(PicViewTest, ReturnInTheZoomComboGoesToTheCurrentView)
{
    m_zoom->setEditText("2");
    EXPECT_TRUE(m_zoom->HandleReturn()); // no view yet: nothing happens
    CPicView* view = Open();
    ASSERT_NE(view, nullptr);
    // Return acts on the view in this global, not on a view tied to the combo.
    EditorState().g_pCurPicView = view;
    m_zoom->setEditText("150%");
    m_zoom->HandleReturn();
    EXPECT_DOUBLE_EQ(view->Zoom(), 1.5);
    m_state->setCurrentIndex(7);
    m_state->HandleReturn();
    EXPECT_EQ(PreviewState().g_PreviewStateIndex, 7);
}

TEST_F(PicViewTest, GridDotsContrastWithTheBackground)
{
    struct Case
    {
        uint32_t background;
        uint32_t dot;
    };
    // 33 r + 50 g + 17 b below 12800: white dots; 12800 and above: black.
    const Case cases[] = {
        {0x000080, 0xFFFFFF},        // dark red
        {0xFFFFFF, 0x000000},        // white
        {0x000000, 0xFFFFFF},        // black
        {RGB(0, 255, 0), 0xFFFFFF},  // 12750
        {RGB(0, 200, 165), 0x000000}, // 12805
        {RGB(100, 190, 0), 0x000000}, // exactly 12800
        {RGB(100, 189, 0), 0xFFFFFF}, // 12750
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background);
        // For the first background red is 0x80, 128, so the sum is 33 x 128 = 4224, well below the
        // limit, and the dots are white.
        EXPECT_EQ(CPicView::GridDotColor(c.background), c.dot);
    }
}

TEST_F(PicViewTest, DrawingHonoursHiddenUnitsTheCommonLayerAndTheGrid)
{
    auto fill = [](int x, int y) {
        auto u = std::make_unique<FillRect>();
        u->m_x = x, u->m_y = y, u->m_width = 10, u->m_height = 10;
        return u;
    };
    // White makes the three other outcomes, red unit, black dot and grey backdrop, easy to tell
    // apart.
    screen->m_background = 0xFFFFFF;
    screen->m_width = 300;
    CUnit* hidden = screen->AddUnit(fill(100, 100));
    hidden->m_flags |= CUnit::kFlagHidden;
    common->AddUnit(fill(200, 100));
    common->m_width = 300;
    CPicView* view = Open();
    ASSERT_NE(view, nullptr);
    // Drops the alpha byte, so pixels compare as plain 0xRRGGBB.
    auto pixel = [](const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };

    QImage image = view->RenderImage();
    EXPECT_EQ(pixel(image, 105, 105), 0xFFFFFFu); // hidden
    EXPECT_EQ(pixel(image, 205, 105), 0xFF0000u); // the common layer (QRgb red)
    EXPECT_EQ(pixel(image, 20, 20), 0xFFFFFFu);   // no grid
    EXPECT_EQ(pixel(image, 305, 10), 0x808080u);  // the backdrop beside the screen

    // Both settings go on together: the hidden unit is now painted, and the grid shows single dots
    // every 10 pixels, so (20, 20) is black and its neighbour (21, 20) is not.
    EditorSettings().g_UserMode = 1;
    EditorSettings().g_ShowGrid = 1;
    image = view->RenderImage();
    EXPECT_EQ(pixel(image, 105, 105), 0xFF0000u);
    EXPECT_EQ(pixel(image, 20, 20), 0x000000u);
    EXPECT_EQ(pixel(image, 21, 20), 0xFFFFFFu);

    // A window is drawn without the common layer.
    m_template->CloseAllDocuments();
    auto windows = std::make_unique<CTreeNode>();
    auto leaf = std::make_unique<CTreeNode>();
    leaf->SetScreen(std::make_unique<CPic>());
    CTreeNode* windowNode = windows->AddChild(std::move(leaf));
    ProjectNodes().WindowFolder = std::move(windows);
    CPicDoc* windowDoc = m_template->OpenScreen(*windowNode, nullptr);
    ASSERT_NE(windowDoc, nullptr);
    image = m_template->FrameOf(windowDoc)->View()->RenderImage();
    // The common layer's unit still covers this point, so white shows that the layer was left out.
    EXPECT_EQ(pixel(image, 205, 105), 0xFFFFFFu);
}

TEST_F(PicViewTest, MovesSnapRelativeToThePressAndKeepTheSelectionOnTheScreen)
{
    CPicView* view = Open();
    ASSERT_NE(view, nullptr);
    EditorSettings().g_ShowGrid = 1;
    CUnit* a = Add(13, 13, 20, 20);
    doc->m_selection = {a};
    doc->m_pFocusUnit = a;

    Drag(view, {20, 20}, {27, 21});
    // Seven pixels right round to one grid step of 10 and one pixel down rounds to none. The
    // distance moved is what snaps, so 13 becomes 23 and stays off the grid lines.
    EXPECT_EQ(QPoint(a->m_x, a->m_y), QPoint(23, 13));
    EXPECT_EQ(screen->UndoDepth(), 1);
    Drag(view, {30, 20}, {44, 21});
    // Fourteen pixels round down to one step, from 23 to 33.
    EXPECT_EQ(QPoint(a->m_x, a->m_y), QPoint(33, 13));
    EXPECT_EQ(screen->UndoDepth(), 2);

    // A press and release at one point drops the level the press recorded.
    Drag(view, {40, 20}, {40, 20});
    EXPECT_EQ(screen->UndoDepth(), 2);

    // Far beyond the right edge: the last column stays inside the screen.
    EditorSettings().g_ShowGrid = 0;
    Drag(view, {40, 20}, {2000, 20});
    // The unit is 20 wide and stops at x = 780, covering columns 780 to 799.
    EXPECT_EQ(a->m_x + a->m_width, 800);
    Drag(view, {790, 20}, {-500, -500});
    // Both directions are clamped on their own, so the unit ends in the corner and keeps its size.
    EXPECT_EQ(QPoint(a->m_x, a->m_y), QPoint(0, 0));
}

TEST_F(PicViewTest, ResizeByHandles)
{
    CPicView* view = Open();
    ASSERT_NE(view, nullptr);
    struct Case
    {
        QPoint press;
        QPoint release;
        QRect expected; // x, y, width, height
    };
    // The first case drags by (20, 10), so 20 x 20 grows to 40 x 30. In the last one the corner
    // stops at the screen's edge: 10 + 790 = 800 and 10 + 590 = 600.
    const Case cases[] = {
        {{30, 30}, {50, 40}, {10, 10, 40, 30}}, // bottom-right
        {{30, 20}, {45, 20}, {10, 10, 35, 20}}, // right-middle
        {{20, 30}, {20, 35}, {10, 10, 20, 25}}, // bottom-middle
        {{10, 10}, {5, 6}, {4, 5, 25, 24}},     // top-left moves the position one more pixel
        {{30, 30}, {2000, 2000}, {10, 10, 790, 590}}, // the handle stays on the screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press.x() * 100 + c.press.y());
        // Each case starts from a new unit. The selection and focus unit must be set again before
        // the drag, as they would still point at the deleted one.
        screen->DeleteAllUnits();
        CUnit* a = Add(10, 10, 20, 20);
        doc->m_selection = {a};
        doc->m_pFocusUnit = a;
        Drag(view, c.press, c.release);
        EXPECT_EQ(QRect(a->m_x, a->m_y, a->m_width, a->m_height), c.expected);
    }
}

// An angle handle follows the mouse along the ellipse, but a step that
// would take the arc's rectangle off the screen is refused.
TEST_F(PicViewTest, AngleHandleDragsStayOnTheScreen)
{
    CPicView* view = Open();
    ASSERT_NE(view, nullptr);
    const struct
    {
        QPoint to;
        QPoint end;
    } cases[] = {
        {{100, 30}, {100, 20}},   // up to the top of the ellipse: on the screen
        {{100, 200}, {100, 180}}, // down to the bottom: the arc reaches y = 180, on the screen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to.y());
        screen->DeleteAllUnits();
        // Ellipse (20, 20)-(180, 180), start at its top, end at its right.
        auto owned = std::make_unique<CUnitPaintArc>();
        owned->m_rcEllipse = GdiRect::FromEdges(20, 20, 180, 180);
        owned->m_ptStart = QPoint(100, 20);
        owned->m_ptEnd = QPoint(180, 100);
        // The angles and then the unit's rectangle are worked out from the ellipse and the two
        // points, so these calls come after all three are set.
        owned->UpdateAngles();
        owned->SetRectFromBounds();
        owned->CommitGeometry();
        CUnitPaintArc* arc = static_cast<CUnitPaintArc*>(screen->AddUnit(std::move(owned)));
        doc->m_selection = {arc};
        doc->m_pFocusUnit = arc;
        view->OnLButtonDown(view->LogicalToClient({180, 100}), false);
        view->OnMouseMove(view->LogicalToClient(c.to), true);
        view->OnLButtonUp(view->LogicalToClient(c.to));
        // Only the direction from the centre (100, 100) counts. The mouse at (100, 30) is 70 above
        // it, but the end goes to the ellipse, 80 above, at (100, 20).
        EXPECT_EQ(arc->m_ptEnd, c.end);
    }

    // An ellipse that reaches past the screen's left edge: moving the end
    // handle to the left would put the arc there, so the step is refused.
    screen->DeleteAllUnits();
    auto owned = std::make_unique<CUnitPaintArc>();
    owned->m_rcEllipse = GdiRect::FromEdges(-60, 20, 100, 180);
    owned->m_ptStart = QPoint(20, 20);
    owned->m_ptEnd = QPoint(100, 100);
    owned->UpdateAngles();
    owned->SetRectFromBounds();
    owned->CommitGeometry();
    CUnitPaintArc* arc = static_cast<CUnitPaintArc*>(screen->AddUnit(std::move(owned)));
    // Centre (20, 100), radius 80: from the top to the right the arc covers only x = 20 to 100, so
    // the unit is on the screen although its ellipse is not.
    ASSERT_EQ(arc->m_x, 20);
    doc->m_selection = {arc};
    doc->m_pFocusUnit = arc;
    view->OnLButtonDown(view->LogicalToClient({100, 100}), false);
    view->OnMouseMove(view->LogicalToClient({0, 100}), true);
    EXPECT_EQ(arc->m_ptEnd, QPoint(100, 100)) << "refused: the arc would reach x = -60";
    // The refused step did not end the drag. From the top by the right to the bottom the arc still
    // keeps to x = 20 to 100, so this step is taken.
    view->OnMouseMove(view->LogicalToClient({20, 180}), true);
    EXPECT_EQ(arc->m_ptEnd, QPoint(20, 180)) << "on the screen again";
    view->OnLButtonUp(view->LogicalToClient({20, 180}));
}

TEST_F(PicViewTest, ClicksAndTheRubberBandSelect)
{
    CPicView* view = Open();
    ASSERT_NE(view, nullptr);
    CUnit* a = Add(10, 10, 20, 20);
    CUnit* b = Add(100, 100, 20, 20);
    CUnit* c = Add(300, 300, 20, 20);
    CUnit* shared = common->AddUnit(Rect(500, 500, 20, 20));

    Drag(view, {15, 15}, {15, 15});
    EXPECT_EQ(doc->m_selection, std::vector<CUnit*>{a});
    Drag(view, {105, 105}, {105, 105}, true);
    EXPECT_EQ(doc->m_selection, (std::vector<CUnit*>{a, b}));
    // The unit clicked last becomes the focus unit.
    EXPECT_EQ(doc->m_pFocusUnit, b);
    // Shift with screen units selected never reaches the common layer.
    Drag(view, {505, 505}, {505, 505}, true);
    EXPECT_EQ(doc->m_selection, (std::vector<CUnit*>{a, b}));

    Drag(view, {50, 50}, {400, 400});
    // A band drawn without Shift replaces the old selection: a, at 10 to 30, lies outside and
    // drops out, although it was selected before.
    EXPECT_EQ(doc->m_selection, (std::vector<CUnit*>{b, c}));
    EXPECT_EQ(doc->m_pFocusUnit, c);
    // Nothing of the screen inside: the common layer's units are taken.
    Drag(view, {450, 450}, {600, 600});
    EXPECT_EQ(doc->m_selection, std::vector<CUnit*>{shared});
    Drag(view, {700, 10}, {790, 90});
    // A band that catches nothing in either layer clears both the selection and the focus unit.
    EXPECT_TRUE(doc->m_selection.empty());
    EXPECT_EQ(doc->m_pFocusUnit, nullptr);
}

TEST_F(PicViewTest, NudgingMovesLockedUnitsButNeverFurtherOut)
{
    CPicView* view = Open();
    ASSERT_NE(view, nullptr);
    CUnit* a = Add(10, 10, 20, 20);
    a->m_lock = 1;
    CUnit* out = Add(-5, 50, 20, 20);
    doc->m_selection = {a};
    // Only the selection is set, with no focus unit chosen; the arrow keys work on the selection.
    view->OnKeyDown(Qt::Key_Right);
    view->OnKeyDown(Qt::Key_Down);
    EXPECT_EQ(QPoint(a->m_x, a->m_y), QPoint(11, 11));
    EXPECT_EQ(a->m_lock, 1);
    // Nudges are not recorded for undo, unlike drags with the mouse.
    EXPECT_EQ(screen->UndoDepth(), 0);

    doc->m_selection = {out, a};
    view->OnKeyDown(Qt::Key_Left); // out would go further out: nothing moves
    EXPECT_EQ(out->m_x, -5);
    // The selection moves as a whole or not at all: a had room to the left but is held back by the
    // other unit.
    EXPECT_EQ(a->m_x, 11);
    view->OnKeyDown(Qt::Key_Right);
    // From -5 to -4 the unit is still partly off the screen, but a step that brings it nearer is
    // allowed.
    EXPECT_EQ(out->m_x, -4);
    EXPECT_EQ(a->m_x, 12);
}

TEST_F(PicViewTest, EscapeRestoresADragAndAnyCharacterEndsIt)
{
    CPicView* view = Open();
    ASSERT_NE(view, nullptr);
    CUnit* a = Add(10, 10, 20, 20);
    doc->m_selection = {a};
    doc->m_pFocusUnit = a;
    view->OnLButtonDown({15, 15}, false);
    view->OnMouseMove({60, 15}, true);
    // The mouse went 45 pixels right, so x goes from 10 to 55.
    EXPECT_EQ(a->m_x, 55);
    // Character 27 is Escape.
    view->OnChar(27);
    EXPECT_EQ(a->m_x, 10);
    EXPECT_TRUE(doc->m_selection.empty());
    EXPECT_EQ(view->DragMode(), 0);

    // Escape emptied the selection, so it is set again for the second drag.
    doc->m_selection = {a};
    doc->m_pFocusUnit = a;
    view->OnLButtonDown({15, 15}, false);
    view->OnMouseMove({60, 15}, true);
    view->OnChar('x');
    // Any other character ends the drag too, but the unit stays where the drag left it.
    EXPECT_EQ(a->m_x, 55);
    EXPECT_EQ(view->DragMode(), 0);
}

TEST_F(PicViewTest, PlacingAUnitWithATool)
{
    CPicView* view = Open();
    ASSERT_NE(view, nullptr);
    // A tool's command only chooses the tool; the unit is made by the press that follows.
    view->OnCmdMsg(109); // the placeholder unit
    EXPECT_EQ(doc->m_nCurTool, 109);
    view->OnLButtonDown({40, 30}, false);
    EXPECT_EQ(view->DragMode(), CPicView::kPlacing);
    view->OnMouseMove({20, 80}, true);
    view->OnLButtonUp({20, 80});
    ASSERT_EQ(screen->GetUnitCount(), 1);
    const CUnit* placed = screen->m_units[0].get();
    // The placeholder keeps the size of its label; it starts at the press.
    EXPECT_EQ(QPoint(placed->m_x, placed->m_y), QPoint(40, 30));
    EXPECT_EQ(doc->m_selection, std::vector<CUnit*>{const_cast<CUnit*>(placed)});
    // The tool serves for one unit and then goes back to the arrow.
    EXPECT_EQ(doc->m_nCurTool, CPicDoc::ID_TOOL_ARROW);
    // Placing a unit records no undo level.
    EXPECT_EQ(screen->UndoDepth(), 0);

    // Escape while placing forgets the unit.
    view->OnCmdMsg(109);
    view->OnLButtonDown({100, 100}, false);
    view->OnChar(27);
    EXPECT_EQ(doc->m_pNewUnit, nullptr);
    EXPECT_EQ(doc->m_pFocusUnit, nullptr);
    // The release still arrives after Escape and must not add the forgotten unit.
    view->OnLButtonUp({100, 100});
    EXPECT_EQ(screen->GetUnitCount(), 1);
}

TEST_F(PicViewTest, LayerOrderGroupAndLock)
{
    CPicView* view = Open();
    ASSERT_NE(view, nullptr);
    CUnit* a = Add(10, 10, 20, 20);
    CUnit* b = Add(50, 40, 10, 30);
    CUnit* shared = common->AddUnit(Rect(0, 0, 5, 5));
    common->AddUnit(Rect(9, 9, 5, 5));

    // A common-layer unit sent to the back reorders the common layer only.
    doc->m_selection = {shared};
    doc->m_pFocusUnit = shared;
    view->OnCmdMsg(32812);
    // Command 32812 moves the focus unit to the end of its own layer's list, and 32813 moves it to
    // the start. A unit later in the list lies on top of earlier ones.
    EXPECT_EQ(common->m_units.back().get(), shared);
    EXPECT_EQ(screen->GetUnitCount(), 2);
    EXPECT_TRUE(doc->m_selection.empty());
    // The selection is empty by now, so the order commands are seen to work from the focus unit
    // alone, which is set afresh before each of them.
    doc->m_pFocusUnit = a;
    view->OnCmdMsg(32812);
    EXPECT_EQ(screen->m_units.back().get(), a);
    doc->m_pFocusUnit = a;
    view->OnCmdMsg(32813);
    EXPECT_EQ(screen->m_units.front().get(), a);

    doc->m_selection = {a, b};
    doc->m_pFocusUnit = b;
    view->OnCmdMsg(32811);
    // The sum covers both units at once: 2 after locking the selection, 0 after unlocking it.
    EXPECT_EQ(a->m_lock + b->m_lock, 2);
    view->OnCmdMsg(32816);
    EXPECT_EQ(a->m_lock + b->m_lock, 0);

    view->OnCmdMsg(32828);
    ASSERT_EQ(screen->GetUnitCount(), 1);
    CUnit* group = screen->m_units[0].get();
    // The group's rectangle is the union of its members: a spans 10 to 30 both ways, b spans 50 to
    // 60 across and 40 to 70 down, so 10 to 60 and 10 to 70 in all.
    EXPECT_EQ(QRect(group->m_x, group->m_y, group->m_width, group->m_height), QRect(10, 10, 50, 60));
    EXPECT_EQ(group->m_subUnits.size(), 2u);
    EXPECT_EQ(doc->m_selection, std::vector<CUnit*>{group});
    EXPECT_EQ(screen->UndoDepth(), 0);

    view->OnCmdMsg(32829);
    ASSERT_EQ(screen->GetUnitCount(), 2);
    // The very same objects come back in the same order, so the group held the units themselves
    // and not copies.
    EXPECT_EQ(screen->m_units[0].get(), a);
    EXPECT_EQ(screen->m_units[1].get(), b);
    EXPECT_TRUE(doc->m_selection.empty());
}

TEST_F(PicViewTest, ContextMenuEntriesFollowTheSelection)
{
    CPicView* view = Open();
    ASSERT_NE(view, nullptr);
    CUnit* a = Add(10, 10, 20, 20);
    CUnit* b = Add(50, 40, 10, 30);
    // ContextMenuFor fills the list with the entries to take out of the menu, so an id found in it
    // is one the user does not see. The return value picks the submenu: 1 with nothing selected, 0
    // with a selection.
    auto removed = [view](int expectedSub) {
        std::vector<unsigned> out;
        EXPECT_EQ(view->ContextMenuFor(out), expectedSub);
        return out;
    };
    auto has = [](const std::vector<unsigned>& ids, unsigned id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    // Nothing selected and no units on the clipboard (whatever an earlier
    // copy left there): no paste.
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(has(removed(1), 32853));
    // Units copied (here, or in another screen's window): paste offered;
    // once something else takes the clipboard, no more.
    doc->m_selection = {a};
    doc->m_pFocusUnit = a;
    view->OnCmdMsg(32852);
    // Paste depends on the clipboard and not on the selection, so the selection is emptied again
    // before asking.
    doc->m_selection.clear();
    doc->m_pFocusUnit = nullptr;
    EXPECT_FALSE(has(removed(1), 32853));
    QGuiApplication::clipboard()->setText("a text from another program");
    EXPECT_TRUE(has(removed(1), 32853));

    // One locked unit, last in its layer: unlock offered, lock and bring to front not.
    b->m_lock = 1;
    doc->m_selection = {b};
    doc->m_pFocusUnit = b;
    std::vector<unsigned> one = removed(0);
    // Lock is taken out because b is locked already, and 32812 because b is last in the list.
    // Group needs more than one unit, and ungroup needs a group.
    EXPECT_TRUE(has(one, 32811));
    EXPECT_FALSE(has(one, 32816));
    EXPECT_TRUE(has(one, 32812));
    EXPECT_FALSE(has(one, 32813));
    EXPECT_TRUE(has(one, 32828));
    EXPECT_TRUE(has(one, 32829));

    // Two units: no ungroup, pair properties, front or back.
    doc->m_selection = {a, b};
    std::vector<unsigned> two = removed(0);
    // Ungroup, pair properties and the two order commands each concern a single unit, so all four
    // are taken out; group, lock and unlock stay.
    for (unsigned id : {32829u, 32850u, 32812u, 32813u})
        EXPECT_TRUE(has(two, id)) << id;
    EXPECT_FALSE(has(two, 32828));
    EXPECT_FALSE(has(two, 32811));
    EXPECT_FALSE(has(two, 32816));
}

TEST_F(PicViewTest, RightClickSelectsTheTopMostUnitButKeepsASelectionItHits)
{
    CPicView* view = Open();
    ASSERT_NE(view, nullptr);
    CUnit* below = Add(10, 10, 40, 40);
    CUnit* above = Add(20, 20, 40, 40);
    above->m_flags |= CUnit::kFlagHidden; // the right button does not pass over hidden units
    view->OnRButtonDown({25, 25}, false);
    // Both units cover (25, 25); the one added later lies on top and is taken.
    EXPECT_EQ(doc->m_selection, std::vector<CUnit*>{above});
    doc->m_selection = {below, above};
    // This point is inside the lower unit only. It is selected already, so the click keeps both
    // units selected.
    view->OnRButtonDown({15, 15}, false);
    EXPECT_EQ(doc->m_selection.size(), 2u);
    view->OnRButtonDown({300, 300}, false);
    EXPECT_TRUE(doc->m_selection.empty());
}

namespace {

// Runs the command and ends the modal dialog it opens with OK or Cancel;
// true when a dialog ran. A timer that found no dialog is spent here, never
// in a later test.
bool WithDialog(bool ok, const std::function<void()>& command)
{
    bool ran = false;
    // The timer is set before the command because a modal dialog blocks inside it, and the timer
    // then fires in the dialog's event loop. It writes to a local by reference, which is sound
    // only because processEvents below uses up a timer that is still waiting before the function
    // returns.
    QTimer::singleShot(0, [ok, &ran] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ran = true;
            ok ? dialog->accept() : dialog->reject();
        }
    });
    command();
    QCoreApplication::processEvents();
    return ran;
}

} // namespace

TEST_F(PicViewTest, UnitStructureReplacesTheSelectionOnOkAndDropsItsUndoOnCancel)
{
    CPicView* view = Open();
    ASSERT_NE(view, nullptr);
    CUnit* a = Add(10, 10, 20, 20);
    CUnit* b = Add(50, 40, 10, 30);
    doc->m_selection = {a};
    doc->m_pFocusUnit = a;

    EXPECT_TRUE(WithDialog(false, [view] { view->OnCmdMsg(32924); }));
    // The level recorded for the dialog is dropped again on Cancel, and the unit is still the same
    // object.
    EXPECT_EQ(screen->UndoDepth(), 0);
    EXPECT_EQ(screen->m_units[0].get(), a);

    EXPECT_TRUE(WithDialog(true, [view] { view->OnCmdMsg(32924); }));
    EXPECT_EQ(screen->UndoDepth(), 1);
    ASSERT_EQ(screen->GetUnitCount(), 2);
    // On OK the unit is taken out and its replacement appended, so b moves up to index 0 and the
    // new unit comes last.
    EXPECT_EQ(screen->m_units[0].get(), b);
    CUnit* edited = screen->m_units[1].get();
    EXPECT_NE(edited, a);
    EXPECT_EQ(QRect(edited->m_x, edited->m_y, edited->m_width, edited->m_height), QRect(10, 10, 20, 20));
    // Selection and focus have to move on to the new object, since the old one is no longer on the
    // screen.
    EXPECT_EQ(doc->m_selection, std::vector<CUnit*>{edited});
    EXPECT_EQ(doc->m_pFocusUnit, edited);
}

TEST_F(PicViewTest, TheFlatStructureLeavesTheScreenAsItWas)
{
    CPicView* view = Open();
    ASSERT_NE(view, nullptr);
    CUnit* a = Add(10, 10, 20, 20);
    CUnit* b = Add(50, 40, 10, 30);
    doc->m_selection = {b};
    doc->m_pFocusUnit = b;
    EXPECT_TRUE(WithDialog(true, [view] { view->OnCmdMsg(32925); }));
    ASSERT_EQ(screen->GetUnitCount(), 2);
    // Unlike the unit structure command, OK here keeps the same objects in the same order and
    // records no undo level.
    EXPECT_EQ(screen->m_units[0].get(), a);
    EXPECT_EQ(screen->m_units[1].get(), b);
    EXPECT_EQ(QRect(b->m_x, b->m_y, b->m_width, b->m_height), QRect(50, 40, 10, 30));
    EXPECT_EQ(screen->UndoDepth(), 0);
}

TEST_F(PicViewTest, AWindowTheUserClosedGoesWithItsScreenEvenBeforeItsDeletionRan)
{
    ASSERT_NE(Open(), nullptr);
    QMdiSubWindow* frame = m_area.subWindowList().value(0);
    ASSERT_NE(frame, nullptr);
    frame->close(); // deletion pending
    ProjectNodes().Clear();
    // Checked before any event is processed: the document must be gone although its window was
    // closed first and its deletion had not run.
    EXPECT_FALSE(m_template->HasDocuments());
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_area.subWindowList().isEmpty());
}

TEST_F(PicViewTest, AScaledScreenGivesItsViewItsNewSize)
{
    CPicView* view = Open();
    ASSERT_NE(view, nullptr);
    screen->Scale(0.5, 0.75, 0);
    // 800 x 0.5 = 400 and 600 x 0.75 = 450. No zoom is set here, so the scaling itself has to
    // reach the open view.
    EXPECT_EQ(view->ScrollExtent(), QSize(400, 450));
}

// With all 16 undo levels held, a step that changes nothing (a plain click
// on a unit, a resize handle pressed and let go, a drag taken back with
// Escape, a unit structure dialog cancelled) costs none: Undo still takes
// back every one of the 16 moves before it.
TEST_F(PicViewTest, AStepThatChangesNothingKeepsTheOldestUndoLevel)
{
    CPicView* view = Open();
    ASSERT_NE(view, nullptr);
    EditorSettings().g_ShowGrid = 0;
    struct Case
    {
        const char* name;
        std::function<void(CUnit&)> step;
    };
    // Each step gets the unit as the moves left it and works out its points from there. The handle
    // case presses the bottom-right corner, at y = 10 + 20 = 30.
    const Case cases[] = {
        {"click", [&](CUnit& a) { Drag(view, {a.m_x + 5, 15}, {a.m_x + 5, 15}); }},
        {"handle", [&](CUnit& a) { Drag(view, {a.m_x + a.m_width, 30}, {a.m_x + a.m_width, 30}); }},
        {"escape",
         [&](CUnit& a) {
             const QPoint from = view->LogicalToClient({a.m_x + 5, 15});
             view->OnLButtonDown(from, false);
             view->OnMouseMove(from + QPoint(45, 0), true);
             view->OnChar(27);
             // The release that follows Escape must not count as a move or touch the undo levels.
             view->OnLButtonUp(from + QPoint(45, 0));
         }},
        {"structure cancelled", [&](CUnit&) { EXPECT_TRUE(WithDialog(false, [view] { view->OnCmdMsg(32924); })); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen->DeleteAllUnits();
        screen->ClearUndo();
        CUnit* a = Add(10, 10, 20, 20);
        doc->m_selection = {a};
        doc->m_pFocusUnit = a;
        // Every pass moves the unit 10 to the right, and the press follows it, 5 pixels inside its
        // left edge.
        for (int i = 0; i < CPic::kUndoLevels; ++i)
            Drag(view, {a->m_x + 5, 15}, {a->m_x + 15, 15});
        // Sixteen moves of 10 bring x from 10 to 170.
        ASSERT_EQ(a->m_x, 10 + 10 * CPic::kUndoLevels);
        ASSERT_EQ(screen->UndoDepth(), CPic::kUndoLevels);

        doc->m_selection = {a};
        doc->m_pFocusUnit = a;
        c.step(*a);
        EXPECT_EQ(QRect(a->m_x, a->m_y, a->m_width, a->m_height), QRect(10 + 10 * CPic::kUndoLevels, 10, 20, 20));
        EXPECT_EQ(screen->UndoDepth(), CPic::kUndoLevels);

        // Depth alone does not show which levels are held. If a step had pushed out the oldest
        // one, undoing would end at x = 20 instead of 10.
        for (int i = 0; i < CPic::kUndoLevels; ++i)
            doc->OnEditUndo();
        ASSERT_EQ(screen->GetUnitCount(), 1);
        // Read through the screen and not through a, as an undo need not bring back the same
        // object.
        EXPECT_EQ(screen->m_units[0]->m_x, 10) << "the first move is undone too";
    }
}

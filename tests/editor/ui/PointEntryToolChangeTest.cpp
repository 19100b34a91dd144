// Choosing a tool from the main window while a unit is still being entered
// point by point (bar block, polyline, moving animation): the unit ends with
// the points it has, and the next press belongs to the tool chosen.

#include "app/ui/MainFrame.h"
#include "app/ui/MyBar.h"
#include "app/ui/MyTree.h"
#include "editor/PicDoc.h"
#include "editor/ui/ChildFrame.h"
#include "editor/ui/PicDocTemplate.h"
#include "editor/ui/PicView.h"
#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "units/shapes/UnitFrame.h"
#include "units/shapes/UnitPaintBlockEx.h"
#include "units/shapes/UnitPaintFold.h"

#include "support/MainFrameFixture.h"
#include "ScreenProjectSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>

namespace {

class PointEntryToolChangeTest : public MainFrameFixture
{
protected:
    static constexpr unsigned kBarBlockTool = 32776, kPolylineTool = 32835, kFrameTool = 32920,
                              kRectangleTool = 32802;

    void SetUp() override
    {
        MainFrameFixture::SetUp();
        frame = &StartApp();
        screenproject::OpenWithScreens(*frame, m_data.path(), {1});
        Q_EMIT frame->TreeBar()->Tree()->itemClicked(frame->TreeBar()->ScreensRoot()->child(0), 0);
        QCoreApplication::processEvents();
        screen = ProjectNodes().ScreenFolder->m_children[0]->m_pic.get();
        CPicDoc* doc = frame->DocTemplate()->FindDocument(screen);
        ASSERT_NE(doc, nullptr);
        view = frame->DocTemplate()->FrameOf(doc)->View();
        ASSERT_NE(view, nullptr);
    }

    void Click(QPoint at)
    {
        view->OnLButtonDown(view->LogicalToClient(at), false);
        view->OnLButtonUp(view->LogicalToClient(at));
    }
    void Drag(QPoint from, QPoint to)
    {
        view->OnLButtonDown(view->LogicalToClient(from), false);
        view->OnMouseMove(view->LogicalToClient((from + to) / 2), true);
        view->OnMouseMove(view->LogicalToClient(to), true);
        view->OnLButtonUp(view->LogicalToClient(to));
    }
    template <class T>
    std::vector<T*> UnitsOf() const
    {
        std::vector<T*> out;
        for (const auto& u : screen->m_units)
            if (auto* t = dynamic_cast<T*>(u.get()))
                out.push_back(t);
        return out;
    }

    CMainFrame* frame = nullptr;
    CPic* screen = nullptr;
    CPicView* view = nullptr;
};

// A drag with the bar block tool gives it one point, which is no outline:
// choosing the 3D frame drops it, and the drag that follows draws the frame
// instead of adding points to the bar block nobody sees.
TEST_F(PointEntryToolChangeTest, AnotherToolDropsAnOutlineOfOnePointAndDrawsItsOwnUnit)
{
    ASSERT_TRUE(frame->OnCommand(kBarBlockTool));
    Drag({20, 20}, {60, 50});
    EXPECT_EQ(view->DragMode(), CPicView::kPlacing);
    ASSERT_TRUE(frame->OnCommand(kFrameTool));
    EXPECT_EQ(view->DragMode(), 0);
    Drag({100, 60}, {180, 120});
    EXPECT_TRUE(UnitsOf<CUnitPaintBlockEx>().empty());
    const std::vector<CUnitFrame*> frames = UnitsOf<CUnitFrame>();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(QPoint(frames[0]->m_x, frames[0]->m_y), QPoint(100, 60));
    EXPECT_EQ(screen->GetUnitCount(), 1);
}

// A polyline of three clicked points is kept with them when the rectangle
// tool is chosen, and the rectangle's drag is a rectangle of its own.
TEST_F(PointEntryToolChangeTest, AnotherToolKeepsAnOutlineWithItsPoints)
{
    ASSERT_TRUE(frame->OnCommand(kPolylineTool));
    Click({20, 100});
    Click({40, 140});
    Click({60, 100});
    ASSERT_TRUE(frame->OnCommand(kRectangleTool));
    EXPECT_EQ(view->DragMode(), 0);
    Drag({120, 100}, {200, 150});
    ASSERT_EQ(screen->GetUnitCount(), 2);
    const std::vector<CUnitPaintFold*> lines = UnitsOf<CUnitPaintFold>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->m_points.size(), 3u);
    EXPECT_EQ(QRect(lines[0]->m_x, lines[0]->m_y, lines[0]->m_width, lines[0]->m_height).left(), 20);
    const CUnit* rectangle = screen->m_units[1].get();
    EXPECT_EQ(rectangle->GetTypeKey(), kRectangleTool);
    EXPECT_EQ(QPoint(rectangle->m_x, rectangle->m_y), QPoint(120, 100));
}

// While a point-by-point tool is chosen the status bar says how it works (a
// drag, as the other drawing tools take, only shows the next side); a status
// tip of a button under the mouse shows meanwhile and gives the bar back to
// the hint when it ends; the unit ended with a double-click takes the hint
// away. Through the real actions and mouse events.
TEST_F(PointEntryToolChangeTest, APointByPointToolSaysInTheStatusBarHowItWorks)
{
    constexpr unsigned kMovingAnimationTool = 33026;
    const struct
    {
        unsigned tool;
        const char* start;
    } cases[] = {{kBarBlockTool, "Bar Block: "}, {kPolylineTool, "Polyline: "}, {kMovingAnimationTool, "Moving Animation: "}};
    QStatusBar* bar = frame->statusBar();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        const int before = screen->GetUnitCount();
        frame->Action(c.tool)->trigger();
        const QString hint = bar->currentMessage();
        EXPECT_TRUE(hint.startsWith(c.start)) << hint.toStdString();
        EXPECT_TRUE(hint.contains("click each")) << hint.toStdString();
        EXPECT_TRUE(hint.contains("double-click to end")) << hint.toStdString();

        QStatusTipEvent tip("Draw a rectangle");
        QCoreApplication::sendEvent(frame, &tip);
        EXPECT_EQ(bar->currentMessage(), "Draw a rectangle");
        QStatusTipEvent ended{QString()};
        QCoreApplication::sendEvent(frame, &ended);
        EXPECT_EQ(bar->currentMessage(), hint);

        QWidget* area = view->viewport();
        QTest::mouseClick(area, Qt::LeftButton, {}, view->LogicalToClient({20, 20}));
        QTest::mouseClick(area, Qt::LeftButton, {}, view->LogicalToClient({80, 30}));
        QTest::mouseClick(area, Qt::LeftButton, {}, view->LogicalToClient({60, 90}));
        frame->UpdateCommandUI();
        EXPECT_EQ(bar->currentMessage(), hint) << "still entering points";
        QTest::mouseDClick(area, Qt::LeftButton, {}, view->LogicalToClient({60, 90}));
        EXPECT_EQ(screen->GetUnitCount(), before + 1);
        frame->UpdateCommandUI();
        EXPECT_TRUE(bar->currentMessage().isEmpty()) << bar->currentMessage().toStdString();
    }
    // Another tool says nothing of its own.
    frame->Action(kRectangleTool)->trigger();
    EXPECT_TRUE(bar->currentMessage().isEmpty()) << bar->currentMessage().toStdString();
}

} // namespace

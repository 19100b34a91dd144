// Screens, windows and units pasted into a project of another panel: a
// screen copied in the project tree of an 800 x 600 project and pasted into a
// 320 x 240 project takes the new panel's size with its units on it, a
// window too large for the panel is scaled to fit, and the user is told; a
// unit pasted in the screen editor stays on the screen; the compile names
// every unit that lies beyond the panel.
#include "app/ShellState.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MyBar.h"
#include "app/ui/MyTree.h"
#include "compile/DownloadImageBuilder.h"
#include "editor/EditorState.h"
#include "editor/PicDoc.h"
#include "editor/WindowProperties.h"
#include "editor/ui/PicDocTemplate.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/Project.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "units/actions/UnitActWindow.h"
#include "units/shapes/UnitPaintRect.h"

#include "support/MainFrameFixture.h"
#include "support/PlacedUnit.h"
#include "support/ProjectImage.h"

#include <gtest/gtest.h>

#include <QTreeWidget>

#include <algorithm>

namespace {

std::unique_ptr<CUnit> Rect(int x, int y, int w, int h, const std::string& name = {})
{
    auto unit = PlacedUnit<CUnitPaintRect>(x, y, w, h);
    unit->m_name = name;
    return unit;
}

// Whether every top-level unit of the screen lies within w x h.
::testing::AssertionResult AllWithin(const CPic& pic, int w, int h)
{
    for (const auto& u : pic.m_units) {
        const int left = std::min(u->m_x, u->m_x + u->m_width), right = std::max(u->m_x, u->m_x + u->m_width);
        const int top = std::min(u->m_y, u->m_y + u->m_height), bottom = std::max(u->m_y, u->m_y + u->m_height);
        if (left < 0 || top < 0 || right > w || bottom > h)
            return ::testing::AssertionFailure() << "a unit lies at (" << left << ", " << top << ") - (" << right
                                                 << ", " << bottom << "), beyond " << w << " x " << h;
    }
    return ::testing::AssertionSuccess();
}

std::vector<std::string> BeyondThePanel(const std::vector<std::string>& warnings)
{
    std::vector<std::string> out;
    for (const std::string& w : warnings)
        if (w.find("beyond the panel") != std::string::npos || w.find("larger than the panel") != std::string::npos)
            out.push_back(w);
    return out;
}

class PanelPasteTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        frame = &StartApp();
        bar = frame->TreeBar();
    }
    void TearDown() override
    {
        if (frame)
            frame->DocTemplate()->CloseAllDocuments();
        MainFrameFixture::TearDown();
    }
    // A new project on the panel model, the previous one closed unsaved.
    void NewProject(const QString& model)
    {
        m_messages.Reply(IDNO);
        ASSERT_TRUE(frame->CreateProject(Choose(model)));
        m_messages.Clear();
    }
    void Refill()
    {
        bar->Clear();
        bar->CreateRootItems();
        bar->FillFromProject(false);
    }
    void Select(QTreeWidgetItem* item) { bar->Tree()->setCurrentItem(item); }
    CTreeNode& ScreenNode(int index) { return *ProjectNodes().ScreenFolder->m_children[size_t(index)]; }

    CMainFrame* frame = nullptr;
    CMyBar* bar = nullptr;
};

} // namespace

TEST_F(PanelPasteTest, ScreenOfALargerPanelPastedInTheTreeTakesThisPanelsSize)
{
    NewProject("RF85-T10");
    ASSERT_EQ(PanelSettings().g_PanelWidth, 800);
    ASSERT_EQ(PanelSettings().g_PanelHeight, 600);
    CPic& source = *ScreenNode(0).m_pic;
    ASSERT_EQ(source.m_width, 800);
    source.AddUnit(Rect(10, 10, 100, 50));
    source.AddUnit(Rect(700, 500, 90, 90));
    source.AddUnit(Rect(400, 300, 200, 100));
    source.AddUnit(Rect(600, 50, 150, 40));
    source.AddUnit(Rect(50, 520, 300, 70));
    Refill();
    Select(bar->ScreensRoot()->child(0));
    ASSERT_TRUE(bar->CopyNode());

    NewProject("TK30-S5");
    ASSERT_EQ(PanelSettings().g_PanelWidth, 320);
    Select(bar->ScreensRoot());
    ASSERT_TRUE(bar->PasteNode());
    ASSERT_EQ(ProjectNodes().ScreenFolder->m_children.size(), 2u);
    const CPic& pasted = *ScreenNode(1).m_pic;
    EXPECT_EQ(pasted.m_number, 2);
    EXPECT_EQ(pasted.m_width, 320);
    EXPECT_EQ(pasted.m_height, 240);
    ASSERT_EQ(pasted.m_units.size(), 5u);
    EXPECT_TRUE(AllWithin(pasted, 320, 240));
    // The default scaling mode: positions in proportion, sizes kept as far
    // as the panel allows. (400, 300) of 800 x 600 is (160, 120) of 320 x
    // 240; the unit, 200 wide, then moves left until it ends at the panel's
    // edge.
    EXPECT_EQ(pasted.m_units[2]->m_x, 120);
    EXPECT_EQ(pasted.m_units[2]->m_y, 120);
    EXPECT_EQ(pasted.m_units[2]->m_width, 200);
    EXPECT_EQ(pasted.m_units[0]->m_x, 4);
    // The user is told.
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_EQ(m_messages.Calls()[0].type & MB_ICONMASK, MB_ICONINFORMATION);
    EXPECT_NE(m_messages.Calls()[0].text.indexOf("800 x 600"), -1) << m_messages.Calls()[0].text.toStdString();
    EXPECT_NE(m_messages.Calls()[0].text.indexOf("320 x 240"), -1) << m_messages.Calls()[0].text.toStdString();

    // Nothing of it lies beyond the panel for the compile.
    const SDownloadImageResult compiled = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), projectimage::Request());
    ASSERT_TRUE(compiled.ok) << compiled.error;
    EXPECT_EQ(BeyondThePanel(compiled.warnings), std::vector<std::string>{});
}

TEST_F(PanelPasteTest, WindowTooLargeForThePanelIsScaledToFitAndOneThatFitsKeepsItsSize)
{
    auto window = [](int number, int w, int h) {
        auto node = std::make_unique<CTreeNode>();
        node->m_name = "window " + std::to_string(number);
        auto pic = std::make_unique<CPic>();
        pic->m_number = number;
        pic->m_width = w;
        pic->m_height = h;
        pic->AddUnit(Rect(w - 60, h - 40, 50, 30));
        pic->AddUnit(Rect(5, 5, 40, 20));
        node->SetScreen(std::move(pic));
        return node;
    };
    for (int i = 0; i < 2; ++i) {
        // Copied in the tree of an 800 x 480 project.
        NewProject("KV85-C7");
        ASSERT_EQ(PanelSettings().g_PanelWidth, 800);
        ASSERT_EQ(PanelSettings().g_PanelHeight, 480);
        ProjectNodes().WindowFolder->AddChild(i == 0 ? window(3, 640, 400) : window(4, 200, 100));
        Refill();
        Select(bar->WindowsRoot()->child(0));
        ASSERT_TRUE(bar->CopyNode());
        NewProject("TK30-S5");
        Select(bar->WindowsRoot());
        ASSERT_TRUE(bar->PasteNode());
        const CTreeNode& node = *ProjectNodes().WindowFolder->m_children.back();
        const CPic& pasted = *node.m_pic;
        // The window's own dialog takes it as it is.
        const CWindowProperties properties = CWindowProperties::FromNode(node, true);
        EXPECT_EQ(properties.Check(ProjectNodes().WindowFolder.get(), ProjectNodes().SystemWindowFolder.get(),
                                   PanelSettings().g_PanelWidth, PanelSettings().g_PanelHeight)
                      .text,
                  0u);
        if (i == 0) {
            SCOPED_TRACE("640 x 400 window");
            EXPECT_EQ(pasted.m_width, 320);
            EXPECT_EQ(pasted.m_height, 240);
            EXPECT_TRUE(AllWithin(pasted, 320, 240));
            ASSERT_EQ(m_messages.Calls().size(), 1u);
            EXPECT_NE(m_messages.Calls()[0].text.indexOf("640 x 400"), -1);
        } else {
            SCOPED_TRACE("200 x 100 window");
            EXPECT_EQ(pasted.m_width, 200);
            EXPECT_EQ(pasted.m_height, 100);
            EXPECT_EQ(pasted.m_units[0]->m_x, 140);
            EXPECT_TRUE(m_messages.Calls().empty());
        }
    }
}

// Units copied in the screen editor of an 800 x 600 project and pasted into
// a screen of 320 x 240: each lands on the screen, a unit wider than the
// screen at its left edge, cut to the screen's width.
TEST_F(PanelPasteTest, UnitsPastedInTheEditorStayOnTheScreen)
{
    NewProject("RF85-T10");
    CPic& source = *ScreenNode(0).m_pic;
    CUnit* wide = source.AddUnit(Rect(100, 500, 500, 60, "wide"));
    CUnit* far = source.AddUnit(Rect(700, 520, 60, 40, "far"));
    CPicDoc* doc = frame->DocTemplate()->OpenEditor(ScreenNode(0).m_pic.get(), nullptr);
    ASSERT_NE(doc, nullptr);
    doc->m_selection = {wide, far};
    doc->OnEditCopy();
    ASSERT_TRUE(EditorState().HasUnitCopy());
    frame->DocTemplate()->CloseAllDocuments();

    NewProject("TK30-S5");
    CPic& target = *ScreenNode(0).m_pic;
    const size_t before = target.m_units.size();
    doc = frame->DocTemplate()->OpenEditor(ScreenNode(0).m_pic.get(), nullptr);
    ASSERT_NE(doc, nullptr);
    doc->OnEditPaste();
    ASSERT_EQ(target.m_units.size(), before + 2);
    const CUnit& pastedWide = *target.m_units[before];
    const CUnit& pastedFar = *target.m_units[before + 1];
    EXPECT_EQ(pastedWide.m_x, 0);
    EXPECT_EQ(pastedWide.m_width, 320);
    EXPECT_EQ(pastedWide.m_height, 60);
    EXPECT_EQ(pastedFar.m_width, 60);
    EXPECT_EQ(pastedFar.m_x + pastedFar.m_width, 320);
    EXPECT_EQ(pastedFar.m_y + pastedFar.m_height, 240);
    EXPECT_TRUE(AllWithin(target, 320, 240));
}

// The compile names each screen's and window's unit that lies beyond the
// panel, and a window larger than the panel, among its warnings.
TEST_F(PanelPasteTest, CompileWarnsOfUnitsBeyondThePanel)
{
    NewProject("TK30-S5");
    CPic& screen = *ScreenNode(0).m_pic;
    screen.AddUnit(Rect(10, 10, 50, 20, "inside"));
    screen.AddUnit(Rect(300, 200, 100, 100, "outside"));
    screen.AddUnit(Rect(-5, 10, 20, 20, "left"));
    auto node = std::make_unique<CTreeNode>();
    node->m_name = "big";
    auto pic = std::make_unique<CPic>();
    pic->m_number = 7;
    pic->m_width = 400;
    pic->m_height = 100;
    pic->AddUnit(Rect(350, 10, 40, 20, "late"));
    node->SetScreen(std::move(pic));
    ProjectNodes().WindowFolder->AddChild(std::move(node));
    // Screen 1 opens window 7, so the compile takes it.
    auto open = std::make_unique<CUnitActWindow>();
    open->m_operand = 7;
    screen.AddUnit(std::move(open));

    const SDownloadImageResult compiled = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), projectimage::Request());
    ASSERT_TRUE(compiled.ok) << compiled.error;
    const std::vector<std::string> beyond = BeyondThePanel(compiled.warnings);
    ASSERT_EQ(beyond.size(), 4u) << ::testing::PrintToString(compiled.warnings);
    const std::string name = ScreenNode(0).m_name.value_or("");
    EXPECT_EQ(beyond[0].rfind("Screen 1 \"" + name + "\", ", 0), 0u) << beyond[0];
    EXPECT_NE(beyond[0].find("\"outside\" at (300, 200)"), std::string::npos) << beyond[0];
    EXPECT_NE(beyond[0].find("320 x 240"), std::string::npos) << beyond[0];
    EXPECT_NE(beyond[1].find("\"left\" at (-5, 10)"), std::string::npos) << beyond[1];
    EXPECT_EQ(beyond[2].rfind("Window 7 \"big\": the window is 400 x 100", 0), 0u) << beyond[2];
    EXPECT_EQ(beyond[3].rfind("Window 7 \"big\", ", 0), 0u) << beyond[3];
    EXPECT_NE(beyond[3].find("\"late\" at (350, 10)"), std::string::npos) << beyond[3];
}

// The Option List tool as a user works with it in the running program: the
// tool becomes the current one, a drag places its unit, whose sheet opens
// through the program's sheet service with its pages; OK without a change
// changes nothing; the project saves, reopens and saves byte-identically,
// compiles (the image read back) and reaches a simulated panel.

#include "app/ui/MainFrame.h"
#include "app/ui/MyBar.h"
#include "app/ui/MyTree.h"
#include "compile/DownloadImageBuilder.h"
#include "compile/DownloadImageReader.h"
#include "editor/PicDoc.h"
#include "editor/ui/ChildFrame.h"
#include "editor/ui/PicDocTemplate.h"
#include "editor/ui/PicView.h"
#include "editor/ui/ScreenProjectSupport.h"
#include "model/Project.h"
#include "model/UnitRecord.h"
#include "support/MainFrameFixture.h"
#include "support/OpeningSheetService.h"
#include "support/ProjectImage.h"
#include "transfer/ProjectDownloadSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTreeWidget>

namespace {

constexpr unsigned kOptionListTool = 32941;
constexpr int kOptionListType = 16;

std::vector<uint8_t> FileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    return std::vector<uint8_t>(data.begin(), data.end());
}

class OptionListToolTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        frame = &StartApp();
        screenproject::OpenWithScreens(*frame, m_data.path(), {1});
        m_previous = CPropertySheetService::Install(&m_sheets);
    }
    void TearDown() override
    {
        CPropertySheetService::Install(m_previous);
        m_messages.Reply(IDNO);
        MainFrameFixture::TearDown();
    }
    CPicView* OpenScreen1()
    {
        Q_EMIT frame->TreeBar()->Tree()->itemClicked(frame->TreeBar()->ScreensRoot()->child(0), 0);
        QCoreApplication::processEvents();
        CPicDoc* doc = frame->DocTemplate()->FindDocument(Screen1());
        return doc ? frame->DocTemplate()->FrameOf(doc)->View() : nullptr;
    }
    static CPic* Screen1() { return ProjectNodes().ScreenFolder->m_children.at(0)->m_pic.get(); }

    CMainFrame* frame = nullptr;
    sheettest::OpeningSheetService m_sheets;
    CPropertySheetService* m_previous = nullptr;
};

} // namespace

TEST_F(OptionListToolTest, ADragPlacesTheUnitThatSavesCompilesAndDownloads)
{
    CPicView* view = OpenScreen1();
    ASSERT_NE(view, nullptr);
    frame->UpdateCommandUI();
    ASSERT_NE(frame->Action(kOptionListTool), nullptr);
    EXPECT_TRUE(frame->Action(kOptionListTool)->isEnabled());

    ASSERT_TRUE(frame->OnCommand(kOptionListTool));
    EXPECT_EQ(view->GetDocument()->m_nCurTool, int(kOptionListTool)) << "the tool is the current one";
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->Action(kOptionListTool)->isChecked());

    const QPoint from(20, 30), to(140, 110);
    view->OnMouseMove(view->LogicalToClient(from), false);
    view->OnLButtonDown(view->LogicalToClient(from), false);
    view->OnMouseMove(view->LogicalToClient((from + to) / 2), true);
    view->OnMouseMove(view->LogicalToClient(to), true);
    view->OnLButtonUp(view->LogicalToClient(to));
    QCoreApplication::processEvents();
    ASSERT_EQ(Screen1()->GetUnitCount(), 1);
    CUnit& unit = *Screen1()->m_units.front();
    EXPECT_EQ(unit.m_templateCode & 0xFFFF, kOptionListType);
    EXPECT_EQ(QRect(unit.m_x, unit.m_y, unit.m_width, unit.m_height), QRect(20, 30, 120, 80));
    EXPECT_EQ(view->GetDocument()->m_nCurTool, CPicDoc::ID_TOOL_ARROW);

    // Its sheet opened at once, with every page it asked for.
    ASSERT_EQ(m_sheets.runs.size(), 1u);
    EXPECT_TRUE(m_sheets.runs[0].missing.empty());
    EXPECT_GE(m_sheets.runs[0].pages, 2);
    EXPECT_TRUE(m_sheets.runs[0].closedWithOk);

    // Opened again with a double click and closed with OK: nothing changes.
    const std::vector<uint8_t> placed = CUnitRecord::ToBytes(unit);
    view->OnLButtonDblClk(view->LogicalToClient(QPoint(60, 60)));
    ASSERT_EQ(m_sheets.runs.size(), 2u);
    EXPECT_EQ(CUnitRecord::ToBytes(*Screen1()->m_units.front()), placed);

    // Saved, reopened, saved again: the same bytes.
    const QString path = QDir(m_data.path()).filePath("p.vxp");
    ASSERT_TRUE(frame->OnFileSave());
    const std::vector<uint8_t> saved = FileBytes(path);
    ASSERT_FALSE(saved.empty());
    ASSERT_TRUE(frame->CloseProject());
    ASSERT_TRUE(frame->OpenProjectFile(QFile::encodeName(path).toStdString()));
    ASSERT_EQ(Screen1()->GetUnitCount(), 1);
    EXPECT_EQ(CUnitRecord::ToBytes(*Screen1()->m_units.front()), placed);
    ASSERT_TRUE(frame->OnFileSave());
    EXPECT_EQ(FileBytes(path), saved);

    // Compiled: screen 1 of the image holds the unit (its group flattened into
    // its members); the image reaches the panel.
    const SDownloadImageResult result = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), projectimage::Request());
    ASSERT_TRUE(result.ok) << result.error;
    CDownloadImageReader reader;
    std::string error;
    ASSERT_TRUE(reader.Read(result.image, projectimage::Request().base, false, &error)) << error;
    const CDownloadImageReader::SScreen* one = reader.Screen(1);
    ASSERT_NE(one, nullptr);
    // The screen's colour (one byte on this 256-colour panel), then the unit count.
    ASSERT_GE(one->body.size(), 3u);
    EXPECT_GE(one->body[1] | one->body[2] << 8, 1);
    projectdownload::ExpectDownloadReachesPanel(result.image);
    EXPECT_TRUE(m_messages.Calls().empty());
}

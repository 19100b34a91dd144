// A project that holds one of every shape: it saves, reads back and saves
// byte-identically, compiles into a download image, and the image goes to a
// simulated panel.

#include "app/ProjectTestSupport.h"

#include "app/ProjectFile.h"
#include "compile/DownloadImage.h"
#include "compile/DownloadImageBuilder.h"
#include "compile/RleCompress.h"
#include "model/Project.h"
#include "platform/GdiRect.h"
#include "transfer/DownloadTestSupport.h"
#include "transfer/DownloadWorker.h"
#include "units/shapes/UnitBlock.h"
#include "units/shapes/UnitFrame.h"
#include "units/shapes/UnitOrbitProgress.h"
#include "units/shapes/UnitPaintArc.h"
#include "units/shapes/UnitPaintBlockEx.h"
#include "units/shapes/UnitPaintEllipse.h"
#include "units/shapes/UnitPaintFold.h"
#include "units/shapes/UnitPaintLine.h"
#include "units/shapes/UnitPaintRect.h"
#include "units/shapes/UnitPaintRectRound.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

template <typename T> std::unique_ptr<T> At(int x, int y, int w, int h)
{
    auto u = std::make_unique<T>();
    u->m_x = x;
    u->m_y = y;
    u->m_width = w;
    u->m_height = h;
    u->CommitGeometry();
    return u;
}

template <typename T> std::unique_ptr<T> Clicked(std::vector<QPoint> clicks)
{
    auto fold = std::make_unique<T>();
    for (const QPoint& p : clicks) {
        fold->BeginCreate(p.x(), p.y());
        int mode = CUnit::kTrackCreate;
        fold->EndTrack(nullptr, p.x(), p.y(), &mode);
    }
    int mode = CUnit::kTrackCreate;
    fold->EndCreate(nullptr, 0, 0, &mode);
    return fold;
}

std::unique_ptr<CUnitPaintArc> ArcOf(QRect edges, QPoint start, QPoint end, bool pie, int style)
{
    auto arc = std::make_unique<CUnitPaintArc>();
    arc->m_rcEllipse = edges;
    arc->m_ptStart = start;
    arc->m_ptEnd = end;
    arc->m_bPie = pie;
    arc->m_nFillStyle = style;
    arc->UpdateAngles();
    arc->SetRectFromBounds();
    arc->CommitGeometry();
    return arc;
}

// Every shape class, in its native and its pictured forms.
void AddEveryShape(CPic& pic)
{
    pic.AddUnit(At<CUnitPaintRect>(5, 5, 30, 20));
    auto hatched = At<CUnitPaintEllipse>(40, 5, 30, 20);
    hatched->m_nFillStyle = FillHatch;
    pic.AddUnit(std::move(hatched));
    auto round = At<CUnitPaintRectRound>(75, 5, 30, 20);
    round->m_nFillStyle = FillLinear;
    pic.AddUnit(std::move(round));
    auto line = At<CUnitPaintLine>(110, 25, 40, -20);
    line->SetShadePercent(40);
    pic.AddUnit(std::move(line));
    pic.AddUnit(ArcOf(GdiRect::FromEdges(5, 40, 45, 70), QPoint(25, 40), QPoint(45, 55), false, FillSolid));
    pic.AddUnit(ArcOf(GdiRect::FromEdges(50, 40, 90, 70), QPoint(70, 40), QPoint(90, 55), true, FillSolid));
    pic.AddUnit(ArcOf(GdiRect::FromEdges(95, 40, 135, 70), QPoint(115, 40), QPoint(135, 55), true, FillCenter));
    pic.AddUnit(Clicked<CUnitPaintFold>({{5, 80}, {40, 80}, {40, 110}}));
    auto polygon = Clicked<CUnitPaintFold>({{50, 80}, {90, 80}, {90, 110}, {50, 80}});
    polygon->m_nFillStyle = FillDot;
    pic.AddUnit(std::move(polygon));
    auto level = Clicked<CUnitPaintBlockEx>({{100, 80}, {140, 80}, {140, 110}, {100, 110}, {100, 80}});
    level->m_nLevel = 10;
    pic.AddUnit(std::move(level));
    auto block = At<CUnitBlock>(5, 120, 40, 20);
    block->m_nBlockWidth = 20;
    block->m_nBlockHeight = 10;
    pic.AddUnit(std::move(block));
    pic.AddUnit(At<CUnitFrame>(50, 120, 40, 20));
    pic.AddUnit(At<CUnitOrbitProgress>(95, 120, 30, 30));
}

} // namespace

TEST(ShapeProjectDownload, EveryShapeSavesCompilesAndDownloads)
{
    std::vector<uint8_t> image;
    {
        projtest::CProjectInstall install;
        DisplayAppState().unitFactory = nullptr; // the program's own classes
        projtest::MakeEmptyProject();
        auto node = std::make_unique<CTreeNode>();
        auto pic = std::make_unique<CPic>();
        pic->m_number = 1;
        pic->m_width = 320;
        pic->m_height = 240;
        AddEveryShape(*pic);
        node->SetScreen(std::move(pic));
        ProjectNodes().ScreenFolder->AddChild(std::move(node));

        std::string error;
        const std::vector<uint8_t> first = CProjectFile::ToBytes(&error);
        ASSERT_FALSE(first.empty()) << error;
        ASSERT_TRUE(CProjectFile::Read(first, &error)) << error;
        ASSERT_EQ(ProjectNodes().ScreenFolder->m_children.size(), 1u);
        const std::vector<uint8_t> second = CProjectFile::ToBytes(&error);
        EXPECT_EQ(second, first) << "a second save is byte-identical";

        SDownloadImageRequest request;
        request.base = 0x80000;
        request.maxSize = 0x100000;
        request.blockSize = 4096;
        request.withDownloadLibraries = false;
        const SDownloadImageResult result = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), request);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_TRUE(DownloadImage::Verify(result.image));
        image = result.image;
    }

    // The image goes to the panel over the serial link.
    ResetTransferState();
    Transfer().timing = STransferTiming{}.Scaled(1, 10);
    Transfer().g_TransferIsDownload = 1;
    CRecordingDialog dialog;
    Transfer().g_DownloadDialog = &dialog;
    QTemporaryDir noDevices, cacheDir;
    Transfer().settings.deviceDir = noDevices.path().toStdString();
    Transfer().settings.ceDevicePath = "/nonexistent/wceusbsh001";
    CFakeInstall install;
    CFakeDownloadProject project;
    project.compiled.image = image;
    CDownloadCache cache;
    cache.Open(cacheDir.path().toStdString(), false);
    SDownloadJob job;
    job.setup.programDir = install.Dir();
    job.setup.panelName = "\\Panel\\Series\\TP10";
    job.setup.mainDevice = "\\Device\\Plc";
    job.setup.pswVisible = 100;
    job.setup.pswInvisible = 100;
    job.project = &project;
    job.cache = &cache;
    job.dialog = &dialog;
    CPanelSimulator panel;
    panel.PanelContent().panelInfo = MatchingPanelInfo();
    panel.PanelContent().memoryLayout = {0x01040000, 1, 0x100000, 0, 0x1000};
    ASSERT_TRUE(panel.OpenPty()) << panel.Error();
    panel.Start();
    Transfer().g_DefaultComPort = panel.PtyPath();

    EXPECT_EQ(RunOnWorker([&] { return DownloadThreadProc(job); }), DownloadResults::Done);
    const CPanelSimulator::Received got = panel.Contents();
    EXPECT_EQ(got.pictureImageLength, image.size());
    EXPECT_EQ(got.pictureData, RleCompress(image, 8));
    ResetTransferState();
}

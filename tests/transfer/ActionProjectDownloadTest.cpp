// A project that holds every kind of the file, export and import,
// communication, panel device, rotate, benchmark, spell, enumerate and edge
// actions: it saves, reads back and saves byte-identically, compiles into a
// download image (a file operation B marks only its own image), and the
// image goes to a simulated panel.

#include "app/ProjectTestSupport.h"

#include "app/ProjectFile.h"
#include "compile/DownloadImage.h"
#include "compile/DownloadImageBuilder.h"
#include "compile/RleCompress.h"
#include "transfer/DownloadTestSupport.h"
#include "transfer/DownloadWorker.h"
#include "units/actions/UnitActAnimalRotate.h"
#include "units/actions/UnitActAnimalRotateEx.h"
#include "units/actions/UnitActBeep.h"
#include "units/actions/UnitActBenchmark.h"
#include "units/actions/UnitActComsend.h"
#include "units/actions/UnitActCopyFile.h"
#include "units/actions/UnitActEdge.h"
#include "units/actions/UnitActEnumerate.h"
#include "units/actions/UnitActFileOpA.h"
#include "units/actions/UnitActFileOpB.h"
#include "units/actions/UnitActIOExport.h"
#include "units/actions/UnitActIOImport.h"
#include "units/actions/UnitActLcd.h"
#include "units/actions/UnitActLight.h"
#include "units/actions/UnitActRtc.h"
#include "units/actions/UnitActSpecial.h"
#include "units/actions/UnitActSpell.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

template <typename T> T* Place(CPic& pic, int x, int y)
{
    auto u = std::make_unique<T>();
    u->m_x = x;
    u->m_y = y;
    u->m_width = 40;
    u->m_height = 12;
    u->CommitGeometry();
    return static_cast<T*>(pic.AddUnit(std::move(u)));
}

// One of every kind, with some fields away from their defaults.
void AddEveryKind(CPic& pic, bool withFileOperationB)
{
    auto* copy = Place<CUnitActCopyFile>(pic, 0, 0);
    copy->m_firstPath = "\\data\\a.csv";
    copy->m_thirdPath = "usb";
    Place<CUnitActFileOpA>(pic, 0, 14)->m_extraOption = 3;
    if (withFileOperationB)
        Place<CUnitActFileOpB>(pic, 0, 28)->m_secondPath = "b";
    auto* exp = Place<CUnitActIOExport>(pic, 0, 42);
    exp->m_entries = {{"level", 7}};
    exp->m_text = "report";
    Place<CUnitActIOImport>(pic, 0, 56)->m_mode = 1;
    Place<CUnitActComsend>(pic, 0, 70)->m_sendText = "0x02,HELLO,0x03";
    Place<CUnitActSpecial>(pic, 0, 84)->m_operand = 4;
    Place<CUnitActBeep>(pic, 50, 0)->m_first = 1;
    Place<CUnitActLcd>(pic, 50, 14);
    Place<CUnitActLight>(pic, 50, 28)->SetBytes({1, 2, 3});
    Place<CUnitActRtc>(pic, 50, 42)->m_selection = 2;
    auto* rotate = Place<CUnitActAnimalRotate>(pic, 50, 56);
    rotate->m_mode = 0;
    rotate->m_values = {0, 90, 180};
    Place<CUnitActAnimalRotateEx>(pic, 50, 70)->m_rangeEnd = 360;
    Place<CUnitActBenchmark>(pic, 50, 84)->m_countA = 4;
    Place<CUnitActSpell>(pic, 100, 0)->ResetSlots(3);
    Place<CUnitActEnumerate>(pic, 100, 14)->SetFilter("txt");
    Place<CUnitActEdge>(pic, 100, 28)->m_mode = 1;
}

std::vector<uint8_t> BuildImage()
{
    SDownloadImageRequest request;
    request.base = 0x80000;
    request.maxSize = 0x100000;
    request.blockSize = 4096;
    request.withDownloadLibraries = false;
    const SDownloadImageResult result = CDownloadImageBuilder::BuildDownloadImage(request);
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(DownloadImage::Verify(result.image));
    return result.image;
}

uint32_t FeatureWordOf(const std::vector<uint8_t>& image)
{
    // The panel layout without a project source: flags, data area, features.
    constexpr size_t at = DownloadImage::kReservedEnd + 8;
    return image.size() < at + 4 ? 0 : uint32_t(image[at] | image[at + 1] << 8 | image[at + 2] << 16 | image[at + 3] << 24);
}

} // namespace

TEST(ActionProjectDownload, EveryKindSavesCompilesAndDownloads)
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
        AddEveryKind(*pic, true);
        node->SetScreen(std::move(pic));
        ProjectNodes().ScreenFolder->AddChild(std::move(node));

        std::string error;
        const std::vector<uint8_t> first = CProjectFile::ToBytes(&error);
        ASSERT_FALSE(first.empty()) << error;
        ASSERT_TRUE(CProjectFile::Read(first, &error)) << error;
        ASSERT_EQ(ProjectNodes().ScreenFolder->m_children.size(), 1u);
        ASSERT_TRUE(ProjectNodes().ScreenFolder->FindScreen(1));
        EXPECT_EQ(ProjectNodes().ScreenFolder->FindScreen(1)->m_units.size(), 17u);
        const std::vector<uint8_t> second = CProjectFile::ToBytes(&error);
        EXPECT_EQ(second, first) << "a second save is byte-identical";

        image = BuildImage();
        EXPECT_NE(FeatureWordOf(image) & 4, 0u) << "a file operation B marks the image";

        // The same project without it: the next image of the run is unmarked.
        auto node2 = std::make_unique<CTreeNode>();
        auto pic2 = std::make_unique<CPic>();
        pic2->m_number = 1;
        pic2->m_width = 320;
        pic2->m_height = 240;
        AddEveryKind(*pic2, false);
        ProjectNodes().ScreenFolder->m_children.clear();
        node2->SetScreen(std::move(pic2));
        ProjectNodes().ScreenFolder->AddChild(std::move(node2));
        const std::vector<uint8_t> unmarked = BuildImage();
        EXPECT_EQ(FeatureWordOf(unmarked) & 4, 0u);
        EXPECT_EQ(FeatureWordOf(unmarked) | 4, FeatureWordOf(image));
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
    project.compiled.bytes = image;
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

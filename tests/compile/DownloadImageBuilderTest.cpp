/*
 * Runs the whole compile of a project into a download image and checks the bytes that come out. A
 * fixture sets up a small project of test units, PanelRequest describes the target, and
 * BuildDownloadImage returns the image, the system block, the save cursors and warnings or an
 * error; the tests read the image at known offsets with U32At and U16At. Other tests cover refused
 * requests, the panel limits, the template projects, and the snapshot that lets a worker thread
 * compile while the open project is saved on another.
 */
#include "compile/CompilerTestUnits.h"
#include "app/CoreServices.h"
#include "compile/FakeGlyphRenderer.h"

#include "app/ProjectTestSupport.h"

#include "app/AppState.h"
#include "app/EmptyProject.h"
#include "compile/DownloadImage.h"
#include "compile/DownloadImageBuilder.h"
#include "model/Project.h"
#include "app/ProjectSnapshot.h"
#include "compile/ProjectDownload.h"
#include "compile/ProjectSystemBlock.h"
#include "compile/ZipProjectFile.h"
#include "app/ProjectFile.h"
#include "platform/FileWriter.h"
#include "platform/ByteReader.h"
#include "units/shapes/UnitPaintRect.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <thread>

using namespace compiletest;

namespace {

using ByteVec = std::vector<uint8_t>;

// Each call reads through a new reader, so no position carries over from one check to the next.
uint32_t U32At(const ByteVec& b, size_t at)
{
    CByteReader r(b);
    r.Seek(at);
    return r.U32();
}

uint16_t U16At(const ByteVec& b, size_t at)
{
    CByteReader r(b);
    r.Seek(at);
    return r.U16();
}

// A project with screen 1 and window 10, small enough for its section counts to be known in
// advance: its units lead to two fonts and one picture. Requests made by PanelRequest draw their
// glyphs with the fake renderer, so installed fonts do not affect those images.
class DownloadImageBuilderTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        m_install = std::make_unique<projtest::CProjectInstall>();
        // The factory turns a unit's type key back into the test's class; it is in place before a
        // project is made.
        DisplayAppState().unitFactory = CompilerFactory;
        projtest::MakeEmptyProject();
        SProjectNodes& n = ProjectNodes();
        auto add = [](std::unique_ptr<CTreeNode>& folder, int number) {
            auto node = std::make_unique<CTreeNode>();
            auto pic = std::make_unique<CPic>();
            pic->m_number = number;
            pic->m_width = 320;
            pic->m_height = 240;
            // Taken before the move: the node then owns the screen, but the object stays where it
            // is, so the pointer remains good for adding units.
            CPic* raw = pic.get();
            node->SetScreen(std::move(pic));
            folder->AddChild(std::move(node));
            return raw;
        };
        CPic* s1 = add(n.ScreenFolder, 1);
        // Refers to window 10 by number; the window itself is added below.
        s1->AddUnit(Jump(10));
        s1->AddUnit(Text(FontTableEntry::TextFont));
        s1->AddUnit(Picture(8, 8));
        s1->AddUnit(MakeBox(5, 6, 7, 8));
        // The number font differs from the text font of screen 1, which brings the font section to
        // two entries.
        add(n.WindowFolder, 10)->AddUnit(Text(FontTableEntry::NumberFont));
    }
    void TearDown() override
    {
        m_install.reset();
        CProgramStateTest::TearDown();
    }

    SDownloadImageRequest PanelRequest()
    {
        SDownloadImageRequest r;
        // Addresses in the image are absolute and count from this base, so the tests subtract
        // 0x80000 to get an offset into the image.
        r.base = 0x80000;
        r.maxSize = 0x100000;
        r.blockSize = 4096;
        // The request borrows the renderer, which the fixture keeps alive for the whole test.
        r.renderer = &m_renderer;
        return r;
    }

    std::unique_ptr<projtest::CProjectInstall> m_install;
    FakeRenderer m_renderer;
};

} // namespace

// The whole road on a small project: compile, lay out, check.
TEST_F(DownloadImageBuilderTest, PanelImageOfASmallProject)
{
    std::vector<int> shares;
    SDownloadImageRequest request = PanelRequest();
    request.progress = [&](int share, const std::string&) { shares.push_back(share); };
    const SDownloadImageResult result = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), request);
    ASSERT_TRUE(result.ok) << result.error;
    const ByteVec& image = result.image;
    // The image leaves room for 512 bytes, the size of the system block: together they fill whole
    // blocks, so an image within one block is 3584 bytes long.
    EXPECT_EQ((image.size() + 512) % 4096, 0u);
    EXPECT_TRUE(DownloadImage::Verify(image));
    EXPECT_EQ(U32At(image, 72), 0u) << "no source, no password";
    // What the image leaves of the maximum size, counted in 16-bit words: an image of 3584 bytes
    // would give (1048576 - 3584) / 2 = 522496.
    EXPECT_EQ(U32At(image, 76), (0x100000 - image.size()) / 2);
    EXPECT_EQ(U32At(image, 80), 0u);
    // The root header at 84: per section the entry count and the address.
    const uint16_t counts[5] = {2, 1, 2, 1, 0};
    // The sections are screens, windows, fonts, pictures and the main device's rules. Section i
    // starts at 84 + 6 * i, with its count first and its address 2 bytes on; the empty last
    // section still gets an address inside the image.
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(U16At(image, 84 + 6 * i), counts[i]) << "section " << i;
        const uint32_t address = U32At(image, 84 + 6 * i + 2);
        // The five root entries take 30 bytes, so no section can start before 84 + 30.
        EXPECT_GE(address, 0x80000u + 84 + 30);
        EXPECT_LT(address, 0x80000u + image.size());
    }
    // The first screen entry: the common layer's number 0, then screen 1.
    const size_t screens = U32At(image, 86) - 0x80000;
    // The address of section 0 less the base is the offset of the first entry. Screen entries are
    // 6 bytes, number then address, so the second number lies 6 further on.
    EXPECT_EQ(U16At(image, screens), 0);
    EXPECT_EQ(U16At(image, screens + 6), 1);
    EXPECT_EQ(result.systemBlock, BuildProjectSystemBlock());
    EXPECT_EQ(result.systemBlock.size(), 512u);
    EXPECT_EQ(result.saveWordNext, int32_t(ProjectSettings().MemoryLayout.PFW_Number));
    EXPECT_EQ(result.savePswNext, int32_t(ProjectSettings().MemoryLayout.PSW_Visible));
    ASSERT_FALSE(shares.empty());
    // Progress may repeat a share but not step back, and it has to end at 100.
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_EQ(shares.back(), 100);

    // The same project at another base differs in addresses and checksum only:
    // the same length.
    request.base = 0;
    const SDownloadImageResult again = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), request);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.image.size(), image.size());
}

TEST_F(DownloadImageBuilderTest, ProjectSourceGoesWithTheImage)
{
    for (bool password : {false, true}) {
        SCOPED_TRACE(password);
        ProjectSettings().g_UploadPasswordEnabled = password;
        ProjectSettings().g_UploadPassword = 4321;
        SDownloadImageRequest request = PanelRequest();
        request.includeSource = true;
        const SDownloadImageResult result = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), request);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_TRUE(result.warnings.empty());
        const ByteVec& image = result.image;
        // Bit 0 says that the source is present and bit 1 that a password precedes it, so the word
        // is 1 or 3.
        EXPECT_EQ(U32At(image, 72), password ? 3u : 1u);
        // The password word is there only when it is enabled, and then what follows moves by 4:
        // the archive's length is at 76 or at 80.
        size_t at = 76;
        if (password) {
            EXPECT_EQ(U32At(image, at), 4321u);
            at += 4;
        }
        const uint32_t zip = U32At(image, at);
        // A zip archive opens with a local file header of 30 bytes before the file name, so one
        // with content is longer.
        EXPECT_GT(zip, 30u);
        EXPECT_EQ(U32At(image, at + 4), 0x04034B50u) << "a zip archive";
        // Without a source this word sits at 76; here it comes after the length word and the
        // archive.
        EXPECT_EQ(U32At(image, at + 4 + zip), (0x100000 - image.size()) / 2) << "the data area word follows";
        EXPECT_TRUE(DownloadImage::Verify(image));

        ByteVec block;
        ASSERT_TRUE(CDownloadImageBuilder::PackProjectSource(CurrentProject(), block));
        // The packed block has the same extra words as the image: 4 bytes of length, or 8 with the
        // password, on top of the archive.
        EXPECT_EQ(block.size(), (password ? 8u : 4u) + zip);
    }
}

// The project source is zipped in memory: with the disk full (every write of
// a file failing) the download still carries it, and it unpacks to the
// project's file.
TEST_F(DownloadImageBuilderTest, AFullDiskLeavesTheProjectSourceInTheImage)
{
    // Without the password word the archive's length is at 76 and its bytes start at 80.
    ProjectSettings().g_UploadPasswordEnabled = false;
    SDownloadImageRequest request = PanelRequest();
    request.includeSource = true;
    CFileWriter::InstallFault([](CFileWriter::EStep, const std::string&) { return ENOSPC; });
    const SDownloadImageResult result = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), request);
    // The fault is taken out straight after the build, before an assertion can end the test and
    // leave it in place for later code.
    CFileWriter::InstallFault({});
    ASSERT_TRUE(result.ok) << result.error;
    // The streamed text is evaluated only when the check fails, so warnings[0] is not read from an
    // empty list.
    EXPECT_TRUE(result.warnings.empty()) << result.warnings[0];
    const ByteVec& image = result.image;
    EXPECT_EQ(U32At(image, 72), 1u);
    const uint32_t zip = U32At(image, 76);
    ASSERT_GT(zip, 30u);
    // Keeps the write below from reading past the end of the image if the length word is wrong.
    ASSERT_LE(80u + zip, image.size());

    QTemporaryDir dir;
    const QString archive = dir.filePath("Vexa.zip");
    {
        QFile f(archive);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(image.data() + 80), zip);
    }
    QString unpacked;
    QString why;
    // With false as its third argument it unpacks the archive and hands back the path of the
    // extracted project file.
    ASSERT_TRUE(ZipProjectFile(archive, &unpacked, false, &why)) << why.toStdString();
    QFile project(unpacked);
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    const QByteArray bytes = project.readAll();
    std::string error;
    // The project has not changed since the build, so writing it again gives the bytes the archive
    // should hold.
    const ByteVec expected = CProjectFile::ToBytes(&error);
    ASSERT_FALSE(expected.empty()) << error;
    EXPECT_TRUE(ByteVec(bytes.begin(), bytes.end()) == expected) << "the source is not the project";
}

TEST_F(DownloadImageBuilderTest, PcLayoutRunData)
{
    // Base, maximum size and block size stay at the request's defaults; the last check below shows
    // that the base is then 0.
    SDownloadImageRequest request;
    request.renderer = &m_renderer;
    request.pcSimulationBuild = true;
    const SDownloadImageResult result = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), request);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ((result.image.size() + 512) % 4096, 0u);
    // This layout has a number of the memory layout where the panel image has its source flags,
    // and its root header starts at 80 instead of 84.
    EXPECT_EQ(U32At(result.image, 72), ProjectSettings().MemoryLayout.PFW_Number);
    // The sixth section, one more than the panel test checks; its count lies at 80 + 30 = 110.
    EXPECT_EQ(U16At(result.image, 80 + 5 * 6), 0) << "an empty database section";
    // The first section follows the header directly: 80 + 6 * 6 = 116.
    EXPECT_EQ(U32At(result.image, 80 + 2), 80u + 36u) << "base 0, six sections";
}

TEST_F(DownloadImageBuilderTest, RequestsThatCannotBeLaidOut)
{
    struct Case
    {
        const char* what;
        // 64 bits wide, so that a negative size and one past 32 bits reach the request as they
        // are.
        int64_t maxSize;
        uint32_t blockSize;
    };
    // A block size of 0 gives the image nothing to be rounded to, and 0x100000000 is one more than
    // a 32-bit word can hold.
    const Case cases[] = {
        {"block size 0", 0x100000, 0},
        {"negative image area", -5, 4096},
        {"image area beyond 32 bits", 0x100000000ll, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDownloadImageRequest request = PanelRequest();
        request.maxSize = c.maxSize;
        request.blockSize = c.blockSize;
        const SDownloadImageResult result = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), request);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.empty());
        // A refusal carries an error text and no partial image.
        EXPECT_TRUE(result.image.empty());
    }
    SDownloadImageRequest request = PanelRequest();
    // Answers yes from the first question on. The result then says cancelled as well as not ok,
    // which sets it apart from a failure.
    request.cancelled = [] { return true; };
    const SDownloadImageResult cancelled = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), request);
    EXPECT_FALSE(cancelled.ok);
    EXPECT_TRUE(cancelled.cancelled);
}

TEST_F(DownloadImageBuilderTest, PanelLimits)
{
    SDownloadImageResult r;
    // The limits are compared with numbers set by hand, so no compile is needed: 1000 bytes of
    // image and save cursors at 50 and 80.
    r.image.resize(1000);
    r.saveWordNext = 50;
    r.savePswNext = 80;
    struct Case
    {
        uint32_t imageArea, dataArea, psw;
        DownloadResult expect;
    };
    // The limits are inclusive: 1000, 50 and 80 just fit, and one less fails. Too small a data
    // area is reported as ImageTooLarge too, and when both the image and the PSW limit fail, the
    // image is the one reported.
    const Case cases[] = {
        {1000, 50, 80, DownloadResults::Done},
        {999, 50, 80, DownloadResults::ImageTooLarge},
        {1000, 49, 80, DownloadResults::ImageTooLarge},
        {1000, 50, 79, DownloadResults::PswOverflow},
        {999, 50, 0, DownloadResults::ImageTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.imageArea << " " << c.dataArea << " " << c.psw);
        EXPECT_EQ(r.CheckPanelLimits(c.imageArea, c.dataArea, c.psw), c.expect);
    }
}

// The project's settings and port settings land where the panel reads them.
TEST_F(DownloadImageBuilderTest, SystemBlockOfTheProject)
{
    SProjectSettings& s = ProjectSettings();
    // Values wider than their fields show the cut to the low 16 bits: 0x10005 reads back as 5 at
    // offset 2, and 0x20009 as 9 at offset 24.
    s.g_SysHeadWord = 0x10005;
    s.g_SysParamWords[0] = 0xAABBCCDD;
    s.g_SysShortA = 3;
    s.g_SysShortB = 4;
    s.g_SysShortC = 0x20009;
    s.g_SysOptionFlag = 1;
    s.MemoryLayout = {16, 100, 28, 0x10002, 64};
    s.g_SysTimeMs = 1500;
    ComInfo main;
    // Baud rates are stored in hundreds: 19200 becomes 192 at offset 60, and the second device's
    // 4800 becomes 48 at offset 80.
    main.BaudRate = 19200;
    main.DataBits = 7;
    main.StationNo = 6;
    DeviceConfig().g_MainDevice.SetComInfo(main);
    ComInfo expand;
    expand.BaudRate = 4800;
    DeviceConfig().g_ExpandDevice.SetComInfo(expand);
    const ByteVec b = BuildProjectSystemBlock();
    ASSERT_EQ(b.size(), 512u);
    const std::pair<size_t, uint32_t> u16s[] = {
        {2, 5}, {20, 3}, {22, 4}, {24, 9}, {26, 3}, {38, 2}, {60, 192}, {62, 1}, {68, 6}, {80, 48}, {200, 100}, {204, 2},
    };
    for (const auto& [at, v] : u16s)
        EXPECT_EQ(U16At(b, at), v) << "offset " << at;
    EXPECT_EQ(U32At(b, 30), 64u);
    EXPECT_EQ(U32At(b, 34), 128u);
    // A 32-bit field, so this value comes through whole.
    EXPECT_EQ(U32At(b, 120), 0xAABBCCDDu);
}

// Starts without the small project and the test unit factory of the fixture above, since the
// templates bring projects of their own.
class DownloadImageInstallation : public CProgramStateTest
{
};

// Every panel of the build's installation compiles its template project into
// an image that checks.
TEST_F(DownloadImageInstallation, TemplateProjectsCompile)
{
    const std::string install = KORVINEL_SOURCE_INSTALL_DIR;
    CTempInstall temp(install);
    ConnectDeviceConfig();
    const QDir panels(QString::fromStdString(install + "/Panel"));
    int compiled = 0;
    for (const QFileInfo& series : panels.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        for (const QFileInfo& model : QDir(series.filePath()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            // A folder without hmi.ini is not taken for a panel model and is passed over.
            if (!QFileInfo::exists(model.filePath() + "/hmi.ini"))
                continue;
            const std::string panel =
                "\\Panel\\" + series.fileName().toStdString() + "\\" + model.fileName().toStdString();
            SCOPED_TRACE(panel);
            std::string stored = CEmptyProject::TemplatePath(AppState().languageName, panel);
            // Backslashes separate folders on Windows alone, while forward slashes work on the
            // other platforms too.
            std::replace(stored.begin(), stored.end(), '\\', '/');
            // Each template opens into a program without a project, on purpose.
            projtest::ResetProjectState();
            // The device settings are reset as well, so that nothing of the previous panel's
            // device counts towards the rules checked below.
            DeviceConfig().Reset();
            std::string error;
            ASSERT_TRUE(CProjectFile::Open(install + "/" + stored, &error)) << error;
            SDownloadImageRequest request;
            request.base = 0x100000;
            request.maxSize = 0x200000;
            request.blockSize = 0x1000;
            const SDownloadImageResult result = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), request);
            ASSERT_TRUE(result.ok) << result.error;
            EXPECT_TRUE(DownloadImage::Verify(result.image));
            // Section 4 at offset 108, which was empty for the small project, has to hold entries
            // here.
            EXPECT_GT(U16At(result.image, 84 + 4 * 6), 0) << "the main device's rules";
            ++compiled;
        }
    // A loop that finds no panel would pass without checking anything; the minimum count rules
    // that out.
    EXPECT_GE(compiled, 4);
}

// The panel download's view of the project compiles a snapshot of it: the
// image with its source and save cursors, and the project's system block.
TEST_F(DownloadImageBuilderTest, PanelDownloadCompilesASnapshotOfTheProject)
{
    CProjectDownload download;
    SDownloadImageRequest panel = PanelRequest();
    panel.includeSource = true;
    const SDownloadImageResult compiled = download.BuildDownloadImage(panel);
    ASSERT_TRUE(compiled.ok) << compiled.error;
    EXPECT_TRUE(DownloadImage::Verify(compiled.image));
    // Masked to bit 0, as bit 1 depends on the password setting.
    EXPECT_EQ(U32At(compiled.image, 72) & 1u, 1u) << "the project source is in";
    EXPECT_EQ(compiled.saveWordNext, int32_t(ProjectSettings().MemoryLayout.PFW_Number));
    EXPECT_EQ(compiled.savePswNext, int32_t(ProjectSettings().MemoryLayout.PSW_Visible));
    EXPECT_EQ(download.BuildSystemBlock(), BuildProjectSystemBlock());
    // Without a project there is nothing to take a snapshot of: the compile
    // says so instead.
    projtest::ResetProjectState();
    // Constructed after the reset: the snapshot is taken on construction, so this object has to
    // meet a program without a project.
    CProjectDownload none;
    const SDownloadImageResult failed = none.BuildDownloadImage(PanelRequest());
    EXPECT_FALSE(failed.ok);
    EXPECT_NE(failed.error.find("no project is open"), std::string::npos) << failed.error;
}

// The units of the program (not test units) through the whole compile: a
// solid rectangle is drawn by the panel, hatched ones become one pooled
// picture, and the variable units carry their records.
namespace {

// A project of program units (not test units): three rectangles, one solid
// and two hatched, and a read and a write variable on screen 1.
void MakeProgramUnitsProject()
{
    // With no factory of the test's own in place, type keys lead to the program's unit classes.
    DisplayAppState().unitFactory = nullptr;
    projtest::ResetProjectState(); // on purpose: this project takes the place of the fixture's
    projtest::MakeEmptyProject();
    auto screen = std::make_unique<CTreeNode>();
    auto pic = std::make_unique<CPic>();
    pic->m_number = 1;
    // The size is the same for all three and x goes 10, 50, 90, so the two hatched ones draw the
    // same pixels at different places and can share a picture.
    for (int i = 0; i < 3; ++i) {
        auto rect = std::make_unique<CUnitPaintRect>();
        rect->m_x = 10 + 40 * i;
        rect->m_y = 10;
        rect->m_width = 30;
        rect->m_height = 20;
        rect->m_nFillStyle = i == 0 ? FillSolid : FillHatch;
        pic->AddUnit(std::move(rect));
    }
    auto read = std::make_unique<CUnitVarRead>();
    read->m_width = read->m_height = 10;
    pic->AddUnit(std::move(read));
    auto write = std::make_unique<CUnitVarWrite>();
    write->m_width = write->m_height = 10;
    pic->AddUnit(std::move(write));
    screen->SetScreen(std::move(pic));
    ProjectNodes().ScreenFolder->AddChild(std::move(screen));
}

} // namespace

TEST_F(DownloadImageBuilderTest, ProgramUnitsCompileEndToEnd)
{
    MakeProgramUnitsProject();

    const SDownloadImageResult result = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), PanelRequest());
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(DownloadImage::Verify(result.image));
    EXPECT_EQ(U16At(result.image, 84), 2) << "the common layer and screen 1";
    EXPECT_EQ(U16At(result.image, 84 + 3 * 6), 1) << "both hatched rectangles share one picture";
    const size_t screens = U32At(result.image, 86) - 0x80000;
    // Skips the 6-byte entry of the common layer and the 2-byte number of screen 1 to reach the
    // address of its record.
    const size_t screen1 = U32At(result.image, screens + 6 + 2) - 0x80000;
    EXPECT_EQ(U16At(result.image, screen1 + 2), 5) << "the five units after the screen's 16-bit colour";
}

// The download worker compiles on its own thread, with the glyphs drawn by
// Qt there.
TEST_F(DownloadImageBuilderTest, CompilesOnAWorkerThreadWithRealGlyphs)
{
    SDownloadImageRequest request = PanelRequest();
    request.renderer = nullptr;
    SDownloadImageResult result;
    std::thread worker([&] { result = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), request); });
    // The join comes before the result is read: it ends the worker's write and makes it visible
    // here without a lock.
    worker.join();
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(DownloadImage::Verify(result.image));
    EXPECT_EQ(U16At(result.image, 84 + 2 * 6), 2) << "the text font and the number font";
}

// A copy for a compile writes back exactly the open project's file, and the
// compile of the copy gives the image the open project gives.
TEST_F(DownloadImageBuilderTest, SnapshotIsTheProjectAndSharesNothingWithIt)
{
    MakeProgramUnitsProject();
    std::string error;
    // Without a project argument this writes the open project; the overload used below writes the
    // copy.
    const ByteVec file = CProjectFile::ToBytes(&error);
    ASSERT_FALSE(file.empty()) << error;
    std::unique_ptr<CProject> copy = CProjectSnapshot::Take(CurrentProject(), &error);
    ASSERT_TRUE(copy) << error;
    EXPECT_EQ(CProjectFile::ToBytes(*copy), file);
    // Equal bytes could also come from shared nodes, so the folders are compared by address as
    // well.
    EXPECT_NE(copy->nodes.ScreenFolder.get(), ProjectNodes().ScreenFolder.get());
    EXPECT_EQ(copy->settings.g_SysTimeMs, ProjectSettings().g_SysTimeMs);
    const SDownloadImageResult open = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), PanelRequest());
    const SDownloadImageResult copied = CDownloadImageBuilder::BuildDownloadImage(*copy, PanelRequest());
    ASSERT_TRUE(open.ok && copied.ok) << open.error << copied.error;
    EXPECT_EQ(copied.image, open.image);
    EXPECT_EQ(copied.systemBlock, open.systemBlock);
    // Edits of the open project after the snapshot do not reach it.
    ProjectSettings().g_ProjectName = "edited";
    // Destroys the screens of the open project; a copy that shared them could not write the same
    // file any more.
    ProjectNodes().ScreenFolder->m_children.clear();
    EXPECT_EQ(CProjectFile::ToBytes(*copy), file);
}

// The download worker compiles while the autosave timer writes the open
// project on the user-interface thread: the compile works on its snapshot,
// the autosave keeps writing the same file, and neither sees the other's
// state (the sanitizers watch both threads).
TEST_F(DownloadImageBuilderTest, AutosaveWhileTheWorkerCompiles)
{
    MakeProgramUnitsProject();
    std::string error;
    const ByteVec file = CProjectFile::ToBytes(&error);
    ASSERT_FALSE(file.empty()) << error;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("Autosave.vxp").toStdString();

    CProjectDownload download; // the snapshot, taken here as the download dialog does
    SDownloadImageRequest request = PanelRequest();
    request.includeSource = true;
    // The save loop polls this flag while the worker runs, so it is atomic; `compiled` is a plain
    // object and is read only after the join.
    std::atomic<bool> done{false};
    SDownloadImageResult compiled;
    std::thread worker([&] {
        compiled = download.BuildDownloadImage(request);
        done = true;
    });
    int saves = 0;
    bool saved = true;
    // Saves until the compile is done but at least twice, so even a quick compile leaves a
    // repeated save to check; a failed save ends the loop.
    do {
        saved = CProjectFile::Save(path, &error);
        ++saves;
    } while (saved && (!done || saves < 2));
    // Joined before the assertions: leaving the test with the thread still joinable would end the
    // program in std::terminate.
    worker.join();
    ASSERT_TRUE(saved) << error;
    ASSERT_TRUE(compiled.ok) << compiled.error;
    EXPECT_TRUE(DownloadImage::Verify(compiled.image));
    QFile written(QString::fromStdString(path));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_EQ(ByteVec(bytes.begin(), bytes.end()), file);
    SDownloadImageRequest again = PanelRequest();
    again.includeSource = true;
    const SDownloadImageResult open = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), again);
    ASSERT_TRUE(open.ok) << open.error;
    // The lengths are compared, not the bytes: zip headers carry a time stamp, so two packings of
    // one project can differ.
    EXPECT_EQ(compiled.image.size(), open.image.size());
    EXPECT_EQ(compiled.systemBlock, open.systemBlock);
}

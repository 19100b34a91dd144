// The benchmarks' generated project, in a size fit for the tests, compiles to
// the same image byte for byte whether each distinct unit picture is
// rendered once or every unit renders its own, and again after a save and a
// read, and as a download's snapshot; its packed image unpacks to the image.
// Its screens draw the same after compiles.
#include "../../bench/support/BenchProject.h"

#include "app/ProjectFile.h"
#include "compile/DownloadImage.h"
#include "compile/DownloadImageBuilder.h"
#include "compile/ProjectDownload.h"
#include "compile/RleCompress.h"
#include "model/CodeToolChain.h"
#include "model/DeviceConfig.h"
#include "model/Pic.h"
#include "model/Project.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "platform/Dc.h"
#include "platform/PanelFontsAhead.h"
#include "units/actions/UnitActCode.h"
#include "support/ProgramState.h"
#include "support/TempInstall.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

SDownloadImageRequest Request(bool renderOnce)
{
    SDownloadImageRequest request;
    request.base = 0x80000;
    request.maxSize = 64 << 20;
    request.blockSize = 4096;
    request.renderPicturesOnce = renderOnce;
    return request;
}

SDownloadImageResult Compile(bool renderOnce)
{
    return CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), Request(renderOnce));
}

std::vector<uint8_t> Unpack16(const std::vector<uint8_t>& packed)
{
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < packed.size()) {
        const uint8_t h = packed[i++];
        if (h < 0x80) {
            out.insert(out.end(), packed.begin() + std::ptrdiff_t(i), packed.begin() + std::ptrdiff_t(i + (h + 1) * 2u));
            i += (h + 1) * 2u;
        } else {
            for (int k = 0; k < h - 126; ++k)
                out.insert(out.end(), packed.begin() + std::ptrdiff_t(i), packed.begin() + std::ptrdiff_t(i + 2));
            i += 2;
        }
    }
    return out;
}

} // namespace

// The built installation as the program folder.
class GeneratedProjectCompile : public CProgramStateTest
{
protected:
    CTempInstall m_install{KORVINEL_SOURCE_INSTALL_DIR};

    // Adds four C-code actions to the generated project's first screen: mostly alike, and one
    // whose code does not compile.
    static void AddCodeActions()
    {
        std::vector<CPic*> screens;
        ProjectNodes().ScreenFolder->CollectScreens(screens);
        ASSERT_FALSE(screens.empty());
        for (const char* code : {"PSW(1) = 2;", "PSW(1) = missing;", "PSW(1) = 2;", "PSW(2) = 3;"}) {
            auto action = std::make_unique<CUnitActCode>();
            action->m_code = code;
            screens[0]->AddUnit(std::move(action));
        }
    }

    // The generated project of that many screens with the C-code actions
    // added, as its file's bytes.
    static std::vector<uint8_t> MakeWithCode(int screens)
    {
        std::string error;
        EXPECT_TRUE(benchproject::MakeProject(screens, 100, &error)) << error;
        AddCodeActions();
        const std::vector<uint8_t> file = CProjectFile::ToBytes(&error);
        EXPECT_FALSE(file.empty()) << error;
        return file;
    }
};

TEST_F(GeneratedProjectCompile, RenderingEachPictureOnceGivesTheSameImage)
{
    std::string error;
    // More than 25 screens, so the screens' gradient variants come round again.
    ASSERT_TRUE(benchproject::MakeProject(27, 100, &error)) << error;

    const SDownloadImageResult each = Compile(false);
    ASSERT_TRUE(each.ok) << each.error;
    EXPECT_TRUE(DownloadImage::Verify(each.image));
    const SDownloadImageResult once = Compile(true);
    ASSERT_TRUE(once.ok) << once.error;
    ASSERT_EQ(once.image.size(), each.image.size());
    EXPECT_TRUE(once.image == each.image) << "the images differ";
    EXPECT_EQ(once.systemBlock, each.systemBlock);

    // Read back from its file, the project compiles to the same image.
    const std::vector<uint8_t> bytes = CProjectFile::ToBytes(&error);
    ASSERT_FALSE(bytes.empty()) << error;
    ASSERT_TRUE(CProjectFile::Read(bytes, &error)) << error;
    EXPECT_EQ(CProjectFile::ToBytes(), bytes);
    const SDownloadImageResult reread = Compile(true);
    ASSERT_TRUE(reread.ok) << reread.error;
    EXPECT_TRUE(reread.image == each.image) << "the image of the project read back differs";

    // The whole image packs and unpacks to itself.
    std::vector<uint8_t> even = each.image;
    even.resize(even.size() & ~size_t(1));
    EXPECT_TRUE(Unpack16(RleCompress(even, 16)) == even);
}

// The compile copies every unit of every screen member by member; through
// the units' records it gives the same image, and the open project is left
// as it was either way.
TEST_F(GeneratedProjectCompile, CopyingUnitsMemberByMemberGivesTheSameImage)
{
    const std::vector<uint8_t> file = MakeWithCode(27);
    ASSERT_FALSE(HasFailure());
    SDownloadImageRequest request = Request(true);
    request.codeObjects = false;
    request.copyUnitsMemberwise = false;
    const SDownloadImageResult recorded = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), request);
    ASSERT_TRUE(recorded.ok) << recorded.error;
    request.copyUnitsMemberwise = true;
    const SDownloadImageResult copied = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), request);
    ASSERT_TRUE(copied.ok) << copied.error;
    ASSERT_EQ(copied.image.size(), recorded.image.size());
    EXPECT_TRUE(copied.image == recorded.image) << "the images differ";
    EXPECT_EQ(copied.systemBlock, recorded.systemBlock);
    EXPECT_EQ(copied.codeNumbers, recorded.codeNumbers);
    EXPECT_TRUE(CProjectFile::ToBytes() == file) << "the open project changed";
}

// A download compiles the snapshot it took of the open project: that compile
// takes the snapshot's units instead of copying them, and checks equal C code
// once (a panel download links no objects), and the image is the one the open
// project compiles to. The open project is left as it was; the spent snapshot
// refuses a second compile instead of compiling what is left of it.
TEST_F(GeneratedProjectCompile, ASnapshotGivingItsUnitsCompilesToTheSameImage)
{
    const std::vector<uint8_t> file = MakeWithCode(12);
    ASSERT_FALSE(HasFailure());
    const SDownloadImageResult open = Compile(true);
    ASSERT_TRUE(open.ok) << open.error;
    ASSERT_GE(open.codeNumbers.size(), 3u) << "the C-code actions that compile are numbered";

    CProjectDownload download;
    SDownloadImageRequest request = Request(true);
    request.codeObjects = false;
    const SDownloadImageResult taken = download.BuildDownloadImage(request);
    ASSERT_TRUE(taken.ok) << taken.error;
    EXPECT_TRUE(taken.image == open.image) << "the images differ";
    EXPECT_EQ(taken.codeNumbers, open.codeNumbers);
    EXPECT_EQ(taken.systemBlock, open.systemBlock);
    EXPECT_TRUE(CProjectFile::ToBytes() == file) << "the open project changed";

    const SDownloadImageResult again = download.BuildDownloadImage(request);
    EXPECT_FALSE(again.ok);
    EXPECT_TRUE(again.image.empty());
    EXPECT_NE(again.error.find("already been compiled"), std::string::npos) << again.error;
    EXPECT_EQ(download.BuildSystemBlock(), open.systemBlock) << "its system block is still there";
}

// The C-code check remembers what it found while the program runs: a compile
// that finds every check remembered gives the image and the numbers of one
// that ran the compiler for each distinct code.
TEST_F(GeneratedProjectCompile, RememberedCodeChecksGiveTheSameImage)
{
    std::string error;
    ASSERT_TRUE(benchproject::MakeProject(2, 100, &error)) << error;
    ASSERT_NO_FATAL_FAILURE(AddCodeActions());
    SDownloadImageRequest request = Request(true);
    request.codeObjects = false;
    CCodeToolChain::ForgetChecks();
    const SDownloadImageResult checked = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), request);
    ASSERT_TRUE(checked.ok) << checked.error;
    ASSERT_EQ(checked.codeNumbers.size(), 3u);
    const SDownloadImageResult remembered = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), request);
    ASSERT_TRUE(remembered.ok) << remembered.error;
    EXPECT_TRUE(remembered.image == checked.image) << "the images differ";
    EXPECT_EQ(remembered.codeNumbers, checked.codeNumbers);
}

// A compile that only checks the C code checks it beside the compile and
// numbers the actions at its end: it gives the image, the numbers, the
// actions' names, the notes in their order and the code work folder's error
// report that checking each code where its first action is written gives.
// The actions are spread over screens, with code that fails, code met
// again, and code that could name its own function (compiled under its
// number where it is written, which numbers the actions before it first).
TEST_F(GeneratedProjectCompile, CheckingCodeBesideTheCompileGivesTheSameResult)
{
    std::string error;
    ASSERT_TRUE(benchproject::MakeProject(4, 100, &error)) << error;
    std::vector<CPic*> screens;
    ProjectNodes().ScreenFolder->CollectScreens(screens);
    ASSERT_GE(screens.size(), 4u);
    const std::vector<std::pair<size_t, const char*>> actions = {
        {0, "PSW(1) = 2;"},        {0, "PSW(1) = missing;"}, {1, "PSW(2) = 3;"},
        {1, "f1(psb,psw,pfw);"},   {2, "PSW(1) = 2;"},       {2, "PSW(3) = other_missing;"},
        {3, "PSW(1) = missing;"},  {3, "PSW(4) = 5;"},
    };
    for (size_t i = 0; i < actions.size(); ++i) {
        auto action = std::make_unique<CUnitActCode>();
        action->m_code = actions[i].second;
        action->m_title = "code " + std::to_string(i);
        action->m_x = int32_t(10 * i);
        screens[actions[i].first]->AddUnit(std::move(action));
    }
    const QString errorReport = QString::fromStdString(CUnitActCode::ToolChainOf(DeviceConfig().g_Panel.GetName())
                                                           .WorkDirectory()) + "/CompileError.txt";
    SDownloadImageRequest request = Request(true);
    request.codeObjects = false;
    struct SRestore
    {
        ~SRestore() { CDownloadImageBuilder::SetCheckCodeAhead(true); }
    } restore;
    auto compile = [&](bool ahead, std::string& report) {
        CCodeToolChain::ForgetChecks();
        QFile::remove(errorReport);
        CDownloadImageBuilder::SetCheckCodeAhead(ahead);
        SDownloadImageResult result = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), request);
        QFile file(errorReport);
        report = file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<missing>";
        return result;
    };
    std::string inPlaceReport, besideReport;
    const SDownloadImageResult inPlace = compile(false, inPlaceReport);
    ASSERT_TRUE(inPlace.ok) << inPlace.error;
    const size_t deferredBefore = CUnitActCode::DeferredInAll();
    const SDownloadImageResult beside = compile(true, besideReport);
    ASSERT_TRUE(beside.ok) << beside.error;
    EXPECT_GE(CUnitActCode::DeferredInAll() - deferredBefore, 3u) << "the actions were numbered at the end";

    EXPECT_TRUE(beside.image == inPlace.image) << "the images differ";
    EXPECT_EQ(beside.codeNumbers, inPlace.codeNumbers);
    EXPECT_EQ(beside.codeActions, inPlace.codeActions);
    EXPECT_EQ(beside.warnings, inPlace.warnings);
    EXPECT_EQ(besideReport, inPlaceReport);
    // What both agree on is what the actions are: four compile; four fail
    // and are named (the one calling f1 fails as function 3, the code met
    // again fails again), and the report holds the errors of the last code
    // checked that failed.
    EXPECT_EQ(inPlace.codeNumbers, (std::vector<int32_t>{1, 2, 3, 4}));
    size_t failures = 0;
    for (const std::string& warning : inPlace.warnings)
        failures += warning.find("does not compile") != std::string::npos;
    EXPECT_EQ(failures, 4u);
    EXPECT_NE(inPlaceReport.find("other_missing"), std::string::npos) << "the last failing code's errors";
}

// The text pictures a compile leaves kept in the drawing layer draw what
// painting straight draws: a new 2000-unit screen looks the same before and
// after compiles. The made-up preview curves of the X-Y trends come from the
// pseudo-random generator, which every unit the compile makes draws from: it
// is seeded anew for each screen.
TEST_F(GeneratedProjectCompile, ScreensDrawTheSameWhateverTheProgramDrewBefore)
{
    std::string error;
    ASSERT_TRUE(benchproject::MakeProject(3, 100, &error)) << error;
    // The screen painted twice (the second paint takes the kept text
    // pictures), with or without pictures kept.
    auto draw = [](bool keep) {
        CDC::KeepTextPictures(keep);
        std::srand(1);
        const QImage image = benchproject::PaintTwice(*benchproject::MakeScreen(2000));
        CDC::KeepTextPictures(true);
        return image;
    };
    const QImage straight = draw(false);
    EXPECT_TRUE(draw(true) == straight) << "pictures kept";
    for (int compile = 1; compile <= 2; ++compile) {
        SCOPED_TRACE(compile);
        // A compile draws each text once: it makes no pictures of lines,
        // which would only cost the compiles after it.
        const size_t kept = CDC::KeptTextPictureCount();
        const SDownloadImageResult compiled = Compile(true);
        ASSERT_TRUE(compiled.ok);
        EXPECT_EQ(CDC::KeptTextPictureCount(), kept);
        EXPECT_TRUE(draw(false) == straight) << "straight";
        EXPECT_TRUE(draw(true) == straight) << "pictures kept";
    }
}

// An open finds the faces project files name on a helper thread while it
// reads; the project opened from its file compiles to the image it compiled
// to before, whether the helper has finished or not.
TEST_F(GeneratedProjectCompile, AnOpenFindingFacesAheadCompilesTheSameImage)
{
    std::string error;
    ASSERT_TRUE(benchproject::MakeProject(4, 100, &error)) << error;
    const SDownloadImageResult made = Compile(true);
    ASSERT_TRUE(made.ok) << made.error;
    QTemporaryDir dir;
    const std::string path = dir.filePath("Faces.vxp").toStdString();
    ASSERT_TRUE(CProjectFile::Save(path, &error)) << error;
    ASSERT_TRUE(CProjectFile::Open(path, &error)) << error;
    EXPECT_TRUE(CPanelFontsAhead::Started());
    const SDownloadImageResult opened = Compile(true);
    ASSERT_TRUE(opened.ok) << opened.error;
    EXPECT_TRUE(opened.image == made.image) << "the images differ";
    CPanelFontsAhead::Wait();
    const SDownloadImageResult later = Compile(true);
    ASSERT_TRUE(later.ok) << later.error;
    EXPECT_TRUE(later.image == made.image) << "the images differ";
}

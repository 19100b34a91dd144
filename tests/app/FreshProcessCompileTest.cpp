// A project compiles to the same image in a process that has done nothing
// else and in one that has drawn other screens and compiled another project
// before: what Qt loads for one text (the faces it borrows glyphs from) must
// not change how a later text is drawn. Random projects on the four panel
// models, made through the model code, hold static texts (plain and with
// effects) and number displays in several faces, their texts mixing letters,
// CJK characters and the control characters 0x01, 0x0B, 0x1F and DEL. Each is
// compiled by the test program started again for it alone; then this process
// draws every screen of every project, compiles a project of every text that
// loads faces, and compiles each project again.
#include "ProjectTestSupport.h"

#include "app/AppState.h"
#include "app/EmptyProject.h"
#include "app/ProjectFile.h"
#include "compile/DownloadImage.h"
#include "compile/DownloadImageBuilder.h"
#include "model/PanelFamily.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/Project.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "platform/Dc.h"
#include "units/data/UnitText.h"
#include "units/data/UnitVarRead.h"
#include "support/ProgramState.h"
#include "support/ProjectImage.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <random>

using namespace projtest;

namespace {

const char* const kPanels[] = {"\\Panel\\TK30\\TK30-S5", "\\Panel\\TK30\\TK30-X8", "\\Panel\\RF85\\RF85-T10",
                               "\\Panel\\KV85\\KV85-C7"};
// Windows faces the files name, installed faces, a face nobody has and the
// default face.
const char* const kFaces[] = {"Arial",           "Times New Roman", "Courier New", "SimSun",
                              "Tahoma",          "Liberation Sans", "DejaVu Sans", "WenQuanYi Zen Hei",
                              "No Such Face 42", ""};
// Pieces of texts (GBK bytes): the control characters come often.
const char* const kPieces[] = {"A",   "g",   "Motor", " ",        "7",        "\x01", "\x0B", "\x1F",
                               "\x7F", "\x01", "\x7F", "\xD6\xD0", "\xCE\xC4", "-",    "%"};

std::string RandomText(std::mt19937& rng)
{
    std::string text;
    const int pieces = 1 + int(rng() % 8);
    for (int i = 0; i < pieces; ++i)
        text += kPieces[rng() % std::size(kPieces)];
    return text;
}

SLogFont RandomFont(std::mt19937& rng)
{
    SLogFont font;
    font.SetFaceName(kFaces[rng() % std::size(kFaces)]);
    font.lfHeight = -int32_t(10 + rng() % 20);
    font.lfWeight = rng() % 3 == 0 ? 700 : 400;
    font.lfItalic = uint8_t(rng() % 4 == 0);
    return font;
}

template <typename T> std::unique_ptr<T> Placed(std::unique_ptr<T> unit, int x, int y, int w, int h)
{
    unit->m_x = x;
    unit->m_y = y;
    unit->m_width = w;
    unit->m_height = h;
    unit->CommitGeometry();
    return unit;
}

// A static text, one with effects every third time, or a number display
// (its digits come from the compile's font table).
std::unique_ptr<CUnit> RandomTextUnit(std::mt19937& rng, int x, int y)
{
    auto text = Placed(std::make_unique<CUnitText>(), x, y, 90, 30);
    text->m_font = RandomFont(rng);
    text->m_textColor = 0xFFFFFF & uint32_t(rng());
    text->m_backColor = 0xFFFFFF & uint32_t(rng());
    text->m_transparent = int32_t(rng() % 2);
    text->m_hAlign = int32_t(rng() % 3);
    const int kind = int(rng() % 6);
    if (kind == 0) {
        text->m_kind = CUnitText::KindNumber;
        text->m_textWidth = 5;
        auto read = std::make_unique<CUnitVarRead>();
        read->FixDeviceAddress(3);
        if (read->GetPartCount() > 0)
            read->SetPart(0, uint32_t(100 + rng() % 100));
        text->m_bindValue.variable = text->AddVariable(std::move(read));
        return text;
    }
    text->m_kind = CUnitText::KindText;
    text->m_text = RandomText(rng);
    if (kind <= 2) {
        auto& w = text->EditEffects().words;
        w[STextEffects::OutlineOn] = rng() % 2;
        w[STextEffects::OutlineWidth] = 1 + rng() % 3;
        w[STextEffects::OutlineColor] = 0x000080;
        w[STextEffects::FillOn] = 1;
        w[STextEffects::FillKind] = rng() % 3;
        w[STextEffects::FillColor1] = 0x00FFFF;
        w[STextEffects::FillColor1 + 1] = 0xFFFFFF;
        w[STextEffects::FillColor1 + 2] = 0x0080FF;
        w[STextEffects::ShadowOn] = rng() % 2;
        w[STextEffects::ShadowDistance] = 2;
        w[STextEffects::ShadowColor] = 0x404040;
    }
    return text;
}

// A new project on the panel whose screens 1 and 2 hold random texts.
void MakeRandomProject(uint32_t seed, const std::string& panel)
{
    std::mt19937 rng(seed);
    std::string error;
    ResetProjectNodes();
    ResetProjectSettings();
    const std::string deviceList = DisplayApp().GetExeDir() + "/Device/Device.ini";
    const std::string device = DisplayApp().ReadIniString("sequence1", "filename", "", deviceList);
    ASSERT_TRUE(CEmptyProject::Create(panel, "\\Device\\" + device, &error)) << error;
    ProjectNodes().ScreenFolder->m_children.clear();
    for (int s = 1; s <= 2; ++s) {
        auto pic = std::make_unique<CPic>();
        pic->m_number = s;
        pic->m_width = PanelSettings().g_PanelWidth;
        pic->m_height = PanelSettings().g_PanelHeight;
        for (int i = 0; i < 12; ++i)
            pic->AddUnit(RandomTextUnit(rng, 4 + (i % 3) * 100, 4 + (i / 3) * 40));
        auto node = std::make_unique<CTreeNode>();
        node->m_name = "Texts " + std::to_string(s);
        node->SetScreen(std::move(pic));
        ProjectNodes().ScreenFolder->AddChild(std::move(node));
    }
}

// The image as the download makes it (a Windows CE panel's in the layout of
// its run-data file).
std::vector<uint8_t> Compile()
{
    SDownloadImageRequest request = projectimage::Request();
    if (IsCePanelName(DeviceConfig().g_Panel.GetName())) {
        request.base = 0;
        request.maxSize = -1;
    }
    const SDownloadImageResult result = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), request);
    EXPECT_TRUE(result.ok) << result.error;
    return result.ok ? result.image : std::vector<uint8_t>{};
}

// Every screen and window of the open project drawn as the editor draws it.
void DrawEveryScreen()
{
    for (CTreeNode* folder : {ProjectNodes().ScreenFolder.get(), ProjectNodes().WindowFolder.get(),
                              ProjectNodes().SystemScreenFolder.get(), ProjectNodes().SystemWindowFolder.get()}) {
        if (!folder)
            continue;
        std::vector<CPic*> screens;
        folder->CollectScreens(screens);
        for (const CPic* screen : screens) {
            QImage image(std::max(1, screen->m_width), std::max(1, screen->m_height), QImage::Format_RGB32);
            CDC dc(&image);
            dc.FillSolidRect(QRect(0, 0, image.width(), image.height()), screen->m_background);
            for (const auto& unit : screen->m_units)
                unit->Draw(&dc, true);
        }
    }
}

std::vector<uint8_t> ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool WriteFile(const QString& path, const std::vector<uint8_t>& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
}

size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return size_t(ia - a.begin());
}

} // namespace

class FreshProcessCompile : public CProgramStateTest
{
protected:
    FreshProcessCompile() { DisplayAppState().unitFactory = nullptr; }

    CTempInstall m_install{kBuiltInstall};
};

// Run as a program of its own by the test below: reads the project file it
// is given, compiles it and writes the image.
TEST_F(FreshProcessCompile, ChildCompilesOneProject)
{
    const char* project = std::getenv("KORVINEL_FRESH_COMPILE_PROJECT");
    const char* image = std::getenv("KORVINEL_FRESH_COMPILE_IMAGE");
    if (!project || !image)
        GTEST_SKIP() << "started by FreshProcessCompile.RandomTextProjectsCompileAlikeAfterOtherWork";
    ConnectDeviceConfig();
    std::string error;
    ASSERT_TRUE(CProjectFile::Read(ReadFile(QString::fromLocal8Bit(project)), &error)) << error;
    const std::vector<uint8_t> compiled = Compile();
    ASSERT_FALSE(compiled.empty());
    ASSERT_TRUE(WriteFile(QString::fromLocal8Bit(image), compiled));
}

TEST_F(FreshProcessCompile, RandomTextProjectsCompileAlikeAfterOtherWork)
{
    ConnectDeviceConfig();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr uint32_t kProjects = 4;
    std::vector<std::vector<uint8_t>> files;
    for (uint32_t p = 0; p < kProjects; ++p) {
        MakeRandomProject(0x5eed0 + p, kPanels[p % std::size(kPanels)]);
        ASSERT_FALSE(HasFatalFailure());
        std::string error;
        files.push_back(CProjectFile::ToBytes(&error));
        ASSERT_FALSE(files.back().empty()) << error;
        ASSERT_TRUE(WriteFile(dir.filePath(QString("p%1.vxp").arg(p)), files.back()));
    }

    // Each project compiled by a process of its own that has done nothing
    // before.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    for (uint32_t p = 0; p < kProjects; ++p) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KORVINEL_FRESH_COMPILE_PROJECT", dir.filePath(QString("p%1.vxp").arg(p)));
        environment.insert("KORVINEL_FRESH_COMPILE_IMAGE", dir.filePath(QString("p%1.img").arg(p)));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(self, {"--gtest_filter=FreshProcessCompile.ChildCompilesOneProject"});
        ASSERT_TRUE(child.waitForFinished(300000));
        ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    }

    // This process draws every screen of every project, then compiles a
    // project of every piece of text in every face (which loads every face a
    // text could borrow from).
    std::string error;
    for (const std::vector<uint8_t>& file : files) {
        ASSERT_TRUE(CProjectFile::Read(file, &error)) << error;
        DrawEveryScreen();
    }
    MakeRandomProject(0, kPanels[2]);
    CPic& all = *ProjectNodes().ScreenFolder->m_children.front()->m_pic;
    int i = 0;
    for (const char* face : kFaces)
        for (const char* piece : kPieces) {
            auto text = Placed(std::make_unique<CUnitText>(), (i % 8) * 100, 200 + (i / 8) * 10, 90, 30);
            text->m_kind = CUnitText::KindText;
            text->m_text = std::string(piece) + "x";
            text->m_font.SetFaceName(face);
            text->m_font.lfHeight = -16;
            all.AddUnit(std::move(text));
            ++i;
        }
    ASSERT_FALSE(Compile().empty());

    // Every project compiles as it did in its own process.
    for (uint32_t p = 0; p < kProjects; ++p) {
        SCOPED_TRACE("project " + std::to_string(p) + " on " + kPanels[p % std::size(kPanels)]);
        ASSERT_TRUE(CProjectFile::Read(files[p], &error)) << error;
        const std::vector<uint8_t> fresh = ReadFile(dir.filePath(QString("p%1.img").arg(p)));
        ASSERT_FALSE(fresh.empty());
        const std::vector<uint8_t> after = Compile();
        EXPECT_EQ(after.size(), fresh.size());
        EXPECT_TRUE(after == fresh) << "the image differs from the fresh process's at byte "
                                    << FirstDifference(after, fresh);
    }
}

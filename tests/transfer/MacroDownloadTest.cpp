// The macro step of a normal-panel download through the program's own
// parts: the project's macros built by the installation's ARM tool chain in
// the layout the simulated panel reports (or the five zeros of a download
// file), sent to it, and run in an emulated panel core.
#include "compile/ProjectDownload.h"
#include "macros/MacroBuildTool.h"
#include "macros/MacroComFunc.h"
#include "macros/MacroFunc.h"
#include "macros/MacroManager.h"
#include "model/Project.h"
#include "platform/ByteReader.h"
#include "transfer/DownloadJob.h"
#include "transfer/DownloadTestSupport.h"
#include "transfer/DownloadWorker.h"
#include "transfer/MacroTransfer.h"
#include "transfer/sim/PanelSimulator.h"
#include "transfer/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>

using namespace DownloadResults;

namespace {

// A project of fixed screen bytes whose macros are the open project's, built
// by the program's own macro build.
class CProgramMacrosProject final : public IDownloadProject
{
public:
    explicit CProgramMacrosProject(IDownloadProject& screens) : m_screens(screens) {}
    SDownloadImageResult BuildDownloadImage(const SDownloadImageRequest& request) override
    {
        return m_screens.BuildDownloadImage(request);
    }
    std::vector<uint8_t> BuildSystemBlock() override { return m_screens.BuildSystemBlock(); }
    bool HasMacroCode() override { return m_macros.HasMacroCode(); }
    bool BuildMacroImage(const PanelMacroLayout& layout, std::vector<uint8_t>& image, std::string& error) override
    {
        return m_macros.BuildMacroImage(layout, image, error);
    }

private:
    IDownloadProject& m_screens;
    CProjectDownload m_macros{CurrentProject()};
};

class MacroDownload : public LinkTest
{
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        // Every panel here answers.
        Transfer().timing = AnsweringPanelTiming();
        ASSERT_TRUE(work.isValid());
        CMacroBuildTool* tool = GetMacroBuildTool();
        tool->SetToolFolder(std::string(KORVINEL_SOURCE_INSTALL_DIR) + "/ARMTool");
        tool->SetWorkFolder(work.path().toStdString());
        tool->deviceHeader = [] { return std::string(); };
        GetMacroManager()->RemoveAll();
    }
    void TearDown() override
    {
        GetMacroManager()->RemoveAll();
        CMacroBuildTool* tool = GetMacroBuildTool();
        tool->DeleteTempFolders();
        tool->SetToolFolder("");
        tool->SetWorkFolder("");
        tool->SetMemoryLayout(0, 0x8000, 0xA3E00000, 0x8000, 0xA3E00000);
        LinkTest::TearDown();
    }

    void AddFunc(const std::string& name, const std::string& code)
    {
        auto f = std::make_unique<CMacroFunc>();
        f->SetName(name);
        f->SetCode(code);
        ASSERT_NE(GetMacroManager()->AddFunc(std::move(f)), nullptr);
    }

    // The macros of tests/emu/macros: the common code and the functions in
    // this order (the emulator test finds them by name). Without table data,
    // the macro table's array is ordinary initialised data, for the layouts
    // whose macro table lies outside their flash.
    static std::vector<std::string> AddEmulatorMacros(bool tableData = true,
                                                      const std::vector<std::string>& names = {
                                                          "Arith", "Block", "Branch", "Library", "Statics", "Table",
                                                          "Early", "Heap"})
    {
        GetMacroManager()->RemoveAll();
        auto text = [](const std::string& name) {
            QFile f(EmuDir() + "/macros/" + QString::fromStdString(name) + ".c");
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
            return QString::fromUtf8(f.readAll()).trimmed().replace("\n", "\r\n").toStdString();
        };
        std::string common = text("Common");
        if (!tableData) {
            const std::string attribute = " __attribute__((section(\"MacroTable\")))";
            const size_t at = common.find(attribute);
            EXPECT_NE(at, std::string::npos);
            if (at != std::string::npos)
                common.erase(at, attribute.size());
        }
        GetMacroManager()->GetCommonCode()->SetCode(common);
        for (const std::string& name : names) {
            auto f = std::make_unique<CMacroFunc>();
            f->SetName(name);
            f->SetCode(text(name));
            EXPECT_NE(GetMacroManager()->AddFunc(std::move(f)), nullptr);
        }
        return names;
    }
    static QString EmuDir() { return QDir::cleanPath(QString(KORVINEL_FIXTURES) + "/../emu"); }

    // The macro step of a download to a simulated panel that reports
    // `layout`: its result, and what the panel received.
    DownloadResult DownloadTo(const PanelMacroLayout& layout, std::vector<uint8_t>& received)
    {
        CPanelSimulator panel;
        panel.PanelContent().macroLayout = layout;
        OpenSerialTo(panel);
        SDownloadJob job;
        CProjectDownload project(CurrentProject());
        job.project = &project;
        job.dialog = &dialog;
        const DownloadResult result = RunOnWorker([&] { return SendMacroBinary(job); });
        CloseLink();
        received = panel.Contents().macroBinary;
        return result;
    }

    // The macro step of a download to the file `path`.
    DownloadResult DownloadToFile(const QString& path)
    {
        CDownloadFile file;
        EXPECT_TRUE(file.Create(path.toStdString(), 0x42)) << file.Error();
        dialog.downloadFile = &file;
        SDownloadJob job;
        CProjectDownload project(CurrentProject());
        job.project = &project;
        job.dialog = &dialog;
        const DownloadResult result = RunOnWorker([&] { return SendMacroBinary(job); });
        dialog.downloadFile = nullptr;
        EXPECT_TRUE(file.Close()) << file.Error();
        return result;
    }

    // The image the tool chain left in its build folder.
    std::vector<uint8_t> BuiltImage() const
    {
        for (const QFileInfo& folder : QDir(work.path()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile f(folder.filePath() + "/" + folder.fileName() + ".bin");
            if (f.open(QIODevice::ReadOnly)) {
                const QByteArray b = f.readAll();
                return std::vector<uint8_t>(b.begin(), b.end());
            }
        }
        return {};
    }

    struct SLayout
    {
        const char* name;
        PanelMacroLayout layout;
        bool tableData = true; // the two default layouts keep their macro table outside the flash
    };

    // The macros of tests/emu/macros named `names`, built and downloaded to a
    // simulated panel in each layout and to a download file, and run by the
    // emulator test `script` of tests/emu: what went wrong, empty when
    // nothing did.
    std::string RunInTheEmulatedPanel(const std::vector<SLayout>& layouts, const std::vector<std::string>& names,
                                      const char* script)
    {
        QJsonArray images;
        auto keep = [&](const char* name, const PanelMacroLayout& m, const std::vector<uint8_t>& image) {
            const QString path = work.filePath(QString("%1.bin").arg(images.size()));
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(reinterpret_cast<const char*>(image.data()), static_cast<qint64>(image.size()));
            f.close();
            images.append(QJsonObject{{"name", name},
                                      {"layout", QJsonArray{double(m.flashBase), double(m.flashSize),
                                                            double(m.ramBase), double(m.ramSize),
                                                            double(m.macroTable)}},
                                      {"path", path}});
        };
        const auto last = [this] { return dialog.messages.empty() ? std::string() : dialog.messages.back(); };
        for (const SLayout& l : layouts) {
            AddEmulatorMacros(l.tableData, names);
            std::vector<uint8_t> received;
            if (DownloadTo(l.layout, received) != Done || received.empty())
                return std::string(l.name) + ": " + last();
            keep(l.name, l.layout, received);
        }

        // A download file: the frames replayed to a panel give the image.
        AddEmulatorMacros(true, names);
        const QString file = work.filePath("Export.dat");
        if (DownloadToFile(file) != Done)
            return "download file: " + last();
        CPanelSimulator replayed;
        if (!replayed.Replay(ReadAll(file)) || replayed.Contents().macroBinary.empty())
            return "download file: " + replayed.Error();
        keep("download file", {0, 0, 0, 0, 0}, replayed.Contents().macroBinary);

        QJsonArray functions;
        for (const std::string& name : names)
            functions.append(QString::fromStdString(name));
        QFile manifest(work.filePath("manifest.json"));
        if (!manifest.open(QIODevice::WriteOnly))
            return "cannot write " + manifest.fileName().toStdString();
        // The core the installation's tool chain builds for.
        const QString toolChain = QString(KORVINEL_SOURCE_INSTALL_DIR) + "/ARMTool/ToolChain.ini";
        manifest.write(
            QJsonDocument(QJsonObject{{"toolChain", toolChain}, {"functions", functions}, {"images", images}})
                .toJson());
        manifest.close();

        // Debian's python3 packages (python3-unicorn) are those of the system's interpreter.
        QProcess python;
        python.start("/usr/bin/python3", {EmuDir() + "/" + script, manifest.fileName()});
        if (!python.waitForFinished(300000))
            return std::string(script) + " did not finish";
        const QString output = python.readAllStandardOutput() + python.readAllStandardError();
        if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
            return output.toStdString();
        return {};
    }

    QTemporaryDir work;
};

TEST_F(MacroDownload, TheBuiltImageArrivesAtThePanel)
{
    AddFunc("Count", "PSW[20] = (WORD)(PSW[20] + 1);");
    AddFunc("Check", "if (GetPSBStatus(4))\r\n\tScreenJump(2);\r\nPSW[21] = (WORD)Crc((BYTE*)\"abc\", 3);");
    CPanelSimulator panel;
    // Its layout told later than a tenth of the program's read time-out, as
    // a busy machine may tell it: asked once all the same.
    CPanelSimulator::Fault slow;
    slow.type = CPanelSimulator::FaultType::Delay;
    slow.command = 0x3A;
    slow.delayMs = 400;
    panel.AddFault(slow);
    const PanelMacroLayout layout = panel.PanelContent().macroLayout;
    OpenSerialTo(panel);
    SDownloadJob job;
    // The open project itself: it has macros but no screens, so no file
    // image for a snapshot.
    CProjectDownload project(CurrentProject());
    job.project = &project;
    job.dialog = &dialog;
    ASSERT_EQ(RunOnWorker([&] { return SendMacroBinary(job); }), Done) << dialog.messages.size();

    const std::vector<uint8_t> built = BuiltImage();
    ASSERT_GT(built.size(), 16u);
    EXPECT_EQ(panel.Contents().macroBinary, built);
    uint32_t table[4];
    std::memcpy(table, built.data(), sizeof table);
    EXPECT_EQ(table[0], 2u) << "the count of functions";
    for (int i = 1; i < 4; ++i) {
        EXPECT_GE(table[i] & ~1u, layout.flashBase) << i;
        EXPECT_LT(table[i] & ~1u, layout.flashBase + built.size()) << i;
    }
    EXPECT_EQ(panel.CountRequests(0x3A), 1u);
    EXPECT_GE(panel.CountRequests(0x3D), 1u);
    EXPECT_EQ(panel.CountRequests(0x3C), 1u);
}

TEST_F(MacroDownload, AnErrorStopsTheDownloadWithTheUsersLine)
{
    AddFunc("Good", "PSW[1] = 1;");
    AddFunc("Bad", "PSW[1] = 2;\r\nPSW[2] = undefinedName;");
    CPanelSimulator panel;
    OpenSerialTo(panel);
    SDownloadJob job;
    // The open project itself: it has macros but no screens, so no file
    // image for a snapshot.
    CProjectDownload project(CurrentProject());
    job.project = &project;
    job.dialog = &dialog;
    EXPECT_EQ(RunOnWorker([&] { return SendMacroBinary(job); }), StepMessage);
    ASSERT_EQ(dialog.messages.size(), 1u);
    EXPECT_NE(dialog.messages[0].find("Bad: line 2: "), std::string::npos) << dialog.messages[0];
    EXPECT_EQ(panel.CountRequests(0x3B), 0u);
    EXPECT_TRUE(panel.Contents().macroBinary.empty());
}

// The project's macros built, downloaded and run under the emulator in the
// layouts panels report and in a download file: arithmetic, a loop over a
// block, branches, library calls through the run-time's service table,
// static data as C promises it (again after a second InitEnvironment), the
// macro table's data, and every library call made before InitEnvironment,
// the C library's included, with RAM holding each of a table of patterns.
TEST_F(MacroDownload, TheDownloadedImageRunsInTheEmulatedPanel)
{
    const std::vector<SLayout> layouts = {
        {"simulated panel", CPanelSimulator().PanelContent().macroLayout, false},
        {"default layout", {0x00000000, 0x00008000, 0xA3E00000, 0x00008000, 0xA3E00000}, false},
        {"table in the simulated panel's flash", {0x00080000, 0x00020000, 0x40000000, 0x00008000, 0x0009F000}},
        {"RAM below the image", {0x00100000, 0x00010000, 0x00010000, 0x00004000, 0x0010F000}},
        {"image at zero", {0x00000000, 0x00008000, 0xA3E00000, 0x00008000, 0x00007000}},
    };
    EXPECT_EQ(RunInTheEmulatedPanel(layouts, {"Arith", "Block", "Branch", "Library", "Statics", "Table", "Early",
                                              "Heap"},
                                    "macro_image_test.py"),
              "");
}

// The macro library never stops or hangs the panel's run-time (tests/emu/
// macro_library_test.py), with RAM holding each of a table of patterns:
// macros using the heap and the C library's formatting called before
// InitEnvironment, a run-time that starts again with RAM kept (its table at
// the same place, or other data there), a heap used up or none given, a
// macro that calls exit or abort, and calloc of a count and size whose
// product does not fit. The formatting of floats needs more than the 32 KiB
// of macro flash of the default layouts.
TEST_F(MacroDownload, TheMacroLibraryNeverStopsThePanelsRunTime)
{
    const std::vector<SLayout> layouts = {
        {"simulated panel", CPanelSimulator().PanelContent().macroLayout, false},
        {"RAM below the image", {0x00100000, 0x00020000, 0x00010000, 0x00004000, 0x0011F000}},
    };
    EXPECT_EQ(RunInTheEmulatedPanel(layouts, {"Early", "Heap", "Alloc", "Ending", "Exhaust", "Statics"},
                                    "macro_library_test.py"),
              "");
}

// A layout whose macro table lies on the function table, or on the data of
// RAM, fails the build with a message naming the regions; nothing is sent.
TEST_F(MacroDownload, OverlappingRegionsFailTheBuildNamingThem)
{
    AddEmulatorMacros();
    struct Case
    {
        const char* name;
        PanelMacroLayout layout;
        std::vector<std::string> parts; // of the message
    };
    const Case cases[] = {
        {"table on the function table", {0x00080000, 0x00020000, 0x40000000, 0x00008000, 0x00080000},
         {"The regions FUN_TABLE (0x00080000-0x00080027) and MacroTable (0x00080000-0x00080007) overlap.\r\n"}},
        {"table on the data", {0x00000000, 0x00008000, 0xA3E00000, 0x00008000, 0xA3E00000},
         {"The regions MacroTable (0xA3E00000-0xA3E00007) and BOOT_Ram (0xA3E00000-"}},
        {"RAM on the code", {0x00080000, 0x00020000, 0x00080100, 0x00008000, 0x000A0000},
         {"The regions BOOT_Code (0x00080028-", " and BOOT_Ram (0x00080100-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartDownloadState(dialog); // a failed download ends its link: each case on a new one, on purpose
        Transfer().timing = AnsweringPanelTiming();
        dialog.messages.clear();
        std::vector<uint8_t> received;
        EXPECT_EQ(DownloadTo(c.layout, received), StepMessage);
        ASSERT_EQ(dialog.messages.size(), 1u);
        for (const std::string& part : c.parts)
            EXPECT_NE(dialog.messages[0].find(part), std::string::npos) << dialog.messages[0];
        EXPECT_EQ(dialog.LastStatus().rfind("Macro error: the macros do not build", 0), 0u) << dialog.LastStatus();
        EXPECT_TRUE(received.empty());
    }
}

// A macro table above the flash, or inside RAM, makes the image run from the
// flash base to the table: an image larger than the panel's macro flash fails
// the build with both sizes; nothing is sent. The same table inside the flash
// is sent, and code alone never grows past the flash this way.
TEST_F(MacroDownload, AnImageLargerThanTheMacroFlashIsRefusedWithBothSizes)
{
    AddEmulatorMacros(); // an eight-byte macro table
    struct Case
    {
        const char* name;
        PanelMacroLayout layout;
        std::string message; // empty: the image is sent
    };
    const Case cases[] = {
        {"table above the flash", {0x00080000, 0x00020000, 0x40000000, 0x00008000, 0x000A8000},
         "The macro image of 163848 bytes does not fit in the region FLASH of 131072 bytes at 0x00080000 (the macro "
         "table at 0x000A8000 lies beyond its end).\r\n"},
        {"table above a smaller flash", {0x00100000, 0x00010000, 0x00010000, 0x00004000, 0x00113000},
         "The macro image of 77832 bytes does not fit in the region FLASH of 65536 bytes at 0x00100000 (the macro "
         "table at 0x00113000 lies beyond its end).\r\n"},
        {"table inside RAM", {0x00080000, 0x00020000, 0x000A0000, 0x00008000, 0x000A4000},
         "The macro image of 147464 bytes does not fit in the region FLASH of 131072 bytes at 0x00080000"},
        {"the simulated panel's table, just past its flash", CPanelSimulator().PanelContent().macroLayout,
         "The macro image of 131080 bytes does not fit in the region FLASH of 131072 bytes at 0x00080000"},
        {"table ending at the flash's end", {0x00080000, 0x00020000, 0x40000000, 0x00008000, 0x0009FFF8}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartDownloadState(dialog); // a failed download ends its link: each case on a new one, on purpose
        Transfer().timing = AnsweringPanelTiming();
        dialog.messages.clear();
        std::vector<uint8_t> received;
        const DownloadResult result = DownloadTo(c.layout, received);
        if (c.message.empty()) {
            EXPECT_EQ(result, Done) << (dialog.messages.empty() ? "" : dialog.messages.back());
            EXPECT_EQ(received.size(), c.layout.flashSize) << "the table's last byte is the flash's last";
            continue;
        }
        EXPECT_EQ(result, StepMessage);
        ASSERT_EQ(dialog.messages.size(), 1u);
        EXPECT_NE(dialog.messages[0].find(c.message), std::string::npos) << dialog.messages[0];
        EXPECT_EQ(dialog.LastStatus(),
                  "Macro error: the macros do not build (their errors were shown). Correct them and download again.");
        EXPECT_TRUE(received.empty());
    }
}

// A whole download to a file of a project with two macro functions: the
// macro image the program built follows the layout request in 0x3B, 0x3D and
// 0x3C frames, and panelsim takes every frame of the file.
TEST_F(MacroDownload, ADownloadFileCarriesTheBuiltMacros)
{
    AddFunc("Count", "PSW[20] = (WORD)(PSW[20] + 1);");
    AddFunc("Check", "if (GetPSBStatus(4))\r\n\tScreenJump(2);\r\nPSW[21] = (WORD)Crc((BYTE*)\"abc\", 3);");
    CSimulatedPanelDownload download;
    download.Prepare(dialog);
    download.project.compiled.image.assign(600, 0x11);
    CProgramMacrosProject project(download.project);
    download.job.project = &project;
    const QString path = work.filePath("Export.dat");
    CDownloadFile file;
    ASSERT_TRUE(file.Create(path.toStdString(), 0x42));
    dialog.downloadFile = &file;

    EXPECT_EQ(RunOnWorker([&] { return DownloadThreadProc(download.job); }), Done) << dialog.LastStatus();
    dialog.downloadFile = nullptr;
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(dialog.messages.empty()) << dialog.messages.front();

    const Bytes data = ReadAll(path);
    CByteReader r(data);
    EXPECT_EQ(r.U8(), 0x42);
    std::vector<uint8_t> commands;
    Bytes macroImage;
    while (r.Remaining() > 0) {
        const uint32_t n = r.U32();
        ASSERT_TRUE(r.CanHold(n, 1));
        const Bytes frame = r.ByteRun(n);
        ASSERT_GE(frame.size(), 4u);
        commands.push_back(frame[1]);
        if (frame[1] == 0x3D) // offset, then the block
            macroImage.insert(macroImage.end(), frame.begin() + 6, frame.end() - 2);
    }
    ASSERT_GE(commands.size(), 6u);
    EXPECT_EQ(commands[0], 0x3A);
    EXPECT_EQ(commands[1], 0x3B);
    const size_t end = static_cast<size_t>(std::find(commands.begin(), commands.end(), 0x3C) - commands.begin());
    ASSERT_LT(end, commands.size());
    EXPECT_GE(end, 3u);
    EXPECT_TRUE(std::all_of(commands.begin() + 2, commands.begin() + static_cast<std::ptrdiff_t>(end),
                            [](uint8_t c) { return c == 0x3D; }))
        << "only blocks of the image between them";
    EXPECT_EQ(commands.back(), 0x02);
    EXPECT_EQ(macroImage, BuiltImage());
    ASSERT_GE(macroImage.size(), 16u);
    uint32_t table[4];
    std::memcpy(table, macroImage.data(), sizeof table);
    EXPECT_EQ(table[0], 2u) << "the count of functions";
    for (int i = 1; i < 4; ++i)
        EXPECT_LT(table[i] & ~1u, macroImage.size()) << "linked at address 0: entry " << i;

    const QString panelsim = QString(KORVINEL_BINARY_DIR) + "/panelsim";
    ASSERT_TRUE(QFileInfo(panelsim).isExecutable()) << "panelsim is built with the tests";
    QProcess replay;
    replay.start(panelsim, {"--replay", path});
    ASSERT_TRUE(replay.waitForFinished(30000));
    const std::string output = (replay.readAllStandardOutput() + replay.readAllStandardError()).toStdString();
    EXPECT_EQ(replay.exitCode(), 0) << output;
    EXPECT_NE(output.find("macro image: " + std::to_string(macroImage.size()) + " bytes"), std::string::npos)
        << output;
}

} // namespace

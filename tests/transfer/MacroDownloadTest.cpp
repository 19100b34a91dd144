// The macro step of a normal-panel download through the program's own
// parts: the project's macros built by the installation's ARM tool chain in
// the layout the simulated panel reports, and sent to it.
#include "compile/ProjectDownload.h"
#include "macros/MacroBuildTool.h"
#include "macros/MacroFunc.h"
#include "macros/MacroManager.h"
#include "model/Project.h"
#include "transfer/DownloadJob.h"
#include "transfer/MacroTransfer.h"
#include "transfer/sim/PanelSimulator.h"
#include "transfer/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

using namespace DownloadResults;

namespace {

class MacroDownload : public LinkTest
{
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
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

    QTemporaryDir work;
};

TEST_F(MacroDownload, TheBuiltImageArrivesAtThePanel)
{
    AddFunc("Count", "PSW[20] = (WORD)(PSW[20] + 1);");
    AddFunc("Check", "if (GetPSBStatus(4))\r\n\tScreenJump(2);\r\nPSW[21] = (WORD)Crc((BYTE*)\"abc\", 3);");
    CPanelSimulator panel;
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

} // namespace

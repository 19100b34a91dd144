#include "ProjectFileTestSupport.h"
#include "ProjectTestSupport.h"

#include "model/TestUnits.h"
#include "platform/ByteWriter.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <utility>

using namespace projtest;
using namespace projectfiletest;
using testunits::ByteBuilder;

namespace {

// ---- saving ------------------------------------------------------------------------------

TEST_F(ProjectFile, SaveKeepsACopyOfAnOlderFileAndNeverDestroysTheOnlyCopy)
{
    MakeEmptyProject();
    const std::string dir = install.Root() + "/projects";
    QDir().mkpath(QString::fromStdString(dir));
    const std::string path = dir + "/Plant.vxp";

    // An older file in the place: it is copied aside first.
    std::vector<uint8_t> old = Encode(49, SFileValues{});
    install.Write("projects/Plant.vxp", std::string(old.begin(), old.end()));
    std::string error, backup;
    ASSERT_TRUE(CProjectFile::Save(path, &error, &backup)) << error;
    EXPECT_EQ(backup, dir + "/Plant_V2.C6m.vxp");
    QFile copy(QString::fromStdString(backup));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll().size(), qint64(old.size()));
    uint16_t version = 0;
    std::string software;
    ASSERT_TRUE(CProjectFile::PeekVersion(path, version, software));
    EXPECT_EQ(version, 50);

    // Saving a current file again makes no copy.
    QFile::remove(QString::fromStdString(backup));
    backup.clear();
    ASSERT_TRUE(CProjectFile::Save(path, &error, &backup)) << error;
    EXPECT_TRUE(backup.empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir + "/Plant_V2.C6m.vxp")));

    // A project that cannot be written leaves the file untouched.
    QFile before(QString::fromStdString(path));
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray saved = before.readAll();
    before.close();
    ProjectSettings().g_ProjectName = std::string(300, 'n');
    EXPECT_FALSE(CProjectFile::Save(path, &error));
    EXPECT_NE(error.find("project name"), std::string::npos);
    QFile after(QString::fromStdString(path));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), saved);

    // A folder that cannot be written to is reported.
    ProjectSettings().g_ProjectName = "ok";
    EXPECT_FALSE(CProjectFile::Save(install.Root() + "/missing/folder/x.vxp", &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(ProjectFile, BackupNamesStayInTheFilesFolder)
{
    EXPECT_EQ(CProjectFile::BackupPath("/p/a.b/Plant.vxp", "V2.C5"), "/p/a.b/Plant_V2.C5.vxp");
    EXPECT_EQ(CProjectFile::BackupPath("/p/Plant", "V1"), "/p/Plant_V1.vxp");
    EXPECT_EQ(CProjectFile::BackupPath("/p/Plant.vxp", "../../etc/x"), "/p/Plant_______etc_x.vxp");
    EXPECT_EQ(CProjectFile::BackupPath("/p/Plant.vxp", "a\\b:c"), "/p/Plant_a_b_c.vxp");
}

// ---- the panel's template project ------------------------------------------------------

// A new project as the wizard leaves it before the template is read.
void MakeNewProject()
{
    MakeEmptyProject();
    SProjectSettings& s = ProjectSettings();
    s.MemoryLayout.PFW_Number = 16; // the panel's [Panel] "PFW_Number"
    s.PfwWordTable.assign(16, 0);
    s.g_ProjectName = "New one";
    s.SystemFont.lfHeight = -12;
    s.SystemFont.SetFaceName("Sans");
    s.g_UploadPasswordEnabled = 1;
    s.g_UploadPassword = 99;
    s.g_ImageFeatureFlag = 77;
    s.g_MultiPanelStations = "mine";
    s.g_SysTimeMs = 1234;
    PanelSettings().g_ProjectBackground = 0x123456;
    ComInfo port;
    port.BaudRate = 4800;
    DeviceConfig().g_MainDevice.SetComInfo(port);
    DeviceConfig().g_RemotePort = 9;
}

// The template gives the new project its settings, PFW words, screens,
// ranges and macros at every version; the project's own panel, devices,
// ports, font, colours and texts stay, and the upload words are cleared.
TEST_F(ProjectFile, TemplateTakesOnlyWhatANewProjectGetsAtEveryVersion)
{
    const SFileValues f;
    for (int v = 1; v <= 50; ++v) {
        SCOPED_TRACE("version " + std::to_string(v));
        // Each case starts without a project: a reset on purpose.
        ResetProjectState();
        DeviceConfig().Reset();
        MakeNewProject();
        std::string error;
        ASSERT_TRUE(CProjectFile::ReadTemplate(Encode(v, f), &error)) << error;
        const SProjectSettings& s = ProjectSettings();
        const CDeviceConfig& d = DeviceConfig();

        EXPECT_EQ(s.TemplateVersion, v > 3 ? 3 : 0);
        EXPECT_EQ(d.g_MainDevice.GetName(), "\\Device\\Dv");
        EXPECT_EQ(d.g_SlaveDevice.GetName(), "");
        EXPECT_TRUE(d.g_NetDevices.empty());
        EXPECT_EQ(d.g_RemotePort, 9);
        EXPECT_EQ(const_cast<CDevicePLC&>(d.g_MainDevice).GetComInfo()->BaudRate, 4800);
        EXPECT_EQ(s.SystemFont.FaceName(), "Sans");
        EXPECT_EQ(PanelSettings().g_ProjectBackground, 0x123456u);
        EXPECT_EQ(s.g_ProjectName, "New one");
        EXPECT_EQ(s.g_UploadPasswordEnabled, 0u);
        EXPECT_EQ(s.g_UploadPassword, 0u);
        EXPECT_EQ(s.g_SysTimeMs, 1234u);

        // The panel's memory layout stays: 16 words, the template's four first.
        EXPECT_EQ(s.MemoryLayout.PFW_Number, 16u);
        std::vector<uint16_t> words(16, 0);
        if (v > 9)
            std::copy(f.pfwWords.begin(), f.pfwWords.end(), words.begin());
        EXPECT_EQ(s.PfwWordTable, words);

        EXPECT_EQ(s.g_SysHeadWord, 0x1234u);
        EXPECT_EQ(s.g_SysParamWords[2], 13u);
        EXPECT_EQ(s.g_SysParamWords[3], v > 29 ? 14u : 0u);
        EXPECT_EQ(s.g_ConvertStatePictures, v > 29 ? 0u : 1u);
        EXPECT_EQ(UndoEnabled(), v <= 35);
        EXPECT_EQ(s.g_SysShortC, v > 37 ? 20u : 10u);
        EXPECT_EQ(s.g_ImageFeatureFlag, v > 45 ? 5u : 77u) << "older templates leave it as it is";

        const SProjectNodes& n = ProjectNodes();
        ASSERT_EQ(n.ScreenFolder->m_children.size(), 1u);
        EXPECT_EQ(n.ScreenFolder->m_children[0]->m_pic->m_number, 1);
        EXPECT_EQ(n.AlarmNode->m_name, "Alarm") << "a new project's name of the alarm node";
        EXPECT_EQ(n.AlarmNode->m_pic->GetUnitCount(), v > 4 ? 1 : 0);
        EXPECT_EQ(n.AlarmNode->m_pic->m_width, 320);
        EXPECT_EQ(n.PrintNode->m_pic->m_number, 0xFFFD);
        EXPECT_EQ(n.PickSaveNode->m_pic->GetUnitCount(), v > 7 ? 2 : 0);
        ASSERT_TRUE(n.CommonLayerNode->m_pic);
        EXPECT_EQ(n.CommonLayerNode->m_pic->GetUnitCount(), v > 5 ? 1 : 0);
        EXPECT_EQ(s.PfwRanges, v > 31 ? f.ranges : std::vector<PfwRange>{});
        EXPECT_EQ(s.g_MultiPanelMode, v > 32 ? 2u : 0u);
        EXPECT_EQ(s.g_MultiPanelStations, v > 32 ? "1,2" : "mine");
    }
}

// Screens of a template made for another main device are fitted to the new
// one (station and address parts reset); for the same device they stay.
TEST_F(ProjectFile, TemplateOfAnotherMainDeviceIsFittedToTheNewOne)
{
    install.Write("Device/Dv2/Dv2.ini", FixtureText("small/Device/Dv/Dv.ini"));
    MakeFullProject();
    CUnit& owner = *ProjectNodes().ScreenFolder->FindScreen(1)->m_units[0];
    auto& mainVar = static_cast<CUnitVarRead&>(*owner.m_vars[2]);
    ASSERT_EQ(mainVar.m_addr.ComNO, 1);
    mainVar.m_addr.StationNO = 5;
    std::string error;
    const std::vector<uint8_t> templ = CProjectFile::ToBytes(&error);
    ASSERT_FALSE(templ.empty()) << error;

    for (const char* device : {"\\Device\\Dv", "\\Device\\DV", "\\Device\\Dv2"}) {
        SCOPED_TRACE(device);
        // Each case starts without a project: a reset on purpose.
        ResetProjectState();
        DeviceConfig().Reset();
        MakeNewProject();
        ASSERT_TRUE(DeviceConfig().g_MainDevice.Load(device));
        ASSERT_TRUE(CProjectFile::ReadTemplate(templ, &error)) << error;
        const CUnit& read = *ProjectNodes().ScreenFolder->FindScreen(1)->m_units[0];
        const auto& var = static_cast<const CUnitVarRead&>(*read.m_vars[2]);
        const bool other = std::string(device) == "\\Device\\Dv2";
        EXPECT_EQ(var.m_addr.StationNO, other ? 2 : 5) << "the device's default station after a refit";
    }
}

// A damaged template, or a file that is not one, changes nothing of the new
// project; the caller goes on without it.
TEST_F(ProjectFile, DamagedTemplateLeavesTheNewProjectAsItWas)
{
    MakeFullProject();
    const std::vector<uint8_t> templ = CProjectFile::ToBytes();
    // Without a project again, on purpose: what follows starts from none.
    ResetProjectState();
    DeviceConfig().Reset();
    MakeNewProject();
    const std::vector<uint8_t> before = CProjectFile::ToBytes();
    ASSERT_FALSE(before.empty());
    for (size_t n = 0; n + 4 < templ.size(); n += (n < 300 ? 1 : 29)) {
        std::string error;
        ASSERT_FALSE(CProjectFile::ReadTemplate(std::vector<uint8_t>(templ.begin(), templ.begin() + long(n)), &error))
            << n;
        EXPECT_FALSE(error.empty());
        ASSERT_EQ(CProjectFile::ToBytes(), before) << "cut at " << n;
    }
    std::vector<uint8_t> newer = templ;
    newer[19] = 51;
    std::string error;
    EXPECT_FALSE(CProjectFile::ReadTemplate(newer, &error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
    EXPECT_FALSE(CProjectFile::OpenTemplate(install.Root() + "/none.vxp", &error));
    EXPECT_EQ(CProjectFile::ToBytes(), before);
}

// A panel change takes the system screens and windows of a project file and
// nothing else.
TEST_F(ProjectFile, SystemFoldersAreReadAloneAndRefusedWhenDamaged)
{
    MakeFullProject();
    auto sys = std::make_unique<CTreeNode>();
    sys->m_name = "Keypad";
    auto pic = std::make_unique<CPic>();
    pic->m_number = 60001;
    pic->AddUnit(std::make_unique<CUnitNop>());
    sys->SetScreen(std::move(pic));
    ProjectNodes().SystemScreenFolder->AddChild(std::move(sys));
    auto win = std::make_unique<CTreeNode>();
    win->m_name = "Message";
    auto wpic = std::make_unique<CPic>();
    wpic->m_number = 60100;
    win->SetScreen(std::move(wpic));
    ProjectNodes().SystemWindowFolder->AddChild(std::move(win));
    const std::vector<uint8_t> file = CProjectFile::ToBytes();
    const std::string path = install.Write("Project.vxp", std::string(file.begin(), file.end()));

    // Without a project again, on purpose: what follows starts from none.
    ResetProjectState();
    DeviceConfig().Reset();
    MakeNewProject();
    const std::vector<uint8_t> before = CProjectFile::ToBytes();
    std::unique_ptr<CTreeNode> screens, windows;
    std::string error;
    ASSERT_TRUE(CProjectFile::LoadSystemFolders(path, screens, windows, &error)) << error;
    ASSERT_TRUE(screens && windows);
    ASSERT_EQ(screens->m_children.size(), 1u);
    EXPECT_EQ(screens->m_children[0]->m_name, "Keypad");
    EXPECT_EQ(screens->m_children[0]->m_pic->GetUnitCount(), 1);
    ASSERT_EQ(windows->m_children.size(), 1u);
    EXPECT_EQ(windows->m_children[0]->m_pic->m_number, 60100);
    EXPECT_EQ(CProjectFile::ToBytes(), before) << "the open project is not touched";

    // Every older version of the layout is walked to the same place.
    for (int v : {1, 6, 12, 30, 36, 44, 49}) {
        SCOPED_TRACE(v);
        const std::vector<uint8_t> old = Encode(v, SFileValues{});
        const std::string oldPath = install.Write("Old.vxp", std::string(old.begin(), old.end()));
        ASSERT_TRUE(CProjectFile::LoadSystemFolders(oldPath, screens, windows, &error)) << error;
        EXPECT_TRUE(screens && windows && screens->m_children.empty());
    }

    // Cut inside the system windows' record, or no file at all: nothing.
    const size_t cut = file.size() - 200;
    const std::string cutPath = install.Write("Cut.vxp", std::string(file.begin(), file.begin() + long(cut) / 2));
    EXPECT_FALSE(CProjectFile::LoadSystemFolders(cutPath, screens, windows, &error));
    EXPECT_TRUE(!screens && !windows);
    EXPECT_FALSE(CProjectFile::LoadSystemFolders(install.Root() + "/missing.vxp", screens, windows, &error));
    EXPECT_TRUE(!screens && !windows);
}

} // namespace

#include "ProjectTestSupport.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

using namespace projtest;

namespace {

const std::string kInstall = kBuiltInstall;

} // namespace

class ProjectInstallation : public CProgramStateTest
{
protected:
    CTempInstall m_install{kInstall};
};

// A new project on every panel model of the installation, with every device
// on a port, saves and reads back byte for byte.
TEST_F(ProjectInstallation, NewProjectOfEveryPanelModelReadsBack)
{
    const std::vector<std::string> panels = InstalledPanelModels();
    ASSERT_GE(panels.size(), 4u);
    const char* devices[] = {"\\Device\\KPL100", "\\Device\\KRIO16", "\\Device\\KDRV20"};
    for (const std::string& panel : panels) {
        SCOPED_TRACE(panel);
        // Each panel model starts without a project: a reset on purpose.
        ResetProjectState();
        DeviceConfig().Reset();
        MakeEmptyProject();
        CDeviceConfig& d = DeviceConfig();
        ASSERT_TRUE(d.g_Panel.Load(panel)) << d.g_Panel.LoadError();
        ASSERT_GT(d.g_Panel.GetObjectCount(), 0u);
        for (size_t i = 0; i < 3; ++i) {
            CDevicePLC* port[] = {&d.g_MainDevice, &d.g_SlaveDevice, &d.g_ExpandDevice};
            ASSERT_TRUE(port[i]->Load(devices[i])) << devices[i];
            ASSERT_GT(port[i]->GetObjectCount(), 0u) << devices[i];
        }
        CPanelIniLoader::LoadPanelIni(d.g_Panel.GetIniPath(), PanelSettings());
        DisplayApp().PanelChanged();
        for (CTreeNode* special : {ProjectNodes().AlarmNode.get(), ProjectNodes().PrintNode.get(),
                                   ProjectNodes().PickSaveNode.get()}) {
            special->m_pic->m_width = PanelSettings().g_PanelWidth;
            special->m_pic->m_height = PanelSettings().g_PanelHeight;
        }
        auto read = std::make_unique<CUnitVarRead>();
        read->FixDeviceAddress(3);
        ProjectNodes().WindowFolder->AddChild(std::make_unique<CTreeNode>());
        ProjectNodes().AlarmNode->m_pic->AddUnit(std::move(read));

        std::string error;
        const std::vector<uint8_t> first = CProjectFile::ToBytes(&error);
        ASSERT_FALSE(first.empty()) << error;
        // The file reads back into a program without a project, on purpose.
        ResetProjectState();
        DeviceConfig().Reset();
        ASSERT_TRUE(CProjectFile::Read(first, &error)) << error;
        EXPECT_EQ(DeviceConfig().g_Panel.GetName(), panel);
        EXPECT_EQ(DeviceConfig().g_ExpandDevice.GetName(), "\\Device\\KDRV20");
        EXPECT_EQ(CProjectFile::ToBytes(), first);
    }
}

#include "ProjectTestSupport.h"

#include "app/CoreServices.h"
#include "app/AppState.h"
#include "app/EmptyProject.h"
#include "app/SystemScreens.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace projtest;

namespace {

const std::string kInstall = KORVINEL_SOURCE_INSTALL_DIR;

// "\Panel\<series>\<model>" of every panel model of the build's installation.
std::vector<std::string> PanelModels()
{
    std::vector<std::string> out;
    const QDir panels(QString::fromStdString(kInstall + "/Panel"));
    for (const QFileInfo& series : panels.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        for (const QFileInfo& model : QDir(series.filePath()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (QFileInfo::exists(model.filePath() + "/hmi.ini"))
                out.push_back("\\Panel\\" + series.fileName().toStdString() + "\\" + model.fileName().toStdString());
    return out;
}

std::string HostPath(std::string stored)
{
    std::replace(stored.begin(), stored.end(), '\\', '/');
    return kInstall + "/" + stored;
}

} // namespace

// The build writes every panel's template project; each opens as a project on
// its own panel, and a new project made the same way has the same bytes (an
// untouched new project counts as unchanged when it is closed).
class TemplateProject : public CProgramStateTest
{
protected:
    CTempInstall m_install{kInstall};
};

TEST_F(TemplateProject, EveryPanelHasOneThatOpens)
{
    ConnectDeviceConfig();
    const std::vector<std::string> panels = PanelModels();
    ASSERT_GE(panels.size(), 4u);
    for (const std::string& panel : panels) {
        SCOPED_TRACE(panel);
        const std::string path = HostPath(CEmptyProject::TemplatePath(AppState().languageName, panel));
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path;
        const QByteArray data = file.readAll();
        const std::vector<uint8_t> bytes(data.begin(), data.end());

        // Each panel's template opens into a program without a project, and
        // the new project below starts from none: reset on purpose.
        ResetProjectState();
        DeviceConfig().Reset();
        std::string error;
        ASSERT_TRUE(CProjectFile::Open(path, &error)) << error;
        EXPECT_EQ(DeviceConfig().g_Panel.GetName(), panel);
        EXPECT_EQ(DeviceConfig().g_MainDevice.GetName(), "\\Device\\KPL100");
        ASSERT_TRUE(ProjectNodes().AlarmNode && ProjectNodes().CommonLayerScreen());
        EXPECT_EQ(ProjectNodes().AlarmNode->m_pic->m_width, PanelSettings().g_PanelWidth);
        EXPECT_GT(PanelSettings().g_PanelWidth, 0);
        EXPECT_FALSE(ProjectSettings().SystemFont.FaceName().empty());
        EXPECT_EQ(CProjectFile::ToBytes(), bytes) << "the template reads back byte for byte";

        ResetProjectState();
        ASSERT_TRUE(CEmptyProject::Create(panel, "\\Device\\KPL100", &error)) << error;
        SystemScreens::AddTo(*ProjectNodes().SystemScreenFolder, *ProjectNodes().SystemWindowFolder);
        EXPECT_EQ(CProjectFile::ToBytes(), bytes) << "a new project equals its template";
    }
}

// A panel or device the installation does not have is refused with a reason.
TEST_F(TemplateProject, EmptyProjectRefusesMissingNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"\\Panel\\TK30\\NoSuchModel", "\\Device\\KPL100"},
        {"\\Panel\\TK30\\TK30-S5", "\\Device\\NoSuchDevice"},
        {"\\Panel\\..\\..\\etc", "\\Device\\KPL100"},
    };
    for (const auto& [panel, device] : cases) {
        SCOPED_TRACE(panel + std::string(" ") + device);
        std::string error;
        EXPECT_FALSE(CEmptyProject::Create(panel, device, &error));
        EXPECT_FALSE(error.empty());
    }
}

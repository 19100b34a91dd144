// The same project compiled again in the same process gives the same image:
// nothing a compile leaves behind (fonts loaded, glyphs drawn, pools, flags)
// may change what a later compile makes. Each panel family's template project
// from the built installation, with a time display template unit, is compiled
// three times, then after the PC run-time's build of it, then again after
// another project was opened and compiled.
#include "ProjectTestSupport.h"

#include "app/AppState.h"
#include "app/EmptyProject.h"
#include "app/ProjectFile.h"
#include "compile/DownloadImage.h"
#include "compile/DownloadImageBuilder.h"
#include "model/PanelFamily.h"
#include "model/Pic.h"
#include "model/Project.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "model/UnitFactory.h"
#include "support/ProgramState.h"
#include "support/ProjectImage.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace projtest;

namespace {

constexpr uint32_t kTimeDisplayKey = 32777;

std::string TemplateProjectPath(const std::string& panel)
{
    std::string stored = CEmptyProject::TemplatePath(AppState().languageName, panel);
    std::replace(stored.begin(), stored.end(), '\\', '/');
    return kBuiltInstall + "/" + stored;
}

// The image as the download makes it: a Windows CE panel's in the layout of
// its run-data file, any other panel's in its flash layout.
std::vector<uint8_t> Compile(const std::string& panel)
{
    SDownloadImageRequest request = projectimage::Request();
    if (IsCePanelName(panel)) {
        request.base = 0;
        request.maxSize = -1;
    }
    const SDownloadImageResult result = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), request);
    EXPECT_TRUE(result.ok) << result.error;
    return result.ok ? result.image : std::vector<uint8_t>{};
}

// Opens the panel's template project and puts a time display on screen 1;
// the project's bytes.
std::vector<uint8_t> OpenWithTimeDisplay(const std::string& panel)
{
    std::string error;
    EXPECT_TRUE(CProjectFile::Open(TemplateProjectPath(panel), &error)) << error;
    CPic* screen = ProjectNodes().ScreenFolder ? ProjectNodes().ScreenFolder->FindScreen(1) : nullptr;
    EXPECT_NE(screen, nullptr);
    if (!screen)
        return {};
    std::unique_ptr<CUnit> unit = CUnitFactory::Create(kTimeDisplayKey, &error);
    EXPECT_NE(unit, nullptr) << error;
    if (!unit)
        return {};
    unit->m_x = 20;
    unit->m_y = 20;
    unit->CommitGeometry();
    screen->AddUnit(std::move(unit));
    return CProjectFile::ToBytes(&error);
}

// The offset of the first byte where two images differ (for the message).
size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return size_t(ia - a.begin());
}

} // namespace

class RepeatedCompile : public CProgramStateTest
{
protected:
    RepeatedCompile() { DisplayAppState().unitFactory = nullptr; }

    void CompilesAlike(const std::string& panel, const std::string& other)
    {
        SCOPED_TRACE(panel);
        ConnectDeviceConfig();
        const std::vector<uint8_t> project = OpenWithTimeDisplay(panel);
        ASSERT_FALSE(project.empty());
        const std::vector<uint8_t> first = Compile(panel);
        ASSERT_FALSE(first.empty());
        for (int again = 2; again <= 3; ++again) {
            const std::vector<uint8_t> image = Compile(panel);
            EXPECT_EQ(image.size(), first.size()) << "compile " << again;
            EXPECT_TRUE(image == first) << "compile " << again << " differs from the first at byte "
                                        << FirstDifference(image, first);
        }

        // The run-time's build of the same project (the PC layout, its
        // device libraries), then the panel's compile again.
        SDownloadImageRequest runtime;
        runtime.base = 0;
        runtime.maxSize = -1;
        runtime.pcSimulationBuild = true;
        runtime.withDownloadLibraries = true;
        const SDownloadImageResult simulated = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), runtime);
        EXPECT_TRUE(simulated.ok) << simulated.error;
        const std::vector<uint8_t> afterRuntime = Compile(panel);
        EXPECT_TRUE(afterRuntime == first) << "after the run-time's build the image differs at byte "
                                           << FirstDifference(afterRuntime, first);

        // Another project opened and compiled, then the first one again.
        OpenWithTimeDisplay(other);
        EXPECT_FALSE(Compile(other).empty());
        std::string error;
        ASSERT_TRUE(CProjectFile::Read(project, &error)) << error;
        const std::vector<uint8_t> after = Compile(panel);
        EXPECT_EQ(after.size(), first.size());
        EXPECT_TRUE(after == first) << "after another project the image differs at byte "
                                    << FirstDifference(after, first);
    }

    CTempInstall m_install{kBuiltInstall};
};

TEST_F(RepeatedCompile, TemplateProjectWithTimeDisplayTk30)
{
    CompilesAlike("\\Panel\\TK30\\TK30-S5", "\\Panel\\RF85\\RF85-T10");
}

TEST_F(RepeatedCompile, TemplateProjectWithTimeDisplayRf85)
{
    CompilesAlike("\\Panel\\RF85\\RF85-T10", "\\Panel\\TK30\\TK30-S5");
}

TEST_F(RepeatedCompile, TemplateProjectWithTimeDisplayKv85)
{
    CompilesAlike("\\Panel\\KV85\\KV85-C7", "\\Panel\\TK30\\TK30-X8");
}

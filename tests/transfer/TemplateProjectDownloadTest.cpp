// Every template tool on every panel model of the installation: the units
// its key loads fill the screens of a project on that panel, which saves,
// reads back and saves byte-identically, compiles and goes to a simulated
// panel.

#include "transfer/ProjectDownloadSupport.h"

#include "app/templates/TemplateLibrary.h"
#include "model/UnitFactory.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

namespace {

// Lays the units out in rows on as many screens as they need.
class CScreenFiller
{
public:
    void Add(std::unique_ptr<CUnit> unit)
    {
        const int width = PanelSettings().g_PanelWidth, height = PanelSettings().g_PanelHeight;
        if (m_x > 0 && m_x + unit->m_width > width) {
            m_x = 0;
            m_y += m_rowHeight + kGap;
            m_rowHeight = 0;
        }
        if (!m_pic || (m_y > 0 && m_y + unit->m_height > height)) {
            auto node = std::make_unique<CTreeNode>();
            auto pic = std::make_unique<CPic>();
            pic->m_number = int(++m_screens);
            pic->m_width = width;
            pic->m_height = height;
            m_pic = pic.get();
            node->SetScreen(std::move(pic));
            ProjectNodes().ScreenFolder->AddChild(std::move(node));
            m_x = m_y = m_rowHeight = 0;
        }
        unit->TrackMove(nullptr, QPoint(unit->m_x, unit->m_y), QPoint(m_x, m_y));
        unit->CommitGeometry();
        m_x += unit->m_width + kGap;
        m_rowHeight = std::max(m_rowHeight, unit->m_height);
        m_pic->AddUnit(std::move(unit));
    }

private:
    static constexpr int kGap = 4;
    CPic* m_pic = nullptr;
    unsigned m_screens = 0;
    int m_x = 0, m_y = 0, m_rowHeight = 0;
};

} // namespace

class TemplateProjectDownload : public CProgramStateTest
{
};

TEST_F(TemplateProjectDownload, EveryTemplateToolOnEveryPanelModelSavesCompilesAndDownloads)
{
    CTempInstall install(projtest::kBuiltInstall);
    DisplayAppState().unitFactory = nullptr;
    const std::vector<std::string> panels = projtest::InstalledPanelModels();
    ASSERT_GE(panels.size(), 4u);
    for (const std::string& panel : panels) {
        SCOPED_TRACE(panel);
        projtest::MakeEmptyProjectOnPanel(panel);
        CScreenFiller filler;
        int placed = 0;
        for (const TemplateLibrary::SEntry& entry : TemplateLibrary::Entries()) {
            if (!TemplateLibrary::Build(entry.file ? entry.type : 114))
                continue; // not built yet: TemplateLibraryTest names what is missing
            std::string error;
            std::unique_ptr<CUnit> unit = CUnitFactory::Create(entry.key, &error);
            ASSERT_NE(unit, nullptr) << entry.key << ": " << error;
            filler.Add(std::move(unit));
            ++placed;
        }
        if (placed == 0)
            continue;
        const std::vector<uint8_t> image = projectdownload::SaveTwiceAndCompile();
        ASSERT_FALSE(image.empty());
        projectdownload::ExpectDownloadReachesPanel(image);
    }
}

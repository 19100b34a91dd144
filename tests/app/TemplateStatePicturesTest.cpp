// The multi-state templates as installed become pictures at compile time:
// each template type the compile's table names, taken from the built
// installation by its tool, has its state looks turned into picture units in
// the screen's download copy, and the compiled image carries those pictures.
#include "ProjectTestSupport.h"

#include "app/ProjectFile.h"
#include "compile/DownloadImage.h"
#include "compile/DownloadImageBuilder.h"
#include "model/Pic.h"
#include "model/Project.h"
#include "model/ProjectNodes.h"
#include "model/ProjectSettings.h"
#include "model/TreeNode.h"
#include "model/UnitFactory.h"
#include "model/UnitGroup.h"
#include "platform/ByteReader.h"
#include "support/ProgramState.h"
#include "support/ProjectImage.h"

#include <gtest/gtest.h>

using namespace projtest;

namespace {

constexpr uint32_t kPictureKey = 32837; // CUnitMap

int CountKey(const CUnit& unit, uint32_t key)
{
    int n = unit.GetTypeKey() == key ? 1 : 0;
    for (const auto* list : {&unit.m_subUnits, &unit.m_vars})
        for (const auto& child : *list)
            if (child)
                n += CountKey(*child, key);
    return n;
}

// The entries of the image's picture section, read from the image as the
// panel reads it: the root record behind the header words holds, per
// section (screens, windows, fonts, pictures, ...), a u16 entry count and the
// section's u32 address.
int ImagePictureCount(const std::vector<uint8_t>& image)
{
    constexpr size_t kRoot = DownloadImage::kReservedEnd + 3 * 4; // source flags, data area, features
    constexpr size_t kPictureSection = 3;
    CByteReader r(image);
    r.Seek(kRoot + kPictureSection * 6);
    const uint16_t count = r.U16();
    return r.Ok() ? count : -1;
}

} // namespace

class TemplateStatePicturesTest : public CProgramStateTest
{
protected:
    TemplateStatePicturesTest() { DisplayAppState().unitFactory = nullptr; }

    // The image of the open project with screen 1 holding `unit`.
    static std::vector<uint8_t> Compile(bool statePictures)
    {
        ProjectSettings().g_ConvertStatePictures = statePictures ? 1 : 0;
        const SDownloadImageResult result =
            CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), projectimage::Request());
        EXPECT_TRUE(result.ok) << result.error;
        EXPECT_TRUE(DownloadImage::Verify(result.image));
        return result.image;
    }

    CTempInstall m_install{kBuiltInstall};
};

TEST_F(TemplateStatePicturesTest, EveryMultiStateTemplateTypeCompilesItsLooksToPictures)
{
    // Tool key, template type, the pictures its state looks become.
    const struct
    {
        unsigned key;
        int type;
        int pictures;
    } cases[] = {
        {32777, 93, 1},  // time display: the framed clock
        {32969, 97, 2},  // selector switch: the first state's look, released and pressed
        {32970, 98, 2},  // toggle switch: the off look, released and pressed
        {32890, 105, 2}, // bit button: released and pressed
        {32959, 107, 2}, // set data button
        {32896, 108, 2}, // numeric input: the framed display, released and pressed
        {32955, 109, 2}, // window button
        {32880, 110, 2}, // lamp: on and off
        {32923, 111, 4}, // lamp button: on and off, released and pressed
        {33006, 124, 1}, // valve: the open look
        {33007, 126, 2}, // pipe: still and flowing
        {33008, 127, 2}, // pump: stopped and running
        {33016, 128, 2}, // fan: stopped and running
    };
    MakeEmptyProjectOnPanel(InstalledPanelModels().front());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        std::string error;
        std::unique_ptr<CUnit> unit = CUnitFactory::Create(c.key, &error);
        ASSERT_NE(unit, nullptr) << error;
        ASSERT_EQ(unit->m_templateCode & 0xFFFF, c.type);
        EXPECT_EQ(CountKey(*unit, kPictureKey), 0);

        // The download copy of the unit, as the compile reduces it.
        CUnit::UnitList reduced;
        CPic::ReduceUnit(DisplayApp().CloneUnit(*unit), true, reduced);
        int pictures = 0;
        for (const auto& u : reduced)
            pictures += CountKey(*u, kPictureKey);
        EXPECT_EQ(pictures, c.pictures);
        CUnit::UnitList kept;
        CPic::ReduceUnit(DisplayApp().CloneUnit(*unit), false, kept);
        for (const auto& u : kept)
            EXPECT_EQ(CountKey(*u, kPictureKey), 0) << "without the setting the looks stay groups";

        // The compiled project: the image holds more pictures with the
        // setting than without.
        CPic* screen = ProjectNodes().ScreenFolder->FindScreen(1);
        if (!screen) {
            auto pic = std::make_unique<CPic>();
            pic->m_number = 1;
            auto node = std::make_unique<CTreeNode>();
            node->SetScreen(std::move(pic));
            ProjectNodes().ScreenFolder->AddChild(std::move(node));
            screen = ProjectNodes().ScreenFolder->FindScreen(1);
        }
        ASSERT_NE(screen, nullptr);
        screen->m_units.clear();
        screen->AddUnit(std::move(unit));
        const int withPictures = ImagePictureCount(Compile(true));
        const int withoutPictures = ImagePictureCount(Compile(false));
        ASSERT_GE(withoutPictures, 0);
        EXPECT_GT(withPictures, withoutPictures);
    }
}

/*
 * Checks COptionValues, which carries editor options between the program's settings, an option
 * file and the list positions of a dialog. The first two tests cover the conversions between
 * stored values and list entries, where -1 means no entry. The last one changes the settings,
 * reads them back both from the program and from the file, and then checks the separate user-mode
 * switch.
 */
#include "model/ProjectSettings.h"
#include "editor/OptionValues.h"
#include "model/EditorSettings.h"
#include "model/ScreenEnvironment.h"
#include "platform/IniStore.h"
#include "platform/PlatformState.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

class OptionValuesTest : public CProgramStateTest
{
};

// COMn gives entry n - 1 for n from 1 to 16. Text after the number is ignored, a space before it
// is accepted, and the prefix must be in capitals.
TEST_F(OptionValuesTest, ComPortEntryOfAStoredName)
{
    const struct
    {
        const char* name;
        int index;
    } cases[] = {
        {"COM1", 0}, {"COM3", 2}, {"COM16", 15}, {"COM 4", 3}, {"COM5x", 4},
        {"COM0", -1}, {"COM17", -1}, {"COM-2", -1}, {"COM", -1}, {"com3", -1}, {"/dev/ttyS0", -1}, {"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(COptionValues::ComPortIndex(c.name), c.index);
    }
}

// Periods are in milliseconds: entry 0 is one minute and entry 7 an hour. A period without an
// entry does not survive the way back, as 420000 gives 7 and 7 gives 3600000.
TEST_F(OptionValuesTest, AutosaveEntryOfAPeriodAndBack)
{
    const struct
    {
        int period;
        int index;
    } cases[] = {
        {0, -1},          // off
        {60000, 0},
        {300000, 3},      // "5"
        {3600000, 7},
        {420000, 7},      // 7 minutes is no entry: the last one
        {1, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        EXPECT_EQ(COptionValues::SavePeriodIndex(c.period), c.index);
    }
    EXPECT_EQ(COptionValues::SavePeriodOf(true, 3), 300000);
    EXPECT_EQ(COptionValues::SavePeriodOf(true, 7), 3600000);
    EXPECT_EQ(COptionValues::SavePeriodOf(false, 3), 0);
    EXPECT_EQ(COptionValues::SavePeriodOf(true, -1), 0);
}

TEST_F(OptionValuesTest, SettingsRoundTripAndOptionFile)
{
    QTemporaryDir dir;
    const std::string file = (dir.path() + "/Option.dat").toStdString();

    COptionValues v = COptionValues::FromSettings();
    EXPECT_EQ(v.comPort, "");
    EXPECT_EQ(v.sysParameter, 10);
    EXPECT_TRUE(v.undoEnabled);
    v.gridStep = 12;
    v.gridDotSpacing = 6;
    v.comPort = "COM4";
    v.savePeriod = 600000;
    v.sysTimeMs = 1500;
    v.viewRatio = 150;
    v.sysParameter = 3;
    v.imageFeature = 1;
    v.convertStatePictures = false;
    v.undoEnabled = false;
    v.sysOptionFlag = true;
    v.macroExitBuild = true;
    v.ApplyToSettings(file);

    // Read from the program's settings, not from the file, which the ReadString and ReadInt checks
    // below cover.
    const COptionValues back = COptionValues::FromSettings();
    EXPECT_EQ(back.gridStep, 12);
    EXPECT_EQ(back.gridDotSpacing, 6);
    EXPECT_EQ(back.comPort, "COM4");
    EXPECT_EQ(back.savePeriod, 600000);
    EXPECT_EQ(back.sysTimeMs, 1500);
    EXPECT_EQ(back.viewRatio, 150);
    EXPECT_EQ(back.sysParameter, 3);
    EXPECT_EQ(back.imageFeature, 1);
    EXPECT_FALSE(back.convertStatePictures);
    EXPECT_FALSE(back.undoEnabled);
    EXPECT_TRUE(back.sysOptionFlag);
    EXPECT_TRUE(back.macroExitBuild);
    EXPECT_EQ(CIniStore::ReadString(file, "software", "DefaultComPort", ""), "COM4");
    EXPECT_EQ(CIniStore::ReadInt(file, "software", "SavePeriod", -1), 600000);
    EXPECT_EQ(CIniStore::ReadInt(file, "software", "ViewRatio", -1), 150);
    EXPECT_EQ(CIniStore::ReadInt(file, "software", "MacroExitBuild", -1), 1);

    // The user-mode button writes the mode of the next start, not the one in effect.
    for (int pass = 0; pass < 2; ++pass) {
        // The written mode follows from the argument, not from the file, so a second call with 1
        // writes 0 again instead of flipping back.
        EXPECT_TRUE(COptionValues::WriteUserModeToggle(1, file));
        EXPECT_EQ(CIniStore::ReadString(file, "software", "UserMode", ""), "0");
    }
    EXPECT_TRUE(COptionValues::WriteUserModeToggle(0, file));
    // Key names ignore case: usermode finds what was stored as UserMode.
    EXPECT_EQ(CIniStore::ReadString(file, "software", "usermode", ""), "1");
    EXPECT_FALSE(COptionValues::WriteUserModeToggle(0, ""));
}

} // namespace

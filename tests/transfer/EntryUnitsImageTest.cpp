// The entry units the installation writes reach the panel as live triggers:
// a project made from the TK30-S5 template project with one alarm window and
// one print window compiles into an image whose window table holds the
// communication-error window 60001, the alarm window 61001 and the print
// window 62001, and whose system screen 65535 carries each entry as an IF
// bound to a pulse whose two switches follow the entry's trigger bit, read
// back from the image apart from the writers. The image then goes to a
// simulated panel.

#include "transfer/ProjectDownloadSupport.h"

#include "app/AlarmPrintWindows.h"
#include "app/AppState.h"
#include "app/EmptyProject.h"
#include "app/ProjectFile.h"
#include "app/SystemScreens.h"
#include "platform/PropertySheetRecorder.h"
#include "support/ImageReadBack.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using imageread::SRecord;

// The record's units in the order its links count them.
void PreOrder(const SRecord& record, std::vector<const SRecord*>& out)
{
    out.push_back(&record);
    for (const SRecord& r : record.members)
        PreOrder(r, out);
    for (const SRecord& r : record.variables)
        PreOrder(r, out);
}

size_t ColourBytes(int bits) { return bits <= 8 ? 1 : bits == 32 ? 4 : bits == 24 ? 3 : 2; }

} // namespace

class EntryUnitsImage : public CProgramStateTest
{
};

TEST_F(EntryUnitsImage, AlarmPrintAndCommunicationWindowsOpenOnTheirTriggerBits)
{
    CTempInstall install(projtest::kBuiltInstall);
    DisplayAppState().unitFactory = nullptr; // the program's own classes
    ConnectDeviceConfig();
    std::string stored = CEmptyProject::TemplatePath(AppState().languageName, "\\Panel\\TK30\\TK30-S5");
    std::replace(stored.begin(), stored.end(), '\\', '/');
    std::string error;
    ASSERT_TRUE(CProjectFile::Open(projtest::kBuiltInstall + "/" + stored, &error)) << error;

    CPropertySheetRecorder sheets;
    sheets.Install();
    sheets.SetUser([](const SPropertySheetRequest&) { return true; });
    ASSERT_NE(CAlarmPrintWindows::NewAlarmWindow(&error), nullptr) << error;
    ASSERT_NE(CAlarmPrintWindows::NewPrintWindow(nullptr, &error), nullptr) << error;

    std::vector<std::string> warnings;
    const std::vector<uint8_t> image = projectimage::SaveTwiceAndCompile(&warnings);
    ASSERT_FALSE(image.empty());
    for (const std::string& w : warnings)
        EXPECT_EQ(w.find("condition"), std::string::npos) << "no entry folds to a constant: " << w;

    imageread::SImage read;
    ASSERT_TRUE(imageread::ReadImage(image, projectimage::Request().base, false, read, error)) << error;
    std::vector<int> windows;
    for (const imageread::SEntry& w : read.windows)
        windows.push_back(w.Number());
    EXPECT_EQ(windows, (std::vector<int>{60001, 61001, 62001}));

    const auto system = std::find_if(read.screens.begin(), read.screens.end(),
                                     [](const imageread::SEntry& s) { return s.Number() == 0xFFFF; });
    ASSERT_NE(system, read.screens.end());
    std::vector<SRecord> units;
    ASSERT_TRUE(imageread::ReadScreenUnits(system->body, ColourBytes(PanelSettings().g_ColorBits),
                                           size_t(PanelSettings().g_CoordBits / 8), units, error))
        << error;

    // Trigger bit -> the window its entry opens, and how many alternatives.
    std::map<int64_t, std::pair<int64_t, size_t>> entries;
    for (const SRecord& entry : units) {
        ASSERT_EQ(entry.code, 0x15) << "every unit of the system screen is an entry IF";
        EXPECT_EQ(entry.flag, 255) << "its condition is left to the panel";
        std::vector<const SRecord*> flat;
        PreOrder(entry, flat);
        const imageread::SBinding condition = entry.fields[4].binding;
        ASSERT_EQ(condition.kind, 1) << "the condition follows a variable";
        ASSERT_LT(condition.index, flat.size());
        const SRecord& pulse = *flat[condition.index];
        ASSERT_EQ(pulse.code, 0x37) << "the variable is the pulse";
        EXPECT_EQ(pulse.flag, 255);
        const imageread::SBinding run = pulse.fields[0].binding, level = pulse.fields[1].binding;
        ASSERT_EQ(run.kind, 1);
        ASSERT_EQ(level.kind, 1);
        EXPECT_EQ(level.index, run.index) << "both switches follow the trigger";
        ASSERT_LT(run.index, flat.size());
        const SRecord& trigger = *flat[run.index];
        ASSERT_EQ(trigger.code, 0x1B) << "the trigger is a READ of the panel's own memory";
        EXPECT_EQ(trigger.fields[1].value, 0) << "in its bit area";
        ASSERT_FALSE(entry.members.empty());
        const SRecord& open = entry.members.front();
        ASSERT_EQ(open.code, 0x2E) << "the first alternative opens the window";
        entries[trigger.fields[2].value] = {open.fields[2].value, entry.members.size()};
    }
    using Opened = std::map<int64_t, std::pair<int64_t, size_t>>;
    EXPECT_EQ(entries, (Opened{{100, {61001, 2}}, {200, {62001, 1}}, {int64_t(SystemScreens::kCommErrorBit), {60001, 2}}}))
        << "the print entry has no other alternative: the window prints when its bit comes on";

    projectdownload::ExpectDownloadReachesPanel(image);
}

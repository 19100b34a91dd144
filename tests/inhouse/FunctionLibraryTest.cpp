/*
 * Tests loading the function library by name, the settings it reads from ini files and the key
 * names it offers. The main fixture points the program and data folders at temporary directories,
 * so a test controls which files exist by writing them before the call. Some state is global: the
 * current library and the port settings dialog are set through static functions and have to be
 * reset. A file that is rewritten after being read needs CIniStore::Clear before the next read.
 */
#include "inhouse/FunctionLibrary.h"

#include "platform/AppFolders.h"
#include "platform/IniStore.h"
#include "platform/PlatformState.h"
#include "support/ProgramState.h"
#include "units/data/KeyNameSource.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class FunctionLibraryTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_program.isValid() && m_data.isValid());
        CAppFolders::SetProgramDir(m_program.path().toStdString());
        CAppFolders::SetDataDir(m_data.path().toStdString());
    }
    void TearDown() override
    {
        // The dialog is held statically and decides whether _OnComInfoSet@8 counts as exported, so
        // one left set would change the answer for later tests.
        CFunctionLibrary::SetComInfoDialog(nullptr);
        CProgramStateTest::TearDown();
    }
    // The folder part of the name has to exist already. A failed assertion leaves only this
    // helper, not the test that called it.
    void WriteProgramFile(const char* name, const char* text)
    {
        QFile file(m_program.path() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir m_program;
    QTemporaryDir m_data;
};

TEST_F(FunctionLibraryTest, LoadsByBaseNameAndReportsAMissingLibrary)
{
    // Case, a leading folder with either slash and the extension make no difference; only the base
    // name counts.
    for (const char* file : {"VexaFunc.dll", "vexafunc", "\\Bin\\VEXAFUNC.DLL", "lib/VexaFunc.so"}) {
        SCOPED_TRACE(file);
        EXPECT_NE(CFunctionLibrary::Load(file), nullptr);
    }
    std::string error;
    // The message quotes the name as it was passed, extension included.
    EXPECT_EQ(CFunctionLibrary::Load("OtherFunc.dll", &error), nullptr);
    EXPECT_NE(error.find("\"OtherFunc.dll\" cannot be loaded"), std::string::npos) << error;
}

TEST_F(FunctionLibraryTest, ConfiguredFileComesFromSoftwareIni)
{
    // With no software.INI in the program folder yet, the default name comes back.
    EXPECT_EQ(CFunctionLibrary::ConfiguredFile(), "VexaFunc.dll");
    WriteProgramFile("software.INI", "[Library]\nFunction=Gone.dll\n");
    EXPECT_EQ(CFunctionLibrary::ConfiguredFile(), "Gone.dll");
}

TEST_F(FunctionLibraryTest, LanguageFromTheUsersOptionFile)
{
    auto library = CFunctionLibrary::Load(CFunctionLibrary::kDefaultFile);
    ASSERT_TRUE(library);
    EXPECT_TRUE(library->HasExport("_GetVexaLanguage@4"));
    // No option file anywhere: English.
    EXPECT_EQ(library->GetVexaLanguage(), "English");

    // The installation's copy seeds the user's file.
    WriteProgramFile("Option.dat", "[software]\nLanguage=German\n");
    EXPECT_EQ(library->GetVexaLanguage(), "German");
    // The first read with an installed copy creates the user's own file in the data folder.
    EXPECT_TRUE(QFile::exists(m_data.path() + "/option.dat"));

    // From here on the user's file is changed while the installation's still says German, so these
    // results also show that the user's file wins.
    const std::string user = (m_data.path() + "/option.dat").toStdString();
    const struct
    {
        const char* value;
        const char* language;
    } cases[] = {
        {"French", "French"},   {"", "English"},        {"..", "English"},
        {"../etc", "English"},  {"a\\b", "English"},    {"C:x", "English"},
        {"Español", "Español"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(CIniStore::WriteString(user, "software", "Language", c.value));
        EXPECT_EQ(library->GetVexaLanguage(), c.language);
    }
}

TEST_F(FunctionLibraryTest, PortSettingsExportNeedsTheDialog)
{
    auto library = CFunctionLibrary::Load(CFunctionLibrary::kDefaultFile);
    ASSERT_TRUE(library);
    EXPECT_FALSE(library->HasExport("_OnComInfoSet@8"));
    EXPECT_FALSE(library->HasExport("_Nothing@0"));
    CFunctionLibrary::SetComInfoDialog([](ComInfo&, QWidget*) { return 1; });
    EXPECT_TRUE(library->HasExport("_OnComInfoSet@8"));
}

} // namespace

// Kept apart from the fixture above because it reads the real installation folder instead of a
// temporary one.
class FunctionLibraryKeys : public CProgramStateTest
{
};

// The key names of the installation: every model offers the keys of its
// hmi.ini or its series, each of which has a key code in Panel\KeyCode.ini.
TEST_F(FunctionLibraryKeys, KeyNamesOfEveryPanelModelHaveKeyCodes)
{
    const std::string install = KORVINEL_SOURCE_INSTALL_DIR;
    CAppFolders::SetProgramDir(install);
    std::unique_ptr<CFunctionLibrary> library = CFunctionLibrary::Load("VexaFunc.dll");
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(library->HasExport("_LoadKeyComboBox@8"));
    EXPECT_TRUE(library->HasExport("_LoadAllKeyCode@4"));

    // KeyNameSource works through the current library. This is a plain pointer to an object the
    // test owns, so it is set back to null before the object goes away.
    CFunctionLibrary::SetCurrent(library.get());
    std::vector<std::string> all;
    ASSERT_TRUE(KeyNameSource().loadAllKeyCodes(all));
    ASSERT_EQ(all.size(), 24u);
    EXPECT_EQ(all[0], "F1");
    EXPECT_EQ(all[13], "ENTER");

    struct Model
    {
        const char* ini;
        size_t keys;
    };
    const Model models[] = {
        {"/Panel/TK30/TK30-S5/hmi.ini", 10}, // its own list
        {"/Panel/TK30/TK30-X8/hmi.ini", 14}, // the series' list
        {"/Panel/KV85/KV85-C7/hmi.ini", 14},
        {"/Panel/RF85/RF85-T10/hmi.ini", 14},
    };
    for (const Model& m : models) {
        SCOPED_TRACE(m.ini);
        std::vector<std::string> offered;
        ASSERT_TRUE(KeyNameSource().loadKeyComboBox(install + m.ini, offered));
        EXPECT_EQ(offered.size(), m.keys);
        // The 10 or 14 names offered for a model must be found among the 24 that have codes.
        for (const std::string& name : offered)
            EXPECT_NE(std::find(all.begin(), all.end(), name), all.end()) << name << " has no key code";
    }
    std::vector<std::string> none;
    EXPECT_FALSE(KeyNameSource().loadKeyComboBox("", none));

    CFunctionLibrary::SetCurrent(nullptr);
    // Tests the member itself, not a call: without a current library there is nothing behind it to
    // call.
    EXPECT_FALSE(KeyNameSource().loadAllKeyCodes) << "no library, no key names";
}

TEST_F(FunctionLibraryTest, AKeyCodeListBeyondItsCodesIsRefused)
{
    const std::unique_ptr<CFunctionLibrary> library = CFunctionLibrary::Load("VexaFunc.dll");
    ASSERT_NE(library, nullptr);
    QDir().mkpath(m_program.path() + "/Panel");
    // One count is too large and one negative. Both lists have a valid Key0, yet no name may be
    // returned: the list is refused whole.
    for (const char* count : {"256", "-1"}) {
        SCOPED_TRACE(count);
        CIniStore::Clear(); // on purpose: the rewritten file is read again
        WriteProgramFile("Panel/KeyCode.ini", (std::string("[KeyCode]\nCount=") + count + "\nKey0=F1\n").c_str());
        std::vector<std::string> names;
        EXPECT_FALSE(library->LoadAllKeyCode(names));
        EXPECT_TRUE(names.empty());
    }
    CIniStore::Clear(); // on purpose: the rewritten file is read again
    // A count that fits its entries gives the names in the order of their numbers.
    WriteProgramFile("Panel/KeyCode.ini", "[KeyCode]\nCount=2\nKey0=F1\nKey1=ESC\n");
    std::vector<std::string> names;
    EXPECT_TRUE(library->LoadAllKeyCode(names));
    EXPECT_EQ(names, (std::vector<std::string>{"F1", "ESC"}));
}

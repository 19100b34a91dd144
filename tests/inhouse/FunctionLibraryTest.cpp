#include "inhouse/FunctionLibrary.h"

#include "platform/AppFolders.h"
#include "platform/IniStore.h"
#include "platform/PlatformState.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class FunctionLibraryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetPlatformState();
        ASSERT_TRUE(m_program.isValid() && m_data.isValid());
        CAppFolders::SetProgramDir(m_program.path().toStdString());
        CAppFolders::SetDataDir(m_data.path().toStdString());
    }
    void TearDown() override
    {
        CFunctionLibrary::SetComInfoDialog(nullptr);
        ResetPlatformState();
    }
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
    for (const char* file : {"VexaFunc.dll", "vexafunc", "\\Bin\\VEXAFUNC.DLL", "lib/VexaFunc.so"}) {
        SCOPED_TRACE(file);
        EXPECT_NE(CFunctionLibrary::Load(file), nullptr);
    }
    std::string error;
    EXPECT_EQ(CFunctionLibrary::Load("OtherFunc.dll", &error), nullptr);
    EXPECT_NE(error.find("\"OtherFunc.dll\" cannot be loaded"), std::string::npos) << error;
}

TEST_F(FunctionLibraryTest, ConfiguredFileComesFromSoftwareIni)
{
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
    EXPECT_TRUE(QFile::exists(m_data.path() + "/option.dat"));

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

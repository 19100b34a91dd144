/*
 * Checks how the program and data folders are chosen, cleaned of trailing slashes, joined with
 * file names and, for the data folder, created. The fixture takes the environment variable away
 * before each test and puts it back afterwards, so the outcome does not depend on the caller's
 * shell.
 */
#include "platform/AppFolders.h"
#include "platform/PlatformState.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

class AppFoldersTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        // The text getenv points to may not outlive the removal of the variable, so it is copied
        // first.
        if (const char* env = std::getenv("KORVINEL_PROGRAM_DIR"))
            m_savedEnv = env;
        ::unsetenv("KORVINEL_PROGRAM_DIR");
    }
    void TearDown() override
    {
        if (m_savedEnv.empty())
            ::unsetenv("KORVINEL_PROGRAM_DIR");
        else
            ::setenv("KORVINEL_PROGRAM_DIR", m_savedEnv.c_str(), 1);
        CProgramStateTest::TearDown();
    }

    std::string m_savedEnv;
};

TEST_F(AppFoldersTest, ProgramFolderIsSetterThenEnvironmentThenSourceInstall)
{
    EXPECT_EQ(CAppFolders::ProgramDir(), KORVINEL_SOURCE_INSTALL_DIR);
    EXPECT_TRUE(QFileInfo(QString(KORVINEL_SOURCE_INSTALL_DIR) + "/README.md").exists());

    ::setenv("KORVINEL_PROGRAM_DIR", "/opt/korvinel/", 1);
    EXPECT_EQ(CAppFolders::ProgramDir(), "/opt/korvinel");
    // The variable is still set at this point, so the result shows that the setter wins over it.
    CAppFolders::SetProgramDir("/tmp/inst//");
    EXPECT_EQ(CAppFolders::ProgramDir(), "/tmp/inst");
    // The leading backslash must become the single slash between folder and name.
    EXPECT_EQ(CAppFolders::ProgramPath("\\custom.dat"), "/tmp/inst/custom.dat");
    EXPECT_EQ(CAppFolders::ProgramPath(""), "/tmp/inst");

    ResetPlatformState(); // on purpose: without a setter the environment counts again
    EXPECT_EQ(CAppFolders::ProgramDir(), "/opt/korvinel");
}

TEST_F(AppFoldersTest, DataFolderIsCreatedOnDemand)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string dir = tmp.path().toStdString() + "/user/data";
    CAppFolders::SetDataDir(dir + "/");
    // Setting the folder creates nothing; the DataDir call below does, parent included, so this
    // check has to come first.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir)));
    EXPECT_EQ(CAppFolders::DataDir(), dir);
    EXPECT_TRUE(QFileInfo(QString::fromStdString(dir)).isDir());
    EXPECT_EQ(CAppFolders::DataPath("option.dat"), dir + "/option.dat");
}

TEST_F(AppFoldersTest, DefaultDataFolderIsTheStandardOne)
{
    // Tests run with Qt's test-mode standard paths, so this is not the user's.
    const std::string expect =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
    ASSERT_FALSE(expect.empty());
    EXPECT_EQ(CAppFolders::DataDir(), expect);
    EXPECT_TRUE(QFileInfo(QString::fromStdString(expect)).isDir());
}

TEST_F(AppFoldersTest, UncreatableDataFolderGivesAReason)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // A plain file stands where a parent folder is needed, so creating the path below it must
    // fail.
    QFile blocker(tmp.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CAppFolders::SetDataDir(tmp.filePath("file/sub").toStdString());
    std::string error;
    EXPECT_EQ(CAppFolders::DataDir(&error), "");
    EXPECT_NE(error.find("cannot create"), std::string::npos);
    // The result is empty and not "/x", which would point into the root folder.
    EXPECT_EQ(CAppFolders::DataPath("x"), "");
}

} // namespace

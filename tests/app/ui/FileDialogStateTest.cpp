// The Open dialog on a nearly full disk: Qt's own state file in the user's
// configuration folder keeps its bytes (Qt would write it as the dialog
// closes and leave it empty), and the dialog's state goes to the program's
// own settings file, whole or not at all.

#include "platform/SettingsFile.h"
#include "platform/ui/FileDialogs.h"

#include "support/MainFrameFixture.h"
#include "support/RawFiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <set>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileDialogStateTest : public MainFrameFixture
{
};

// Opens File > Open's dialog and cancels it.
void OpenAndCancel(CMainFrame& frame)
{
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = true;
        dialog->reject();
    });
    EXPECT_TRUE(frame.askOpenPath().isEmpty());
    EXPECT_TRUE(shown);
}

TEST_F(FileDialogStateTest, TheOpenDialogNeverEmptiesQtsStateFileOnANearlyFullDisk)
{
    // The user's settings go to a tmpfs for the length of the test.
    const rawfiles::CSettingsOnTmpfs settings;
    if (!settings.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here (" << settings.Error() << ")";
    const std::string& mount = settings.Folder();
    const std::string qtFile = mount + "/QtProject.conf";
    ASSERT_EQ(QSettings(QSettings::UserScope, "QtProject").fileName(), QFile::decodeName(qtFile.c_str()));
    const std::string ownFile = mount + "/MORVATH/Korvinel.conf";

    // A state file another program of the user wrote, larger than the page
    // left free.
    std::string error;
    CSettingsFile qt(qtFile);
    qt.SetValue("FileDialog/history", QString(3000, u'h'));
    qt.SetValue("FileDialog/lastVisited", QStringLiteral("file:///somewhere"));
    ASSERT_TRUE(qt.Write(&error)) << error;
    const std::string qtBytes = rawfiles::Bytes(qtFile);
    ASSERT_GT(qtBytes.size(), 3000u);

    CMainFrame& frame = StartApp();
    auto own = [&] {
        struct stat st {};
        return ::stat(ownFile.c_str(), &st) == 0 ? rawfiles::Bytes(ownFile) : std::string("<none>");
    };
    const std::string ownBefore = own();
    settings.Tmpfs().Fill("filler", 4096);
    OpenAndCancel(frame);
    EXPECT_EQ(rawfiles::Bytes(qtFile), qtBytes);
    // The program's own file is as it was or holds the state whole.
    if (own() != ownBefore)
        EXPECT_GT(CSettingsFile(ownFile).Value(CFileDialogs::kStateKey).toByteArray().size(), 0);
    // Neither a lock file nor a new file of Qt's left behind.
    for (const std::string& name : rawfiles::Names(mount))
        EXPECT_TRUE(name == "QtProject.conf" || name == "filler" || name == "MORVATH") << name;

    // With room again the state is kept in the program's own file, and Qt's
    // is still not written.
    ASSERT_EQ(::unlink((mount + "/filler").c_str()), 0);
    OpenAndCancel(frame);
    EXPECT_EQ(rawfiles::Bytes(qtFile), qtBytes);
    const CSettingsFile kept(ownFile);
    EXPECT_GT(kept.Value(CFileDialogs::kStateKey).toByteArray().size(), 0);
}

} // namespace

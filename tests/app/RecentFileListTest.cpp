/*
 * Checks the list of recently opened projects, first in memory and then through a settings file.
 * The in-memory tests cover order, size limit and path comparison. The file tests use an ini file
 * in a temporary folder, with QSettings as an independent reader and writer against the list's own
 * Read and Write.
 */
#include "app/RecentFileList.h"
#include "platform/SettingsFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

namespace {

TEST(RecentFileListTest, AddKeepsMostRecentFirstWithoutRepeatsAndDropsTheOldest)
{
    CRecentFileList list;
    for (const char* p : {"/p/a.vxp", "/p/b.vxp", "/p/c.vxp", "/p/d.vxp"})
        list.Add(p);
    EXPECT_EQ(list.Files(), (QStringList{"/p/d.vxp", "/p/c.vxp", "/p/b.vxp", "/p/a.vxp"}));

    // Re-adding moves the file up; a differently spelled path to the same file counts as it.
    list.Add("/p/x/../b.vxp");
    EXPECT_EQ(list.Files(), (QStringList{"/p/b.vxp", "/p/d.vxp", "/p/c.vxp", "/p/a.vxp"}));

    // The list is full at four, so a fifth path pushes out the one at the end, here a.vxp.
    list.Add("/p/e.vxp");
    EXPECT_EQ(list.Files(), (QStringList{"/p/e.vxp", "/p/b.vxp", "/p/d.vxp", "/p/c.vxp"}));

    // An empty path adds no entry. Indexes count from 0, so Remove(1) takes b.vxp, while 7 and -1
    // are out of range and change nothing.
    list.Add("");
    EXPECT_EQ(list.Size(), 4);
    list.Remove(1);
    list.Remove(7);
    list.Remove(-1);
    EXPECT_EQ(list.Files(), (QStringList{"/p/e.vxp", "/p/d.vxp", "/p/c.vxp"}));
    EXPECT_EQ(list.File(3), QString());
}

TEST(RecentFileListTest, PathsAreComparedAsTheHostComparesThem)
{
#ifdef Q_OS_WIN
    EXPECT_TRUE(CRecentFileList::SamePath("C:/P/A.vxp", "c:/p/a.VXP"));
#else
    EXPECT_FALSE(CRecentFileList::SamePath("/p/A.vxp", "/p/a.vxp"));
#endif
    EXPECT_TRUE(CRecentFileList::SamePath("/p/./a.vxp", "/p/a.vxp"));
    CRecentFileList list;
    list.Add("relative.vxp");
    EXPECT_TRUE(QFileInfo(list.File(0)).isAbsolute());
}

TEST(RecentFileListTest, WriteAndReadRoundTripInTheRecentFileGroup)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath("settings.ini");
    {
        // A file Qt's settings class wrote, as earlier versions did.
        QSettings settings(ini, QSettings::IniFormat);
        // Only two paths are written below, so this fourth entry survives unless Write also clears
        // the numbers it does not fill.
        settings.setValue("Recent File List/File4", "/stale/left.vxp");
        settings.setValue("Settings/Other", 7);
    }
    {
        CSettingsFile file(QFile::encodeName(ini).toStdString());
        CRecentFileList list;
        list.Add("/p/a.vxp");
        list.Add("/p/b.vxp");
        std::string error;
        ASSERT_TRUE(list.Write(file, &error)) << error;
    }
    QSettings settings(ini, QSettings::IniFormat);
    EXPECT_EQ(settings.value("Recent File List/File1").toString(), "/p/b.vxp");
    EXPECT_EQ(settings.value("Recent File List/File2").toString(), "/p/a.vxp");
    EXPECT_FALSE(settings.contains("Recent File List/File3"));
    EXPECT_FALSE(settings.contains("Recent File List/File4"));
    EXPECT_EQ(settings.value("Settings/Other").toInt(), 7);
    CRecentFileList read;
    read.Read(CSettingsFile(QFile::encodeName(ini).toStdString()));
    EXPECT_EQ(read.Files(), (QStringList{"/p/b.vxp", "/p/a.vxp"}));
}

TEST(RecentFileListTest, ReadSkipsGapsRepeatsAndEntriesPastTheSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        // The inner scope matters: QSettings writes its pending values to disk when destroyed,
        // before the list reads the file.
        QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
        settings.beginGroup(CRecentFileList::kGroup);
        settings.setValue("File1", "/p/a.vxp");
        settings.setValue("File2", "");
        settings.setValue("File3", "/p/./a.vxp");
        settings.setValue("File4", "/p/c.vxp");
        settings.setValue("File5", "/p/e.vxp");
        settings.endGroup();
    }
    CRecentFileList list;
    list.Read(CSettingsFile(QFile::encodeName(dir.filePath("settings.ini")).toStdString()));
    // File2 is empty and File3 is File1 spelled differently. File5 is left out although only two
    // entries were kept, so the limit applies to the entry's number, not to how many were
    // accepted.
    EXPECT_EQ(list.Files(), (QStringList{"/p/a.vxp", "/p/c.vxp"}));
}

} // namespace

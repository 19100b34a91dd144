#include "platform/SettingsFile.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QRect>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/RawFiles.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

using rawfiles::Bytes;
using rawfiles::Names;

// Keys and values of every shape the settings hold: texts with the
// characters the format escapes or quotes, byte arrays with every kind of
// byte (paths that are not UTF-8), groups whose names need escapes.
std::vector<std::pair<QString, QVariant>> Cases()
{
    return {
        {"SelvanePath", QString("/opt/Selvane run-time")},
        {"Recent File List/File1", QString("/home/u/p\xc3\xa9 projects/a.vxp")},
        {"Recent File List/File2", QByteArray("/home/u/d\xe9p\xf4t/saved.vxp")},
        {"Recent File List/File3", QByteArray("\xe9" "a\xff" "0\x80" "F")},
        {"Recent File List/File4", QByteArray("a\0b\x01" "c", 5)},
        {"Recent File List/File5", QByteArray()},
        {"General/InAGroupCalledGeneral", QString("g")},
        {"a/b/c", QString("deep")},
        {QString::fromUtf8("\xc3\x9cn\xc3\xaf/k\xc3\xa9 y%"), QString("key")},
        {"Texts/Empty", QString("")},
        {"Texts/Spaces", QString("  lead and trail  ")},
        {"Texts/Separators", QString("a,b;c=d")},
        {"Texts/Quotes", QString("say \"x\" \\ back\\slash")},
        {"Texts/Controls", QString("tab\tnew\nline\rbell\a\x01" "1f\x7f")},
        {"Texts/At", QString("@ByteArray(not bytes)")},
        {"Texts/AtAt", QString("@@x")},
        {"Texts/Unicode", QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80 \xc3\xa9")},
        {"Texts/HexAfterNull", QString::fromLatin1("\0" "abc", 4)},
    };
}

std::string Local(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// What Qt's settings class writes, this file reads; what this file writes,
// Qt's class reads: the same keys with the same values and kinds.
TEST(SettingsFileTest, ReadsAndWritesTheFilesOfQtsSettingsClass)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString byQt = dir.filePath("qt.conf");
    {
        QSettings qt(byQt, QSettings::IniFormat);
        for (const auto& [key, value] : Cases())
            qt.setValue(key, value);
        qt.sync();
        ASSERT_EQ(qt.status(), QSettings::NoError);
    }
    const CSettingsFile read(Local(byQt));
    for (const auto& [key, value] : Cases()) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(read.Contains(key));
        EXPECT_EQ(read.Value(key).typeId(), value.typeId());
        EXPECT_EQ(read.Value(key), value);
    }

    const QString byUs = dir.filePath("ours.conf");
    {
        CSettingsFile ours(Local(byUs));
        for (const auto& [key, value] : Cases())
            ours.SetValue(key, value);
        std::string error;
        ASSERT_TRUE(ours.Write(&error)) << error;
    }
    QSettings qt(byUs, QSettings::IniFormat);
    EXPECT_EQ(qt.allKeys().size(), qsizetype(Cases().size()));
    for (const auto& [key, value] : Cases()) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(qt.value(key).typeId(), value.typeId());
        EXPECT_EQ(qt.value(key), value);
    }
    // Read back by this file, the bytes come out the same.
    EXPECT_EQ(CSettingsFile(Local(byUs)).ToBytes().toStdString(), Bytes(Local(byUs)));
}

// A hand-computed file: sections, escapes in keys and values, quotes, a
// list, comments; and the file written for a few values, byte for byte.
TEST(SettingsFileTest, TheFormatByHand)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = Local(dir.filePath("hand.conf"));
    {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xEF\xBB\xBF; a comment\r\n"
                "[General]\r\n"
                "SelvanePath = /opt/run time \r\n"
                "[Recent%20File%20List]\n"
                "File1=\"/p/a, b.vxp\"\n"
                "File2=@ByteArray(/p/caf\\xe9.vxp)\n"
                "File3=a, \"b \" , c\n"
                "[a\\b]\n"
                "x%U00E9=\\x41\\101\\q\\t\"q\"\n"
                "no equals sign\n");
    }
    const CSettingsFile file(path);
    EXPECT_EQ(file.Value("SelvanePath"), QVariant(QString("/opt/run time")));
    EXPECT_EQ(file.Value("Recent File List/File1"), QVariant(QString("/p/a, b.vxp")));
    EXPECT_EQ(file.Value("Recent File List/File2"), QVariant(QByteArray("/p/caf\xe9.vxp")));
    EXPECT_EQ(file.Value("Recent File List/File3"), QVariant(QStringList{"a", "b ", "c"}));
    EXPECT_EQ(file.Value(QString::fromUtf8("a/b/x\xc3\xa9")), QVariant(QString("AA\tq")));
    EXPECT_FALSE(file.Contains("no equals sign"));
    EXPECT_FALSE(file.Value("Missing").isValid());

    CSettingsFile written(Local(dir.filePath("written.conf")));
    written.SetValue("Recent File List/File1", QByteArray("/p/d\xe9" "1.vxp"));
    written.SetValue("Recent File List/File2", QString(" x,y "));
    written.SetValue("SelvanePath", QString("/opt/r"));
    written.SetValue("General/k", QString("@v"));
    ASSERT_TRUE(written.Write());
    EXPECT_EQ(Bytes(written.Path()), "[General]\n"
                                     "SelvanePath=/opt/r\n"
                                     "\n"
                                     "[%General]\n"
                                     "k=@@v\n"
                                     "\n"
                                     "[Recent%20File%20List]\n"
                                     "File1=@ByteArray(/p/d\\xe9\\x31.vxp)\n"
                                     "File2=\" x,y \"\n");
}

// Values of kinds this file does not read (written by Qt's class or by
// hand) stay as they were when another value changes; a change that
// changes nothing writes nothing.
TEST(SettingsFileTest, KeepsWhatItDoesNotChange)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("kept.conf");
    const QDateTime when(QDate(2024, 3, 1), QTime(12, 30), Qt::UTC);
    {
        QSettings qt(path, QSettings::IniFormat);
        qt.setValue("Other/Rect", QRect(1, 2, 3, 4));
        qt.setValue("Other/When", when);
        qt.setValue("Other/List", QStringList{"a", "b,c"});
        qt.setValue("Other/Number", 7);
        qt.setValue("SelvanePath", "/old");
    }
    // The new value is longer than the old: Qt's class re-reads a file only when its size or
    // its time (to the millisecond) changed, and a rewrite within the same millisecond
    // would otherwise be read from its cache.
    CSettingsFile file(Local(path));
    file.SetValue("SelvanePath", QString("/new/folder"));
    ASSERT_TRUE(file.Write());
    {
        QSettings qt(path, QSettings::IniFormat);
        EXPECT_EQ(qt.value("Other/Rect"), QVariant(QRect(1, 2, 3, 4)));
        EXPECT_EQ(qt.value("Other/When"), QVariant(when));
        EXPECT_EQ(qt.value("Other/List"), QVariant(QStringList{"a", "b,c"}));
        EXPECT_EQ(qt.value("Other/Number").toInt(), 7);
        EXPECT_EQ(qt.value("SelvanePath"), QVariant(QString("/new/folder")));
    }

    // A value set to what the file holds, or a key removed that it does not
    // hold: the file is not touched (a full disk costs nothing then).
    struct stat before {};
    ASSERT_EQ(::stat(Local(path).c_str(), &before), 0);
    CSettingsFile same(Local(path));
    same.SetValue("SelvanePath", QString("/new/folder"));
    same.Remove("Recent File List/File4");
    ASSERT_TRUE(same.Write());
    struct stat after {};
    ASSERT_EQ(::stat(Local(path).c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);

    // A change made to the file meanwhile is kept beside this one's.
    CSettingsFile first(Local(path));
    CSettingsFile second(Local(path));
    first.SetValue("Recent File List/File1", QString("/p/one.vxp"));
    ASSERT_TRUE(first.Write());
    second.Remove("SelvanePath");
    ASSERT_TRUE(second.Write());
    const CSettingsFile both(Local(path));
    EXPECT_EQ(both.Value("Recent File List/File1"), QVariant(QString("/p/one.vxp")));
    EXPECT_FALSE(both.Contains("SelvanePath"));
}

// A file that is there but cannot be read is not replaced by one holding
// only the change.
TEST(SettingsFileTest, AFileThatCannotBeReadIsNotReplaced)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = Local(dir.filePath("locked.conf"));
    {
        CSettingsFile file(path);
        file.SetValue("SelvanePath", QString("/kept"));
        ASSERT_TRUE(file.Write());
    }
    const std::string old = Bytes(path);
    ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
    CSettingsFile file(path);
    file.SetValue("Recent File List/File1", QString("/p/a.vxp"));
    std::string error;
    EXPECT_FALSE(file.Write(&error));
    EXPECT_EQ(error, "cannot open " + path + ": Permission denied");
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(Bytes(path), old);
}

// A real file system that is full, or has a page left (where Qt 6.4's own
// settings class, given the same file, puts its lock file and then replaces
// the file with an empty one, reporting no error): the file stays as it
// was and the write says why.
TEST(SettingsFileTest, AFullFileSystemLeavesTheFileAsItWasAndSaysWhy)
{
    for (const off_t room : {off_t(0), off_t(4096)}) {
        SCOPED_TRACE(room);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string mount = Local(dir.path());
        const rawfiles::CTmpfsScope tmpfs(mount);
        if (!tmpfs.Mounted())
            GTEST_SKIP() << "no tmpfs can be mounted here (" << tmpfs.Error() << ")";
        const std::string path = mount + "/MORVATH/Korvinel.conf";
        {
            // More than a page, so that the room left cannot hold it.
            CSettingsFile file(path);
            for (const auto& [key, value] : Cases())
                file.SetValue(key, value);
            file.SetValue("Other/Long", QString(5000, u'x'));
            std::string error;
            ASSERT_TRUE(file.Write(&error)) << error;
        }
        const std::string old = Bytes(path);
        ASSERT_GT(old.size(), 5000u);
        tmpfs.Fill("filler", room);

        CSettingsFile file(path);
        file.SetValue("SelvanePath", QString("/opt/another run-time"));
        file.Remove("Recent File List/File3");
        std::string error;
        EXPECT_FALSE(file.Write(&error));
        EXPECT_EQ(error, "cannot write " + path + ": No space left on device");
        EXPECT_EQ(Bytes(path), old);
        EXPECT_EQ(Names(mount + "/MORVATH"), std::set<std::string>{"Korvinel.conf"});

        // With room again the same change goes through.
        ASSERT_EQ(::unlink((mount + "/filler").c_str()), 0);
        ASSERT_TRUE(file.Write(&error)) << error;
        const CSettingsFile read(path);
        EXPECT_EQ(read.Value("SelvanePath"), QVariant(QString("/opt/another run-time")));
        EXPECT_FALSE(read.Contains("Recent File List/File3"));
        EXPECT_EQ(read.Value("Recent File List/File2"), QVariant(QByteArray("/home/u/d\xe9p\xf4t/saved.vxp")));
    }
}

} // namespace

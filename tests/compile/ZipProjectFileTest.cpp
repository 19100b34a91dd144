/*
 * Tests packing a project file into a .zip beside it and unpacking it again, both through
 * ZipProjectFile, whose bool argument picks packing (true) or unpacking (false). The parameterized
 * tests pair it with the unzip and zip command-line tools, so each direction is checked against
 * another implementation and not just against itself. Further tests cover folder entries, damaged
 * archives, the size limit of CUnzip and names that would make input and output the same file.
 * Each test works in its own temporary folder, and those that run a tool fail when it is not
 * installed.
 */
#include "compile/ZipProjectFile.h"

#include "platform/Unzip.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <random>
#include <utility>

namespace {

// The fixed seed gives the same bytes on each run, so a failure can be repeated. A size of 0 skips
// the loop and gives an empty array.
QByteArray ProjectBytes(size_t size)
{
    // Part compressible (repeated records), part noise, as a project file is.
    std::mt19937 rng(99);
    QByteArray b;
    b.reserve(qsizetype(size));
    while (size_t(b.size()) < size) {
        // A record is 18 characters, a zero, the byte 0x32 and four zeros, the last being the
        // literal's own terminator: 24 in all. The length must be given because the text would
        // otherwise end at its first zero.
        if (rng() % 2)
            b.append(QByteArray("dorva_display_file\0\x32\0\0\0", 24));
        else
            for (int i = 0; i < 64; ++i)
                b.append(char(rng()));
    }
    // The last piece can overshoot the wanted size by up to 63 bytes.
    b.truncate(qsizetype(size));
    return b;
}

// Replaces whatever the file held. A failed ASSERT marks the test as failed but leaves only this
// helper, so the caller runs on. The file is flushed and closed when f goes out of scope.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty, just like one of zero bytes.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

struct ToolResult
{
    int exitCode = -1;
    QString output;
};

// Runs a tool to its end and returns its exit code, with stdout and stderr merged into one text
// for the failure message. A missing tool, a run of over 30 seconds and a crash all give -1, so a
// caller need only compare with 0.
ToolResult RunTool(const QString& program, const QStringList& args, const QString& workDir)
{
    const QString exe = QStandardPaths::findExecutable(program);
    if (exe.isEmpty())
        return {-1, program + " is not installed (scripts/setup installs it)"};
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(exe, args);
    if (!p.waitForFinished(30000)) {
        p.kill();
        // Waits for the killed process to end, so that p is not destroyed while it still runs.
        p.waitForFinished();
        return {-1, program + " timed out"};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAll())};
}

class ZipProjectFileTest : public ::testing::TestWithParam<size_t>
{
protected:
    QTemporaryDir dir;
};

TEST_P(ZipProjectFileTest, OurArchivePassesUnzipAndRestoresTheFile)
{
    ASSERT_TRUE(dir.isValid());
    const QByteArray project = ProjectBytes(GetParam());
    const QString source = dir.filePath("My.Project.vxp");
    WriteFile(source, project);
    // An older archive of the same name is replaced.
    WriteFile(dir.filePath("My.Project.zip"), "stale");

    QString archive, error;
    ASSERT_TRUE(ZipProjectFile(source, &archive, true, &error)) << error.toStdString();
    EXPECT_EQ(archive, dir.filePath("My.Project.zip"));

    const ToolResult test = RunTool("unzip", {"-t", archive}, dir.path());
    EXPECT_EQ(test.exitCode, 0) << test.output.toStdString();
    EXPECT_TRUE(test.output.contains("No errors detected")) << test.output.toStdString();
    EXPECT_TRUE(test.output.contains("My.Project.vxp")) << test.output.toStdString();

    // With the source gone, the file compared below can only come from the archive.
    ASSERT_TRUE(QFile::remove(source));
    QString restored;
    ASSERT_TRUE(ZipProjectFile(archive, &restored, false, &error)) << error.toStdString();
    // Only the last suffix is exchanged: My.Project.zip gives My.Project.vxp, not My.vxp.
    EXPECT_EQ(restored, source);
    EXPECT_EQ(ReadFile(restored), project);
}

TEST_P(ZipProjectFileTest, ArchiveMadeByZipReadsBackByteForByte)
{
    ASSERT_TRUE(dir.isValid());
    const QByteArray project = ProjectBytes(GetParam());
    WriteFile(dir.filePath("panel.vxp"), project);
    ASSERT_TRUE(QDir(dir.path()).mkdir("UpLoad"));
    // The entry is called panel.vxp but the archive Vexa.zip, so the checks below show that the
    // unpacked file takes its folder and name from the archive, not from the entry.
    const ToolResult made = RunTool("zip", {"-q", "-X", "UpLoad/Vexa.zip", "panel.vxp"}, dir.path());
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();

    const QString archive = dir.filePath("UpLoad/Vexa.zip");
    WriteFile(dir.filePath("UpLoad/Vexa.vxp"), "older upload");
    QString restored, error;
    ASSERT_TRUE(ZipProjectFile(archive, &restored, false, &error)) << error.toStdString();
    EXPECT_EQ(restored, dir.filePath("UpLoad/Vexa.vxp"));
    EXPECT_EQ(ReadFile(restored), project);
}

// Each size runs both tests above. 0 and 1 are the edge cases, 70000 is more than a 16-bit count
// can hold, and 3 << 20 is 3145728 bytes.
INSTANTIATE_TEST_SUITE_P(Sizes, ZipProjectFileTest, ::testing::Values(size_t(0), size_t(1), size_t(70000), size_t(3 << 20)));

TEST(ZipProjectFile, ArchiveFromZipWithAFolderEntry)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    const QByteArray project = ProjectBytes(5000);
    WriteFile(dir.filePath("sub/p.vxp"), project);
    // zip stores the folder first, then the file inside it.
    const ToolResult made = RunTool("zip", {"-q", "-r", "-X", "a.zip", "sub"}, dir.path());
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    QString restored;
    // Taking simply the first entry would give the folder, which has no content, so the folder
    // must be passed over.
    ASSERT_TRUE(ZipProjectFile(dir.filePath("a.zip"), &restored, false));
    EXPECT_EQ(ReadFile(restored), project);
}

TEST(ZipProjectFile, DamagedArchivesFailAndLeaveTheOlderProjectFile)
{
    QTemporaryDir dir;
    const QByteArray project = ProjectBytes(200000);
    const QString source = dir.filePath("p.vxp");
    WriteFile(source, project);
    QString archive;
    ASSERT_TRUE(ZipProjectFile(source, &archive, true));
    const QByteArray good = ReadFile(archive);
    // Makes sure that the cuts below, at half the size and 10 bytes before the end, fall inside
    // the archive.
    ASSERT_GT(good.size(), 200);

    struct Damage
    {
        const char* name;
        QByteArray bytes;
    };
    QByteArray flipped = good;
    // XOR with a nonzero value changes the byte whatever it was.
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x5A);
    // A zip's end record takes at least 22 bytes, so dropping the last 10 leaves it incomplete.
    const Damage damages[] = {
        {"flipped data byte", flipped},
        {"cut in the middle", good.left(good.size() / 2)},
        {"cut before the end record", good.left(good.size() - 10)},
        {"empty file", QByteArray()},
        {"not an archive", QByteArray("dorva_display_file")},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        // Both files are written anew for each case, so no case depends on what the one before
        // left behind.
        WriteFile(archive, d.bytes);
        WriteFile(source, "older project");
        QString restored, error;
        EXPECT_FALSE(ZipProjectFile(archive, &restored, false, &error));
        EXPECT_FALSE(error.isEmpty());
        // The older project of that name is kept as it was, never replaced by part of one.
        EXPECT_EQ(restored, source);
        EXPECT_EQ(ReadFile(source), "older project");
        // The two files are p.zip and p.vxp; hidden files are listed too, so a leftover temporary
        // file with a leading dot would also be counted.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no half-written file is left";
    }
}

TEST(ZipProjectFile, UnpackingStopsAtItsLimit)
{
    // A megabyte of zeros packs into a kilobyte: the size is counted as it
    // unpacks, never taken from the archive.
    QTemporaryDir dir;
    const QString source = dir.filePath("p.vxp");
    WriteFile(source, QByteArray(1 << 20, '\0'));
    QString archive;
    ASSERT_TRUE(ZipProjectFile(source, &archive, true));
    EXPECT_LT(ReadFile(archive).size(), 10000);
    // The limit is inclusive: 1048576 bytes pass a limit of 1048576 and fail one of 1048575.
    for (const auto& [limit, ok] : {std::pair{qint64(1 << 20), true}, std::pair{qint64((1 << 20) - 1), false}}) {
        SCOPED_TRACE(limit);
        const QString target = dir.filePath("out.vxp");
        CUnzip unzip(archive, limit);
        EXPECT_EQ(unzip.SwapSize(target), ok) << unzip.Error().toStdString();
        EXPECT_EQ(QFile::exists(target), ok) << "nothing half-written";
        if (!ok) {
            EXPECT_TRUE(unzip.Error().contains("unpacks to more than")) << unzip.Error().toStdString();
        }
        // The passing case leaves its output here, which would break the next case's check that no
        // file exists.
        QFile::remove(target);
    }
}

TEST(ZipProjectFile, RefusesNamesThatWouldReplaceTheSource)
{
    QTemporaryDir dir;
    const QString notZip = dir.filePath("p.vxp");
    WriteFile(notZip, "project");
    QString error;
    EXPECT_FALSE(ZipProjectFile(notZip, nullptr, false, &error));
    EXPECT_EQ(ReadFile(notZip), "project");

    const QString zipNamed = dir.filePath("p.zip");
    WriteFile(zipNamed, "a project file named like an archive");
    // Packing p.zip would write its archive to p.zip itself, just as unpacking p.vxp above would
    // write over its own input.
    EXPECT_FALSE(ZipProjectFile(zipNamed, nullptr, true, &error));
    EXPECT_EQ(ReadFile(zipNamed), "a project file named like an archive");

    // A source that does not exist must not leave an empty archive behind.
    EXPECT_FALSE(ZipProjectFile(dir.filePath("missing.vxp"), nullptr, true, &error));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.zip")));
}

} // namespace

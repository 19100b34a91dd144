#include "platform/FileWriter.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <dirent.h>
#include "support/RawFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using EStep = CFileWriter::EStep;

void Put(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ::close(fd);
}

using rawfiles::Bytes;
using rawfiles::Names;

std::string Pattern(size_t size, char seed)
{
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i)
        s[i] = char(seed + i * 7 % 251);
    return s;
}

// A fault for the length of a scope.
struct SFaultScope
{
    explicit SFaultScope(CFileWriter::Fault fault) { CFileWriter::InstallFault(std::move(fault)); }
    ~SFaultScope() { CFileWriter::InstallFault({}); }
};

TEST(FileWriterTest, WritesTheBytesUnderExactlyTheNameGiven)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    // Names that are not UTF-8 (a Latin-1 letter, bytes no text has) are
    // names all the same: written as they are, never as U+FFFD.
    for (const std::string& name : {std::string("Link.bat"), std::string("caf\xe9.vxp"), std::string("\xff\xfe\x80")}) {
        SCOPED_TRACE(name);
        const std::string path = folder + "/" + name;
        const std::string first("cd x\r\n\0\xff", 8);
        std::string error;
        ASSERT_TRUE(CFileWriter::Save(path, first, &error)) << error;
        EXPECT_EQ(Bytes(path), first);
        // Replaced by a shorter file: nothing of the longer one stays.
        ASSERT_TRUE(CFileWriter::Save(path, std::string("ab"), &error)) << error;
        EXPECT_EQ(Bytes(path), "ab");
        EXPECT_EQ(Names(folder), std::set<std::string>{name});
        ASSERT_EQ(::unlink(path.c_str()), 0);
    }
    // An empty file is a file too.
    ASSERT_TRUE(CFileWriter::Save(folder + "/empty", std::string_view()));
    EXPECT_EQ(Bytes(folder + "/empty"), "");
}

TEST(FileWriterTest, AFailureNamesTheFileAndTheSystemsReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    std::string error;
    EXPECT_FALSE(CFileWriter::Save(folder + "/no/dir/x.bat", "x", &error));
    EXPECT_EQ(error, "cannot write " + folder + "/no/dir/x.bat: No such file or directory");
    // A folder in the file's place is never replaced.
    ASSERT_EQ(::mkdir((folder + "/taken.vxp").c_str(), 0755), 0);
    EXPECT_FALSE(CFileWriter::Save(folder + "/taken.vxp", "x", &error));
    EXPECT_NE(error.find(folder + "/taken.vxp"), std::string::npos) << error;
    struct stat st {};
    ASSERT_EQ(::stat((folder + "/taken.vxp").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(Names(folder), std::set<std::string>{"taken.vxp"});
}

// A disk that fills up (or fails) at any step before the rename: the old
// file keeps every byte, the new one leaves no trace, the caller hears what
// and where. Small files are the ones a buffered writer lost silently.
TEST(FileWriterTest, AFaultAtAnyStepLeavesTheOldFileAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/Project.vxp";
    const std::string old = Pattern(5133, 'a');
    const struct
    {
        EStep step;
        int code;
        const char* text;
    } cases[] = {
        {EStep::Create, ENOSPC, "cannot write %s: No space left on device"},
        {EStep::Write, ENOSPC, "cannot write %s: No space left on device"},
        {EStep::Sync, ENOSPC, "cannot write %s: No space left on device"},
        {EStep::Sync, EIO, "cannot write %s: Input/output error"},
        {EStep::Close, EDQUOT, "cannot write %s: Disk quota exceeded"},
        {EStep::Rename, EACCES, "cannot replace %s: Permission denied"},
    };
    for (const size_t size : {size_t(5133), size_t(20000), size_t(300000)}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "size " << size << " step " << int(c.step) << " " << c.text);
            Put(path, old);
            SFaultScope fault([&](EStep step, const std::string& file) {
                EXPECT_EQ(file, path);
                return step == c.step ? c.code : 0;
            });
            std::string error;
            EXPECT_FALSE(CFileWriter::Save(path, Pattern(size, 'k'), &error));
            std::string expected = c.text;
            expected.replace(expected.find("%s"), 2, path);
            EXPECT_EQ(error, expected);
            EXPECT_EQ(Bytes(path), old);
            EXPECT_EQ(Names(folder), std::set<std::string>{"Project.vxp"});
        }
    }

    // A write that fails part way through a file written in parts.
    Put(path, old);
    int writes = 0;
    SFaultScope fault([&](EStep step, const std::string&) { return step == EStep::Write && ++writes == 3 ? ENOSPC : 0; });
    CFileWriter writer(path);
    ASSERT_TRUE(writer.Open());
    EXPECT_TRUE(writer.Write("12"));
    EXPECT_TRUE(writer.Write("34"));
    EXPECT_FALSE(writer.Write("56"));
    EXPECT_FALSE(writer.Write("78")); // nothing more after a failure
    std::string error;
    EXPECT_FALSE(writer.Commit(&error));
    EXPECT_EQ(error, "cannot write " + path + ": No space left on device");
    EXPECT_EQ(Bytes(path), old);
    EXPECT_EQ(Names(folder), std::set<std::string>{"Project.vxp"});
}

TEST(FileWriterTest, AFolderThatCannotBeSyncedIsToldAfterTheFileIsInPlace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.path().toStdString() + "/a.ini";
    SFaultScope fault([](EStep step, const std::string&) { return step == EStep::SyncFolder ? EIO : 0; });
    std::string error;
    EXPECT_FALSE(CFileWriter::Save(path, "new", &error));
    EXPECT_EQ(error, path + " was written, but its folder could not be synced: Input/output error");
    EXPECT_EQ(Bytes(path), "new");
}

// What the descriptors of this process name (the folder listing them left
// out).
std::multiset<std::string> OpenFiles()
{
    std::multiset<std::string> files;
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds)
        return files;
    while (const dirent* entry = ::readdir(fds)) {
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == ::dirfd(fds))
            continue;
        char target[4096];
        const ssize_t n = ::readlink(("/proc/self/fd/" + std::string(entry->d_name)).c_str(), target, sizeof target);
        if (n > 0)
            files.insert(std::string(target, size_t(n)));
    }
    ::closedir(fds);
    return files;
}

// A large file that is replaced is let go aside; where the rename fails it
// stays as it was, and either way no descriptor of it is left behind.
TEST(FileWriterTest, ALargeReplacedFileIsLetGoAndKeptWhereTheRenameFails)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/Project.vxp";
    const std::string old = Pattern(size_t(3) << 20, 'a');
    Put(path, old);
    const std::multiset<std::string> before = OpenFiles();
    {
        SFaultScope fault([](EStep step, const std::string&) { return step == EStep::Rename ? EACCES : 0; });
        std::string error;
        EXPECT_FALSE(CFileWriter::Save(path, Pattern(size_t(2) << 20, 'k'), &error));
        EXPECT_EQ(error, "cannot replace " + path + ": Permission denied");
    }
    EXPECT_EQ(Bytes(path), old);
    EXPECT_EQ(OpenFiles(), before);
    std::string error;
    ASSERT_TRUE(CFileWriter::Save(path, Pattern(size_t(2) << 20, 'k'), &error)) << error;
    CFileWriter::WaitForRelease();
    EXPECT_EQ(Bytes(path), Pattern(size_t(2) << 20, 'k'));
    EXPECT_EQ(OpenFiles(), before);
    EXPECT_EQ(Names(folder), std::set<std::string>{"Project.vxp"});
}

TEST(FileWriterTest, AFileWrittenInPartsAppearsOnlyWhenCommitted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/Export.dat";
    Put(path, "old");
    {
        CFileWriter writer(path);
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write("new "));
        EXPECT_EQ(Bytes(path), "old");
        // Dropped without a commit.
    }
    EXPECT_EQ(Bytes(path), "old");
    EXPECT_EQ(Names(folder), std::set<std::string>{"Export.dat"});
    CFileWriter writer(path);
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Write("new "));
    writer.Discard();
    EXPECT_EQ(Bytes(path), "old");
    EXPECT_FALSE(writer.Commit());
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Write("new "));
    ASSERT_TRUE(writer.Write("file"));
    std::string error;
    ASSERT_TRUE(writer.Commit(&error)) << error;
    EXPECT_EQ(Bytes(path), "new file");
    EXPECT_EQ(Names(folder), std::set<std::string>{"Export.dat"});
}

// What writers of a file left when their program ended before a commit goes
// when a writer asked to remove leftovers opens: the new file of a writer
// still at work stays (it holds its lock), and so does every other name.
TEST(FileWriterTest, LeftoversOfEndedWritersGoAndAWriterAtWorkKeepsItsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/kept.vxp";
    Put(path, "old");
    // As a killed program leaves them: unlocked, under the new files' names.
    Put(folder + "/.kept.vxp.~0a1b2c3d", "half");
    Put(folder + "/.kept.vxp.~zzzzzzzz", "half");
    // Not the new files of this target.
    const std::set<std::string> others = {"other.vxp", ".other.vxp.~0a1b2c3d", ".kept.vxp.~short", ".kept.vxp.~0A1B2C3D",
                                          ".kept.vxp.~0a1b2c3d4"};
    for (const std::string& name : others)
        Put(folder + "/" + name, "kept");

    CFileWriter atWork(path);
    ASSERT_TRUE(atWork.Open());
    ASSERT_TRUE(atWork.Write("first"));
    const std::set<std::string> before = Names(folder);
    ASSERT_EQ(before.size(), others.size() + 4);

    CFileWriter next(path);
    std::string error;
    ASSERT_TRUE(next.Open(&error, true)) << error;
    std::set<std::string> expected = others;
    expected.insert("kept.vxp");
    for (const std::string& name : before)
        if (!others.count(name) && name != "kept.vxp" && name != ".kept.vxp.~0a1b2c3d" && name != ".kept.vxp.~zzzzzzzz")
            expected.insert(name); // the new file of the writer at work
    ASSERT_EQ(expected.size(), others.size() + 2);
    std::set<std::string> now = Names(folder);
    ASSERT_EQ(now.size(), expected.size() + 1); // and the next writer's
    for (const std::string& name : expected)
        EXPECT_TRUE(now.count(name)) << name;

    // Both go through, one after the other.
    ASSERT_TRUE(atWork.Commit(&error)) << error;
    EXPECT_EQ(Bytes(path), "first");
    ASSERT_TRUE(next.Write("second"));
    ASSERT_TRUE(next.Commit(&error)) << error;
    EXPECT_EQ(Bytes(path), "second");
    expected = others;
    expected.insert("kept.vxp");
    EXPECT_EQ(Names(folder), expected);
}

TEST(FileWriterTest, AReplacedFileKeepsItsPermissionsAndALinkStaysALink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/option.dat";
    Put(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    ASSERT_TRUE(CFileWriter::Save(path, "new"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);

    // A new file gets what any new file gets (0666 less the umask).
    const mode_t mask = ::umask(022);
    ::umask(mask);
    ASSERT_TRUE(CFileWriter::Save(folder + "/fresh", "x"));
    ASSERT_EQ(::stat((folder + "/fresh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);

    const std::string link = folder + "/link.dat";
    ASSERT_EQ(::symlink("option.dat", link.c_str()), 0);
    ASSERT_TRUE(CFileWriter::Save(link, "through the link"));
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Bytes(path), "through the link");
}

TEST(FileWriterTest, ACopyReplacesTheTargetOnlyWhenTheSourceWasReadWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const std::string source = folder + "/source.vxp";
    const std::string target = folder + "/target\xe9.vxp";
    const std::string bytes = Pattern(200000, 's');
    Put(source, bytes);
    Put(target, "old");
    std::string error;
    ASSERT_TRUE(CFileWriter::Copy(source, target, &error)) << error;
    EXPECT_EQ(Bytes(target), bytes);

    Put(target, "old");
    EXPECT_FALSE(CFileWriter::Copy(folder + "/missing.vxp", target, &error));
    EXPECT_EQ(error, "cannot read " + folder + "/missing.vxp: No such file or directory");
    EXPECT_FALSE(CFileWriter::Copy(folder, target, &error));
    EXPECT_EQ(Bytes(target), "old");
    {
        SFaultScope fault([](EStep step, const std::string&) { return step == EStep::Write ? ENOSPC : 0; });
        EXPECT_FALSE(CFileWriter::Copy(source, target, &error));
        EXPECT_EQ(error, "cannot write " + target + ": No space left on device");
    }
    EXPECT_EQ(Bytes(target), "old");
    EXPECT_EQ(Names(folder), (std::set<std::string>{"source.vxp", "target\xe9.vxp"}));
    ::unlink(target.c_str()); // Qt's removal of the folder does not see the name
}

// A copy takes the permission bits of its source, new or over a file of
// other permissions (a program copied stays a program); permissions that
// cannot be set leave the target as it was and are named.
TEST(FileWriterTest, ACopyTakesItsSourcesPermissions)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const std::string source = folder + "/Selvane";
    Put(source, "#!/bin/sh\n");
    std::string error;
    for (const mode_t mode : {0755, 0700, 0644, 0444, 0750}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(source.c_str(), mode), 0);
        for (const bool exists : {false, true}) {
            const std::string target = folder + "/copy";
            ::unlink(target.c_str());
            if (exists) {
                Put(target, "old");
                ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
            }
            ASSERT_TRUE(CFileWriter::Copy(source, target, &error)) << error;
            struct stat st {};
            ASSERT_EQ(::stat(target.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, mode);
            EXPECT_EQ(Bytes(target), "#!/bin/sh\n");
        }
    }

    ASSERT_EQ(::chmod(source.c_str(), 0755), 0);
    const std::string target = folder + "/copy";
    Put(target, "old");
    {
        SFaultScope fault([](EStep step, const std::string&) { return step == EStep::Permissions ? EPERM : 0; });
        EXPECT_FALSE(CFileWriter::Copy(source, target, &error));
    }
    EXPECT_EQ(error, "cannot give " + target + " the permissions rwxr-xr-x: Operation not permitted");
    EXPECT_EQ(Bytes(target), "old");
    EXPECT_EQ(Names(folder), (std::set<std::string>{"Selvane", "copy"}));
}

// A real file system that runs out of space in the middle of a save: a
// small tmpfs, where the machine lets the test mount one (root, and a
// sandbox that allows mounts); the faults above cover the rest.
TEST(FileWriterTest, AFullFileSystemLeavesTheOldFileAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string mount = dir.path().toStdString();
    const rawfiles::CTmpfsScope tmpfs(mount);
    if (!tmpfs.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here (" << tmpfs.Error() << ")";

    const std::string path = mount + "/Project.vxp";
    const std::string old = Pattern(5133, 'p');
    ASSERT_TRUE(CFileWriter::Save(path, old));
    // Everything else the file system can hold goes to a filler file.
    tmpfs.Fill();
    for (const size_t size : {size_t(5133), size_t(20000)}) {
        SCOPED_TRACE(size);
        std::string error;
        EXPECT_FALSE(CFileWriter::Save(path, Pattern(size, 'n'), &error));
        EXPECT_EQ(error, "cannot write " + path + ": No space left on device");
        EXPECT_EQ(Bytes(path), old);
        EXPECT_EQ(Names(mount), (std::set<std::string>{"Project.vxp", "filler"}));
    }
    // With room again the save goes through.
    ASSERT_EQ(::unlink((mount + "/filler").c_str()), 0);
    ASSERT_TRUE(CFileWriter::Save(path, Pattern(20000, 'n')));
    EXPECT_EQ(Bytes(path), Pattern(20000, 'n'));
}

} // namespace

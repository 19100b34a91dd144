/*
 * Drives a writer that takes a file's output in parts, compares it with the file already at the
 * path and replaces that file on a difference. Each test works in its own temporary folder: it
 * opens the writer, passes the parts through HandOver, calls Commit, then checks the bytes and the
 * names left in the folder. The first test calls Finish before Commit, so that Changed is asked
 * after the last part. The other two make the commit fail, once by an injected write error and
 * once by changing the target halfway.
 */
#include "platform/ComparingFileWriter.h"
#include "platform/FileWriter.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <optional>
#include <string>
#include <vector>

#include "support/RawFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kPartSize = CBackgroundFileWriter::kPart;

// A failed ASSERT leaves this helper but not the test that called it.
void PutFile(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ::close(fd);
}

// Bytes that differ from one position to the next, so that a part in the
// wrong place never matches.
std::string Counting(size_t size)
{
    std::string s(size, '\0');
    // 131 is odd, so the product runs through all 256 byte values before it repeats, and i / 251
    // shifts each later run: position 0 gives 0, position 256 gives 1.
    for (size_t i = 0; i < size; ++i)
        s[i] = char((i * 131 + i / 251) & 0xFF);
    return s;
}

// Hands `bytes` over in parts of `part` bytes, as a CByteHandOver does.
void HandOver(CComparingFileWriter& file, const std::string& bytes, size_t part)
{
    // The last piece is cut to what remains. Empty output makes no Take call, and a part of 0
    // would loop forever.
    for (size_t at = 0; at < bytes.size(); at += part) {
        const std::string piece = bytes.substr(at, part);
        std::vector<uint8_t> v(piece.begin(), piece.end());
        file.Take(v);
        EXPECT_TRUE(v.empty());
    }
}

// A rename over the path changes the inode and a write in place changes the time, so both staying
// equal shows the file was not touched.
struct SFileStamp
{
    ino_t inode = 0;
    timespec time{};
};

SFileStamp StampOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return {info.st_ino, info.st_mtim};
}

TEST(ComparingFileWriterTest, TheTargetIsReplacedOnlyWhenTheOutputDiffers)
{
    // Three parts at the writer's own size: two full ones and a last one of 4321 bytes, where
    // index 2 * kPartSize + 7 falls.
    const std::string output = Counting(2 * kPartSize + 4321);
    std::string early = output;
    early[10] ^= 0x5A;
    std::string late = output;
    late[2 * kPartSize + 7] ^= 0x01;
    struct SCase
    {
        const char* name;
        std::optional<std::string> old; // none: no file there yet
        size_t part;
        bool changed;
    };
    const SCase cases[] = {
        {"the same bytes", output, kPartSize, false},
        {"the same bytes in parts of another size", output, kPartSize / 3 + 17, false},
        {"the same bytes in one part larger than a block", output, output.size(), false},
        {"no file yet", std::nullopt, kPartSize, true},
        {"an empty file", std::string(), kPartSize, true},
        {"a difference in the first part", early, kPartSize, true},
        {"a difference in the last part", late, kPartSize, true},
        {"a longer file", output + "tail", kPartSize, true},
        {"a shorter file", output.substr(0, kPartSize), kPartSize, true},
        {"a file one byte short", output.substr(0, output.size() - 1), kPartSize, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string path = dir.path().toStdString() + "/p.vxp";
        SFileStamp before;
        if (c.old) {
            PutFile(path, *c.old);
            before = StampOf(path);
        }
        CComparingFileWriter file(path);
        file.Open();
        HandOver(file, output, c.part);
        std::string why;
        ASSERT_TRUE(file.Finish(&why)) << why;
        EXPECT_EQ(file.Changed(), c.changed);
        ASSERT_TRUE(file.Commit(&why)) << why;
        EXPECT_TRUE(rawfiles::Bytes(path) == output);
        // Nothing else is left in the folder.
        EXPECT_EQ(rawfiles::Names(dir.path().toStdString()), std::set<std::string>{"p.vxp"});
        // Equal bytes alone would also pass after a needless rewrite; the stamp tells the two
        // apart.
        if (c.old && !c.changed) {
            const SFileStamp after = StampOf(path);
            EXPECT_EQ(after.inode, before.inode);
            EXPECT_EQ(after.time.tv_sec, before.time.tv_sec);
            EXPECT_EQ(after.time.tv_nsec, before.time.tv_nsec);
        }
    }
}

TEST(ComparingFileWriterTest, AFailedWriteLeavesTheTargetAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.path().toStdString() + "/p.vxp";
    const std::string output = Counting(2 * kPartSize + 99);
    std::string old = output;
    // The first part still matches, so the difference turns up in the second.
    old[kPartSize + 5] ^= 0x10;
    PutFile(path, old);
    CFileWriter::InstallFault([](CFileWriter::EStep step, const std::string&) {
        return step == CFileWriter::EStep::Write ? ENOSPC : 0;
    });
    CComparingFileWriter file(path);
    file.Open();
    HandOver(file, output, kPartSize);
    std::string why;
    EXPECT_FALSE(file.Commit(&why));
    // The hook is set by a static call, not on this writer, so left in place it would fail writes
    // in later tests.
    CFileWriter::InstallFault({});
    EXPECT_NE(why.find("No space left on device"), std::string::npos) << why;
    EXPECT_FALSE(file.TargetLost());
    EXPECT_TRUE(rawfiles::Bytes(path) == old);
    EXPECT_EQ(rawfiles::Names(dir.path().toStdString()), std::set<std::string>{"p.vxp"});
}

TEST(ComparingFileWriterTest, ATargetChangedWhileItIsComparedIsNotPiecedTogether)
{
    // The parts that matched would be copied from the target: when another
    // program changed it meanwhile, nothing is written and the caller is
    // told to write the output whole.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.path().toStdString() + "/p.vxp";
    const std::string output = Counting(2 * kPartSize + 99);
    // As long as the output, and equal to it in the first part.
    PutFile(path, output.substr(0, kPartSize) + std::string(kPartSize + 99, 'x'));
    CComparingFileWriter file(path);
    file.Open();
    HandOver(file, output.substr(0, kPartSize), kPartSize);
    // Another program writes the file in place, a little longer.
    const std::string other = std::string(kPartSize, 'o') + std::string(kPartSize + 100, 'x');
    // Without O_TRUNC the same file is overwritten, and it ends one byte longer than before.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, other.data(), other.size(), 0), ssize_t(other.size()));
    ::close(fd);
    HandOver(file, output.substr(kPartSize), kPartSize);
    std::string why;
    EXPECT_FALSE(file.Commit(&why));
    // This tells the caller a changed target from a plain write error, for which the test above
    // expects false.
    EXPECT_TRUE(file.TargetLost());
    EXPECT_NE(why.find(path), std::string::npos) << why;
    EXPECT_TRUE(rawfiles::Bytes(path) == other);
    EXPECT_EQ(rawfiles::Names(dir.path().toStdString()), std::set<std::string>{"p.vxp"});
}

} // namespace

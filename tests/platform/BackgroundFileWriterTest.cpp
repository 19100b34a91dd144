// The writer that takes a file's parts on a thread of its own: however it is
// used, what it says it wrote is what the file holds.
#include "platform/BackgroundFileWriter.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "support/RawFiles.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using rawfiles::Bytes;
using rawfiles::Names;

std::vector<uint8_t> Part(size_t size, uint8_t seed)
{
    std::vector<uint8_t> part(size);
    for (size_t i = 0; i < size; ++i)
        part[i] = uint8_t(seed + i * 13 % 251);
    return part;
}

// Writes `parts` through a writer as `path`; the error, empty when all went well.
std::string WriteParts(const std::string& path, const std::vector<std::vector<uint8_t>>& parts)
{
    std::string error;
    CBackgroundFileWriter file(path);
    if (!file.Open(&error))
        return error;
    for (std::vector<uint8_t> part : parts)
        file.Take(part);
    return file.Commit(&error) ? std::string() : error;
}

// Where the system starts no thread (a process limit reached), the parts are
// written as they come: the save goes through instead of ending the program.
TEST(BackgroundFileWriter, WritesEveryPartWhereNoThreadCanBeStarted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    // The child below may run as another user.
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    const std::string path = folder + "/kept.vxp";
    {
        std::vector<uint8_t> old = Part(100, 1);
        ASSERT_EQ(WriteParts(path, {old}), "");
    }
    const std::vector<std::vector<uint8_t>> parts = {Part(70000, 2), Part(5, 3), Part(130000, 4)};
    std::string expected;
    for (const auto& part : parts)
        expected.append(part.begin(), part.end());

    constexpr int kSkip = 77;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No process more for this user: root leaves root first, which the
        // limit does not hold.
        const rlimit none{0, 0};
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(kSkip);
        if (::setrlimit(RLIMIT_NPROC, &none) != 0)
            ::_exit(kSkip);
        try {
            std::thread([] {}).join();
            ::_exit(kSkip); // threads are started all the same
        } catch (const std::system_error&) {
        }
        int code = 1;
        try {
            code = WriteParts(path, parts).empty() ? 0 : 2;
        } catch (...) {
            code = 3;
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == kSkip)
        GTEST_SKIP() << "this system starts threads beyond the process limit";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Bytes(path), expected);
    EXPECT_EQ(Names(folder), std::set<std::string>{"kept.vxp"});
}

// A part handed over after Finish said all was written would be missing from
// the file: the commit fails and the old file stays. So does a writer that
// was discarded, or never opened.
TEST(BackgroundFileWriter, APartAfterTheEndFailsTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/kept.vxp";
    ASSERT_EQ(WriteParts(path, {Part(1000, 1)}), "");
    const std::string old = Bytes(path);

    std::string error;
    {
        CBackgroundFileWriter file(path);
        ASSERT_TRUE(file.Open(&error)) << error;
        std::vector<uint8_t> first = Part(3000, 2), late = Part(10, 3);
        file.Take(first);
        ASSERT_TRUE(file.Finish(&error)) << error;
        file.Take(late);
        EXPECT_FALSE(file.Commit(&error));
        EXPECT_EQ(error, "cannot write " + path + ": bytes were handed over after its end");
    }
    {
        CBackgroundFileWriter file(path);
        ASSERT_TRUE(file.Open(&error)) << error;
        std::vector<uint8_t> part = Part(3000, 2);
        file.Discard();
        file.Take(part);
        EXPECT_FALSE(file.Commit(&error));
        EXPECT_EQ(error, "cannot write " + path + ": the file is not open");
    }
    {
        CBackgroundFileWriter file(path);
        std::vector<uint8_t> part = Part(3000, 2);
        file.Take(part);
        EXPECT_FALSE(file.Commit(&error));
        EXPECT_EQ(error, "cannot write " + path + ": the file is not open");
    }
    EXPECT_EQ(Bytes(path), old);
    EXPECT_EQ(Names(folder), std::set<std::string>{"kept.vxp"});
}

} // namespace

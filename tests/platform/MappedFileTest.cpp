// A file mapped for one pass of reading: its bytes as they are in the file,
// pages given back and read again unchanged, anything but a regular file of
// a size within the limit left to the ordinary read, and a file shortened
// by another program while mapped read as zeros and told, not a crash.
#include "platform/MappedFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kPage = 4096;

std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 7 + i / 4096);
    return bytes;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The pages of [data + first page, data + last page) that are in the
// program's memory now (the system's page map of this process).
std::vector<size_t> InMemory(const uint8_t* data, size_t first, size_t last)
{
    std::vector<size_t> pages;
    const int map = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (map < 0)
        return {~size_t(0)};
    for (size_t page = first; page < last; ++page) {
        uint64_t entry = 0;
        const off_t at = off_t((uintptr_t(data) / kPage + page) * sizeof entry);
        if (::pread(map, &entry, sizeof entry, at) != ssize_t(sizeof entry))
            pages.push_back(~size_t(0));
        else if (entry >> 63)
            pages.push_back(page);
    }
    ::close(map);
    return pages;
}

// A file of `size` bytes of Pattern in a folder of its own.
struct SPatternFile
{
    explicit SPatternFile(size_t size) : path(dir.filePath("p.vxp").toStdString()), bytes(Pattern(size))
    {
        WriteFile(path, bytes);
    }
    QTemporaryDir dir;
    std::string path;
    std::vector<uint8_t> bytes;
};

uint8_t ReadPages(const uint8_t* data, size_t first, size_t last)
{
    uint8_t sum = 0;
    for (size_t page = first; page < last; ++page)
        sum = uint8_t(sum + static_cast<const volatile uint8_t*>(data)[page * kPage + 1]);
    return sum;
}

TEST(MappedFile, ReadsTheFileAndReadsItAgainAfterItsPagesWereGivenBack)
{
    const SPatternFile file(40 * kPage + 123);
    ASSERT_TRUE(file.dir.isValid());

    CMappedFile mapped;
    ASSERT_TRUE(mapped.Map(file.path, file.bytes.size()));
    ASSERT_EQ(mapped.Size(), file.bytes.size());
    const uint8_t* data = mapped.Data();
    EXPECT_TRUE(CMappedFile::IsMapped(data, file.bytes.size()));
    EXPECT_TRUE(CMappedFile::IsMapped(data + 10, 100));
    EXPECT_FALSE(CMappedFile::IsMapped(data, file.bytes.size() + 1));
    EXPECT_FALSE(CMappedFile::IsMapped(file.bytes.data(), file.bytes.size()));
    ASSERT_TRUE(std::equal(file.bytes.begin(), file.bytes.end(), data));

    // Whole pages only: from the middle of page 1 to the middle of page 30
    // gives back pages 2 to 29.
    const size_t released = CMappedFile::ReleasedInAll();
    CMappedFile::Release(data + kPage + 100, data + 30 * kPage + 100);
    EXPECT_EQ(CMappedFile::ReleasedInAll() - released, 28 * kPage);
    CMappedFile::Release(data + 5, data + kPage - 1);
    EXPECT_EQ(CMappedFile::ReleasedInAll() - released, 28 * kPage);
    EXPECT_TRUE(std::equal(file.bytes.begin(), file.bytes.end(), data));
    EXPECT_FALSE(mapped.Changed());
}

// A reader that gives back what it has passed in steps that end inside a
// page gives that page back with its next step; pages given back and then
// read again by another reader (whose last record ran into them), and so
// mapped again, go with that reader's next pages; each page counts once.
TEST(MappedFile, PagesAstrideStepsAndPagesReadAgainAreGivenBack)
{
    const SPatternFile file(64 * kPage);
    ASSERT_TRUE(file.dir.isValid());
    CMappedFile mapped;
    ASSERT_TRUE(mapped.Map(file.path, file.bytes.size()));
    const uint8_t* data = mapped.Data();
    ReadPages(data, 0, 64);
    ASSERT_EQ(InMemory(data, 0, 64).size(), 64u);

    const size_t before = CMappedFile::ReleasedInAll();
    CMappedFile::Release(data + 100, data + 10 * kPage + 100);
    CMappedFile::Release(data + 10 * kPage + 100, data + 20 * kPage + 7);
    EXPECT_EQ(InMemory(data, 0, 20), std::vector<size_t>{0});
    EXPECT_EQ(CMappedFile::ReleasedInAll() - before, 19 * kPage);

    // Pages 32 to 47 are another reader's, given back; this one's last
    // record runs from page 20 to the middle of page 34.
    CMappedFile::Release(data + 32 * kPage, data + 48 * kPage);
    ReadPages(data, 20, 35);
    CMappedFile::Release(data + 20 * kPage + 7, data + 34 * kPage + 9);
    EXPECT_EQ(InMemory(data, 0, 48), std::vector<size_t>{0});
    EXPECT_EQ(InMemory(data, 48, 64).size(), 16u);
    EXPECT_EQ(CMappedFile::ReleasedInAll() - before, 47 * kPage);
    EXPECT_TRUE(std::equal(file.bytes.begin(), file.bytes.end(), data));
}

TEST(MappedFile, WhatIsNoRegularFileWithinTheLimitIsLeftToTheOrdinaryRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string empty = dir.filePath("empty.vxp").toStdString();
    const std::string large = dir.filePath("large.vxp").toStdString();
    const std::string fifo = dir.filePath("pipe.vxp").toStdString();
    WriteFile(empty, {});
    WriteFile(large, Pattern(3 * kPage));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {empty, fifo, dir.path().toStdString(), dir.filePath("none").toStdString()}) {
        CMappedFile mapped;
        EXPECT_FALSE(mapped.Map(path, 1 << 20)) << path;
        EXPECT_EQ(mapped.Data(), nullptr) << path;
        EXPECT_EQ(mapped.Size(), 0u) << path;
    }
    CMappedFile mapped;
    EXPECT_FALSE(mapped.Map(large, 3 * kPage - 1));
    EXPECT_TRUE(mapped.Map(large, 3 * kPage));
}

// Another program cuts the file short while it is mapped: the pages past
// its new end read as zeros, and the mapping says the file changed.
TEST(MappedFile, AFileShortenedWhileMappedReadsZerosAndIsToldChanged)
{
    const SPatternFile file(8 * kPage);
    ASSERT_TRUE(file.dir.isValid());

    CMappedFile mapped;
    ASSERT_TRUE(mapped.Map(file.path, file.bytes.size()));
    const volatile uint8_t* data = mapped.Data();
    EXPECT_EQ(data[5 * kPage + 3], file.bytes[5 * kPage + 3]);
    ASSERT_EQ(::truncate(file.path.c_str(), off_t(2 * kPage)), 0);
    EXPECT_EQ(data[kPage + 1], file.bytes[kPage + 1]);
    EXPECT_FALSE(mapped.Changed());
    EXPECT_EQ(data[5 * kPage + 3], 0);
    EXPECT_EQ(data[7 * kPage], 0);
    EXPECT_TRUE(mapped.Changed());

    // A file mapped after it is no longer changed.
    CMappedFile again;
    ASSERT_TRUE(again.Map(file.path, file.bytes.size()));
    EXPECT_EQ(again.Size(), 2 * kPage);
    EXPECT_FALSE(again.Changed());
}

// Another program writes the file while it is mapped, over in place or
// longer or shorter: the pages not read yet show its new bytes, which no
// bus error tells, and the mapping says it was written. Reading alone, or
// another program only reading it, is no change.
TEST(MappedFile, AFileWrittenWhileMappedIsToldWritten)
{
    struct SCase
    {
        const char* what;
        size_t at;
        size_t bytes;
    };
    for (const SCase& c : {SCase{"over in place", 3 * kPage, kPage}, SCase{"longer", 8 * kPage, 10},
                           SCase{"one byte", 0, 1}}) {
        SCOPED_TRACE(c.what);
        const SPatternFile file(8 * kPage);
        ASSERT_TRUE(file.dir.isValid());
        CMappedFile mapped;
        ASSERT_TRUE(mapped.Map(file.path, 16 * kPage));
        const volatile uint8_t* data = mapped.Data();
        EXPECT_EQ(data[kPage], file.bytes[kPage]);
        std::ifstream(file.path, std::ios::binary).get();
        EXPECT_FALSE(mapped.Written());

        const int fd = ::open(file.path.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const std::vector<uint8_t> other(c.bytes, 0x5A);
        ASSERT_EQ(::pwrite(fd, other.data(), other.size(), off_t(c.at)), ssize_t(other.size()));
        ::close(fd);
        if (c.at + c.bytes <= 8 * kPage)
            EXPECT_EQ(data[c.at], 0x5A);
        EXPECT_TRUE(mapped.Written());
        EXPECT_FALSE(mapped.Changed());
    }
}

} // namespace

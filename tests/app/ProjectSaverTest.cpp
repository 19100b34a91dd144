#include "app/ProjectSaver.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Bytes that differ from position to position, so that a block compared at
// the wrong place never matches by chance.
std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    uint32_t x = 2463534242u;
    for (uint8_t& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = uint8_t(x);
    }
    return bytes;
}

void WriteFile(const QString& path, const std::vector<uint8_t>& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())), qint64(bytes.size()));
}

// The file against the bytes a Close would compare it with: equal only when
// every byte is, whichever block of the file a difference falls in.
TEST(ProjectSaverTest, FileHoldsOnlyExactlyTheBytes)
{
    constexpr size_t kBlock = size_t(1) << 20;
    const size_t size = 2 * kBlock + 777;
    const std::vector<uint8_t> bytes = Pattern(size);
    struct Case
    {
        const char* what;
        std::optional<size_t> flip; // a byte of the file changed
        long grow;                  // bytes added to (or taken from) the file's end
        bool holds;
    };
    const Case cases[] = {
        {"the same bytes", std::nullopt, 0, true},
        {"the first byte differs", 0, 0, false},
        {"the last byte of the first block differs", kBlock - 1, 0, false},
        {"the first byte of the second block differs", kBlock, 0, false},
        {"the last byte differs", size - 1, 0, false},
        {"the file is one byte longer", std::nullopt, 1, false},
        {"the file is one byte shorter", std::nullopt, -1, false},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Project.vxp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> file = bytes;
        if (c.flip)
            file[*c.flip] ^= 0x40;
        if (c.grow > 0)
            file.push_back(0);
        if (c.grow < 0)
            file.pop_back();
        WriteFile(path, file);
        EXPECT_EQ(CProjectSaver::FileHolds(path.toStdString(), bytes), c.holds);
    }

    // An empty project image against an empty file, and any bytes against a
    // file that is not there.
    WriteFile(path, {});
    EXPECT_TRUE(CProjectSaver::FileHolds(path.toStdString(), {}));
    EXPECT_FALSE(CProjectSaver::FileHolds(path.toStdString(), {0}));
    EXPECT_FALSE(CProjectSaver::FileHolds(dir.filePath("Missing.vxp").toStdString(), {}));
}

} // namespace

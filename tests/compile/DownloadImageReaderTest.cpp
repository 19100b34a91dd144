/*
 * Lays a small node tree into a download image and reads it back, so writing and reading are
 * checked against each other. The first test compares what the reader finds with the bytes that
 * went in, for the panel and the PC layout; the second overwrites chosen fields of a good panel
 * image and expects a refusal. The second test's offsets are worked out from the shape of the
 * helper's tree and source block, so changing either means working them out again.
 */
#include "compile/DownNode.h"
#include "compile/DownloadImage.h"
#include "compile/DownloadImageReader.h"
#include "platform/ByteWriter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kBase = 0x80000;

// In the image an entry's own bytes are followed by the 4-byte address of its body, so the entry
// {1, 0} takes 6 bytes in its table.
void AddEntry(CDownNode& table, Bytes entry, Bytes body)
{
    auto e = std::make_unique<CDownNode>(DownNodeRecord, std::move(entry));
    e->AddChild(std::make_unique<CDownNode>(DownNodeRecord, std::move(body)));
    table.AddChild(std::move(e));
}

// Two screens (1 and 7) and one window (60001, 200 x 100, shown) as the
// compiler hangs them under the root, and three sections behind them.
Bytes TwoScreensAndAWindow(bool pcLayout)
{
    auto root = std::make_unique<CDownNode>(DownNodeRecord);
    auto screens = std::make_unique<CDownNode>(DownNodeTable);
    AddEntry(*screens, {1, 0}, {0x11, 1, 0, 0xAA});
    AddEntry(*screens, {7, 0}, {0x22, 0, 0});
    auto windows = std::make_unique<CDownNode>(DownNodeTable);
    // Numbers are stored low byte first: 0x61, 0xEA is 0xEA61 = 60001.
    AddEntry(*windows, {0x61, 0xEA, 200, 0, 100, 0, 1}, {0x33, 2, 0, 0xB1, 0xB2});
    root->AddChild(std::move(screens));
    root->AddChild(std::move(windows));
    // Together with screens and windows this makes five sections; at a 2-byte count and a 4-byte
    // address each, the root header is 30 bytes.
    for (int i = 0; i < 3; ++i)
        root->AddChild(std::make_unique<CDownNode>(DownNodeTable));
    DownloadImage::Layout layout;
    layout.base = pcLayout ? 0 : kBase;
    layout.pcLayout = pcLayout;
    layout.imageArea = 0x10000;
    layout.blockSize = 256;
    layout.includeSource = !pcLayout;
    layout.sourceBlock = DownloadImage::SourceBlock({1, 2, 3}, false, 0);
    layout.featureWord = 5;
    Bytes image;
    EXPECT_TRUE(DownloadImage::Lay(*root, layout, image));
    return image;
}

} // namespace

TEST(DownloadImageReader, ReadsScreensAndWindowsInBothLayouts)
{
    for (bool pc : {false, true}) {
        SCOPED_TRACE(pc ? "PC layout" : "panel layout");
        CDownloadImageReader reader;
        std::string error;
        ASSERT_TRUE(reader.Read(TwoScreensAndAWindow(pc), pc ? 0 : kBase, pc, &error)) << error;
        EXPECT_EQ(reader.featureWord, 5u);
        // The PC layout stores no flags word, so 0 is expected there; the panel image carries a
        // source without a password, which sets bit 0 alone.
        EXPECT_EQ(reader.sourceFlags, pc ? 0u : 1u);
        ASSERT_EQ(reader.screens.size(), 2u);
        EXPECT_EQ(reader.Screen(1)->body, (Bytes{0x11, 1, 0, 0xAA}));
        EXPECT_EQ(reader.Screen(7)->body, (Bytes{0x22, 0, 0}));
        EXPECT_EQ(reader.Screen(2), nullptr);
        ASSERT_EQ(reader.windows.size(), 1u);
        const CDownloadImageReader::SScreen* window = reader.Window(60001);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->width, 200);
        EXPECT_EQ(window->height, 100);
        EXPECT_EQ(window->display, 1);
        EXPECT_EQ(window->body, (Bytes{0x33, 2, 0, 0xB1, 0xB2}));
    }
}

// Damaged images are refused with a reason, never read outside their bytes
// (the checksum is made right again, so the tree itself is what is damaged).
TEST(DownloadImageReader, RefusesDamagedImages)
{
    const Bytes good = TwoScreensAndAWindow(false);
    // The root lies behind the header words and the 3-byte source block.
    const size_t root = 72 + 4 + 4 + 3 + 4 + 4;
    const auto u32 = [](uint32_t v) {
        CByteWriter w;
        w.U32(v);
        return w.Take();
    };
    struct Case
    {
        const char* what;
        size_t at;
        Bytes bytes;
    };
    // A section's address follows its 2-byte count, hence root + 2. The first screen entry starts
    // behind the 30-byte root header, and its body address behind its own 2 bytes. The bytes 0xFF,
    // 0x7F make a count of 32767.
    const Case cases[] = {
        {"first section address below the root", root + 2, u32(kBase)},
        {"first section address beyond the image", root + 2, u32(kBase + 0x100000)},
        {"screen count beyond its section", root, {0xFF, 0x7F}},
        {"a screen body outside its section", root + 30 + 2, u32(kBase + uint32_t(good.size()) - 4)},
        {"a source block longer than the image", 72 + 4, u32(0x7FFFFFF0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + std::ptrdiff_t(c.at));
        const Bytes sum = u32(DownloadImage::Checksum(bad));
        // The checksum word at offset 4 is not part of the sum, so the stale value still in it
        // does not disturb the new one.
        std::copy(sum.begin(), sum.end(), bad.begin() + 4);
        CDownloadImageReader reader;
        std::string error;
        EXPECT_FALSE(reader.Read(bad, kBase, false, &error));
        EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
    }
    Bytes cut = good;
    // 60 bytes end inside the 72 bytes of leading header, before the flags word.
    cut.resize(60);
    std::string error;
    EXPECT_FALSE(CDownloadImageReader().Read(cut, kBase, false, &error));
}

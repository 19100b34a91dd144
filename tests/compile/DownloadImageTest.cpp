/*
 * Checks the laid-out image against offsets and sums worked out by hand: length word at 0,
 * checksum at 4, layout-dependent words from 72, then the node tree and padding. The helpers read
 * and write words and compute the checksum on their own, so the expected values don't rest on the
 * code under test. Most tests lay the tree of an empty project, whose 30-byte root header keeps
 * the arithmetic short.
 */
#include "compile/DownNode.h"
#include "compile/DownloadImage.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Bytes = std::vector<uint8_t>;

// The root of a project whose five sections are all empty.
std::unique_ptr<CDownNode> EmptyProjectTree()
{
    auto root = std::make_unique<CDownNode>(DownNodeRecord);
    for (int i = 0; i < 5; ++i)
        root->AddChild(std::make_unique<CDownNode>(DownNodeTable));
    return root;
}

// Writes low byte first whatever the host's byte order. The caller must leave four bytes from the
// offset on; nothing is checked here.
void Put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Assembled byte by byte because the words behind a source block can lie at odd offsets, such as
// 89.
uint32_t Get32(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// The checksum by its definition: the ones' complement of the wrapping sum
// of the words from offset 8.
uint32_t SumFrom8(const Bytes& b)
{
    uint32_t sum = 0;
    // Starting at 8 leaves out the length and checksum words, so the checksum can be stored
    // without changing its own sum. A tail shorter than a word is not counted.
    for (size_t i = 8; i + 4 <= b.size(); i += 4)
        sum += Get32(b, i);
    return ~sum;
}

// The fields not set here keep their defaults, which the tests rely on for no source, no password
// and a feature word of 0.
DownloadImage::Layout PanelLayout(uint32_t base)
{
    DownloadImage::Layout l;
    l.base = base;
    l.imageArea = 0x10000;
    l.blockSize = 256;
    return l;
}

} // namespace

TEST(DownloadImage, EmptyProjectPanelImageByHand)
{
    auto root = EmptyProjectTree();
    Bytes image;
    ASSERT_TRUE(DownloadImage::Lay(*root, PanelLayout(0x30000), image));
    // 30 bytes of root header + 72 + flags + two words = 114, padded with the
    // 512-byte system block to 768: L = 256.
    EXPECT_EQ(root->GetTotalSize(), 30u);
    Bytes expect(256, 0);
    // The length word leaves out itself and the checksum word: 256 - 8 = 248.
    Put32(expect, 0, 248);
    Put32(expect, 72, 0);                      // no source, no password
    // Half of what the image leaves free of its area: (65536 - 256) / 2 = 32640.
    Put32(expect, 76, (0x10000 - 256) / 2);    // data area word
    Put32(expect, 80, 0);                      // feature word
    for (size_t i = 0; i < 5; ++i) {
        // count 0; every empty table sits where the tree ends
        Put32(expect, 84 + 6 * i + 2, 0x30000 + 114);
    }
    // This must come last, since the sum covers every word filled in above.
    Put32(expect, 4, SumFrom8(expect));
    EXPECT_EQ(image, expect);
    EXPECT_TRUE(DownloadImage::Verify(image));
}

TEST(DownloadImage, PaddedLengthFillsFlashBlocksWithTheSystemBlock)
{
    struct Case
    {
        uint64_t unpadded;
        uint32_t block;
        uint64_t expect;
    };
    // The length plus 512 is rounded up to whole blocks and the 512 taken off again: 300 + 512 =
    // 812 goes up to 1024, giving 512. With 3584 a 4096-byte block is exactly full, and one byte
    // more costs another block: 7680. The block need not be a power of two: 101 + 512 = 613 goes
    // up to 615, giving 103. The result is 0 for block size 0 and for a length that no longer fits
    // 32 bits once padded.
    const Case cases[] = {
        {114, 256, 256},   {300, 256, 512},  {0, 4096, 3584},       {3584, 4096, 3584}, {3585, 4096, 7680},
        {1, 512, 512},     {114, 0, 0},      {0xFFFFFFFFull, 4096, 0}, {101, 3, 103},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unpadded << " / " << c.block);
        EXPECT_EQ(DownloadImage::PaddedLength(c.unpadded, c.block), c.expect);
    }
}

TEST(DownloadImage, ChecksumOfZerosIsAllOnes)
{
    EXPECT_EQ(DownloadImage::Checksum(Bytes(256, 0)), 0xFFFFFFFFu);
    Bytes b(16, 0);
    Put32(b, 0, 0x12345678); // the length and checksum words are not summed
    Put32(b, 4, 0x9ABCDEF0);
    Put32(b, 8, 1);
    // 1 + 0xFFFFFFFF wraps to 0, whose complement is all ones again.
    Put32(b, 12, 0xFFFFFFFF); // the sum wraps
    EXPECT_EQ(DownloadImage::Checksum(b), 0xFFFFFFFFu);
}

TEST(DownloadImage, OtherBaseChangesOnlyAddressesAndChecksum)
{
    // A tree with own bytes and a table, so counts and lengths are there too.
    auto build = [] {
        auto root = std::make_unique<CDownNode>(DownNodeRecord);
        auto table = std::make_unique<CDownNode>(DownNodeTable);
        for (uint8_t i = 0; i < 3; ++i) {
            auto entry = std::make_unique<CDownNode>(DownNodeRecord, Bytes{i, 0});
            // The bodies are 5, 6 and 7 bytes long, so the later addresses are not evenly spaced.
            entry->AddChild(std::make_unique<CDownNode>(DownNodeRecord, Bytes(5 + i, 0xA0)));
            table->AddChild(std::move(entry));
        }
        root->AddChild(std::move(table));
        return root;
    };
    Bytes a, b;
    ASSERT_TRUE(DownloadImage::Lay(*build(), PanelLayout(0x1000), a));
    ASSERT_TRUE(DownloadImage::Lay(*build(), PanelLayout(0x7F000000), b));
    ASSERT_EQ(a.size(), b.size());
    // The tree starts at 84: root header (count 3, address), then the table
    // with three 2-byte entries and their addresses.
    const std::vector<size_t> addresses = {86, 90 + 2, 90 + 8, 90 + 14};
    for (size_t i = 0; i < a.size(); ++i) {
        // Bytes 4 to 7 are the checksum, which has to differ because the addresses it sums do.
        if (i >= 4 && i < 8)
            continue;
        bool inAddress = false;
        for (size_t at : addresses)
            inAddress |= i >= at && i < at + 4;
        if (!inAddress) {
            EXPECT_EQ(a[i], b[i]) << "byte " << i;
        }
    }
    // Comparing differences shows that each address is its base plus the same offset in both
    // images.
    for (size_t at : addresses)
        EXPECT_EQ(Get32(b, at) - Get32(a, at), 0x7F000000u - 0x1000u) << at;
    EXPECT_NE(Get32(a, 4), Get32(b, 4));
    EXPECT_TRUE(DownloadImage::Verify(a));
    EXPECT_TRUE(DownloadImage::Verify(b));
}

TEST(DownloadImage, SourceFlagsAndBlock)
{
    struct Case
    {
        bool include;
        bool password;
        uint32_t flags;
    };
    const Bytes zip = {'P', 'K', 3, 4, 9};
    // Bit 0 stands for an included source and bit 1 for the upload password. The password bit is
    // set even without a source, but then no password word follows.
    const Case cases[] = {{false, false, 0}, {false, true, 2}, {true, false, 1}, {true, true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "source " << c.include << ", password " << c.password);
        DownloadImage::Layout l = PanelLayout(0);
        l.includeSource = c.include;
        l.uploadPasswordEnabled = c.password;
        l.featureWord = 5;
        if (c.include)
            l.sourceBlock = DownloadImage::SourceBlock(zip, c.password, 0xCAFEF00D);
        Bytes image;
        ASSERT_TRUE(DownloadImage::Lay(*EmptyProjectTree(), l, image));
        EXPECT_EQ(Get32(image, 72), c.flags);
        // This offset walks over the optional parts. With source and password, the password is at
        // 76, the length at 80 and the 5 source bytes at 84, so the data area word lands at 89 and
        // the tree at 97.
        size_t at = 76;
        if (c.include) {
            if (c.password) {
                EXPECT_EQ(Get32(image, at), 0xCAFEF00Du) << "the block starts with the password";
                at += 4;
            }
            EXPECT_EQ(Get32(image, at), zip.size());
            EXPECT_EQ(Bytes(image.begin() + long(at) + 4, image.begin() + long(at) + 9), zip);
            at += 4 + zip.size();
        }
        EXPECT_EQ(Get32(image, at), (0x10000 - image.size()) / 2);
        EXPECT_EQ(Get32(image, at + 4), 5u);
        // The base is 0, so the address equals the offset: with neither option the tree is at 84
        // and the address is 114.
        EXPECT_EQ(Get32(image, at + 8 + 2), at + 8 + 30) << "the first section's address follows the tree header";
        EXPECT_TRUE(DownloadImage::Verify(image));
    }
}

TEST(DownloadImage, PcLayoutHasNoSourceFlags)
{
    DownloadImage::Layout l;
    l.pcLayout = true;
    l.blockSize = 4096;
    l.saveWordNext = 1500;
    l.featureWord = 2;
    l.includeSource = true; // not part of the PC layout
    l.sourceBlock = {1, 2, 3, 4};
    Bytes image;
    // Without a flags word the tree starts at 80 and ends at 110, which pads to one 4096-byte
    // block less the system block.
    ASSERT_TRUE(DownloadImage::Lay(*EmptyProjectTree(), l, image));
    EXPECT_EQ(image.size(), 4096u - 512u);
    EXPECT_EQ(Get32(image, 72), 1500u);
    EXPECT_EQ(Get32(image, 76), 2u);
    EXPECT_EQ(Get32(image, 80 + 2), 80u + 30u) << "base 0: addresses are offsets";
}

TEST(DownloadImage, FeatureWordBits)
{
    EXPECT_EQ(DownloadImage::FeatureWord(false, 0, false), 0u);
    EXPECT_EQ(DownloadImage::FeatureWord(true, 0, false), 1u);
    // Any nonzero number gives just bit 1: 7 yields 2 here, and 1 does the same in the last case.
    EXPECT_EQ(DownloadImage::FeatureWord(false, 7, false), 2u);
    EXPECT_EQ(DownloadImage::FeatureWord(false, 0, true), 4u);
    EXPECT_EQ(DownloadImage::FeatureWord(true, 1, true), 7u);
}

TEST(DownloadImage, BlockSizeZeroIsRefused)
{
    DownloadImage::Layout l = PanelLayout(0);
    l.blockSize = 0;
    Bytes image;
    std::string error;
    EXPECT_FALSE(DownloadImage::Lay(*EmptyProjectTree(), l, image, &error));
    EXPECT_NE(error.find("block size"), std::string::npos);
    EXPECT_TRUE(image.empty());
}

TEST(DownloadImage, VerifyRefusesTruncatedAndChangedImages)
{
    Bytes image;
    ASSERT_TRUE(DownloadImage::Lay(*EmptyProjectTree(), PanelLayout(0x100), image));
    // Each shorter length is tried, from an empty image to one lacking a single byte, and each
    // refusal must give a reason.
    for (size_t n = 0; n < image.size(); ++n) {
        const Bytes cut(image.begin(), image.begin() + long(n));
        std::string error;
        EXPECT_FALSE(DownloadImage::Verify(cut, &error)) << n;
        EXPECT_FALSE(error.empty());
    }
    // Offset 0 is in the length word, which the checksum does not cover, so the length has to be
    // checked by itself. The last byte is padding, which the checksum does cover.
    for (size_t at : {size_t(0), size_t(9), size_t(100), image.size() - 1}) {
        Bytes changed = image;
        changed[at] ^= 0x40;
        EXPECT_FALSE(DownloadImage::Verify(changed)) << at;
    }
}

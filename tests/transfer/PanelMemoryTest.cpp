#include "compile/DownNode.h"
#include "compile/DownloadImage.h"
#include "compile/RleCompress.h"
#include "platform/ByteReader.h"
#include "transfer/sim/PanelMemory.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using Bytes = std::vector<uint8_t>;

// A panel-layout image of an empty project with a source block (or none).
Bytes ImageWith(const Bytes* zip, bool password)
{
    CDownNode root(DownNodeRecord);
    DownloadImage::Layout layout;
    layout.base = 0x80000;
    layout.imageArea = 0x10000;
    layout.blockSize = 256;
    layout.includeSource = zip != nullptr;
    layout.uploadPasswordEnabled = password;
    if (zip)
        layout.sourceBlock = DownloadImage::SourceBlock(*zip, password, 4321);
    Bytes image;
    EXPECT_TRUE(DownloadImage::Lay(root, layout, image));
    return image;
}

struct SInfo
{
    uint8_t holds;
    uint32_t flags;
    uint32_t length;
};

SInfo InfoOf(const CPanelSimulator::Content& c)
{
    CByteReader r(c.sourceInfo.data(), c.sourceInfo.size());
    SInfo i{};
    i.holds = r.U8();
    i.flags = r.U32();
    i.length = r.U32();
    return i;
}

// The image as it comes (plain on USB, packed in either width on a serial
// link) gives the panel its source and password; an image without source
// holds a project and no source; bytes that are no whole image hold nothing.
TEST(PanelMemory, TakesTheSourceBlockOfTheImageAsItComes)
{
    const Bytes zip{'P', 'K', 3, 4, 9, 9, 9, 9, 9, 9, 1, 2};
    const Bytes image = ImageWith(&zip, true);
    for (const Bytes& wire : {image, RleCompress(image, 8), RleCompress(image, 16)}) {
        CPanelSimulator::Content content;
        std::string error;
        ASSERT_TRUE(CPanelMemory::TakeImage(wire, uint32_t(image.size()), content, &error)) << error;
        const SInfo info = InfoOf(content);
        EXPECT_EQ(info.holds, 1);
        EXPECT_EQ(info.flags, 3u);
        EXPECT_EQ(info.length, zip.size());
        EXPECT_EQ(content.source, zip);
        EXPECT_EQ(content.password, 4321u);
    }
    CPanelSimulator::Content content;
    const Bytes plain = ImageWith(nullptr, false);
    ASSERT_TRUE(CPanelMemory::TakeImage(plain, uint32_t(plain.size()), content));
    EXPECT_EQ(InfoOf(content).holds, 1);
    EXPECT_EQ(InfoOf(content).flags, 0u);
    EXPECT_TRUE(content.source.empty());

    Bytes damaged = image;
    damaged[100] ^= 1;
    content.source = zip;
    std::string error;
    EXPECT_FALSE(CPanelMemory::TakeImage(damaged, uint32_t(image.size()), content, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(InfoOf(content).holds, 0);
    EXPECT_TRUE(content.source.empty());
}

// Kept in a folder and read back by the next run; a damaged file is refused
// and leaves the memory as it was.
TEST(PanelMemory, KeepsItsMemoryInAFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = (dir.path() + "/panel").toStdString();
    CPanelSimulator::Content none;
    EXPECT_TRUE(CPanelMemory::Load(folder, none)) << "nothing kept yet";
    EXPECT_TRUE(none.source.empty());

    const Bytes zip{'P', 'K', 5, 6, 7};
    const Bytes image = ImageWith(&zip, false);
    CPanelSimulator::Content first;
    ASSERT_TRUE(CPanelMemory::TakeImage(image, uint32_t(image.size()), first));
    std::string error;
    ASSERT_TRUE(CPanelMemory::Save(folder, first, &error)) << error;
    CPanelSimulator::Content second;
    ASSERT_TRUE(CPanelMemory::Load(folder, second, &error)) << error;
    EXPECT_EQ(second.sourceInfo, first.sourceInfo);
    EXPECT_EQ(second.source, zip);

    QFile file(QString::fromStdString(CPanelMemory::FilePath(folder)));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.resize(file.size() - 1);
    file.close();
    CPanelSimulator::Content third;
    EXPECT_FALSE(CPanelMemory::Load(folder, third, &error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    EXPECT_TRUE(third.source.empty());
}

} // namespace

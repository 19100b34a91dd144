// The benchmarks' generated project, in a size fit for the tests, compiles to
// the same image byte for byte whether each distinct unit picture is
// rendered once or every unit renders its own, and again after a save and a
// read; its packed image unpacks to the image.
#include "../../bench/support/BenchProject.h"

#include "app/ProjectFile.h"
#include "compile/DownloadImage.h"
#include "compile/DownloadImageBuilder.h"
#include "compile/RleCompress.h"
#include "model/Project.h"
#include "support/ProgramState.h"
#include "support/TempInstall.h"

#include <gtest/gtest.h>

namespace {

SDownloadImageResult Compile(bool renderOnce)
{
    SDownloadImageRequest request;
    request.base = 0x80000;
    request.maxSize = 64 << 20;
    request.blockSize = 4096;
    request.renderPicturesOnce = renderOnce;
    return CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), request);
}

std::vector<uint8_t> Unpack16(const std::vector<uint8_t>& packed)
{
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < packed.size()) {
        const uint8_t h = packed[i++];
        if (h < 0x80) {
            out.insert(out.end(), packed.begin() + std::ptrdiff_t(i), packed.begin() + std::ptrdiff_t(i + (h + 1) * 2u));
            i += (h + 1) * 2u;
        } else {
            for (int k = 0; k < h - 126; ++k)
                out.insert(out.end(), packed.begin() + std::ptrdiff_t(i), packed.begin() + std::ptrdiff_t(i + 2));
            i += 2;
        }
    }
    return out;
}

} // namespace

// The built installation as the program folder.
class GeneratedProjectCompile : public CProgramStateTest
{
protected:
    CTempInstall m_install{KORVINEL_SOURCE_INSTALL_DIR};
};

TEST_F(GeneratedProjectCompile, RenderingEachPictureOnceGivesTheSameImage)
{
    std::string error;
    // More than 25 screens, so the screens' gradient variants come round again.
    ASSERT_TRUE(benchproject::MakeProject(27, 100, &error)) << error;

    const SDownloadImageResult each = Compile(false);
    ASSERT_TRUE(each.ok) << each.error;
    EXPECT_TRUE(DownloadImage::Verify(each.image));
    const SDownloadImageResult once = Compile(true);
    ASSERT_TRUE(once.ok) << once.error;
    ASSERT_EQ(once.image.size(), each.image.size());
    EXPECT_TRUE(once.image == each.image) << "the images differ";
    EXPECT_EQ(once.systemBlock, each.systemBlock);

    // Read back from its file, the project compiles to the same image.
    const std::vector<uint8_t> bytes = CProjectFile::ToBytes(&error);
    ASSERT_FALSE(bytes.empty()) << error;
    ASSERT_TRUE(CProjectFile::Read(bytes, &error)) << error;
    EXPECT_EQ(CProjectFile::ToBytes(), bytes);
    const SDownloadImageResult reread = Compile(true);
    ASSERT_TRUE(reread.ok) << reread.error;
    EXPECT_TRUE(reread.image == each.image) << "the image of the project read back differs";

    // The whole image packs and unpacks to itself.
    std::vector<uint8_t> even = each.image;
    even.resize(even.size() & ~size_t(1));
    EXPECT_TRUE(Unpack16(RleCompress(even, 16)) == even);
}

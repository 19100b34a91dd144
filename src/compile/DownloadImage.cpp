#include "compile/DownloadImage.h"

#include "compile/DownNode.h"
#include "compile/PanelMemoryLayout.h"
#include "compile/RleExpand.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

#include <limits>

namespace {

bool FailImageLayout(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

uint64_t DownloadImage::PaddedLength(uint64_t unpadded, uint32_t blockSize)
{
    if (blockSize == 0)
        return 0;
    const uint64_t withBlock = unpadded + kSystemBlockSize;
    const uint64_t padded = (withBlock + blockSize - 1) / blockSize * blockSize - kSystemBlockSize;
    return padded > std::numeric_limits<uint32_t>::max() ? 0 : padded;
}

uint32_t DownloadImage::Checksum(const std::vector<uint8_t>& image)
{
    // The little-endian words from byte 8 on, summed in one pass.
    uint32_t sum = 0;
    const uint8_t* p = image.data();
    for (size_t i = 8; i + 4 <= image.size(); i += 4)
        sum += uint32_t(p[i]) | uint32_t(p[i + 1]) << 8 | uint32_t(p[i + 2]) << 16 | uint32_t(p[i + 3]) << 24;
    return ~sum;
}

uint32_t DownloadImage::FeatureWord(bool printUsed, uint32_t imageFeatureSetting, bool fileOperationB)
{
    return (printUsed ? 1u : 0u) | (imageFeatureSetting != 0 ? 2u : 0u) | (fileOperationB ? 4u : 0u);
}

std::vector<uint8_t> DownloadImage::SourceBlock(const std::vector<uint8_t>& zip, bool passwordEnabled,
                                                uint32_t password)
{
    CByteWriter w;
    if (passwordEnabled)
        w.U32(password);
    w.U32(uint32_t(zip.size()));
    w.Bytes(zip.data(), zip.size());
    return w.Take();
}

bool DownloadImage::Lay(CDownNode& root, const Layout& layout, std::vector<uint8_t>& image, std::string* error)
{
    // The image is padded to whole flash blocks and its checksum covers
    // whole words: a block of another size would pad it without bound or
    // leave bytes the checksum does not cover.
    if (!PanelMemoryLayout::IsFlashBlockSize(layout.blockSize))
        return FailImageLayout(error, "The flash block size " + std::to_string(layout.blockSize)
                               + " is not a power of two from 256 bytes to 1 MiB.");
    root.CalcSize();
    uint64_t unpadded = uint64_t(root.GetTotalSize()) + kReservedEnd;
    if (!layout.pcLayout)
        unpadded += 4 + (layout.includeSource ? layout.sourceBlock.size() : 0);
    unpadded += 4 + 4;
    const uint64_t length = PaddedLength(unpadded, layout.blockSize);
    if (length == 0)
        return FailImageLayout(error, "The compiled project does not fit a download image (4 GiB at most).");

    CByteWriter w;
    // One buffer of the image's length, its pages faulted in at once rather
    // than one by one as the zeros reach them.
    w.Reserve(size_t(length));
    w.Fill(size_t(length));
    w.Seek(0);
    w.U32(uint32_t(length - 8));
    w.Seek(kReservedEnd);
    if (!layout.pcLayout) {
        w.U32((layout.includeSource ? 1u : 0u) | (layout.uploadPasswordEnabled ? 2u : 0u));
        if (layout.includeSource)
            w.Bytes(layout.sourceBlock.data(), layout.sourceBlock.size());
        // Half the bytes of the image area left behind the image. An image
        // longer than its area wraps this word; the transfer refuses such an
        // image before anything is sent.
        w.U32((layout.imageArea - uint32_t(length)) / 2);
    } else {
        w.U32(layout.saveWordNext);
    }
    w.U32(layout.featureWord);
    root.Write(w, w.Pos(), layout.base);
    w.PatchU32(4, Checksum(w.Buffer()));
    image = w.Take();
    return true;
}

bool DownloadImage::Verify(const std::vector<uint8_t>& image, std::string* error)
{
    CByteReader r(image);
    const uint32_t lengthWord = r.U32();
    const uint32_t checksum = r.U32();
    if (!r.Ok() || image.size() < kReservedEnd)
        return FailImageLayout(error, "The download image is shorter than its header.");
    if (uint64_t(lengthWord) + 8 != image.size())
        return FailImageLayout(error, "The download image's length word does not match its size.");
    if (Checksum(image) != checksum)
        return FailImageLayout(error, "The download image's checksum does not match its bytes.");
    return true;
}

bool DownloadImage::Unpack(const std::vector<uint8_t>& transfer, uint32_t imageLength, std::vector<uint8_t>& image)
{
    if (transfer.size() == imageLength && Verify(transfer)) {
        image = transfer;
        return true;
    }
    for (int width : {8, 16}) {
        std::optional<std::vector<uint8_t>> unpacked = RleExpand(transfer, width, imageLength);
        if (unpacked && unpacked->size() == imageLength && Verify(*unpacked)) {
            image = std::move(*unpacked);
            return true;
        }
    }
    return false;
}

std::optional<uint32_t> DownloadImage::SourceFlags(const std::vector<uint8_t>& image)
{
    CByteReader r(image);
    const uint32_t flags = r.Seek(kReservedEnd) ? r.U32() : 0;
    if (!r.Ok())
        return std::nullopt;
    return flags;
}

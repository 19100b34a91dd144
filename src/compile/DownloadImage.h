#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CDownNode;

// The download image: the compiled project as a panel or a run-time stores
// it. Little-endian:
//   0   u32 image length L minus 8
//   4   u32 checksum: ones' complement of the 32-bit sum of the words from
//       offset 8 to the end, padding included
//   8   64 reserved bytes, zero
//   72  panel layout only: u32 source flags (bit 0 a project source block
//       follows, bit 1 the upload password is set), then the source block
//       when bit 0 is set: [u32 password, with bit 1] u32 Z, Z bytes of zip
//   ..  u32 data area word: panel layout (image area - L) / 2, PC layout the
//       end of the save words the compile gave out
//   ..  u32 feature word: bit 0 a print unit, bit 1 the project's image
//       feature setting, bit 2 the second file operation
//   ..  the node tree of the compiled project, addresses base + offset
//   ..  zero padding: L + 512 (the system block sent behind the image) fills
//       whole flash blocks
// The PC layout (run-data files, base 0) has no source flags word, so its
// data area word lies at offset 72.
struct DownloadImage
{
    static constexpr size_t kReservedEnd = 72;
    static constexpr size_t kSystemBlockSize = 512;

    struct Layout
    {
        // Address of the image's first byte in the panel (0 in the PC layout).
        uint32_t base = 0;
        // The PC layout; otherwise the panel layout.
        bool pcLayout = false;
        // The panel's image area size; decides the panel's data area word.
        uint32_t imageArea = 0;
        // The flash block size; must not be 0.
        uint32_t blockSize = 4096;
        // Panel layout: the project source was asked for (source flags bit
        // 0) and its block, empty when it could not be packed.
        bool includeSource = false;
        std::vector<uint8_t> sourceBlock;
        // Panel layout: source flags bit 1.
        bool uploadPasswordEnabled = false;
        // PC layout's data area word.
        uint32_t saveWordNext = 0;
        uint32_t featureWord = 0;
    };

    // Sizes the tree and writes the whole image into `image`. False with the
    // reason for a block size of 0 or an image beyond 4 GiB.
    static bool Lay(CDownNode& root, const Layout& layout, std::vector<uint8_t>& image, std::string* error = nullptr);

    // The image length for an unpadded length (system block not included).
    // 0 for a block size of 0 or a length that does not fit 32 bits.
    static uint64_t PaddedLength(uint64_t unpadded, uint32_t blockSize);
    // The checksum of an image (the word at offset 4 is not part of it).
    static uint32_t Checksum(const std::vector<uint8_t>& image);
    static uint32_t FeatureWord(bool printUsed, uint32_t imageFeatureSetting, bool fileOperationB);
    // The project source block of a zipped project file.
    static std::vector<uint8_t> SourceBlock(const std::vector<uint8_t>& zip, bool passwordEnabled, uint32_t password);
    // Whether the image's length word and checksum agree with its bytes.
    static bool Verify(const std::vector<uint8_t>& image, std::string* error = nullptr);
    // The image of `imageLength` bytes as a panel unpacks its transfer copy:
    // as it came when it is whole, else run-length unpacked in the unit width
    // that gives a whole image (length and checksum). False when none does.
    static bool Unpack(const std::vector<uint8_t>& transfer, uint32_t imageLength, std::vector<uint8_t>& image);
    // The source flags word of a panel-layout image (bit 0 the project
    // source, bit 1 the upload password); none for bytes that end before it.
    static std::optional<uint32_t> SourceFlags(const std::vector<uint8_t>& image);
};

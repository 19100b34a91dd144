#pragma once

// The open project saved, read back and saved again byte-identically, then
// compiled into a download image (no link or panel involved).

#include "app/ProjectFile.h"
#include "compile/DownloadImage.h"
#include "compile/DownloadImageBuilder.h"
#include "compile/DownloadImageReader.h"
#include "model/Project.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace projectimage {

// What the tests compile: a panel image at 0x80000 of at most 1 MiB in
// blocks of 4 KiB, without the devices' download libraries.
inline SDownloadImageRequest Request()
{
    SDownloadImageRequest request;
    request.base = 0x80000;
    request.maxSize = 0x100000;
    request.blockSize = 4096;
    request.withDownloadLibraries = false;
    return request;
}

// The current project saved twice byte-identically and compiled; the image,
// or empty after a failure (reported). The compile's notes go to `warnings`
// when given.
inline std::vector<uint8_t> SaveTwiceAndCompile(std::vector<std::string>* warnings = nullptr)
{
    std::string error;
    const std::vector<uint8_t> first = CProjectFile::ToBytes(&error);
    EXPECT_FALSE(first.empty()) << error;
    EXPECT_TRUE(CProjectFile::Read(first, &error)) << error;
    const std::vector<uint8_t> second = CProjectFile::ToBytes(&error);
    EXPECT_EQ(second, first) << "a second save is byte-identical";
    if (first.empty() || second != first)
        return {};

    const SDownloadImageResult result = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), Request());
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(DownloadImage::Verify(result.image));
    if (warnings)
        *warnings = result.warnings;
    return result.ok ? result.image : std::vector<uint8_t>{};
}

// The open project compiled with `request` and its image read back: the
// body of screen `number`, or empty after a failure (reported).
inline std::vector<uint8_t> CompiledScreen(uint16_t number, const SDownloadImageRequest& request = Request())
{
    const SDownloadImageResult result = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), request);
    EXPECT_TRUE(result.ok) << result.error;
    CDownloadImageReader reader;
    std::string error;
    EXPECT_TRUE(reader.Read(result.image, request.base, false, &error)) << error;
    const CDownloadImageReader::SScreen* screen = reader.Screen(number);
    EXPECT_NE(screen, nullptr) << number;
    return screen ? screen->body : std::vector<uint8_t>{};
}

} // namespace projectimage

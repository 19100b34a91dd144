#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "compile/DownloadResult.h"

struct SDownloadJob;

// The firmware images and panel family files a normal panel takes before its
// project. Each image is built in one zero-filled buffer of the size that
// the panel's hmi.ini [Info] gives, sealed with a checksum word, and sent
// from it. Every Send* operation shows its own failure and returns the code.

// Panels of version 21 or less: driver and HMI firmware as one image.
DownloadResult SendCombinedFirmware(const SDownloadJob& job, int driverNo);
DownloadResult SendDriverFirmware(const SDownloadJob& job, int driverNo);
DownloadResult SendHmiFirmware(const SDownloadJob& job);
// "Project.dat" and "PFW.dat" of the interface language; nothing when the
// panel states no size for them.
DownloadResult SendProjectFiles(const SDownloadJob& job);

// The image readers: the file(s) to the start of `buffer`; StepMessage
// (shown) when a file is missing or longer than the buffer.
DownloadResult ReadDriverImage(const SDownloadJob& job, std::span<uint8_t> buffer, int driverNo);
DownloadResult ReadHmiImage(const SDownloadJob& job, std::span<uint8_t> buffer);

// The driver firmware's installation name, relative to the program folder.
std::string GetDriverFirmwareName(const SDownloadJob& job, int driverNo);
// The installation names of the HMI image's four parts: the panel's own
// system file and the drivers of the main-port, second and expansion-port
// devices (empty when there is no such device).
struct SHmiFirmwareParts
{
    std::string part1, part2, part3, part4;
};
SHmiFirmwareParts GetHmiFirmwareNames(const SDownloadJob& job);
// The driver file of a device from its ini's installation name.
std::string DeviceDriverName(const SDownloadJob& job, const std::string& deviceIni);
// A panel family file ("Project.dat", "PFW.dat") of the interface language:
// "\<language>\Panel\<series>\<model>\<file>".
std::string FamilyFileName(const SDownloadJob& job, const std::string& file);

// The panel's seal: the ones' complement of the 32-bit sum of the
// little-endian words 0 to `words` - 1 (a word past the end counts its
// missing bytes as zero), stored at `at`.
uint32_t FirmwareChecksum(std::span<const uint8_t> image, size_t words);
void StoreFirmwareChecksum(std::span<uint8_t> image, size_t words, size_t at);

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/ProjectSettings.h"

class CByteReader;
class CByteWriter;

// The run-data file "RunData.dvm": a compiled project for a run-time that
// runs from files instead of flash. The Windows CE panels' run-time gets it
// streamed piece by piece; the PC run-time reads it from its folder. Both
// hold a short header naming the devices, the download image in the PC
// layout, the 512-byte system block and the initial values of the retained
// registers; they differ in magic and header.
class CRunDataFile
{
public:
    enum class Variant { WindowsCe, Pc };

    // A network device as the PC run-time needs it.
    struct NetDevice
    {
        uint16_t type = 0xFFFF;
        std::array<uint8_t, 17> netId{};
        std::string netName; // without its NUL; the file carries one
    };

    struct Content
    {
        Variant variant = Variant::Pc;
        // PC variant only.
        uint8_t online = 0;
        uint16_t panelModelCode = 0xFFFF;
        bool hasExpansionPort = false;
        uint16_t expandDeviceType = 0xFFFF;
        std::vector<NetDevice> netDevices;
        uint32_t remoteIp = 0;
        uint32_t remotePort = 0;
        // Both variants. A missing device type is -1 stored in 16 bits.
        uint16_t mainDeviceType = 0xFFFF;
        uint16_t slaveDeviceType = 0xFFFF;
        std::vector<uint8_t> image;
        std::vector<uint8_t> systemBlock;
        std::vector<PfwRange> ranges;
    };

    static constexpr size_t kCeMagicSize = 11; // with its NUL
    static constexpr char kCeMagic[kCeMagicSize + 1] = "MorvathHmi";
    static constexpr size_t kPcMagicSize = 8; // without a NUL
    static constexpr char kPcMagic[kPcMagicSize + 1] = "DorvaHmi";
    static constexpr size_t kSystemBlockSize = 512;
    // The run-time reads a net name into a buffer of this size.
    static constexpr size_t kMaxNetName = 127;

    // What is wrong with `content` for writing, empty when it can be written:
    // a system block that is not 512 bytes, a register range whose last word
    // lies before its first or whose value count does not match, a net name
    // too long for the run-time's buffer.
    static std::string Check(const Content& content);
    // The whole file. False (nothing useful written) when Check refuses.
    static bool Write(CByteWriter& w, const Content& content, std::string* error = nullptr);
    static std::vector<uint8_t> ToBytes(const Content& content, std::string* error = nullptr);

    // The pieces in file order, for the Windows CE panel, which takes them one
    // by one at their running offsets: the header before the image, and the
    // register part after the system block.
    static void WriteHeader(CByteWriter& w, const Content& content);
    static void WriteRanges(CByteWriter& w, const std::vector<PfwRange>& ranges);
    // The file's total size (the Windows CE panel is told it before the first byte).
    static uint64_t Size(const Content& content);

    // Reads a file back. The file does not say how long its image is, nor
    // (PC) whether it has an expansion-port device type: the run-time knows
    // both from its image and its panel, so the caller gives them here.
    static bool Read(const std::vector<uint8_t>& bytes, Variant variant, size_t imageLength, bool hasExpansionPort,
                     Content& out, std::string* error = nullptr);
};

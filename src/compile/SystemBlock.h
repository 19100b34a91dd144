#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct PanelFormat;

// What the system parameter block takes of the project: its system
// settings, its panel memory sizes and the communication settings of the
// devices on the panel's serial ports. The project model fills it; the
// block itself depends on nothing else.
struct SystemBlockInput
{
    // The project's system settings in project-file order; fields 6, 7 and
    // 11 do not reach the block, field 10 goes to the image's feature word.
    struct Settings
    {
        uint32_t field1 = 0;
        std::array<uint32_t, 9> field2{};
        uint16_t field3 = 0;
        uint16_t field4 = 0;
        uint32_t BackGround = 0xFFFFFF; // field 5, a colour
        uint32_t field6 = 0;
        uint32_t field7 = 0;
        uint32_t field8 = 0;
        uint32_t field9 = 10;
        uint32_t field10 = 0;
        uint32_t field11 = 0;
    };
    // The project's panel memory sizes.
    struct Memory
    {
        uint32_t PFW_Number = 0;
        uint32_t PSW_Visible = 0;
        uint32_t PSW_Invisible = 0;
        uint32_t CACHE_Number = 0;
        uint32_t PSB_Number = 0;
    };
    // A port's communication settings.
    struct Port
    {
        int32_t BaudRate = 9600;
        int32_t DataBits = 8;
        int32_t Parity = 0;
        int32_t StopBits = 0;
        int32_t WaitTime = 0;
        int32_t StationNo = 0;
        int32_t IsSend = 0;
        int32_t ExchangeWord = 0;
        int32_t Retry = 0;
        int32_t RcvTimeOut = 0;
    };

    Settings settings;
    Memory memory;
    // The devices on port 0 ("DOWNLOAD"), 1 ("PLC") and 2 ("EXPAND"); a port
    // without a device leaves its group zero.
    std::optional<Port> slavePort;
    std::optional<Port> mainPort;
    std::optional<Port> expandPort;
    // hmi.ini [Panel] DevicePortInfo bit 2: without it the expansion group
    // stays zero even when an expansion device is set.
    bool hasExpansionPort = false;
    // The project's time setting in milliseconds.
    uint32_t timeSettingMs = 300000;
};

constexpr size_t kSystemBlockSize = 512;

// The 512-byte block of panel system parameters sent beside every download
// image; the background colour takes the panel's colour format.
std::vector<uint8_t> BuildSystemBlock(const SystemBlockInput& input, const PanelFormat& panel);

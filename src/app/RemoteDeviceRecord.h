#pragma once

#include <string>

// One remote device of the new-project wizard: reached over the network
// under its net id, shown under its net name, described by a device folder.
// The fields had fixed widths where they were kept (17, 128 and 260 bytes
// with their terminators); the limits keep every record within them.
struct RemoteDeviceRecord
{
    static constexpr size_t kNetIdLength = 16;
    static constexpr size_t kMaxNetName = 127;
    static constexpr size_t kMaxDevicePath = 259;

    std::string netId;      // 16 hexadecimal digits, lower case
    std::string netName;    // code-page bytes
    std::string devicePath; // "\Device\<device folder>"

    bool operator==(const RemoteDeviceRecord&) const = default;
};

#pragma once

#include <cstdint>
#include <string>

class CByteReader;
class CByteWriter;

// The communication settings of a port, as the project file stores them and
// the download's system block sends them: 40 bytes.
struct ComInfo
{
    int32_t BaudRate = 0;
    int32_t DataBits = 0;
    int32_t Parity = 0;
    int32_t StopBits = 0;
    uint16_t WaitTime = 0;
    uint16_t StationNo = 0;
    int32_t IsSend = 0;
    int32_t ExchangeWord = 0;
    int32_t Retry = 0;
    int32_t Reserved = 0;
    int32_t RcvTimeOut = 0;

    static constexpr size_t kSize = 40;

    void Write(CByteWriter& w) const;
    // False (reader failed) when fewer than 40 bytes are left.
    bool Read(CByteReader& r);

    // The settings a device's ini file proposes: section "Communication"
    // with the defaults 0, 0, 0, 0, 0, 1, 0, 3, 1000, and the station from
    // [StationNo] "DeviceDefaultStationNo". The reserved field is 0.
    static ComInfo FromDeviceIni(const std::string& iniPath);

    bool operator==(const ComInfo&) const = default;
};

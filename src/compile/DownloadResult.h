#pragma once

#include <cstdint>

// The one-byte result of every transfer step, download and upload. Callers
// stop at the first code that is not Done and pass it up unchanged.
using DownloadResult = uint8_t;

namespace DownloadResults {
constexpr DownloadResult Done = 0;
constexpr DownloadResult Cancelled = 1;
constexpr DownloadResult NoReply = 2;
constexpr DownloadResult EchoMismatch = 3;
constexpr DownloadResult WrongPanelModel = 4;
constexpr DownloadResult WrongDeviceModel = 5;
constexpr DownloadResult ImageTooLarge = 6;
constexpr DownloadResult PasswordRefused = 7;
constexpr DownloadResult NoProjectSource = 8;
constexpr DownloadResult UploadFailed = 9;
constexpr DownloadResult NoPort = 11;
constexpr DownloadResult PswOverflow = 12;
constexpr DownloadResult StepMessage = 13;
// A refusal frame's error byte e gives 0x80 + e. The panel may send its
// error bytes with the top bit already set (0x83 for "cannot erase"); the
// result is the same code, and no error byte can wrap round onto Done,
// Cancelled or another low code.
constexpr DownloadResult RefusalBase = 0x80;
constexpr DownloadResult CeErrorReply = 0xC1;

constexpr DownloadResult FromRefusal(uint8_t errorByte)
{
    return static_cast<DownloadResult>(RefusalBase | errorByte);
}
} // namespace DownloadResults

#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "compile/DownloadResult.h"

// The short request/reply protocol of the Windows CE panels over a serial
// line: a request is a command byte, its payload and a checksum; a reply is a
// code, a number of data bytes fixed by the request, and a checksum. A reply
// code with bit 0x40 set is an error reply with exactly four data bytes.
namespace CeCommand {
constexpr uint8_t Handshake = 0x01;
constexpr uint8_t Start = 0x02;
constexpr uint8_t End = 0x03;
constexpr uint8_t Info = 0x07;
constexpr uint8_t FileInfo = 0x11;
constexpr uint8_t CloseFile = 0x12;
constexpr uint8_t BeginFile = 0x13;
constexpr uint8_t FileData = 0x14;
constexpr uint8_t EndFile = 0x15;
// Reply code of an error reply; its four data bytes are a Windows error code.
constexpr uint8_t ErrorReply = 0xC1;
constexpr uint8_t ErrorBit = 0x40;
// Data bytes per file-data request.
constexpr size_t FileBlock = 1018;
// Receive buffer of one transaction: code, data bytes and checksum.
constexpr size_t MaxReply = 1024;
} // namespace CeCommand

constexpr int CeInfoSize = 32;
constexpr int CeFileInfoSize = 36;
using CeInfo = std::array<uint8_t, CeInfoSize>;
using CeFileInfo = std::array<uint8_t, CeFileInfoSize>;

// Sends the request and its checksum; `replyLength` counts the reply's data
// bytes and its checksum. On Done `reply` holds the code and every data byte
// (not the checksum); a short reply is a failed try. Three tries; Done,
// Cancelled or NoReply.
DownloadResult CeTransact(std::span<const uint8_t> request, size_t replyLength, std::vector<uint8_t>& reply);
// CeTransact, then the reply compared with `expected` (code and data). An
// error reply 0xC1 gives CeErrorReply and keeps its code in g_LastCeError;
// any other mismatch gives NoReply without another try.
DownloadResult CeTransactExpect(std::span<const uint8_t> request, std::span<const uint8_t> expected);
// Opens the port at 57600 baud and greets the panel; on Done the port stays
// open. A port that cannot be opened gives NoPort after one attempt.
DownloadResult CeHandshake(const std::string& port, const std::string& displayName, int readTimeoutMs);

DownloadResult CeStart();
DownloadResult CeEnd();
// The panel information: data bytes 8 to 39 of the reply.
DownloadResult QueryCeInfo(CeInfo& info);
// The panel's information on a file; its first u32 is the panel's version of it.
DownloadResult QueryCeFileInfo(CeFileInfo& info, const std::string& fileName);
DownloadResult CloseCeFile();
// Starts receiving a file of `size` bytes; shows the dialog's progress bar.
DownloadResult BeginCeFile(uint32_t size);
// Sends `data` in blocks of up to 1018 bytes at the running `offset` of a file of `total` bytes.
DownloadResult SendCeFileData(std::span<const uint8_t> data, uint32_t offset, uint32_t total);
// Completes the file; hides the progress bar.
DownloadResult EndCeFile();

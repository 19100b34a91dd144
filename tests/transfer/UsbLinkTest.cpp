/*
 * Checks how CUsbLink cuts USB traffic into packets, using a scripted library that replays
 * transfers and logs calls. A reply starts with a two-byte length that counts itself; the link
 * reads up to 64 bytes, then the announced rest, and delivers the payload or nothing. Further
 * tests cover partial reads, the size limit for sending, pipe resets after failures, and the real
 * libusb class without a device.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "transfer/LibusbTransfer.h"
#include "transfer/LinkTestSupport.h"
#include "transfer/UsbLink.h"

namespace {

// A transfer of a packet announcing `total` bytes and carrying `carried` bytes.
Bytes Transfer(uint16_t total, size_t carried)
{
    // The length goes low byte first: 3072 becomes 00 0C. Later bytes hold their own index, so an
    // intact payload begins with 2. With `carried` below 2 the length field itself is cut short.
    Bytes t(carried, 0);
    if (carried >= 1)
        t[0] = static_cast<uint8_t>(total & 0xFF);
    if (carried >= 2)
        t[1] = static_cast<uint8_t>(total >> 8);
    for (size_t i = 2; i < carried; ++i)
        t[i] = static_cast<uint8_t>(i);
    return t;
}

class UsbLink : public ::testing::Test
{
protected:
    UsbLink() : library(log) { link.SetLibrary(&library); }

    // Must stay declared before `library`, whose constructor receives it: members are initialised
    // in the order of declaration.
    std::shared_ptr<CScriptedUsbLibrary::Log> log = std::make_shared<CScriptedUsbLibrary::Log>();
    CScriptedUsbLibrary library;
    CUsbLink link;
};

struct PacketCase
{
    const char* name;
    std::vector<Bytes> transfers;
    size_t delivered;              // payload bytes the link hands out (0: refused)
    std::vector<int> readLengths;  // what the link asked of the library
};

TEST_F(UsbLink, ReplyPacketsReceivedWholeOrRefused)
{
    // Accepted packets deliver their total less the two length bytes, 64 giving 62. The second
    // read asks for exactly the remainder, 3072 - 64 = 3008. A total of 3073 is refused before a
    // second read is tried.
    const PacketCase cases[] = {
        {"T = 64 in one read", {Transfer(64, 64)}, 62, {64}},
        {"T = 65 needs a second read of 1", {Transfer(65, 64), Bytes{0x41}}, 63, {64, 1}},
        {"T = 3072, the largest", {Transfer(3072, 64), Bytes(3008, 0x33)}, 3070, {64, 3008}},
        {"T = 3073 refused", {Transfer(3073, 64), Bytes(3009, 0x33)}, 0, {64}},
        {"T = 10 but 9 arrived", {Transfer(10, 9)}, 0, {64}},
        {"T = 100 but a short first transfer", {Transfer(100, 40)}, 0, {64}},
        {"second part shorter than announced", {Transfer(100, 64), Bytes(35)}, 0, {64, 36}},
        {"less than the length field", {Bytes{0x05}}, 0, {64}},
        {"nothing arrives", {}, 0, {64}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new library per case, since a refused packet can leave its second transfer unread.
        CScriptedUsbLibrary lib(log);
        link.SetLibrary(&lib);
        link.Restart(10000);
        log->readLengths.clear();
        for (const Bytes& t : c.transfers)
            lib.RawTransfer(t);
        // Larger than the biggest payload of 3070, so the buffer never limits the result.
        Bytes buffer(4000, 0xEE);
        EXPECT_EQ(link.Read(buffer), c.delivered);
        EXPECT_EQ(log->readLengths, c.readLengths);
        if (c.delivered > 0) {
            EXPECT_EQ(buffer[0], 2) << "payload starts behind the length field";
        }
    }
}

TEST_F(UsbLink, SlicesOfOnePacketNeverReachIntoTheNext)
{
    // Length 7 means five payload bytes, handed out as two and then three although ten were asked
    // for. The second packet stays untouched.
    library.RawTransfer(Bytes{7, 0, 1, 2, 3, 4, 5});
    library.RawTransfer(Bytes{4, 0, 9, 9});
    Bytes buffer(10);
    EXPECT_EQ(link.Read(std::span(buffer).first(2)), 2u);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(link.Read(buffer), 3u);
    EXPECT_EQ(buffer[0], 3);
    // All of the packet handed out: nothing more until the next request.
    EXPECT_EQ(link.Read(buffer), 0u);
}

TEST_F(UsbLink, WritesOnePacketWithItsLength)
{
    Bytes data(3070);
    std::iota(data.begin(), data.end(), uint8_t{0});
    EXPECT_EQ(link.Write(data), 3070u);
    ASSERT_EQ(log->written.size(), 1u);
    EXPECT_EQ(log->written[0], data);
    // One byte over the limit of 3072 - 2 refuses the whole write; nothing is cut off and sent.
    EXPECT_EQ(link.Write(Bytes(3071)), 0u) << "more than a packet holds";
    EXPECT_EQ(log->written.size(), 1u);
}

TEST_F(UsbLink, PipesResetBeforeTheFirstSendAndAfterAFailure)
{
    EXPECT_EQ(link.Write(Bytes{1}), 1u);
    EXPECT_EQ(log->resets, (std::vector<int>{0, 1}));
    EXPECT_EQ(link.Write(Bytes{2}), 1u);
    EXPECT_EQ(log->resets.size(), 2u) << "ready pipes are not reset again";
    Bytes buffer(4);
    EXPECT_EQ(link.Read(buffer), 0u); // silence fails the receive pipe
    EXPECT_EQ(link.Write(Bytes{3}), 1u);
    // Only pipe 0, the one that failed, is reset before this send. An explicit ResetPipes covers
    // both, pipe 1 first.
    EXPECT_EQ(log->resets, (std::vector<int>{0, 1, 0}));
    link.ResetPipes();
    EXPECT_EQ(log->resets, (std::vector<int>{0, 1, 0, 1, 0}));
}

TEST(LibusbTransfer, NoDeviceFailsEveryCallCleanly)
{
    CLibusbTransfer usb(0, 0, 0, 0x02, 0x82);
    uint8_t buffer[64];
    EXPECT_EQ(usb.LPC2400_ResetPipe(0), -1);
    EXPECT_EQ(usb.LPC2400_ReadData(0, buffer, 64, 10), -1);
    EXPECT_EQ(usb.LPC2400_WriteData(1, buffer, 4, 10), -1);
    CUsbLink link;
    link.SetLibrary(&usb);
    // The link turns the library's -1 into a count of 0 bytes, so callers see an ordinary failed
    // transfer.
    EXPECT_EQ(link.Write(Bytes{0xA5, 0x01, 0xFE, 0x5A}), 0u);
    EXPECT_EQ(link.Read(std::span(buffer)), 0u);
}

} // namespace

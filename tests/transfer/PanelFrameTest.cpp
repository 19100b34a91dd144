/*
 * Pins the byte layout of panel frames and the mapping of a refusal's error byte to a download
 * result, using literal expected values. A frame is the start byte A5, the command, the payload,
 * the checksum and the end byte 5A.
 */
#include <gtest/gtest.h>

#include "compile/DownloadResult.h"
#include "transfer/PanelFrame.h"
#include "transfer/LinkTestSupport.h"

namespace {

struct ChecksumCase
{
    Bytes bytes;
    uint8_t checksum;
};

// The low byte of the sum is inverted: 0x19 + 0x01 = 0x1A gives 0xE5.
TEST(FrameChecksum, OnesComplementOfTheByteSum)
{
    const ChecksumCase cases[] = {
        {{}, 0xFF},
        {{0x02}, 0xFD},
        {{0x19, 0x01}, 0xE5},
        {{0xFF, 0x83}, 0x7D},           // sum wraps past 256
        {{0xFF, 0xFF, 0xFF, 0xFF}, 0x03},
        {{0x80, 0x80}, 0xFF},           // sum exactly 256
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        EXPECT_EQ(FrameChecksum(c.bytes), c.checksum);
    }
}

struct FrameCase
{
    const char* name;
    uint8_t command;
    Bytes payload;
    Bytes wire;
};

TEST(PanelFrame, BuiltByteForByte)
{
    // The checksum covers command and payload but not the start byte. Payload bytes equal to A5 or
    // 5A go out unescaped: 0x27 + 0xA5 + 0x5A = 0x126, whose low byte 0x26 inverts to 0xD9.
    const FrameCase cases[] = {
        {"end without payload", 0x02, {}, {0xA5, 0x02, 0xFD, 0x5A}},
        {"panel information", 0x19, {0x01}, {0xA5, 0x19, 0x01, 0xE5, 0x5A}},
        {"device information", 0x15, {0x01}, {0xA5, 0x15, 0x01, 0xE9, 0x5A}},
        {"source information", 0x36, {}, {0xA5, 0x36, 0xC9, 0x5A}},
        {"upload end", 0x37, {}, {0xA5, 0x37, 0xC8, 0x5A}},
        {"refusal", 0xFF, {0x83}, {0xA5, 0xFF, 0x83, 0x7D, 0x5A}},
        {"start and end bytes inside the payload", 0x27, {0, 0, 0, 0, 0xA5, 0x5A},
         {0xA5, 0x27, 0x00, 0x00, 0x00, 0x00, 0xA5, 0x5A, 0xD9, 0x5A}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildPanelFrame(c.command, c.payload), c.wire);
    }
}

TEST(PanelFrame, RefusalErrorBecomesResult)
{
    using namespace DownloadResults;
    // 0x01 gives 128 + 1, while 0x83 already is 131 and stays there.
    EXPECT_EQ(FromRefusal(0x01), 129);
    EXPECT_EQ(FromRefusal(0x03), 131);
    EXPECT_EQ(FromRefusal(0x83), 131) << "the panel's own form of the erase error";
    EXPECT_EQ(FromRefusal(0x06), 134);
    EXPECT_EQ(FromRefusal(0x07), 135);
    // No error byte wraps round onto Done, Cancelled or another low code.
    for (int e = 0; e <= 0xFF; ++e)
        EXPECT_GE(FromRefusal(static_cast<uint8_t>(e)), RefusalBase) << e;
}

} // namespace

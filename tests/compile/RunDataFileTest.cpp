/*
 * Checks how run-data files are written, sized and read back in two layouts, Windows CE and PC.
 * Builder functions make content whose encoding is spelled out byte by byte in a fixture table,
 * and one parameterised test takes each entry through writing, size, reading back and truncation.
 * Two further tests spoil a good input in one place at a time: content before writing, then bytes
 * before reading. Both expect a refusal with an error text.
 */
#include "compile/RunDataFile.h"

#include "platform/ByteWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Variant = CRunDataFile::Variant;

// The system block must be exactly 512 bytes; 511 is refused further down. The filler starts 1, 8,
// 15 and wraps at 256, so a block written shifted by a byte would not compare equal.
Bytes Block()
{
    Bytes b(512);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<uint8_t>(i * 7 + 1);
    return b;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

CRunDataFile::Content CeContent()
{
    CRunDataFile::Content c;
    c.variant = Variant::WindowsCe;
    c.mainDeviceType = 3;
    c.slaveDeviceType = 0xFFFF;
    c.image = {0xAA, 0xBB, 0xCC};
    c.systemBlock = Block();
    // Both ends of a range are inclusive, so it needs end - begin + 1 values: one for 300..300,
    // three for 256..258. The higher range comes first on purpose, as the file keeps the given
    // order and does not sort.
    c.ranges = {{300, 300, {0x1234}}, {256, 258, {1, 2, 0xBEEF}}};
    // Everything PC-only is set too: none of it may reach the Windows CE file.
    c.online = 1;
    c.panelModelCode = 0x0102;
    c.hasExpansionPort = true;
    c.expandDeviceType = 9;
    c.netDevices = {{5, {}, "x"}};
    c.remoteIp = 0x0A000001;
    c.remotePort = 502;
    return c;
}

// The expansion type is set even when expansion is false, so the plain fixture also proves that
// the flag alone decides whether those two bytes are written. Ranges stay empty, which still costs
// a four-byte count of zero.
CRunDataFile::Content PcContent(bool expansion, bool netDevices)
{
    CRunDataFile::Content c;
    c.variant = Variant::Pc;
    c.online = 1;
    c.panelModelCode = 0x0102;
    c.mainDeviceType = 0x0304;
    c.slaveDeviceType = 0xFFFF;
    c.hasExpansionPort = expansion;
    c.expandDeviceType = 0x0506;
    if (netDevices) {
        CRunDataFile::NetDevice a;
        a.type = 7;
        for (size_t i = 0; i < 16; ++i)
            a.netId[i] = static_cast<uint8_t>('0' + i % 10);
        a.netName = "ab";
        // Leaves the id and name unset, to pin down how blanks are encoded: 17 zero bytes for the
        // id and a lone NUL for the name.
        CRunDataFile::NetDevice empty;
        empty.type = 8;
        c.netDevices = {a, empty};
    }
    c.remoteIp = 0xC0A80001;
    c.remotePort = 502;
    c.image = {0x11, 0x22};
    c.systemBlock = Block();
    return c;
}

// The expected bytes are written out by hand, so a mistake shared by the writer and the reader
// cannot hide behind a passing round trip.
struct FixtureCase
{
    const char* name;
    CRunDataFile::Content content;
    Bytes expected;
};

std::vector<FixtureCase> Fixtures()
{
    // An id takes 17 bytes in the file: the 16 characters that PcContent fills in and a closing
    // NUL.
    const Bytes netIdBytes = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '1', '2', '3', '4', '5', 0};
    return {
        {"WindowsCe",
         CeContent(),
         Cat({{'M', 'o', 'r', 'v', 'a', 't', 'h', 'H', 'm', 'i', 0}, // magic with its NUL
              {0x03, 0x00, 0xFF, 0xFF},                               // main, slave types
              {0xAA, 0xBB, 0xCC},                                     // image
              Block(),
              {0x02, 0, 0, 0},                           // two ranges
              {0x2C, 0x01, 0, 0, 0x2C, 0x01, 0, 0},      // 300..300
              {0x34, 0x12},                              // one word
              {0x00, 0x01, 0, 0, 0x02, 0x01, 0, 0},      // 256..258
              {0x01, 0x00, 0x02, 0x00, 0xEF, 0xBE}})},
        {"PcPlain",
         PcContent(false, false),
         Cat({{'D', 'o', 'r', 'v', 'a', 'H', 'm', 'i'}, // no NUL
              {0x01},                                  // online
              {0x02, 0x01},                            // panel model code
              {0x04, 0x03, 0xFF, 0xFF},                // main, slave (no expansion port)
              {0x00, 0x00},                            // no network devices
              {0x01, 0x00, 0xA8, 0xC0},                // remote address
              {0xF6, 0x01, 0x00, 0x00},                // remote port 502
              {0x11, 0x22},
              Block(),
              {0, 0, 0, 0}})},
        {"PcExpansionAndNetDevices",
         PcContent(true, true),
         Cat({{'D', 'o', 'r', 'v', 'a', 'H', 'm', 'i', 0x01, 0x02, 0x01, 0x04, 0x03, 0xFF, 0xFF},
              {0x06, 0x05}, // expansion-port device type
              {0x02, 0x00},
              {0x07, 0x00}, netIdBytes, {0x03, 0, 0, 0, 'a', 'b', 0},
              {0x08, 0x00}, Bytes(17, 0), {0x01, 0, 0, 0, 0}, // empty name: length 1, one NUL
              {0x01, 0x00, 0xA8, 0xC0, 0xF6, 0x01, 0x00, 0x00},
              {0x11, 0x22},
              Block(),
              {0, 0, 0, 0}})},
    };
}

class RunDataFixture : public ::testing::TestWithParam<FixtureCase>
{
};

TEST_P(RunDataFixture, BytesSizeAndRoundTrip)
{
    const FixtureCase& c = GetParam();
    std::string error;
    const Bytes bytes = CRunDataFile::ToBytes(c.content, &error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(bytes, c.expected);
    EXPECT_EQ(CRunDataFile::Size(c.content), bytes.size());

    // The pieces a Windows CE panel gets one by one add up to the same file.
    CByteWriter header;
    CRunDataFile::WriteHeader(header, c.content);
    CByteWriter ranges;
    CRunDataFile::WriteRanges(ranges, c.content.ranges);
    EXPECT_EQ(Cat({header.Buffer(), c.content.image, c.content.systemBlock, ranges.Buffer()}), bytes);

    CRunDataFile::Content back;
    // The image has no length in front of it and nothing in the file marks an expansion port, so
    // the caller has to supply both, along with the variant.
    ASSERT_TRUE(CRunDataFile::Read(bytes, c.content.variant, c.content.image.size(), c.content.hasExpansionPort,
                                   back, &error))
        << error;
    EXPECT_EQ(back.image, c.content.image);
    EXPECT_EQ(back.ranges, c.content.ranges);
    // Writing the result again covers the remaining stored fields. Comparing the contents directly
    // would not work for Windows CE, whose PC-only fields never reach the file.
    EXPECT_EQ(CRunDataFile::ToBytes(back), bytes);

    // Cut anywhere, the file is refused without a crash.
    for (size_t n = 0; n < bytes.size(); ++n) {
        SCOPED_TRACE(n);
        // Lengths run from 0 to one byte short of the whole file, so cuts fall inside fields as
        // well as between them.
        const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        CRunDataFile::Content partial;
        EXPECT_FALSE(CRunDataFile::Read(cut, c.content.variant, c.content.image.size(),
                                        c.content.hasExpansionPort, partial));
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Variants, RunDataFixture, ::testing::ValuesIn(Fixtures()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunDataFile, RefusesWhatTheRunTimeCouldNotRead)
{
    struct Case
    {
        const char* name;
        std::function<void(CRunDataFile::Content&)> spoil;
    };
    // The range 10..9 carries no values, and 9 - 10 + 1 is 0, so a check of the value count alone
    // would let it through. The name with a NUL needs its explicit length 3, or the string would
    // end after "a".
    const std::vector<Case> cases = {
        {"short system block", [](auto& c) { c.systemBlock.resize(511); }},
        {"range ends before it begins", [](auto& c) { c.ranges = {{10, 9, {}}}; }},
        {"too few values", [](auto& c) { c.ranges = {{256, 258, {1, 2}}}; }},
        {"too many values", [](auto& c) { c.ranges = {{256, 256, {1, 2}}}; }},
        {"net name too long", [](auto& c) { c.netDevices[0].netName = std::string(128, 'n'); }},
        {"net name with a NUL", [](auto& c) { c.netDevices[0].netName = std::string("a\0b", 3); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Fresh content for each case keeps the faults apart. The network devices are needed
        // because two cases change the first one's name.
        CRunDataFile::Content c = PcContent(false, true);
        k.spoil(c);
        std::string error;
        EXPECT_TRUE(CRunDataFile::ToBytes(c, &error).empty());
        EXPECT_FALSE(error.empty());
    }
}

TEST(RunDataFile, ReadRefusesDamagedFiles)
{
    const Bytes good = CRunDataFile::ToBytes(CeContent());
    struct Case
    {
        const char* name;
        std::function<void(Bytes&)> spoil;
    };
    // Magic, two device types, image and system block come to 530 bytes. The range count is at
    // 530, the first range's begin at 534 and its end at 538, all little-endian.
    const size_t rangesAt = 11 + 4 + 3 + 512;
    // Setting byte 533 to 0x7F turns the count 2 into 0x7F000002. Byte 538 set to 0x2B makes the
    // first range 300..299, and 0xFF in byte 541 makes its end 0xFF00012C.
    const std::vector<Case> cases = {
        {"wrong magic", [](Bytes& b) { b[0] = 'm'; }},
        {"trailing byte", [](Bytes& b) { b.push_back(0); }},
        {"range count beyond the data", [&](Bytes& b) { b[rangesAt + 3] = 0x7F; }},
        {"range ends before it begins", [&](Bytes& b) { b[rangesAt + 4 + 4] = 0x2B; }},
        {"huge range", [&](Bytes& b) { b[rangesAt + 4 + 4 + 3] = 0xFF; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Bytes b = good;
        k.spoil(b);
        CRunDataFile::Content out;
        std::string error;
        // The image size 3 matches CeContent, so the damage is the only reason left for a refusal.
        EXPECT_FALSE(CRunDataFile::Read(b, Variant::WindowsCe, 3, false, out, &error));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace

/*
 * Checks the 512-byte block that BuildSystemBlock makes from a SystemBlockInput and a PanelFormat,
 * byte by byte. Input and TrueColour give one fixed base case, and CommonFields gives its expected
 * bytes keyed by offset, so these must change together. ExpectBlock lays such a map over 512 zeros
 * and compares the whole block, so a stray byte in a gap fails as well. Variants changes one input
 * at a time and swaps just the map entries this affects.
 */
#include "compile/SystemBlock.h"

#include "model/PanelFormat.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using Bytes = std::vector<uint8_t>;

PanelFormat TrueColour()
{
    PanelFormat f;
    f.g_ColorBits = 24;
    return f;
}

SystemBlockInput::Port Port(int32_t baud, int32_t dataBits, int32_t stopBits, int32_t parity, int32_t station)
{
    SystemBlockInput::Port p;
    p.BaudRate = baud;
    p.DataBits = dataBits;
    p.StopBits = stopBits;
    p.Parity = parity;
    p.StationNo = station;
    p.WaitTime = 20;
    // A 5 instead of a 1 shows that the value counts as yes or no: the expected word for send and
    // exchange together is 3, which neither 5 + 1 nor 5 | 1 would give.
    p.IsSend = 5;
    p.ExchangeWord = 1;
    p.Retry = 3;
    p.RcvTimeOut = 777;
    return p;
}

SystemBlockInput Input()
{
    SystemBlockInput in;
    // The 5 in the upper half must not reach the block: bytes 2 and 3 hold just 0x1234, low byte
    // first.
    in.settings.field1 = 0x00051234;
    for (uint32_t i = 0; i < 9; ++i)
        in.settings.field2[i] = 0xA0000000u + i;
    in.settings.field3 = 0x0303;
    in.settings.field4 = 0x0404;
    in.settings.BackGround = MakeColorRef(0x11, 0x22, 0x33);
    in.settings.field6 = 0x66666666;
    in.settings.field7 = 0x77777777;
    in.settings.field8 = 7;
    in.settings.field9 = 0x00090909;
    in.settings.field10 = 1;
    in.settings.field11 = 0xBBBBBBBB;
    // Offset 34 expects 0x500, which is 0x200 + 0x300, and offset 38 expects 0x4000, the low 16
    // bits of the fourth value.
    in.memory = {0x1000, 0x200, 0x300, 0x00014000, 0x55};
    in.slavePort = Port(9600, 8, 1, 0, 1);
    in.mainPort = Port(115200, 7, 2, 1, 2);
    in.expandPort = Port(57600, 9, 3, 4, 3);
    in.hasExpansionPort = true;
    in.timeSettingMs = 300000;
    return in;
}

// Expected bytes by offset; every other byte of the block must be 0.
void ExpectBlock(const Bytes& block, const std::map<size_t, Bytes>& fields)
{
    // A wrong size ends this helper here, before the loop below could read past the end of the
    // block.
    ASSERT_EQ(block.size(), 512u);
    Bytes expect(512, 0);
    for (const auto& [at, bytes] : fields)
        std::copy(bytes.begin(), bytes.end(), expect.begin() + long(at));
    for (size_t i = 0; i < 512; ++i)
        EXPECT_EQ(block[i], expect[i]) << "offset " << i;
}

std::map<size_t, Bytes> CommonFields()
{
    std::map<size_t, Bytes> f = {
        {2, {0x34, 0x12}},
        {4, {0x33, 0x22, 0x11}},
        {20, {0x03, 0x03}},
        {22, {0x04, 0x04}},
        {24, {0x09, 0x09}},
        {26, {0x03, 0x00}},
        {30, {0x55, 0, 0, 0}},
        {34, {0x00, 0x05, 0, 0}},
        {38, {0x00, 0x40}},
        // slave port: 96, data 8 -> 0, stop 1 -> 1, parity 0 -> 0, station 1,
        // wait 20, send + exchange 3, retry 3, 1000, 0
        {40, {96, 0, 0, 0, 1, 0, 0, 0, 1, 0, 20, 0, 3, 0, 3, 0, 0xE8, 0x03, 0, 0}},
        // main port: 1152, data 7 -> 1, stop 2 -> 0, parity 1 -> 1, station 2
        {60, {0x80, 0x04, 1, 0, 0, 0, 1, 0, 2, 0, 20, 0, 3, 0, 3, 0, 0xE8, 0x03, 0, 0}},
        // expansion port: 576, data 9 -> 0, stop 3 -> 2, parity 4 -> 2, station 3
        {80, {0x40, 0x02, 0, 0, 2, 0, 2, 0, 3, 0, 20, 0, 3, 0, 3, 0, 0xE8, 0x03, 0, 0}},
        {200, {100, 0}},
        {204, {0x2C, 0x01}},
    };
    // Nine 32-bit values, low byte first, fill offsets 120 to 155; the last one, 0xA0000008, is 08
    // 00 00 A0.
    Bytes table;
    for (uint8_t i = 0; i < 9; ++i)
        for (uint8_t b : {i, uint8_t(0), uint8_t(0), uint8_t(0xA0)})
            table.push_back(b);
    f[120] = table;
    return f;
}

TEST(SystemBlock, EveryFieldAtItsOffset)
{
    ExpectBlock(BuildSystemBlock(Input(), TrueColour()), CommonFields());
}

TEST(SystemBlock, Variants)
{
    struct Case
    {
        const char* name;
        std::function<void(SystemBlockInput&, PanelFormat&)> change;
        std::map<size_t, Bytes> changed; // replaces these fields
    };
    // Times are expected in seconds, rounded up and cut to 16 bits: 1001 ms gives 2, and
    // 0xFFFFFFFF ms gives 4294968, or 0x418938, of which 0x8938 stays.
    const Case cases[] = {
        {"no expansion port: its group stays zero", [](SystemBlockInput& in, PanelFormat&) { in.hasExpansionPort = false; },
         {{80, Bytes(20, 0)}}},
        {"no device on the main port", [](SystemBlockInput& in, PanelFormat&) { in.mainPort.reset(); }, {{60, Bytes(20, 0)}}},
        {"field 8 zero clears flag bit 1", [](SystemBlockInput& in, PanelFormat&) { in.settings.field8 = 0; }, {{26, {1, 0}}}},
        {"time 1 ms", [](SystemBlockInput& in, PanelFormat&) { in.timeSettingMs = 1; }, {{204, {1, 0}}}},
        {"time 0", [](SystemBlockInput& in, PanelFormat&) { in.timeSettingMs = 0; }, {{204, {0, 0}}}},
        {"time 1001 ms", [](SystemBlockInput& in, PanelFormat&) { in.timeSettingMs = 1001; }, {{204, {2, 0}}}},
        {"largest time", [](SystemBlockInput& in, PanelFormat&) { in.timeSettingMs = 0xFFFFFFFF; },
         {{204, {0x38, 0x89}}}},
        {"depth 32", [](SystemBlockInput&, PanelFormat& f) { f.g_ColorBits = 32; }, {{4, {0x33, 0x22, 0x11, 0}}}},
        {"depth 8: one code byte", [](SystemBlockInput&, PanelFormat& f) {
             // The background (0x11, 0x22, 0x33) is not in this palette; the expected 0x9C is the
             // value paired with entry 1, the closer of the two colours.
             f.g_ColorBits = 8;
             f.g_PanelPalette = {0, MakeColorRef(0x10, 0x20, 0x30)};
             f.g_PaletteValues = {0x01, 0x9C};
         }, {{4, {0x9C, 0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh copies keep the change of one case from reaching the next.
        SystemBlockInput in = Input();
        PanelFormat f = TrueColour();
        c.change(in, f);
        std::map<size_t, Bytes> fields = CommonFields();
        for (const auto& [at, bytes] : c.changed)
            fields[at] = bytes;
        ExpectBlock(BuildSystemBlock(in, f), fields);
    }
}

} // namespace

/*
 * Checks the bytes that numbers and colours become in a panel download. Each case fills in a
 * PanelFormat, lets WriteDownValue or WriteDownColor append to a CByteWriter and compares the
 * buffer with bytes worked out by hand. The format decides the width, palette and channel order,
 * so the cases vary it as much as the value.
 */
#include "PanelFormatTestSupport.h"

#include "model/DownEncoders.h"
#include "model/PanelFormat.h"

#include "platform/ByteWriter.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(DownEncoders, ValueWidths)
{
    struct Case
    {
        int coordBits;
        int32_t value;
        Bytes expect;
    };
    // Values go out low byte first and cut to the width: 70000 is 0x11170, so 16 bits keep 0x1170,
    // written 70 11. The widths 24, 0 and 7 write nothing at all.
    for (const Case& c : {Case{8, 0x1234, {0x34}}, Case{16, 70000, {0x70, 0x11}}, Case{16, -1, {0xFF, 0xFF}},
                          Case{32, 70000, {0x70, 0x11, 0x01, 0x00}}, Case{32, -2, {0xFE, 0xFF, 0xFF, 0xFF}},
                          Case{24, 70000, {}}, Case{0, 5, {}}, Case{7, 5, {}}}) {
        SCOPED_TRACE(testing::Message() << c.coordBits << " bits, " << c.value);
        PanelFormat f;
        f.g_CoordBits = c.coordBits;
        CByteWriter w;
        WriteDownValue(w, c.value, f);
        EXPECT_EQ(w.Buffer(), c.expect);
        // A counting writer must arrive at the same size, also where nothing is written.
        CByteWriter counter = CByteWriter::Counter();
        WriteDownValue(counter, c.value, f);
        EXPECT_EQ(counter.Size(), c.expect.size());
    }
}

TEST(DownEncoders, PanelColours)
{
    PanelFormat palette;
    palette.g_ColorBits = 8;
    palette.g_PanelPalette = {0x000000, 0xFFFFFF, MakeColorRef(255, 0, 0), MakeColorRef(0, 0, 100), MakeColorRef(0, 0, 120)};
    palette.g_PaletteValues = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4};
    PanelFormat empty;
    empty.g_ColorBits = 4;
    PanelFormat c24, c32, odd;
    c24.g_ColorBits = 24;
    c32.g_ColorBits = 32;
    odd = Levels565("HM");
    odd.g_ColorBits = 12; // any other depth is written as 16-bit levels

    struct Case
    {
        const char* name;
        PanelFormat panel;
        uint32_t colour;
        Bytes expect;
    };
    // Palette cases expect an entry of g_PaletteValues, not its index: blue 110 lies 10 from both
    // 100 and 120, and the earlier entry gives 0xA3. In 16 bits red is 0x001F for KV85, found
    // anywhere in the name, but 0xF800 for HM43.
    const Case cases[] = {
        {"palette: exact red", palette, MakeColorRef(255, 0, 0), {0xA2}},
        {"palette: nearest red", palette, MakeColorRef(200, 0, 0), {0xA2}},
        {"palette: tie takes the earlier", palette, MakeColorRef(0, 0, 110), {0xA3}},
        {"palette: none", empty, MakeColorRef(1, 2, 3), {0x00}},
        {"24 bits", c24, MakeColorRef(1, 2, 3), {3, 2, 1}},
        {"32 bits", c32, MakeColorRef(1, 2, 3), {3, 2, 1, 0}},
        {"16 bits white, family", Levels565("KV85"), 0xFFFFFF, {0xFF, 0xFF}},
        {"16 bits white, other", Levels565("HM43"), 0xFFFFFF, {0xFF, 0xFF}},
        {"16 bits red, family", Levels565("xKV85x"), MakeColorRef(255, 0, 0), {31, 0}},
        {"16 bits red, other", Levels565("HM43"), MakeColorRef(255, 0, 0), {0x00, 0xF8}},
        // Single colours leave RE85 out of the family that pictures use.
        {"16 bits red, RE85", Levels565("RE85"), MakeColorRef(255, 0, 0), {0x00, 0xF8}},
        {"other depth", odd, MakeColorRef(0, 0, 255), {31, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CByteWriter w;
        WriteDownColor(w, c.colour, c.panel);
        EXPECT_EQ(w.Buffer(), c.expect);
    }
}

TEST(DownEncoders, OutlandishChannelWidthsStayInSixteenBits)
{
    // Widths of 40 and -3 are no valid shift counts for a 32-bit value. Only the size of two bytes
    // is fixed here, not the colour.
    PanelFormat f = Levels565("HM");
    f.g_BlueLength = 40;
    f.g_GreenLength = -3;
    CByteWriter w;
    WriteDownColor(w, 0xFFFFFF, f);
    EXPECT_EQ(w.Size(), 2u);
}

} // namespace

/*
 * Writes numbers and colours into a download record through a CByteWriter, taking the byte layout
 * from the widths in the PanelFormat that is passed with each call.
 */
#include "model/DownEncoders.h"

#include "model/PanelFormat.h"
#include "platform/ByteWriter.h"

void WriteDownValue(CByteWriter& out, int32_t value, const PanelFormat& panel)
{
    // The division drops spare bits, so a width of 12 counts as one byte. PanelValueRange divides
    // the same way; the widths accepted in both must stay the same.
    switch (panel.g_CoordBits / 8) {
    case 1:
        out.U8(uint8_t(value));
        break;
    case 2:
        out.U16(uint16_t(value));
        break;
    case 4:
        out.I32(value);
        break;
    default:
        break;
    }
}

bool PanelValueRange(const PanelFormat& panel, long long& low, long long& high)
{
    const int bytes = panel.g_CoordBits / 8;
    if (bytes != 1 && bytes != 2 && bytes != 4)
        return false;
    // Two bytes give 32767 here and -32768 below; long long keeps the four-byte case from
    // overflowing.
    high = (1LL << (8 * bytes - 1)) - 1;
    low = -high - 1;
    return true;
}

void WriteDownColor(CByteWriter& out, uint32_t colour, const PanelFormat& panel)
{
    const uint8_t r = ColorRed(colour), g = ColorGreen(colour), b = ColorBlue(colour);
    if (panel.g_ColorBits <= 8) {
        const size_t entry = panel.NearestPaletteEntry(colour);
        // An entry beyond the palette codes is written as 0.
        out.U8(entry < panel.g_PaletteValues.size() ? panel.g_PaletteValues[entry] : 0);
    } else if (panel.g_ColorBits == 32) {
        out.U8(b);
        out.U8(g);
        out.U8(r);
        out.U8(0);
    } else if (panel.g_ColorBits == 24) {
        out.U8(b);
        out.U8(g);
        out.U8(r);
    } else {
        // The level lookups hold the nearest level of every channel value,
        // built by the same search that the colour quantizer runs.
        out.U16(panel.LevelWord(panel.g_RedLevel[r], panel.g_GreenLevel[g], panel.g_BlueLevel[b], panel.IsColorFamily()));
    }
}

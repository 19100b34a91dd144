/*
 * Maps colours onto what a panel's format can hold: the nearest level of a channel, the nearest
 * palette entry, or a 16-bit word packed from three level numbers. BuildLevelLookups runs the
 * level search ahead for the 256 values of each channel, so it has to run again after a level
 * table changes.
 */
#include "model/PanelFormat.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool ModelNameContains(const std::string& model, std::initializer_list<const char*> names)
{
    std::string upper = model;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    for (const char* n : names)
        if (upper.find(n) != std::string::npos)
            return true;
    return false;
}

} // namespace

uint8_t PanelFormat::NearestLevelIndex(const std::vector<uint8_t>& levels, uint8_t value)
{
    int index = 255;
    // Above the largest possible distance of 255, so the first level is always accepted.
    int best = 256;
    // Walk up the ascending table while the distance does not grow; an equal
    // distance moves on to the higher level.
    for (size_t i = 0; i < levels.size() && i < 256; ++i) {
        const int d = std::abs(int(levels[i]) - int(value));
        // With levels 0, 85, 170, 255 and value 100 the distances run 100, 15, 70: the third ends
        // the walk and index 1 stays. This relies on the table ascending.
        if (d > best)
            break;
        best = d;
        index = int(i);
        if (d == 0)
            break;
    }
    return uint8_t(index);
}

void PanelFormat::BuildLevelLookups()
{
    for (int v = 0; v < 256; ++v) {
        g_RedLevel[v] = NearestLevelIndex(redLevelTable, uint8_t(v));
        g_GreenLevel[v] = NearestLevelIndex(greenLevelTable, uint8_t(v));
        g_BlueLevel[v] = NearestLevelIndex(blueLevelTable, uint8_t(v));
    }
}

bool PanelFormat::IsPixelFamily() const { return ModelNameContains(panelModelName, {"RF85", "RE85", "RD85", "KV85"}); }

bool PanelFormat::IsColorFamily() const { return ModelNameContains(panelModelName, {"KV85", "RF85", "RD85"}); }

size_t PanelFormat::NearestPaletteEntry(uint32_t colour) const
{
    for (size_t i = 0; i < g_PanelPalette.size(); ++i)
        if ((g_PanelPalette[i] & 0xFFFFFF) == colour)
            return i;
    // Stays at the palette's size if there is no entry to choose, so callers must check the result
    // before indexing.
    size_t chosen = g_PanelPalette.size();
    int best = -1;
    for (size_t i = 0; i < g_PanelPalette.size(); ++i) {
        const uint32_t p = g_PanelPalette[i];
        const int dr = int(ColorRed(p)) - ColorRed(colour);
        const int dg = int(ColorGreen(p)) - ColorGreen(colour);
        const int db = int(ColorBlue(p)) - ColorBlue(colour);
        const int d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the earlier entry on a tie.
        if (best < 0 || d < best) {
            best = d;
            chosen = i;
        }
    }
    return chosen;
}

uint16_t PanelFormat::LevelWord(unsigned lr, unsigned lg, unsigned lb, bool redLow) const
{
    // Channel widths come from the panel's ini file; a 16-bit word has no
    // room beyond 16 bits of shift.
    const auto width = [](int bits) { return unsigned(std::clamp(bits, 0, 16)); };
    // With widths 5, 6, 5 and levels 1, 2, 3, red low gives 1 + (2 << 5) + (3 << 11) = 6209 and
    // blue low 3 + (2 << 5) + (1 << 11) = 2115. The parts are added unmasked, so each number must
    // fit its channel's width.
    if (redLow)
        return uint16_t(lr + (lg << width(g_RedLength)) + (lb << width(g_RedLength + g_GreenLength)));
    return uint16_t(lb + (lg << width(g_BlueLength)) + (lr << width(g_BlueLength + g_GreenLength)));
}

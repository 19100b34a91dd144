/*
 * Fills the panel settings from hmi.ini through the application's ini service. The colour data of
 * the previous panel are cleared first, then the palette and the 16-bit channel tables are read,
 * and the background follows because it is picked from the palette or matched against the new
 * colours. Sizes and spacings come last, and a missing size yields a message without stopping the
 * load. The one-argument overload works on the program-wide settings and then notifies the
 * application.
 */
#include "app/PanelIniLoader.h"

#include "app/DisplayApp.h"
#include "model/PanelColorQuantizer.h"
#include "model/PanelSettings.h"
#include "platform/IniReadScope.h"

#include <algorithm>
#include <cstdlib>

namespace {

// "(r,g,b)" with optional blanks; false unless all three numbers are there.
bool ParseTriple(const std::string& text, int out[3])
{
    // Accepts a sign before each number, so "( 10, -2,+3)" gives 10, -2 and 3. Numbers already
    // parsed stay in out when a later one fails, so out may be used only after true. Ranges are
    // left to the caller.
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
    };
    skipBlanks();
    if (i >= text.size() || text[i] != '(')
        return false;
    ++i;
    for (int k = 0; k < 3; ++k) {
        skipBlanks();
        const size_t start = i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            ++i;
        const size_t digits = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        // A sign alone, or no digit at all, is not a number.
        if (i == digits)
            return false;
        out[k] = std::atoi(text.substr(start, i - start).c_str());
        skipBlanks();
        if (k < 2) {
            if (i >= text.size() || text[i] != ',')
                return false;
            ++i;
        }
    }
    return true;
}

// A palette holds at most 256 colours (one code byte each), and a channel
// of 16-bit colour at most 8 bits: larger counts from a damaged file must
// not drive the loops and tables.
constexpr int kMaxPaletteColors = 256;
// Also bounds the table size, which is 1 << bits: at most 256 levels per channel.
constexpr int kMaxChannelBits = 8;

// The folder name of the hmi.ini: the panel model's name.
std::string ModelNameOf(const std::string& hmiIniPath)
{
    // Takes the part between the last two slashes: "/panel/S/M/hmi.ini" gives "M", and so does
    // "M/hmi.ini". A path without a folder name, such as "hmi.ini" or "/hmi.ini", gives an empty
    // name.
    const size_t file = hmiIniPath.find_last_of('/');
    if (file == std::string::npos || file == 0)
        return {};
    const size_t folder = hmiIniPath.find_last_of('/', file - 1);
    return hmiIniPath.substr(folder == std::string::npos ? 0 : folder + 1,
                             file - (folder == std::string::npos ? 0 : folder + 1));
}

} // namespace

// The lookups are derived from the level tables, so they are rebuilt from the emptied tables;
// otherwise they would still answer for the previous panel.
void CPanelIniLoader::ClearColors(SPanelSettings& s)
{
    s.g_PanelPalette.clear();
    s.g_PaletteValues.clear();
    s.redLevelTable.clear();
    s.greenLevelTable.clear();
    s.blueLevelTable.clear();
    s.BuildLevelLookups();
}

std::string CPanelIniLoader::LoadPanelIni(const std::string& hmiIniPath, SPanelSettings& s)
{
    // Stays alive until the function returns, so all the reads below fall within one scope.
    const CIniReadScope iniReads;
    CDisplayApp& app = DisplayApp();
    ClearColors(s);
    s.panelModelName = ModelNameOf(hmiIniPath);

    // A missing count gives -1, so the palette loop does not run and the palette stays empty. Only
    // the upper end needs limiting: 300 becomes 256.
    const int colorCount = std::min(app.ReadIniInt("Generate", "colors", -1, hmiIniPath), kMaxPaletteColors);
    s.g_ColorBits = app.ReadIniInt("Generate", "colorlength", 0, hmiIniPath);

    const std::string invalid = app.ReadIniString("Generate", "InvalidColor", "", hmiIniPath, 256);
    int rgb[3];
    // Stands when the key is absent or does not parse as a triple.
    s.g_InvalidColor = 0xFEFEFE;
    if (!invalid.empty() && ParseTriple(invalid, rgb))
        s.g_InvalidColor = MakeColorRef(uint8_t(rgb[0]), uint8_t(rgb[1]), uint8_t(rgb[2]));

    for (int i = 0; i < colorCount; ++i) {
        const std::string section = "color" + std::to_string(i);
        s.g_PanelPalette.push_back(MakeColorRef(uint8_t(app.ReadIniInt(section, "red", 0, hmiIniPath)),
                                                uint8_t(app.ReadIniInt(section, "green", 0, hmiIniPath)),
                                                uint8_t(app.ReadIniInt(section, "blue", 0, hmiIniPath))));
        // Pushed in step with the palette, so an index into one list is valid in the other. The
        // value is the colour's code byte and need not equal its index.
        s.g_PaletteValues.push_back(static_cast<uint8_t>(app.ReadIniInt(section, "value", 0, hmiIniPath)));
    }

    if (s.g_ColorBits == 16) {
        struct SChannel
        {
            const char* lengthKey;
            const char* section;
            int32_t* length;
            std::vector<uint8_t>* levels;
        };
        const SChannel channels[] = {
            {"RedLength", "Red", &s.g_RedLength, &s.redLevelTable},
            {"GreenLength", "Green", &s.g_GreenLength, &s.greenLevelTable},
            {"BlueLength", "Blue", &s.g_BlueLength, &s.blueLevelTable},
        };
        for (const SChannel& c : channels) {
            // The length decides how many levels are read: 5 bits give 32 entries, "Red0" to
            // "Red31" in section "Red". A length of 0 still reads one entry, "Red0".
            const int bits = std::clamp(app.ReadIniInt("Generate", c.lengthKey, 0, hmiIniPath), 0, kMaxChannelBits);
            *c.length = bits;
            for (int i = 0; i < (1 << bits); ++i)
                c.levels->push_back(static_cast<uint8_t>(
                    app.ReadIniInt(c.section, std::string(c.section) + std::to_string(i), 0, hmiIniPath)));
        }
        // Needed a second time: the call in ClearColors saw empty tables.
        s.BuildLevelLookups();
    }

    const int background = app.ReadIniInt("Generate", "BackGround", -1, hmiIniPath);
    // The key is a palette index, not a colour. A missing key gives -1, and an index past the end
    // also falls to the branch below.
    if (background >= 0 && size_t(background) < s.g_PanelPalette.size()) {
        s.g_ProjectBackground = s.g_PanelPalette[size_t(background)];
    } else {
        // White moved to the nearest panel colour. The quantizer's
        // nearest-colour index must be built from the new palette first.
        CPanelColorQuantizer quantizer(s);
        // The index is built only for a full palette of 256 colours.
        if (s.g_PanelPalette.size() == 256)
            quantizer.BuildColorBuckets();
        uint32_t white = 0xFFFFFF;
        quantizer.ToPanelColor(white);
        s.g_ProjectBackground = white;
    }

    s.g_PanelWidth = app.ReadIniInt("Generate", "width", 0, hmiIniPath);
    s.g_PanelHeight = app.ReadIniInt("Generate", "height", 0, hmiIniPath);
    s.g_WindowHorSpace = app.ReadIniInt("Generate", "WindowHorSpace", 0, hmiIniPath);
    s.g_WindowVerSpace = app.ReadIniInt("Generate", "WindowVerSpace", 0, hmiIniPath);
    s.g_MarginHorSpace = app.ReadIniInt("Generate", "MarginHorSpace", 0, hmiIniPath);
    s.g_MarginVerSpace = app.ReadIniInt("Generate", "MarginVerSpace", 0, hmiIniPath);
    // Bit 4 marks the expansion port. The default 3 lacks it (3 & 4 is 0), so a panel without the
    // key has no such port, while 7 has one.
    s.g_HasExpansionPort = (app.ReadIniInt("Panel", "DevicePortInfo", 3, hmiIniPath) & 4) != 0;
    s.g_CoordBits = app.ReadIniInt("Generate", "coordlength", 0, hmiIniPath);
    s.imageDataLayout = app.ReadIniInt("Generate", "Image_Picture_DataType", 0, hmiIniPath);

    // Checked last, so the other settings are already in place when the message is returned.
    if (s.g_PanelWidth == 0 || s.g_PanelHeight == 0)
        return "please close the project and check the ini file!";
    return {};
}

std::string CPanelIniLoader::LoadPanelIni(const std::string& hmiIniPath)
{
    // PanelChanged must come after the load, as it makes the application take up the new settings.
    // It also runs when a message is returned.
    std::string message = LoadPanelIni(hmiIniPath, PanelSettings());
    DisplayApp().PanelChanged();
    return message;
}

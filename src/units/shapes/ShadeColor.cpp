#include "units/shapes/ShadeColor.h"

#include "model/AppServices.h"
#include "model/PictureFunctions.h"

#include <algorithm>

uint32_t ShadeColor(uint32_t colour, int percent) { return ShadeColor(colour, percent, AppServices().GetPalette()); }

uint32_t ShadeColor(uint32_t colour, int percent, const std::vector<uint32_t>& palette)
{
    const int p = std::clamp(percent, -100, 100);
    if (p == 0)
        return colour;
    uint8_t channel[3] = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16)};
    for (uint8_t& v : channel) {
        // Kept in double precision as the panel's editor always computed it:
        // 255 / 100.0 is a little less than 2.55, so 100 % of black gives 254.
        const double step = p > 0 ? (255 - v) / 100.0 : v / 100.0;
        v = uint8_t(v + int(p * step));
    }
    const IPictureFunctions* library = PictureFunctions();
    if (!palette.empty() && library && library->HasExport("_TransformPixel@16"))
        library->TransformPixel(&channel[0], &channel[1], &channel[2], palette);
    return uint32_t(channel[0]) | uint32_t(channel[1]) << 8 | uint32_t(channel[2]) << 16;
}

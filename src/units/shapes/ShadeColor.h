#pragma once

#include <cstdint>
#include <vector>

// A colour moved towards white (percent above 0) or black (below 0) by a
// percent of each channel's distance to it, -100 to 100 (clamped); 0 gives
// the colour unchanged. On a panel with a palette the result becomes the
// palette's nearest colour through the function library, when it offers
// that service. The shade fill and its download use it.
uint32_t ShadeColor(uint32_t colour, int percent);
// The same against a given palette (a compile's own copy of the panel).
uint32_t ShadeColor(uint32_t colour, int percent, const std::vector<uint32_t>& palette);

#include "model/PanelFormat.h"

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
    int best = 256;
    // Walk up the ascending table while the distance does not grow; an equal
    // distance moves on to the higher level.
    for (size_t i = 0; i < levels.size() && i < 256; ++i) {
        const int d = std::abs(int(levels[i]) - int(value));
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
        redLevel[v] = NearestLevelIndex(redLevels, uint8_t(v));
        greenLevel[v] = NearestLevelIndex(greenLevels, uint8_t(v));
        blueLevel[v] = NearestLevelIndex(blueLevels, uint8_t(v));
    }
}

bool PanelFormat::IsPixelFamily() const { return ModelNameContains(modelName, {"RF85", "RE85", "RD85", "KV85"}); }

bool PanelFormat::IsColorFamily() const { return ModelNameContains(modelName, {"KV85", "RF85", "RD85"}); }

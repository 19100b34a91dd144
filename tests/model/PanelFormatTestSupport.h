#pragma once

// Header-only and free of the test framework: the benchmarks include it too.

#include "model/PanelFormat.h"

#include <string>

// A 16-bit panel of the panel model `model` with five red, six green and
// five blue bits, its level tables spread evenly over 0 to 255.
inline PanelFormat Levels565(const std::string& model)
{
    PanelFormat f;
    f.g_ColorBits = 16;
    f.g_RedLength = 5;
    f.g_GreenLength = 6;
    f.g_BlueLength = 5;
    for (int i = 0; i < 32; ++i) {
        f.redLevelTable.push_back(uint8_t(i * 255 / 31));
        f.blueLevelTable.push_back(uint8_t(i * 255 / 31));
    }
    for (int i = 0; i < 64; ++i)
        f.greenLevelTable.push_back(uint8_t(i * 255 / 63));
    f.BuildLevelLookups();
    f.panelModelName = model;
    return f;
}

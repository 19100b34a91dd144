#pragma once

#include "platform/PropertySheetRequest.h"

#include <cstdint>
#include <vector>

// What the panel device actions give their pages: the buzzer's two choices
// ("CPageBeep"), the LCD's choice ("CPageLcd"), the LED light's bytes
// ("CPageLight") and the clock's selection and number ("CPageRtc"). A radio
// choice is the index of its button, -1 for none.
struct SPageBeepSetup final : SPropertyPageSetup
{
    int first = -1;
    int second = -1;
};

struct SPageLcdSetup final : SPropertyPageSetup
{
    int choice = -1;
};

struct SPageLightSetup final : SPropertyPageSetup
{
    std::vector<uint8_t> bytes;
};

struct SPageRtcSetup final : SPropertyPageSetup
{
    int selection = -1;
    int number = 0;
};

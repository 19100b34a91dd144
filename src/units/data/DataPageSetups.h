#pragma once

#include "platform/PropertySheetRequest.h"

#include <string>
#include <vector>

// What the IF unit gives its page ("CPageIf"): the alternative shown (the
// entry of the two-entry list, -1 for none) and the closed check.
struct SPageIfSetup final : SPropertyPageSetup
{
    int selected = -1;
    int closed = 0;
};

// What the SWITCH unit gives its page ("CPageSelect"): the closed check, the
// index shown and the number of alternatives the index may name.
struct SPageSelectSetup final : SPropertyPageSetup
{
    int closed = 0;
    int index = 0;
    int count = 0;
};

// What the key gives its page ("CPageKey"): its size, its kind (0 touch
// area, 1 panel key) and its panel key code (255: no key).
struct SPageKeySetup final : SPropertyPageSetup
{
    int width = 0;
    int height = 0;
    int kind = 0;
    int keyCode = 0;
};

// What the text unit gives its data page ("CPageTextData"): its settings and
// its value as text (the text itself for the text kind, else the number in
// its format).
struct SPageTextDataSetup final : SPropertyPageSetup
{
    int hAlign = -1;
    int vAlign = -1;
    int width = 0;
    int decimals = 0;
    std::string text;
    int format = -1;
    std::string numberText;
    int kind = -1; // 0 number, 1 text
    int leadingZeros = 0;
    int systemFont = 0;
    int displayMode = 0;
    int timeFormat = 0;
};

// What the array and the value array give their page ("CPageArray"): the
// index, the number of elements, the element kind and the elements as the
// page shows them (CUnitArrayBase::ElementText).
struct SPageArraySetup final : SPropertyPageSetup
{
    int index = 0;
    int count = 0;
    int kind = 0;
    std::vector<std::string> elements;
};

// What the log action gives its page ("CPageLog"): its message.
struct SPageLogSetup final : SPropertyPageSetup
{
    std::string text;
};

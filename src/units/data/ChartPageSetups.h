#pragma once

#include "platform/PropertySheetRequest.h"

#include <cstdint>
#include <string>
#include <vector>

// What the trend gives its view page ("CPageTrendView"): three radio-group
// indexes, -1 for no choice.
struct SPageTrendViewSetup final : SPropertyPageSetup
{
    int drawStyle = -1;     // 0 line, 1 squares, 2 bars
    int startPosition = -1; // 0, 1, 2
    int direction = -1;     // 0 left to right, 1 top to bottom
};

// What the trend gives its data page ("CPageTrendData").
struct SPageTrendDataSetup final : SPropertyPageSetup
{
    int storageExponent = -1; // the storage is 2^n bytes
    int dataOption = -1;
    int numeric1 = 0;         // 0 .. 65535
    int storageOption = -1;
};

// What the XY trend gives its page ("CPageXYTrend"): the draw style.
struct SPageXYTrendSetup final : SPropertyPageSetup
{
    int drawStyle = -1; // 0 line, 1 squares
};

// What the table gives its page ("CPageTable").
struct SPageTableSetup final : SPropertyPageSetup
{
    int columnCount = 0;
    int setting1 = 0;
    int rowCount = 0;
    int setting2 = 0;
    int setting3 = 0;
    int setting4 = 0;
    int setting5 = 0;
    int check3 = 0;
    int check5 = 0;
    int check4 = 0;
};

// What the time chart gives its page ("CPageTimeChart"): the layout of the
// chart and its curves (colour, whether it has a scale of its own).
struct SPageTimeChartSetup final : SPropertyPageSetup
{
    struct SCurve
    {
        uint32_t color = 0;
        bool scale = false;
        // The name (the bytes before the first zero of its 32), the option
        // byte sent beside the colour, and the scale's settings and the label
        // values of its Y marks (with a scale).
        std::string name;
        int option = 0;
        int scaleOption1 = 0;
        int scaleOption2 = 0;
        int scaleOption3 = 0;
        int bound1 = 0;
        int bound2 = 0;
        std::vector<int32_t> yMarks;
        bool operator==(const SCurve&) const = default;
    };
    int gridOn = 1;
    int xSubdivisions = 5;
    int ySubdivisions = 5;
    int xMarkCount = 6;
    int yMarkCount = 6;
    int automatic = 1;
    int rangeFlag = 0;
    int rangeValue = 1;
    int setting1 = 1;
    int setting2 = 30;
    int setting4 = 10;
    std::vector<SCurve> curves;
    // The label values of the X marks.
    std::vector<int32_t> xMarks;
};

#pragma once

#include "platform/PropertySheetRequest.h"

#include <cstdint>

// What the benchmark action gives its page ("CPageBenchmark"): both groups
// (format, the raw 32 bits of first value, second value and step, count)
// and the three further values.
struct SPageBenchmarkSetup final : SPropertyPageSetup
{
    struct SGroup
    {
        int format = 0;
        int32_t first = 100;
        int32_t second = 0;
        int count = 1;
        int32_t step = 100;
    };
    SGroup a;
    SGroup b;
    int32_t further1 = 0;
    int32_t further2 = 100;
    int32_t further3 = 0;
};

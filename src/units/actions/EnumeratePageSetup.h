#pragma once

#include "platform/PropertySheetRequest.h"

#include <array>
#include <cstdint>
#include <string>

// What the enumerate action gives its page ("CPageEnumerate"): the folder
// path, the file-type filter and the nine parameters.
struct SPageEnumerateSetup final : SPropertyPageSetup
{
    std::string path;
    std::string filter;
    std::array<int32_t, 9> params{};
};

#pragma once

#include "platform/PropertySheetRequest.h"

#include <cstdint>
#include <string>

// What file operations A and B give their page ("CPageOptFile"): the two
// paths and options, and A's extra option (shown only for A).
struct SPageOptFileSetup final : SPropertyPageSetup
{
    std::string firstPath;
    std::string secondPath;
    int32_t option = 0;
    int32_t option2 = 0;
    int32_t extraOption = 0;
    bool showExtra = false;
};

// What the copy-file action gives its page ("CPageCopyFile").
struct SPageCopyFileSetup final : SPropertyPageSetup
{
    std::string firstPath;
    std::string secondPath;
    std::string thirdPath;
    int32_t option = 0;
    int32_t option2 = 0;
    int32_t copyOption = 0;
};

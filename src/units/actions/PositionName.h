#pragma once

#include "model/UnitServices.h"

#include <string>

// The name of a list property: the language string `formatId` with its "%d"
// replaced by the 0-based position (appended when the string has none).
inline std::string PositionName(int formatId, int position)
{
    std::string format = UnitServices().LoadString(formatId);
    const size_t at = format.find("%d");
    if (at == std::string::npos)
        return format + " " + std::to_string(position);
    return format.replace(at, 2, std::to_string(position));
}

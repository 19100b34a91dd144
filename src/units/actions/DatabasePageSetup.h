#pragma once

#include "platform/PropertySheetRequest.h"
#include "units/actions/DatabaseField.h"

#include <array>
#include <string>
#include <vector>

// What the database record action gives its page ("CPageDatabase"): the
// five texts, the first option and the fields' names, types and numbers.
struct SPageDatabaseSetup final : SPropertyPageSetup
{
    std::array<std::string, 4> entryNames;
    std::string operationName;
    int option1 = 0;
    std::vector<DatabaseField> fields;
};

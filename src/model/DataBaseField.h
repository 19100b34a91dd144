#pragma once

#include <cstdint>
#include <string>

// One typed field of a database record operation, as the database actions
// register it: its name and its type (0 BIT, 1 BYTE, 2 WORD, 3 DWORD, 4 FLOAT).
struct DataBaseField
{
    std::string name;
    int32_t type = 0;
};

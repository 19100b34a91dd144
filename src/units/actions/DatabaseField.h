#pragma once

#include "model/UnitBinding.h"

#include <cstdint>
#include <string>

// One field of a database record action: its name, its type (0 BIT, 1 BYTE,
// 2 WORD, 3 DWORD, 4 FLOAT), the number entered with it, its value (the type
// uses 1, 2 or 4 bytes of it) and its binding.
struct DatabaseField
{
    enum : int32_t { kBit = 0, kByte = 1, kWord = 2, kDword = 3, kFloat = 4, kTypeCount = 5 };

    std::string name;
    int32_t type = kBit;
    int32_t number = 0;
    int32_t value = 0;
    CUnitBinding binding;
};

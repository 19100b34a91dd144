#pragma once

#include "model/UnitBinding.h"

#include <cstdint>

// One member of a structure action: its kind (0 and 1 a byte, 2 a 16-bit
// number, 3 a 32-bit number, 4 a text whose value is its length), its value
// and the value's binding.
struct StructMember
{
    static constexpr int kKindCount = 5;
    static constexpr int kText = 4;

    int32_t kind = 0;
    int32_t value = 0;
    CUnitBinding binding;
};

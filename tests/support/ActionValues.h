#pragma once

// Helpers of the action tests: a new unit by its factory key, the operand
// word that holds a float constant, and a value's 32 bits read as a float.

#include "model/Unit.h"
#include "model/UnitFactory.h"
#include "model/UnitValue.h"
#include "units/actions/OperandText.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace actiontest {

inline std::unique_ptr<CUnit> NewUnit(uint32_t key) { return CreateUnitByKey(key); }

inline int32_t F(float f) { return COperandText::FromFloat(f); }

inline float AsFloat(const CUnitValue& v)
{
    const uint32_t bits = v.Bits32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

} // namespace actiontest

#pragma once

// A unit record read back through the program's unit factory, for the tests
// of the unit classes that save and read a unit on its own.

#include "model/UnitFactory.h"
#include "model/UnitRecord.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace unitrecord {

inline std::unique_ptr<CUnit> UnitFromRecord(const std::vector<uint8_t>& bytes)
{
    std::string error;
    auto unit = CUnitRecord::FromBytes(bytes, [](uint32_t key) { return CreateUnitByKey(key); }, &error);
    EXPECT_TRUE(unit) << error;
    return unit;
}

} // namespace unitrecord

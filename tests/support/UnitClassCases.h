#pragma once

// The unit classes the factory makes, as the cases of a test that runs over
// every class: its key and a name for the test's title.

#include "model/UnitFactory.h"
#include "units/UnitClassTable.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace unitclasses {

struct SClassCase
{
    uint32_t key;
    std::string name;
};

inline std::ostream& operator<<(std::ostream& os, const SClassCase& c) { return os << c.name; }

inline std::vector<SClassCase> EveryClass()
{
    std::vector<SClassCase> out;
    for (const CUnitFactory::ClassKey& k : UnitClassTable())
        if (k.create)
            out.push_back({k.key, std::string(k.className) + "_" + std::to_string(k.key)});
    return out;
}

inline std::string CaseName(const ::testing::TestParamInfo<SClassCase>& info) { return info.param.name; }

} // namespace unitclasses

#pragma once

#include <cstdint>

class CUnit;

// Which unit of the running program a unit object is, for the undo levels:
// every unit object is a unit of its own (a copy too, and a later object at
// the same address), except the copies an undo level keeps, which are given
// the identity of the unit they copy. A restore can then tell a unit that is
// still held elsewhere from one that is gone. Never stored in a file.
class CUnitIdentity
{
public:
    // The unit's identity (given on first asking).
    static uint64_t Of(const CUnit& unit);
    // Makes `copy` the same unit as the one with `identity`.
    static void Set(const CUnit& copy, uint64_t identity);
    // The unit object is gone (its destructor).
    static void Forget(const CUnit* unit);
};

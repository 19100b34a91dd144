#pragma once

#include "model/UnitLoadContext.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CByteReader;
class CByteWriter;
class CUnit;

// One top-level unit record: a unit with everything it owns, its references
// stored as indexes into the record's own list of units. Screens, undo
// levels, the clipboard and template files hold sequences of such records,
// each with its own list.
class CUnitRecord
{
public:
    // The longest names a record holds: their length fields count the
    // terminating zero (one byte for a unit's name, two for a named item's).
    static constexpr size_t kMaxUnitName = 254;
    static constexpr size_t kMaxItemName = 0xFFFE;

    // Writes the record at the writer's position and fills in every queued
    // unit index. False with the reason when the unit cannot be written (a
    // name too long for its length field, for example); the bytes written so
    // far must then be discarded.
    static bool Write(CByteWriter& w, const CUnit& unit, std::string* error = nullptr);
    static std::vector<uint8_t> ToBytes(const CUnit& unit, std::string* error = nullptr);

    // Reads one record at the reader's position, creating units through the
    // factory, and resolves its references. Null when the record cannot be
    // read (the reason is the reader's error); nothing of it survives then.
    static std::unique_ptr<CUnit> Read(CByteReader& r, const UnitFactory& factory);
    static std::unique_ptr<CUnit> FromBytes(const std::vector<uint8_t>& bytes, const UnitFactory& factory,
                                            std::string* error = nullptr);
};

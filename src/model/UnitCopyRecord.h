#pragma once

#include "platform/OwnerList.h"

#include <QRect>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPic;
class CUnit;

// The "UnitCopy" clipboard record through which the editor copies and pastes
// units:
//   0 i32 left, 4 i32 top: the corner of the union of the copied units'
//                          rectangles (paste does not use it)
//   8 u8 count
//   9 for every unit: its unit record, then the records of its companion
//     data objects
//   then, unit by unit, the companion records of the owners inside each unit
//     (a chart in a group), owner by owner in member order
// Nothing tells how many companion records follow a unit: the reader derives
// it from the unit itself (see CompanionCountOf), so the writer must write
// exactly that many. A record without owners inside its units ends after the
// last unit, as before.
class CUnitCopyRecord
{
public:
    static constexpr size_t kHeaderSize = 9;
    // The count is one byte.
    static constexpr size_t kMaxUnits = 255;

    // A unit read, with the companions of every owner in its tree (in the
    // order of CPicCompanions::Owners, CompanionCountOf(owner) each).
    struct Entry
    {
        std::unique_ptr<CUnit> unit;
        COwnerList<CUnit> companions;
    };

    // The union of the units' normalised rectangles (x, y, x + width,
    // y + height), passing over empty ones; empty when all are.
    static QRect UnionOf(const std::vector<const CUnit*>& units);

    // The record of the units, in selection order, with their companions
    // from the PickSave screen (null: none). Empty with the reason when it
    // cannot be written: more than 255 units, a unit whose record cannot be
    // written, or an owner whose companions in the PickSave screen do not
    // match what a reader would expect of it (the record would not read back
    // in step).
    static std::vector<uint8_t> Write(const std::vector<const CUnit*>& units, const CPic* pickSave,
                                      std::string* error = nullptr);
    // Reads a record. False with the reason, and nothing in `out`, when it is
    // damaged or ends before the units it announces. Bytes behind the
    // announced units are passed over.
    static bool Read(const std::vector<uint8_t>& bytes, std::vector<Entry>& out, QPoint* corner = nullptr,
                     std::string* error = nullptr);

    // How many companion records follow a pasted unit:
    //   31  one per member with the trend curve's key
    //   68, 80, 151  one
    //   138 one per member of its last member
    //   144 one unless the no-companion flag of its first member is set
    //   any other type  none
    static int CompanionCountOf(const CUnit& unit);
    // The owners inside a unit (not the unit itself), whose companion records
    // stand behind the units.
    static std::vector<CUnit*> NestedOwners(const CUnit& unit);
};

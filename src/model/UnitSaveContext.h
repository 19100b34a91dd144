#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CByteWriter;
class CUnit;
struct CUnitBinding;

// State of writing one top-level unit record: the list of saved units (a
// unit's index is its position in it, a pre-order walk with the variables
// list before the sub-unit list), the places that must receive a unit index
// once the whole record is written, and the first error.
class CUnitSaveContext
{
public:
    // Stored for a reference to a unit that is not part of the record (a
    // member saved alone whose binding names a variable of its former group).
    // It keeps the binding form readable, unlike -1 which marks a form, and
    // reads back as "no unit" because it lies outside every list of units.
    static constexpr int32_t kNoUnitIndex = 0x7FFFFFFF;

    struct IndexFixup
    {
        const CUnit* unit;
        size_t place;
    };

    void AddSavedUnit(const CUnit* unit);
    const std::vector<const CUnit*>& SavedUnits() const { return m_saved; }
    // Index of a unit among the saved units, -1 when it was not saved (yet).
    int IndexOf(const CUnit* unit) const;

    void AddIndexFixup(size_t place, const CUnit* unit) { m_fixups.push_back({unit, place}); }
    const std::vector<IndexFixup>& IndexFixups() const { return m_fixups; }

    // Stores every queued unit index into the written bytes (kNoUnitIndex for
    // a unit outside the record). A counting writer ignores the patches.
    void ResolveIndexFixups(CByteWriter& w) const;

    // When set, receives the address of every binding a unit keeps that is
    // written (not those made up for writing, such as an item's): the tests
    // check against it that a member-wise copy redirects them all.
    std::vector<const CUnitBinding*>* writtenBindings = nullptr;

    // Empties the lists (their room kept) for the next record.
    void Clear();

    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    // Records a reason why the record cannot be written; the first one is kept.
    void Fail(const std::string& why);

private:
    // Up to this many units saved, an index is found by a look along the
    // list (most records are a unit or two); past it, through m_index.
    static constexpr size_t kScanned = 16;

    std::vector<const CUnit*> m_saved;
    std::unordered_map<const CUnit*, int> m_index; // empty up to kScanned
    std::vector<IndexFixup> m_fixups;
    std::string m_error;
};

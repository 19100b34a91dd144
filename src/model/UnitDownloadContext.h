#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <unordered_map>
#include <vector>

class CByteWriter;
class CUnit;
class CUnitCompileContext;
struct CUnitBinding;
struct PanelFormat;

// State of writing the download record of one top-level unit: the compile it
// belongs to, the list of units written so far (a unit's index in the record
// is its position there: a pre-order walk, sub-unit list before variables
// list) and the places that receive a unit index once the record is complete.
//
// A sizing context serves the size pass: the record is written into a
// counting writer, so the size can never disagree with the bytes. Effects on
// the compile that must happen once (registering a font, a code number) are
// for the real write; a writer may test IsSizing() to skip them, but it must
// write the same number of bytes in both passes.
class CUnitDownloadContext
{
public:
    // A u16 index that names no unit of the record.
    static constexpr uint16_t kNoUnitIndex = 0xFFFF;

    enum class EPass
    {
        Write,
        Size,
    };

    explicit CUnitDownloadContext(CUnitCompileContext& compile, EPass pass = EPass::Write)
        : m_compile(compile), m_pass(pass)
    {
    }
    CUnitDownloadContext(const CUnitDownloadContext&) = delete;
    CUnitDownloadContext& operator=(const CUnitDownloadContext&) = delete;

    CUnitCompileContext& Compile() const { return m_compile; }
    const PanelFormat& Panel() const;
    bool IsSizing() const { return m_pass == EPass::Size; }

    // ---- units of the record and index fix-ups ------------------------------
    void AddRecordUnit(const CUnit* unit);
    const std::vector<const CUnit*>& RecordUnits() const { return m_units; }
    // Position of a unit among the units written so far, -1 when not there.
    int IndexOf(const CUnit* unit) const;
    void AddIndexFixup(size_t place, const CUnit* unit) { m_fixups.push_back({unit, place}); }
    size_t FixupCount() const { return m_fixups.size(); }
    // Writes every queued unit index as a u16 at its place, kNoUnitIndex for a
    // unit outside the record. A counting writer ignores the patches.
    void ResolveIndexFixups(CByteWriter& w) const;

    // ---- encoders in the panel's formats ---------------------------------------
    // A number in the panel's value width.
    void Value(CByteWriter& w, int32_t value) const;
    // A colour in the panel's colour format.
    void Color(CByteWriter& w, uint32_t colour) const;
    // A binding in its download form (WriteDownBinding).
    void Binding(CByteWriter& w, const CUnitBinding& binding);
    // A bindable value: the value, followed by its binding when the record's
    // dynamic flag is 255.
    void BoundValue(CByteWriter& w, int32_t value, const CUnitBinding& binding, int32_t dynamicFlag);

    // Bytes that a record's size counts but its writer does not write (a few
    // action kinds count their bindings even when they leave them out): zero
    // bytes in the size pass, nothing in the write pass. The compiled screen
    // copies each unit's counted size out of a zero-filled block, so the
    // difference reaches the panel as zeros after the top-level record.
    void CountOnly(CByteWriter& w, size_t n) const;

    // The dynamic flag of a record whose values may carry these bindings:
    // 255 when one of them is bound (not folded to a constant), else 0.
    static int32_t DynamicFlag(std::initializer_list<const CUnitBinding*> bindings);

private:
    struct IndexFixup
    {
        const CUnit* unit;
        size_t place;
    };

    CUnitCompileContext& m_compile;
    EPass m_pass;
    std::vector<const CUnit*> m_units;
    std::unordered_map<const CUnit*, int> m_index;
    std::vector<IndexFixup> m_fixups;
};

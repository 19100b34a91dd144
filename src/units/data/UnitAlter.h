#pragma once

#include "model/Unit.h"
#include "model/UnitRecordLayout.h"

#include <cstdint>
#include <memory>

// Base of the conditional units: a list of alternatives (the sub-unit list,
// alternative 0 first) of which a condition chooses one. The condition is
// property 4: the constant SelectIndex or the ConditionBinding. A constant
// condition lets the compile replace the whole unit by the chosen alternative;
// a bound one keeps every alternative in its slot for the panel to choose.
//
// Project record after the unit record: u16 version 1, u8 IsClosed,
// u8 SelectIndex, the condition binding (binding save form). Both bytes keep
// only the low byte of their fields.
class CUnitAlter : public CUnit
{
public:
    static constexpr uint16_t kRecordVersion = 1;
    static constexpr int kPositionKind = 1;
    static constexpr int kConditionKind = 10;

    CUnitAlter() = default;
    ~CUnitAlter() override = default;

    bool Simplify(std::unique_ptr<CUnit>& self) override;
    bool Flatten(std::unique_ptr<CUnit>& self, UnitList& out) override;
    CUnit* ResolveItemTarget(CUnitItem* item, void** valueField) override;
    // The table of a conditional class: the geometry (strings 111 to 114),
    // then the condition (property 4, named by the class): its value the
    // bound value, or the condition value as an int when nothing gives one;
    // its fold sets SelectIndex from a compile-time value (through
    // ConditionFromValue) and unbinds; no value or a missing source unbinds;
    // a value known only on the panel stays bound.
    static constexpr std::array<SUnitField<CUnitAlter>, 5> AlterFields(int conditionNameId);
    void EndTrack(CWnd* view, int x, int y, int* trackMode) override;
    void TrackResize(CWnd* view, QPoint from, QPoint to, int handle) override;
    void Draw(CDC* dc, bool flag) override;

    // Moves `unit` to this unit's place (top-left of its normalised rectangle
    // at x, y), appends it as the last alternative and grows this unit to the
    // largest alternative. The first argument is not used.
    virtual void AddAlternative(int unused, std::unique_ptr<CUnit> unit);

    // Whether the condition is still bound after folding: only then does the
    // panel choose, and every alternative must travel.
    bool IsBound() const { return m_bindCondition.IsBound(); }
    // Position of the alternative a constant condition keeps (may name none).
    virtual int LiveIndex() const = 0;
    // The alternative the editor shows, -1 for none.
    int ShownIndex() const;

    // Scales `unit` and everything it holds about the corner or edge opposite
    // `handle`, from its saved geometry; a saved extent of 0 divides as 1.
    // False for a handle that is no resize handle.
    static bool ScaleByHandle(CUnit& unit, QPoint from, QPoint to, int handle);
    // Every child replaced in place by what it simplifies to, a NOP placeholder
    // where nothing is left, so the panel finds each child at its position.
    static void SimplifySlots(UnitList& list);

    int32_t m_selectIndex = 0;
    int32_t m_isClosed = 0;
    CUnitBinding m_bindCondition;

protected:
    static CUnitValue ConditionRowValue(CUnitAlter& unit, const SUnitField<CUnitAlter>& row);
    static void FoldConditionRow(CUnitAlter& unit, const SUnitField<CUnitAlter>& row);
    void FoldCondition();
    CUnitValue ConditionAsValue() const;
    // SelectIndex for a condition value known at compile time.
    virtual int32_t ConditionFromValue(int32_t value) const = 0;
    // The condition as an int value when it is not bound.
    virtual int32_t ConditionValue() const = 0;
    // The alternative shown while the condition is known only on the panel.
    virtual int PreviewIndex() const = 0;
    // The forward of a named item that a constant unit follows.
    virtual bool ForwardQualifies(const CUnitRef& ref, const CUnit* live) const = 0;
};

// The record both conditional classes append to the unit record.
template <class U> constexpr std::array<SRecordItem<U>, 4> AlterRecord()
{
    using R = RecordItem<U>;
    return {R::Version(CUnitAlter::kRecordVersion), R::U8(&U::m_isClosed), R::U8(&U::m_selectIndex),
            R::Binding(&U::m_bindCondition)};
}

// Their download record (dynamic when one of the four geometry bindings or
// the condition is bound): x, y, height and width in the panel's value width,
// then the condition field a class writes in its own form, each followed by
// its binding when dynamic.
template <class U> constexpr std::array<SDownloadItem<U>, 5> AlterDownload(SDownloadItem<U> condition)
{
    return JoinItems(GeometryDownload<U>(), std::array<SDownloadItem<U>, 1>{condition});
}

constexpr std::array<SUnitField<CUnitAlter>, 5> CUnitAlter::AlterFields(int conditionNameId)
{
    using U = CUnitAlter;
    const auto geometry = GeometryFields<U>(111, 112, 113, 114, kPositionKind, kPositionKind);
    return {{
        geometry[0],
        geometry[1],
        geometry[2],
        geometry[3],
        {4, conditionNameId, kConditionKind, &U::m_selectIndex, &U::m_bindCondition, EFieldValue::Custom,
         EFieldFold::Custom, nullptr, nullptr, &U::ConditionRowValue, &U::FoldConditionRow},
    }};
}

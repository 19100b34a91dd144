#pragma once

#include "model/Unit.h"
#include "model/UnitFieldTable.h"
#include "model/UnitRecordLayout.h"


// Base of every action unit: a unit the panel runs instead of drawing, shown
// in the editor as a framed label with its type name. It has no geometry
// properties; its one property (index 0) is the operand, an int with its own
// binding, which most actions use as their first parameter. Action classes
// number their own properties from 1 and append their record fields after
// the action part. Properties come from a field table (UnitFieldTable.h): an
// action derives from CUnitLayouts<Itself, CUnitAct> and states its field
// table (operand row included) and its record layouts (UnitRecordLayout.h).
class CUnitAct : public CUnitLayouts<CUnitAct, CUnit>
{
public:
    static constexpr uint16_t kActionDataVersion = 1;
    static constexpr int kOperandNameId = 9;   // language string of the operand's name
    static constexpr int kOperandKind = 10;
    static constexpr int kMoveCursor = 32646;  // four-way move cursor id

    CUnitAct() = default;
    ~CUnitAct() override = default;

    // The action part of the record: version 1, the operand and its binding.
    static CUnitRecordLayout<CUnitAct> Record();
    void ScaleAbout(int originX, int originY, double sx, double sy) override;
    // The operand: string 9, kind 10, an int value, folded as an int.
    static CUnitFieldTable<CUnitAct> Fields();
    // The operand's row (index 0) for an action's own table.
    template <class U>
    static constexpr SUnitField<U> OperandField(SUnitFieldName name = kOperandNameId, int kind = kOperandKind,
                                                EFieldValue value = EFieldValue::Int,
                                                EFieldFold fold = EFieldFold::Int,
                                                bool (*isFloat)(const U&) = nullptr)
    {
        return {0, name, kind, &U::m_operand, &U::m_bindOperand, value, fold, nullptr, isFloat};
    }
    int GetCursorAt(int x, int y) override;
    void EndTrack(CWnd* view, int x, int y, int* trackMode) override;
    int HitTest(int x, int y) override;
    void TrackResize(CWnd* view, QPoint from, QPoint to, int handle) override;
    void Draw(CDC* dc, bool flag) override;

    // ---- the pattern every action kind follows ---------------------------------
    // (The dynamic flag and the flagged bindings of the download record are
    // the download context's DynamicFlag and BoundValue.)

    // The compile step for one operand: a binding whose source is a constant
    // of the operand's type (an int, or a float for a float operand) becomes
    // that constant; a binding without a source or without a convertible
    // value is cleared (the constant stays); a value known only on the panel
    // keeps its binding.
    static void FoldOperand(int32_t& value, CUnitBinding& binding, bool isFloat);
    // One operand of a PC evaluation: the binding's value, or the constant
    // when the binding gives none. False when the source is missing or its
    // value is known only on the panel; `stopType` then holds that type.
    static bool EvalOperand(const CUnitBinding& binding, int32_t constant, bool isFloat, double& out, int& stopType);

    // Adds the operand, a window number, to the list (once), after the
    // numbers of the action's children.
    void GatherOperandWindow(std::vector<uint16_t>& out);

    // The editor's picture of a unit the panel runs instead of showing: the
    // type name at the unit's position and a dashed frame around its field,
    // both in the colour that contrasts with the project background, so the
    // label stays readable on any screen colour. Actions and the NOP share it.
    static void DrawFramedLabel(CDC& dc, const CUnit& unit);
    // A unit just placed by dragging that shows its type name: it keeps the
    // top-left corner of the dragged rectangle and takes the size of the
    // type-name label (without a way to measure text, the dragged size).
    static void SizeToTypeName(CUnit& unit);

    int32_t m_operand = 0;
    CUnitBinding m_bindOperand;
};

#pragma once

#include "model/UnitFieldTable.h"
#include "units/shapes/PaintFillStyle.h"

#include <array>

// The fill colour items of a shape as field-table rows: the items of the
// current fill style, numbered from `first` (1 for solid, mesh and shade, 2
// for hatch and centre, 5 for linear). A shape class U that takes them
// states `static bool HasColorItems(const U&)` (a polyline has none).

template <class U, int Style> bool ShapeStyleIs(const U& u)
{
    return U::HasColorItems(u) && u.m_nFillStyle == Style;
}

template <class U>
constexpr std::array<SUnitField<U>, 12> ShapeColorItemFields(int first, EFieldFold fold,
                                                             void (*foldFn)(U&, const SUnitField<U>&) = nullptr)
{
    constexpr auto C = EFieldValue::Color;
    return {{
        {first, "Solid Color", 0, &U::m_crFill, {&U::m_bindFillColor, 0}, C, fold, &ShapeStyleIs<U, FillSolid>,
         nullptr, nullptr, foldFn},
        {first, "Solid Color", 0, &U::m_crFill, {&U::m_bindFillColor, 0}, C, fold, &ShapeStyleIs<U, FillDot>,
         nullptr, nullptr, foldFn},
        {first, "Meek Color", 0, &U::m_crFill, {&U::m_bindFillColor, 0}, C, fold, &ShapeStyleIs<U, FillMeek>,
         nullptr, nullptr, foldFn},
        {first, "Fore Color", 0, &U::m_crFill, {&U::m_bindFillColor, 0}, C, fold, &ShapeStyleIs<U, FillHatch>,
         nullptr, nullptr, foldFn},
        {first + 1, "Back Color", 0, &U::m_nFill2, {&U::m_bindFillColor, 1}, C, fold, &ShapeStyleIs<U, FillHatch>,
         nullptr, nullptr, foldFn},
        {first, "Linear Color1", 0, {&U::m_FillSlot, 0}, {&U::m_bindFillColor, 0}, C, fold,
         &ShapeStyleIs<U, FillLinear>, nullptr, nullptr, foldFn},
        {first + 1, "Linear Color2", 0, {&U::m_FillSlot, 1}, {&U::m_bindFillColor, 1}, C, fold,
         &ShapeStyleIs<U, FillLinear>, nullptr, nullptr, foldFn},
        {first + 2, "Linear Color3", 0, {&U::m_FillSlot, 2}, {&U::m_bindFillColor, 2}, C, fold,
         &ShapeStyleIs<U, FillLinear>, nullptr, nullptr, foldFn},
        {first + 3, "Linear Color4", 0, {&U::m_FillSlot, 3}, {&U::m_bindFillColor, 3}, C, fold,
         &ShapeStyleIs<U, FillLinear>, nullptr, nullptr, foldFn},
        {first + 4, "Linear Color5", 0, {&U::m_FillSlot, 4}, {&U::m_bindFillColor, 4}, C, fold,
         &ShapeStyleIs<U, FillLinear>, nullptr, nullptr, foldFn},
        {first, "Center Color", 0, &U::m_crFill, {&U::m_bindFillColor, 0}, C, fold, &ShapeStyleIs<U, FillCenter>,
         nullptr, nullptr, foldFn},
        {first + 1, "Surround Color", 0, &U::m_nFill2, {&U::m_bindFillColor, 1}, C, fold,
         &ShapeStyleIs<U, FillCenter>, nullptr, nullptr, foldFn},
    }};
}

#pragma once

#include "platform/GdiTypes.h"

// A brush as the drawing code selects it into a CDC: solid colour, hollow, or
// a hatch pattern (HS_*) drawn in the brush colour over the background mode.
// A plain value: selecting it copies it.
class CBrush
{
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) : m_color(color) {}
    CBrush(int hatch, COLORREF color) : m_style(BS_HATCHED), m_hatch(hatch), m_color(color) {}

    static CBrush Null()
    {
        CBrush b;
        b.m_style = BS_NULL;
        return b;
    }

    int Style() const { return m_style; }
    int Hatch() const { return m_hatch; }
    COLORREF Color() const { return m_color; }
    bool IsNull() const { return m_style == BS_NULL; }

    bool operator==(const CBrush&) const = default;

private:
    int m_style = BS_SOLID;
    int m_hatch = HS_HORIZONTAL;
    COLORREF m_color = RGB(255, 255, 255);
};

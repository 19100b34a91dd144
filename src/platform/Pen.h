#pragma once

#include "platform/GdiTypes.h"

// A pen as the drawing code selects it into a CDC: style (PS_*), width in
// logical units (0 and 1 draw one device pixel at a one-to-one mapping) and
// colour. A plain value: selecting it copies it.
class CPen
{
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) : m_style(style), m_width(width), m_color(color) {}

    static CPen Null() { return CPen(PS_NULL, 0, 0); }

    int Style() const { return m_style; }
    int Width() const { return m_width; }
    COLORREF Color() const { return m_color; }
    bool IsNull() const { return m_style == PS_NULL; }

    bool operator==(const CPen&) const = default;

private:
    int m_style = PS_SOLID;
    int m_width = 1;
    COLORREF m_color = 0;
};

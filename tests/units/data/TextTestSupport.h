#pragma once

// Shared by the text unit tests: the shape tests' byte helpers and round
// trips, a font written out by hand and a text unit with every setting away
// from its default.

#include "../shapes/ShapeTestSupport.h"

#include "model/ProjectSettings.h"
#include "units/data/UnitText.h"

namespace texttest {

using namespace shapetest;

inline SLogFont ArialFont()
{
    SLogFont f;
    f.lfHeight = -12;
    f.lfWeight = 400;
    f.SetFaceName("Arial");
    return f;
}

// The 60 bytes of ArialFont as the record keeps them.
inline Bytes ArialBytes()
{
    Bytes face(32, 0);
    const std::string name = "Arial";
    std::copy(name.begin(), name.end(), face.begin());
    return U32(uint32_t(-12)) + U32(0) + U32(0) + U32(0) + U32(400) + Bytes(8, 0) + face;
}

// The 68 bytes of the effects of a new text.
inline Bytes DefaultEffectBytes()
{
    Bytes b;
    for (int i = 0; i < 7; ++i)
        b = b + U32(0);
    b = b + U32(1);
    for (int i = 0; i < 8; ++i)
        b = b + U32(0);
    return b + F32(0.5f);
}

inline std::unique_ptr<CUnitText> MakeText(int x = 10, int y = 20, int w = 30, int h = 40)
{
    auto u = PlacedUnit<CUnitText>(x, y, w, h);
    u->m_text = "Hi";
    u->m_font = ArialFont();
    u->m_textColor = 0x00405060;
    u->m_backColor = 0x00102030;
    return u;
}

class TextTest : public ShapeTest
{
};

} // namespace texttest

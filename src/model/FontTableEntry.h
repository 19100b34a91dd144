#pragma once

#include "model/LogFont.h"

#include <array>
#include <bit>
#include <cstdint>

// One font of the compile's font table: the text units register the fonts
// their records refer to (by position in the table) while their screens
// compile, and the font section renders the glyphs of each.
struct FontTableEntry
{
    // What the font is used for; it decides which characters are rendered.
    enum Kind : uint32_t {
        NumberFont = 0, // a number display: digits, A to F, space, signs, point
        TextFont = 1,   // a text: the single-byte codes
        SystemFont = 2, // stands for the project's system font (CJK glyphs)
    };

    // Words of the text effects record that the glyphs use.
    enum Effect : size_t {
        EffectSwitch = 0,
        EffectOutline = 1,
        EffectFill = 2,
        EffectColor = 6,
        OutlineWidth = 7,
        OutlineColor = 8,
        FillKind = 9,     // 0 solid text colour, 1 hatch, 2 linear gradient
        HatchStyle = 10,
        FillColor1 = 11,  // to FillColor1 + 4
        MiddleStop = 16,  // a float, 0 to 1
        EffectWords = 17,
    };
    enum FillKinds : uint32_t { FillSolid = 0, FillHatch = 1, FillGradient = 2 };

    uint32_t kind = TextFont;
    SLogFont logFont;
    std::array<uint32_t, EffectWords> effects{};
    uint32_t textColor = 0;       // COLORREF
    uint32_t backgroundColor = 0; // COLORREF
    uint32_t transparent = 1;     // non-zero: no background fill

    // Outline, fill effect or the effect switch: the glyphs are drawn in
    // colour with a transparency mask instead of as one-bit ink.
    bool HasEffects() const
    {
        return effects[EffectSwitch] != 0 || effects[EffectOutline] != 0 || effects[EffectFill] != 0;
    }
    bool OutlineOn() const { return effects[EffectOutline] != 0; }
    bool FillOn() const { return effects[EffectFill] != 0; }
    float MiddleStopPosition() const { return std::bit_cast<float>(effects[MiddleStop]); }
    // Fill colour 1 to 5.
    uint32_t FillColor(int n) const { return effects[size_t(FillColor1 + n - 1)]; }

    bool operator==(const FontTableEntry&) const = default;
};

#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

class CByteReader;
class CByteWriter;

// The text effects of a text (shadow, outline, hatch or gradient fill): 68
// bytes, seventeen little-endian words, shared with the font page, which
// edits them, and with the compile's font table, which sends them.
//   0 shadow on, 4 outline on, 8 fill on, 12 shadow style (0 offset,
//   1 extruded, 2 lower right, 3 upper left), 16 shadow direction (degrees),
//   20 shadow distance, 24 shadow colour, 28 outline width, 32 outline colour,
//   36 fill kind (0 solid text colour, 1 hatch, 2 gradient), 40 hatch style,
//   44 to 60 fill colours (hatch fore and back, gradient first, middle, last
//   at 52 to 60), 64 middle position of the gradient (a float).
struct STextEffects
{
    static constexpr size_t kWords = 17;
    static constexpr size_t kSize = kWords * 4;
    enum Word : size_t {
        ShadowOn = 0,
        OutlineOn = 1,
        FillOn = 2,
        ShadowStyle = 3,
        ShadowDirection = 4,
        ShadowDistance = 5,
        ShadowColor = 6,
        OutlineWidth = 7,
        OutlineColor = 8,
        FillKind = 9,
        HatchStyle = 10,
        FillColor1 = 11, // five colours, to 15
        MiddlePosition = 16,
    };

    std::array<uint32_t, kWords> words{};

    // A new text's effects: all off, outline width 1, middle position 0.5.
    static STextEffects Default();

    bool IsSet() const { return words[ShadowOn] != 0 || words[OutlineOn] != 0 || words[FillOn] != 0; }
    // Two effect records show the same: equal switches, and the parameters of
    // every effect switched on in both are equal.
    bool SameEffects(const STextEffects& other) const;
    float Middle() const { return std::bit_cast<float>(words[MiddlePosition]); }

    void Write(CByteWriter& w) const;
    bool Read(CByteReader& r);

    bool operator==(const STextEffects&) const = default;
};

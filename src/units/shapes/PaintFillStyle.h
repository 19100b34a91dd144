#pragma once

// How a filled shape is filled. Stored as a byte in the shape's record; the
// values are fixed by the files and the panel.
enum PaintFillStyle : int {
    FillSolid = 0,  // one colour
    FillDot = 1,    // a black-and-white mesh of a density 1 to 8
    FillMeek = 2,   // one colour shaded towards white or black
    FillHatch = 3,  // a hatch pattern in two colours
    FillLinear = 4, // a linear gradient of 2 to 5 stops
    FillCenter = 5, // a gradient from a centre point to the outline
};

// Number of fill styles; a style outside 0 .. kFillStyleCount - 1 fills with
// nothing and has no colour items.
constexpr int kFillStyleCount = 6;

#pragma once

#include <cstdint>
#include <string>

class CDC;
class CUnit;

// Editor pictures shared by the display units that have nothing of their own
// to show (print, window position, alarm bar, marquee, camera).
namespace DisplayUnitDraw {

// The contrast colour of the project's background colour.
uint32_t ContrastColour();
// A dashed one-pixel outline of the unit's bound rectangle in `colour`, with
// `label` at its top-left corner on a transparent background; the pen, text
// colour and background mode are restored.
void LabelledOutline(CDC& dc, const CUnit& unit, const std::string& label, uint32_t colour);
// The dashed outline of x, y, width, height alone, in the contrast colour.
void DashedFrame(CDC& dc, int x, int y, int width, int height);
// `label` centred on one line in the rectangle x, y, width, height.
void CentredText(CDC& dc, int x, int y, int width, int height, const std::string& label);

} // namespace DisplayUnitDraw

#pragma once

#include <QRect>

class CUnit;
class QPainter;

// The scaled picture of an alternative on the IF and SWITCH pages: drawn at
// its own coordinates into a picture, then stretched into the preview area
// (145, 40, 200 x 155) keeping its proportions, on white.
class CAlterPreview
{
public:
    static constexpr QRect kArea{145, 40, 200, 155};
    // Where a unit of this stored size is drawn; empty for a unit without
    // width or height, which has nothing to show (and nothing to divide by).
    static QRect PictureRect(int width, int height);
    static void Paint(QPainter& painter, CUnit& alternative);
};

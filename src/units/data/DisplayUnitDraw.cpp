/*
 * Draws simple editor pictures on a device context that the caller lends. Each drawing function
 * puts back the pen, text colour or background mode it changed before it returns, so the calls can
 * follow one another in any order.
 */
#include "units/data/DisplayUnitDraw.h"

#include "model/AppServices.h"
#include "model/ScreenEnvironment.h"
#include "model/Unit.h"
#include "platform/Dc.h"

namespace DisplayUnitDraw {

uint32_t ContrastColour() { return AppServices().GetContrastColor(ScreenEnvironment().ProjectBackground()); }

void LabelledOutline(CDC& dc, const CUnit& unit, const std::string& label, uint32_t colour)
{
    const CPen oldPen = dc.SelectObject(CPen(PS_DASH, 1, colour));
    const COLORREF oldText = dc.SetTextColor(colour);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    QRect r;
    unit.GetBoundRect(r);
    // The edges are reckoned from x plus width because QRect::right() is one less: with x 10 and
    // width 20, R is 30 and not 29.
    const int L = r.x(), T = r.y(), R = r.x() + r.width(), B = r.y() + r.height();
    dc.TextOut(L, T, label);
    dc.Polyline({QPoint(L, T), QPoint(R, T), QPoint(R, B), QPoint(L, B), QPoint(L, T)});
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldText);
    dc.SelectObject(oldPen);
}

void DashedFrame(CDC& dc, int x, int y, int width, int height)
{
    const CPen oldPen = dc.SelectObject(CPen(PS_DASH, 1, ContrastColour()));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    // Left edge down, bottom edge, right edge up, top edge.
    dc.Polyline({QPoint(x, y), QPoint(x, y + height), QPoint(x + width, y + height), QPoint(x + width, y),
                 QPoint(x, y)});
    dc.SetBkMode(oldMode);
    dc.SelectObject(oldPen);
}

void CentredText(CDC& dc, int x, int y, int width, int height, const std::string& label)
{
    // The size is measured in the font selected at the time. A label 40 wide in a width of 100
    // starts 30 in; one wider than the rectangle gets a negative offset and overhangs both sides.
    const QSize extent = dc.GetTextExtent(label);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.TextOut(x + (width - extent.width()) / 2, y + (height - extent.height()) / 2, label);
    dc.SetBkMode(oldMode);
}

} // namespace DisplayUnitDraw

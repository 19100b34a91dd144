#pragma once
// Conversions that the device context's files share: colours, rounding, pen dashes, hatches
// and the colour a mix mode draws with; the font a context keeps for its texts.

#include "platform/Dc.h"
#include "platform/GdiTypes.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QList>

namespace dcconvert {

QColor ToQColor(COLORREF c);
// Half away from zero, as the mapping rounds.
int RoundAway(double v);
// A mapped coordinate moved to its origin; saturates where the int would overflow.
int ToOrigin(int scaled, int origin);
// Dash lengths of the one-pixel styled pens, in pixels.
QList<qreal> DashPattern(int style);
Qt::BrushStyle HatchStyle(int hatch);
// The colour a pen or brush of colour `c` draws with under mix mode `rop2`.
QColor MixColor(int rop2, COLORREF c);

} // namespace dcconvert

// The selected font as drawn at one scale, kept by the context until either changes.
struct CDC::TextFont
{
    CFont font;
    double scale = 0;
    QFont qfont;
    QFontMetrics metrics;
};

#pragma once

#include <QPoint>
#include <QRect>

#include <algorithm>

// Rectangles with the edges of the system's drawing code. A QRect here holds
// left, top, width and height; the right and bottom edges are left + width
// and top + height and are not part of the rectangle, as in the Windows
// rectangle the system was written against. QRect's own right(), bottom(),
// normalized(), contains() and united() count the edges differently: use these
// helpers instead.
namespace GdiRect {

inline QRect FromEdges(int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); }
inline int Right(const QRect& r) { return r.x() + r.width(); }
inline int Bottom(const QRect& r) { return r.y() + r.height(); }

// Left above right and top above bottom, swapping edges where needed.
inline QRect Normalized(const QRect& r)
{
    return FromEdges(std::min(r.x(), Right(r)), std::min(r.y(), Bottom(r)), std::max(r.x(), Right(r)),
                     std::max(r.y(), Bottom(r)));
}

// No area: right not beyond left or bottom not below top.
inline bool IsEmpty(const QRect& r) { return r.width() <= 0 || r.height() <= 0; }

// left <= x < right and top <= y < bottom.
inline bool Contains(const QRect& r, int x, int y)
{
    return x >= r.x() && x < Right(r) && y >= r.y() && y < Bottom(r);
}

// ((left + right) / 2, (top + bottom) / 2), dividing towards zero.
inline QPoint Center(const QRect& r) { return QPoint((r.x() + Right(r)) / 2, (r.y() + Bottom(r)) / 2); }

// The smallest rectangle holding both; an empty one does not count.
inline QRect Union(const QRect& a, const QRect& b)
{
    if (IsEmpty(a))
        return IsEmpty(b) ? QRect() : b;
    if (IsEmpty(b))
        return a;
    return FromEdges(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(Right(a), Right(b)),
                     std::max(Bottom(a), Bottom(b)));
}

// The smallest rectangle holding both normalised rectangles, counting those
// of no width or height too (a line still needs repainting).
inline QRect Bounding(const QRect& a, const QRect& b)
{
    const QRect na = Normalized(a), nb = Normalized(b);
    return FromEdges(std::min(na.x(), nb.x()), std::min(na.y(), nb.y()), std::max(Right(na), Right(nb)),
                     std::max(Bottom(na), Bottom(nb)));
}

// Left and top move out by dx and dy, right and bottom by the same.
inline QRect Inflate(const QRect& r, int dx, int dy)
{
    return FromEdges(r.x() - dx, r.y() - dy, Right(r) + dx, Bottom(r) + dy);
}

} // namespace GdiRect

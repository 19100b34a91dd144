#pragma once

#include <QPoint>
#include <QRect>

class CDC;

// The screen view as the units see it while they are edited: the editing
// operations move and resize themselves and tell the view what to repaint and
// which cursor to show through this interface. The editor's view implements
// it; tests use a fake that records the calls.
//
// Coordinates: a logical point is one pixel of the panel screen; a client
// point is that point times the zoom, shifted by the scroll position.
class CWnd
{
public:
    virtual ~CWnd();

    // Zoom factor, 1.0 = 100 %.
    virtual double Zoom() const = 0;
    // Scroll position in client pixels (the viewport origin is minus it).
    virtual QPoint ScrollPosition() const = 0;
    // The document's screen as a rectangle from (0, 0); grid snapping keeps
    // points at or left of its right edge and at or above its bottom edge.
    virtual QRect ScreenBounds() const = 0;
    // Repaint all of the view, or a rectangle of it in client coordinates;
    // erase: the background is painted first.
    virtual void Invalidate(bool erase = true) = 0;
    virtual void InvalidateRect(const QRect& client, bool erase = true) = 0;
    // Shows one of the standard cursors by its identifier (kCursor*).
    virtual void SetCursor(int cursorId) = 0;

    // Prepares a drawing context for this view: origin at minus the scroll
    // position, MM_ANISOTROPIC with the panel's size as window extent and the
    // panel's size times the zoom (truncated) as viewport extent.
    virtual void PrepareDC(CDC& dc) const;

    // Conversions through a prepared context; a rectangle converts both
    // corners and comes back normalised.
    QPoint ClientToLogical(QPoint client) const;
    QPoint LogicalToClient(QPoint logical) const;
    QRect ClientRectToLogical(const QRect& client) const;
    QRect LogicalRectToClient(const QRect& logical) const;

    // Snaps the point's offset from the origin to the nearest multiple of the
    // editor's grid step, halves away from the origin; then x is kept at most
    // at the bounds' right edge and y at most at its bottom edge. A step of 0
    // or less leaves the point. Callers snap only while the grid is shown.
    static void SnapToGrid(int originX, int originY, QPoint& point, const QRect& bounds, int step);
    void SnapToGrid(int originX, int originY, QPoint& point, const QRect& bounds) const;
    // SnapToGrid within the document's screen.
    void SnapPoint(int originX, int originY, QPoint& point) const;

    // Standard cursor identifiers.
    static constexpr int kCursorNone = 0;
    static constexpr int kCursorCross = 32515;
    static constexpr int kCursorSizeNWSE = 32642;
    static constexpr int kCursorSizeNESW = 32643;
    static constexpr int kCursorSizeWE = 32644;
    static constexpr int kCursorSizeNS = 32645;
    static constexpr int kCursorSizeAll = 32646;
};

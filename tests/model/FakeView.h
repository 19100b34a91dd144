#pragma once

// A screen view for the editing tests: configurable zoom, scroll position and
// screen size; records what the units ask of it.

#include "model/Wnd.h"

#include <vector>

namespace testunits {

class FakeView : public CWnd
{
public:
    double zoom = 1.0;
    QPoint scroll;
    QRect screen{0, 0, 800, 600};

    int wholeInvalidations = 0;
    std::vector<QRect> invalidated; // client rectangles
    std::vector<int> cursors;

    double Zoom() const override { return zoom; }
    QPoint ScrollPosition() const override { return scroll; }
    QRect ScreenBounds() const override { return screen; }
    void Invalidate(bool) override { ++wholeInvalidations; }
    void InvalidateRect(const QRect& client, bool) override { invalidated.push_back(client); }
    void SetCursor(int cursorId) override { cursors.push_back(cursorId); }
};

} // namespace testunits

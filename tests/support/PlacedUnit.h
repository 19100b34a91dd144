#pragma once

#include <memory>

// A new unit of the class T at (x, y), w by h, its geometry committed.
template <typename T> std::unique_ptr<T> PlacedUnit(int x, int y, int w, int h)
{
    auto u = std::make_unique<T>();
    u->m_x = x;
    u->m_y = y;
    u->m_width = w;
    u->m_height = h;
    u->CommitGeometry();
    return u;
}

#pragma once

#include <cmath>
#include <limits>

// Conversions of computed geometry back to the unit's int fields. A factor or
// fraction from a damaged record can be huge or not a number: the results
// saturate at the int range and NaN gives 0, never an undefined conversion.
namespace UnitMath {

// Towards zero.
inline int Trunc(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// v + 0.5 for v not below 0, v - 0.5 otherwise (still to be truncated).
inline double HalfAway(double v) { return v >= 0 ? v + 0.5 : v - 0.5; }

// Nearest int, halves away from zero.
inline int RoundAway(double v) { return Trunc(HalfAway(v)); }

// base + v truncated towards zero, with v truncated first.
inline int AddTrunc(int base, double v) { return Trunc(base + std::trunc(v)); }

} // namespace UnitMath

/*
 * Computes the root as a power of 1 / degree: 27 with degree 3 gives about 3.
 */
#include "units/actions/UnitActExponentSqrt.h"

#include "model/UnitValue.h"

#include <cmath>

CUnitValue CUnitActExponentSqrt::GetValue()
{
    double radicand = 0, degree = 0;
    int stop = VT_NONE;
    if (!EvalOperands(radicand, degree, stop))
        return CUnitValue::None(stop);
    return CUnitValue::Float(float(std::pow(radicand, 1.0 / degree)));
}

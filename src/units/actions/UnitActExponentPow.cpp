#include "units/actions/UnitActExponentPow.h"

#include "model/UnitValue.h"
#include "units/actions/UnitActOpteGeneral.h"

#include <cmath>

CUnitValue CUnitActExponentPow::GetValue()
{
    double base = 0, power = 0;
    int stop = VT_NONE;
    if (!EvalOperands(base, power, stop))
        return CUnitValue::None(stop);
    // Truncated toward zero like the arithmetic action's int results.
    return CUnitValue::Int(CUnitActOpteGeneral::ToInt(std::pow(base, power)));
}

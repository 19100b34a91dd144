/*
 * Holds the program's single set of hooks; a reset empties both together.
 */
#include "units/data/VarUnitServices.h"

#include "model/Unit.h"

namespace {
SVarUnitServices g_varUnitServices;
}

SVarUnitServices& VarUnitServices() { return g_varUnitServices; }

void ResetVarUnitServices() { g_varUnitServices = SVarUnitServices{}; }

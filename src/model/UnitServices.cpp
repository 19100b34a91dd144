#include "model/UnitServices.h"

namespace {
CUnitServices g_unitServices;
}

CUnitServices& UnitServices() { return g_unitServices; }

void ResetUnitServices() { g_unitServices = CUnitServices(); }

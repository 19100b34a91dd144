#include "model/UnitServices.h"

namespace {
SUnitServices g_unitServices;
}

SUnitServices& UnitServices() { return g_unitServices; }

void ResetUnitServices() { g_unitServices = SUnitServices(); }

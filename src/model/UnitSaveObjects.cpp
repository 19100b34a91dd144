/*
 * Keeps one unowned pointer, null until set; its setter manages the object's lifetime.
 */
#include "model/UnitSaveObjects.h"

namespace {
IUnitSaveObjects* g_saveObjects = nullptr;
} // namespace

IUnitSaveObjects* SaveObjectFunctions() { return g_saveObjects; }

void SetSaveObjectFunctions(IUnitSaveObjects* functions) { g_saveObjects = functions; }

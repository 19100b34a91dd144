#pragma once

#include "model/UnitFactory.h"

#include <span>

// The built-in unit classes: one row per class key, sorted by key, with the
// class name and its constructor (null while the class is not built yet).
std::span<const CUnitFactory::ClassKey> UnitClassTable();

// Gives the unit factory this table (start-up and test fixtures).
void InstallUnitClassTable();

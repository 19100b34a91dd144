#pragma once

#include "model/PagePosStdCommonSetup.h"

#include <memory>

class CUnit;

// The position page's setup for a unit's sheet: its rectangle, lock flag and
// whether its layout mode is 0.
std::shared_ptr<SPagePosStdCommonSetup> PositionSetupOf(const CUnit& unit);

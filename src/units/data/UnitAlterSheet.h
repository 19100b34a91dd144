#pragma once

#include "platform/PropertySheetRequest.h"

#include <memory>

class CUnit;
class CWnd;

// The property sheet of a conditional unit: its own page, the variables page
// when the unit has variables, the colour page when it has colour items and
// the position page, in that order.
class CUnitAlterSheet
{
public:
    static void Run(CUnit& unit, const char* className, int captionId, const char* page,
                    std::shared_ptr<const SPropertyPageSetup> setup, CWnd* parent);
};

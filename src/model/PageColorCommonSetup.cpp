/*
 * Counts the added items plus the unit's non-null items of kind 0, when a unit is set.
 */
#include "model/PageColorCommonSetup.h"

#include "model/Unit.h"

int SPageColorCommonSetup::GetFloatColorCount() const
{
    int count = static_cast<int>(items.size());
    if (unit)
        for (const auto& item : unit->m_items)
            if (item && item->kind == 0)
                ++count;
    return count;
}

#pragma once

// The charts that keep data stores in the PickSave screen, as the editor's
// tests place and check them: the recording of a time trend switched on in
// its sheet, and the stores each chart is owed.

#include "inhouse/templates/ChartParts.h"
#include "inhouse/ui/Property.h"
#include "model/PicCompanions.h"
#include "model/Unit.h"
#include "platform/ui/PropertyPage.h"
#include "support/ChildWidget.h"
#include "units/actions/UnitActQueuePick.h"
#include "units/data/UnitTrend.h"

#include <gtest/gtest.h>

#include <QCheckBox>

namespace chartstores {

// A time trend's sheet told to record its samples: its chart page's first
// check box on.
inline void RecordSamples(CProperty& sheet)
{
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        if (sheet.GetPage(i)->objectName() == "CPageChartTemplate")
            sheet.SetActivePage(i);
    auto* record = Child<QCheckBox>(sheet, "Check0");
    ASSERT_NE(record, nullptr);
    if (!record->isChecked())
        record->click();
}

// The stores a unit is owed: one per trend of a trend chart, one per curve
// of an XY trend, one for a time trend that records, one for any other
// chart that keeps data (a history table, an event history); none for a
// unit that keeps none.
inline int ExpectedStores(const CUnit& unit)
{
    const int type = CPicCompanions::TemplateType(unit);
    switch (type) {
    case ChartParts::kTrendChart: {
        int n = 0;
        for (const auto& m : unit.m_subUnits)
            n += m->GetTypeKey() == CUnitTrend::kTypeKey;
        return n;
    }
    case ChartParts::kXYTrend: return unit.m_subUnits.empty() ? 0 : int(unit.m_subUnits.back()->m_subUnits.size());
    case ChartParts::kTimeTrend: {
        auto* pick = unit.m_subUnits.empty() ? nullptr
                                             : dynamic_cast<const CUnitActQueuePick*>(unit.m_subUnits.front().get());
        return pick && pick->GetNoCompanionFlag() == 0 ? 1 : 0;
    }
    default: return CPicCompanions::IsOwnerType(type) ? 1 : 0;
    }
}

} // namespace chartstores

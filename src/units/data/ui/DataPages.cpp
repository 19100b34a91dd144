/*
 * Makes the data units' property pages known to the widget sheet service. RegisterDataPages passes
 * each page class with its setup type and a name, then goes on to RegisterDisplayPages, so a
 * single call covers both groups.
 */
#include "units/data/ui/DataPages.h"

#include "inhouse/ui/WidgetPropertySheetService.h"
#include "units/data/ui/DisplayPages.h"
#include "units/data/ui/PageArray.h"
#include "units/data/ui/PageIf.h"
#include "units/data/ui/PageKey.h"
#include "units/data/ui/PageLog.h"
#include "units/data/ui/PageSelect.h"
#include "units/data/ui/PageTable.h"
#include "units/data/ui/PageTextData.h"
#include "units/data/ui/PageTimeChart.h"
#include "units/data/ui/PageTrendData.h"
#include "units/data/ui/PageTrendView.h"
#include "units/data/ui/PageXYTrend.h"

namespace {

// Page and Setup form a pair: CPageArray, for instance, is constructed from an SPageArraySetup.
template <typename Page, typename Setup> void Register(const char* name)
{
    CWidgetPropertySheetService::RegisterSetupPage<Page, Setup>(name);
}

} // namespace

void RegisterDataPages()
{
    // Each name is spelled like its page class. A new data page needs its header above and a line
    // here.
    Register<CPageIf, SPageIfSetup>("CPageIf");
    Register<CPageSelect, SPageSelectSetup>("CPageSelect");
    Register<CPageKey, SPageKeySetup>("CPageKey");
    Register<CPageTextData, SPageTextDataSetup>("CPageTextData");
    Register<CPageArray, SPageArraySetup>("CPageArray");
    Register<CPageLog, SPageLogSetup>("CPageLog");
    Register<CPageTrendView, SPageTrendViewSetup>("CPageTrendView");
    Register<CPageTrendData, SPageTrendDataSetup>("CPageTrendData");
    Register<CPageXYTrend, SPageXYTrendSetup>("CPageXYTrend");
    Register<CPageTable, SPageTableSetup>("CPageTable");
    Register<CPageTimeChart, SPageTimeChartSetup>("CPageTimeChart");
    RegisterDisplayPages();
}

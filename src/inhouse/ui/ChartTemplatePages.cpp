/*
 * Registers the chart template page with the property sheet service, paired with its setup type.
 */
#include "inhouse/ui/TemplatePages.h"

#include "inhouse/ui/PageChartTemplate.h"
#include "inhouse/ui/WidgetPropertySheetService.h"

void RegisterChartTemplatePages()
{
    CWidgetPropertySheetService::RegisterSetupPage<CPageChartTemplate, SPageChartTemplateSetup>("CPageChartTemplate");
}

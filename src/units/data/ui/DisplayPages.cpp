/*
 * Registers the display units' pages, each as a page class, its setup type and its name.
 * RegisterDataPages runs this as its last step, so start-up needs no separate call.
 */
#include "units/data/ui/DisplayPages.h"

#include "inhouse/ui/WidgetPropertySheetService.h"
#include "units/data/ui/PageCamera.h"
#include "units/data/ui/PageExplorer.h"
#include "units/data/ui/PageHorsePosition.h"
#include "units/data/ui/PagePrint.h"
#include "units/data/ui/PageWinpos.h"

void RegisterDisplayPages()
{
    // The service is called directly because the shorter Register template is local to
    // DataPages.cpp.
    CWidgetPropertySheetService::RegisterSetupPage<CPagePrint, SPagePrintSetup>("CPagePrint");
    CWidgetPropertySheetService::RegisterSetupPage<CPageWinpos, SPageWinposSetup>("CPageWinpos");
    CWidgetPropertySheetService::RegisterSetupPage<CPageHorsePosition, SPageHorsePositionSetup>("CPageHorsePosition");
    CWidgetPropertySheetService::RegisterSetupPage<CPageCamera, SPageCameraSetup>("CPageCamera");
    CWidgetPropertySheetService::RegisterSetupPage<CPageExplorer, SPageExplorerSetup>("CPageExplorer");
}

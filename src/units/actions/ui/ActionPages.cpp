/*
 * Ties each page class of the actions to its setup struct under a name, and hands the three to the
 * property-sheet service. An action names a page in its sheet request and adds a filled setup; the
 * name then leads to the page class registered here. The registration has to come before the first
 * sheet that asks for one of these pages.
 */
#include "units/actions/ui/ActionPages.h"

#include "inhouse/ui/WidgetPropertySheetService.h"
#include "units/actions/ui/PageATriangle.h"
#include "units/actions/ui/PageAct.h"
#include "units/actions/ui/PageArith.h"
#include "units/actions/ui/PageAssign.h"
#include "units/actions/ui/PageCall.h"
#include "units/actions/ui/PageCallMacro.h"
#include "units/actions/ui/PageCompare.h"
#include "units/actions/ui/PageConvert.h"
#include "units/actions/ui/PageConvertEx.h"
#include "units/actions/ui/PageCounter.h"
#include "units/actions/ui/PageCode.h"
#include "units/actions/ui/PageData.h"
#include "units/actions/ui/PageDatabase.h"
#include "units/actions/ui/PageExponent.h"
#include "units/actions/ui/PageFor.h"
#include "units/actions/ui/PageInputchar.h"
#include "units/actions/ui/PageInputdata.h"
#include "units/actions/ui/PageLogic.h"
#include "units/actions/ui/PagePassword.h"
#include "units/actions/ui/PageQueue.h"
#include "units/actions/ui/PageRange.h"
#include "units/actions/ui/PageStruct.h"
#include "units/actions/ui/PageTriangle.h"
#include "units/actions/ui/PageWindow.h"

namespace {

// Only the name is an argument, so neither type can be deduced: each call must spell out both the
// page and the setup it takes.
template <typename Page, typename Setup> void Register(const char* name)
{
    CWidgetPropertySheetService::RegisterSetupPage<Page, Setup>(name);
}

} // namespace

void RegisterActionPages()
{
    // One entry serves several action kinds, as the label and the value's text come with the
    // setup.
    Register<CPageAct, SPageActSetup>("CPageAct");
    // The counterpart of CUnitActWindow::ShowPropertyDialog, which adds an SPageWindowSetup under
    // this same name; a change to the name or the setup type has to be made in both places.
    Register<CPageWindow, SPageWindowSetup>("CPageWindow");
    Register<CPageCall, SPageCallSetup>("CPageCall");
    Register<CPageData, SPageDataSetup>("CPageData");
    Register<CPageAssign, SPageAssignSetup>("CPageAssign");
    Register<CPageCompare, SPageCompareSetup>("CPageCompare");
    Register<CPageArith, SPageArithSetup>("CPageArith");
    Register<CPageLogic, SPageLogicSetup>("CPageLogic");
    Register<CPageExponent, SPageExponentSetup>("CPageExponent");
    Register<CPageTriangle, SPageTriangleSetup>("CPageTriangle");
    Register<CPageATriangle, SPageATriangleSetup>("CPageATriangle");
    Register<CPageConvert, SPageConvertSetup>("CPageConvert");
    // Takes the same setup type as CPageConvert, so only the name tells the two pages apart.
    Register<CPageConvertEx, SPageConvertSetup>("CPageConvertEx");
    Register<CPagePassword, SPagePasswordSetup>("CPagePassword");
    Register<CPageFor, SPageForSetup>("CPageFor");
    Register<CPageCallMacro, SPageCallMacroSetup>("CPageCallMacro");
    Register<CPageRange, SPageRangeSetup>("CPageRange");
    Register<CPageCounter, SPageCounterSetup>("CPageCounter");
    Register<CPagePulse, SPagePulseSetup>("CPagePulse");
    Register<CPageInputdata, SPageInputdataSetup>("CPageInputdata");
    Register<CPageInputchar, SPageInputcharSetup>("CPageInputchar");
    Register<CPageStruct, SPageStructSetup>("CPageStruct");
    Register<CPageDatabase, SPageDatabaseSetup>("CPageDatabase");
    Register<CPageCode, SPageCodeSetup>("CPageCode");
    Register<CPageQueue, SPageQueueSetup>("CPageQueue");
    Register<CPageLocate, SPageLocateSetup>("CPageLocate");
    Register<CPagePick, SPagePickSetup>("CPagePick");
    Register<CPageSearch, SPageSearchSetup>("CPageSearch");
}

#include "units/data/ui/DataPages.h"

#include "inhouse/ui/WidgetPropertySheetService.h"
#include "units/data/ui/DisplayPages.h"
#include "units/data/ui/PageArray.h"
#include "units/data/ui/PageIf.h"
#include "units/data/ui/PageKey.h"
#include "units/data/ui/PageLog.h"
#include "units/data/ui/PageSelect.h"
#include "units/data/ui/PageTextData.h"

namespace {

template <typename Page, typename Setup> void Register(const char* name)
{
    CWidgetPropertySheetService::RegisterSetupPage<Page, Setup>(name);
}

} // namespace

void RegisterDataPages()
{
    Register<CPageIf, SPageIfSetup>("CPageIf");
    Register<CPageSelect, SPageSelectSetup>("CPageSelect");
    Register<CPageKey, SPageKeySetup>("CPageKey");
    Register<CPageTextData, SPageTextDataSetup>("CPageTextData");
    Register<CPageArray, SPageArraySetup>("CPageArray");
    Register<CPageLog, SPageLogSetup>("CPageLog");
    RegisterDisplayPages();
}

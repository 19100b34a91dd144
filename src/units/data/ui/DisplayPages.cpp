#include "units/data/ui/DisplayPages.h"

#include "inhouse/ui/WidgetPropertySheetService.h"
#include "units/data/ui/PageCamera.h"
#include "units/data/ui/PageExplorer.h"
#include "units/data/ui/PageHorsePosition.h"
#include "units/data/ui/PagePrint.h"
#include "units/data/ui/PageWinpos.h"

namespace {

template <typename Page, typename Setup> void Register(const char* name)
{
    CWidgetPropertySheetService::RegisterPage(
        name, [](const SPropertySheetRequest&, const SPropertyPageSetup* setup) -> std::unique_ptr<CPropertyPage> {
            const auto* own = dynamic_cast<const Setup*>(setup);
            return std::make_unique<Page>(own ? *own : Setup{});
        });
}

} // namespace

void RegisterDisplayPages()
{
    Register<CPagePrint, SPagePrintSetup>("CPagePrint");
    Register<CPageWinpos, SPageWinposSetup>("CPageWinpos");
    Register<CPageHorsePosition, SPageHorsePositionSetup>("CPageHorsePosition");
    Register<CPageCamera, SPageCameraSetup>("CPageCamera");
    Register<CPageExplorer, SPageExplorerSetup>("CPageExplorer");
}

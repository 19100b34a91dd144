#include "units/actions/ui/ActionPages.h"

#include "inhouse/ui/WidgetPropertySheetService.h"
#include "units/actions/ui/PageAct.h"
#include "units/actions/ui/PageCall.h"
#include "units/actions/ui/PageWindow.h"

namespace {

// A page made from its own kind of set-up (a default one when the request
// has none).
template <typename Page, typename Setup> void Register(const char* name)
{
    CWidgetPropertySheetService::RegisterPage(
        name, [](const SPropertySheetRequest&, const SPropertyPageSetup* setup) -> std::unique_ptr<CPropertyPage> {
            const auto* own = dynamic_cast<const Setup*>(setup);
            return std::make_unique<Page>(own ? *own : Setup{});
        });
}

} // namespace

void RegisterActionPages()
{
    Register<CPageAct, SPageActSetup>("CPageAct");
    Register<CPageWindow, SPageWindowSetup>("CPageWindow");
    Register<CPageCall, SPageCallSetup>("CPageCall");
}

#include "units/data/ui/KeyPages.h"

#include "inhouse/ui/WidgetPropertySheetService.h"
#include "units/data/ui/PageIf.h"
#include "units/data/ui/PageKey.h"
#include "units/data/ui/PageSelect.h"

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

void RegisterKeyPages()
{
    Register<CPageIf, SPageIfSetup>("CPageIf");
    Register<CPageSelect, SPageSelectSetup>("CPageSelect");
    Register<CPageKey, SPageKeySetup>("CPageKey");
}

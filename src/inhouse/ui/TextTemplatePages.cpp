/*
 * Registers a factory that builds the text template page from a copy of its set-up, or gives null
 * when the set-up has another type or no values.
 */
#include "inhouse/ui/TemplatePages.h"

#include "inhouse/ui/PageTextTemplate.h"
#include "inhouse/ui/WidgetPropertySheetService.h"

void RegisterTextTemplatePages()
{
    CWidgetPropertySheetService::RegisterPage(
        "CPageTextTemplate", [](const SPropertySheetRequest&, const SPropertyPageSetup* setup) -> std::unique_ptr<CPropertyPage> {
            const auto* s = dynamic_cast<const SPageTextTemplateSetup*>(setup);
            if (!s || !s->values)
                return nullptr;
            return std::make_unique<CPageTextTemplate>(*s);
        });
}

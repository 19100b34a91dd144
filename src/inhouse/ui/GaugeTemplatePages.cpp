/*
 * Registers the factory that builds the gauge template page for the property sheet service. A
 * setup of the page's own type is copied as it is; with any other or none, the setup is made from
 * the request's subject.
 */
#include "inhouse/ui/TemplatePages.h"

#include "inhouse/ui/PageGaugeTemplate.h"
#include "inhouse/ui/WidgetPropertySheetService.h"

void RegisterGaugeTemplatePages()
{
    CWidgetPropertySheetService::RegisterPage(
        "CPageGaugeTemplate", [](const SPropertySheetRequest& request, const SPropertyPageSetup* setup) {
            const auto* s = dynamic_cast<const SPageGaugeTemplateSetup*>(setup);
            SPageGaugeTemplateSetup given;
            if (s)
                given = *s;
            else
                given.root = static_cast<CUnit*>(request.subject);
            // Only a setup made here needs its values read from the unit.
            if (!s && given.root)
                given.values = GaugeTemplateEdit::Read(*given.root);
            auto page = std::make_unique<CPageGaugeTemplate>(given);
            if (request.owner && request.owner->isWidgetType())
                page->m_pOwnerWnd = static_cast<QWidget*>(request.owner);
            return std::unique_ptr<CPropertyPage>(std::move(page));
        });
}

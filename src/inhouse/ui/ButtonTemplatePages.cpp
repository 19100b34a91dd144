#include "inhouse/ui/TemplatePages.h"

#include "inhouse/ui/PageButtonTemplate.h"
#include "inhouse/ui/WidgetPropertySheetService.h"

void RegisterButtonTemplatePages()
{
    CWidgetPropertySheetService::RegisterPage(
        "CPageButtonTemplate", [](const SPropertySheetRequest& request, const SPropertyPageSetup* setup) {
            const auto* own = dynamic_cast<const SPageButtonTemplateSetup*>(setup);
            auto page = std::make_unique<CPageButtonTemplate>(own ? *own : SPageButtonTemplateSetup{});
            page->m_pOwnerWnd = request.owner && request.owner->isWidgetType() ? static_cast<QWidget*>(request.owner) : nullptr;
            return std::unique_ptr<CPropertyPage>(std::move(page));
        });
}

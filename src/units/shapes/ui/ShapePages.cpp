#include "units/shapes/ui/ShapePages.h"

#include "inhouse/ui/WidgetPropertySheetService.h"
#include "model/Unit.h"
#include "units/shapes/UnitPaintRectRound.h"
#include "units/shapes/ui/PageFill.h"
#include "units/shapes/ui/PageLineStyle.h"
#include "units/shapes/ui/PageRoundRect.h"

#include <memory>

namespace {

// The shape a request edits (its subject is a unit).
template <typename T> T* SubjectAs(const SPropertySheetRequest& request)
{
    return dynamic_cast<T*>(static_cast<CUnit*>(request.subject));
}

} // namespace

void RegisterShapePages()
{
    CWidgetPropertySheetService::RegisterPage(
        "CPageLineStyle", [](const SPropertySheetRequest& request, const SPropertyPageSetup* setup) {
            SPageLineStyleSetup s;
            if (const auto* given = dynamic_cast<const SPageLineStyleSetup*>(setup))
                s = *given;
            return std::unique_ptr<CPropertyPage>(std::make_unique<CPageLineStyle>(s, SubjectAs<CUnitPaint>(request)));
        });
    CWidgetPropertySheetService::RegisterPage(
        "CPageRoundRect", [](const SPropertySheetRequest& request, const SPropertyPageSetup* setup) {
            SPageRoundRectSetup s;
            if (const auto* given = dynamic_cast<const SPageRoundRectSetup*>(setup))
                s = *given;
            return std::unique_ptr<CPropertyPage>(
                std::make_unique<CPageRoundRect>(s, SubjectAs<CUnitPaintRectRound>(request)));
        });
    CWidgetPropertySheetService::RegisterPage("CPageFill",
                                              [](const SPropertySheetRequest& request, const SPropertyPageSetup*) {
                                                  return std::unique_ptr<CPropertyPage>(
                                                      std::make_unique<CPageFill>(SubjectAs<CUnitPaint>(request)));
                                              });
}

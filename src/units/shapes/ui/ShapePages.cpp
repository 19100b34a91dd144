/*
 * Ties page names to factories that build the shapes' property pages. When a factory runs, it
 * takes the subject out of the request, casts it to the unit class the page edits, and returns the
 * new page as a CPropertyPage. Some pages also start from a setup object, others are built from
 * the unit alone. The factories capture nothing, so a page depends on just the request and setup
 * passed to that call.
 */
#include "units/shapes/ui/ShapePages.h"

#include "inhouse/ui/WidgetPropertySheetService.h"
#include "model/Unit.h"
#include "units/shapes/UnitBlock.h"
#include "units/shapes/UnitMap.h"
#include "units/shapes/UnitMoveAnimal.h"
#include "units/shapes/UnitOrbitProgress.h"
#include "units/shapes/UnitPaintArc.h"
#include "units/shapes/UnitPaintBlockEx.h"
#include "units/shapes/UnitPaintFold.h"
#include "units/shapes/UnitPaintRectRound.h"
#include "units/shapes/ui/PageArc.h"
#include "units/shapes/ui/PageBlock.h"
#include "units/shapes/ui/PageFill.h"
#include "units/shapes/ui/PageOrbitProgress.h"
#include "units/shapes/ui/PageMoveAnimal.h"
#include "units/shapes/ui/PagePicture.h"
#include "units/shapes/ui/PagePolygon.h"
#include "units/shapes/ui/PageLineStyle.h"
#include "units/shapes/ui/PageRoundRect.h"

#include <memory>

namespace {

// The shape a request edits (its subject is a unit).
template <typename T> T* SubjectAs(const SPropertySheetRequest& request)
{
    // The static_cast is unchecked: the subject must really be a CUnit. The dynamic_cast then
    // tests the shape's class and gives null for another shape or for no subject, so a page must
    // cope with a null unit, as CPagePolygon and CPageRoundRect do in OnApply.
    return dynamic_cast<T*>(static_cast<CUnit*>(request.subject));
}

// A page built from its setup (the defaults when the request gave none) and
// the request's unit of class U.
template <typename Page, typename Setup, typename U> void RegisterSetupPage(const char* name)
{
    // Page needs a constructor that takes a Setup and a U pointer, in that order; its parent
    // argument is left at the default.
    CWidgetPropertySheetService::RegisterPage(
        name, [](const SPropertySheetRequest& request, const SPropertyPageSetup* setup) {
            Setup s;
            // A null setup and one of another type both fail this cast, and the defaults in s
            // stand. s ends with the call, so a page has to copy what it needs from it.
            if (const auto* given = dynamic_cast<const Setup*>(setup))
                s = *given;
            return std::unique_ptr<CPropertyPage>(std::make_unique<Page>(s, SubjectAs<U>(request)));
        });
}

} // namespace

void RegisterShapePages()
{
    // The string, not the class, is the key a page is registered under, so renaming a class does
    // not change it.
    CWidgetPropertySheetService::RegisterPage(
        "CPageLineStyle", [](const SPropertySheetRequest& request, const SPropertyPageSetup* setup) {
            SPageLineStyleSetup s;
            if (const auto* given = dynamic_cast<const SPageLineStyleSetup*>(setup))
                s = *given;
            // The cast to CUnitPaint also succeeds for classes derived from it, so this page is
            // not bound to one shape; the fill page below works the same way.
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
    // The setup parameter is unnamed because it is ignored: whatever a request supplies there,
    // this page gets just the unit.
    CWidgetPropertySheetService::RegisterPage("CPageFill",
                                              [](const SPropertySheetRequest& request, const SPropertyPageSetup*) {
                                                  return std::unique_ptr<CPropertyPage>(
                                                      std::make_unique<CPageFill>(SubjectAs<CUnitPaint>(request)));
                                              });
    // Arc and pie pages have setup types of their own but edit the same unit class.
    RegisterSetupPage<CPageArc, SPageArcSetup, CUnitPaintArc>("CPageArc");
    RegisterSetupPage<CPagePie, SPagePieSetup, CUnitPaintArc>("CPagePie");
    RegisterSetupPage<CPagePolygon, SPagePolygonSetup, CUnitPaintFold>("CPagePolygon");
    RegisterSetupPage<CPageBlock, SPageBlockSetup, CUnitBlock>("CPageBlock");
    RegisterSetupPage<CPageBlockEx, SPageBlockExSetup, CUnitPaintBlockEx>("CPageBlockEx");
    CWidgetPropertySheetService::RegisterPage("CPagePicture",
                                              [](const SPropertySheetRequest& request, const SPropertyPageSetup*) {
                                                  return std::unique_ptr<CPropertyPage>(
                                                      std::make_unique<CPagePicture>(SubjectAs<CUnitMap>(request)));
                                              });
    // This page and the next both take a CUnitMoveAnimal, so opened for one subject they work on
    // the same unit.
    CWidgetPropertySheetService::RegisterPage(
        "CPageMoveAnimal", [](const SPropertySheetRequest& request, const SPropertyPageSetup*) {
            return std::unique_ptr<CPropertyPage>(std::make_unique<CPageMoveAnimal>(SubjectAs<CUnitMoveAnimal>(request)));
        });
    CWidgetPropertySheetService::RegisterPage(
        "CPageMoveCtrl", [](const SPropertySheetRequest& request, const SPropertyPageSetup*) {
            return std::unique_ptr<CPropertyPage>(std::make_unique<CPageMoveCtrl>(SubjectAs<CUnitMoveAnimal>(request)));
        });
    CWidgetPropertySheetService::RegisterPage(
        "CPageOrbitProgress", [](const SPropertySheetRequest& request, const SPropertyPageSetup*) {
            return std::unique_ptr<CPropertyPage>(
                std::make_unique<CPageOrbitProgress>(SubjectAs<CUnitOrbitProgress>(request)));
        });
}

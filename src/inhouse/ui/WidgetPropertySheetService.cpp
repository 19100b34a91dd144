/*
 * Turns a property-sheet request into a sheet with its pages and runs it. Each page name is looked
 * up in one registry shared by the whole process, which maps it to a factory; the factory picks
 * the page's set-up out of the request, or a default, and hands the page over to the sheet. Run
 * builds through BuildSheet, logs the names that gave no page and then shows the sheet.
 * Registrations have to come before the request that needs them, because the lookup happens while
 * the sheet is built.
 */
#include "inhouse/ui/WidgetPropertySheetService.h"

#include "inhouse/ui/NoApplySheet.h"
#include "inhouse/ui/PageColorCommon.h"
#include "inhouse/ui/PageFontCommonEx.h"
#include "inhouse/ui/PageIOData.h"
#include "inhouse/ui/PageMessages.h"
#include "inhouse/ui/PageObjectCommon.h"
#include "inhouse/ui/PagePosActCommon.h"
#include "inhouse/ui/PagePosStdCommon.h"
#include "inhouse/ui/PageSubVarCommon.h"
#include "inhouse/ui/Property.h"
#include "platform/MessageBoxCodes.h"

#include <QDebug>
#include <QWidget>

#include <map>

namespace {

// The isWidgetType test is what makes the static_cast valid; a null owner or one that is no widget
// gives null, and the sheet is then built without an owner.
QWidget* OwnerOf(const SPropertySheetRequest& request)
{
    return request.owner && request.owner->isWidgetType() ? static_cast<QWidget*>(request.owner) : nullptr;
}

// Gives null both for a missing set-up and for one of another type, so a request with the wrong
// kind of set-up gets the page's defaults rather than a bad cast.
template <typename Setup> const Setup* As(const SPropertyPageSetup* setup)
{
    return dynamic_cast<const Setup*>(setup);
}

// The map is filled with the built-in pages on the first call, so a registration made during
// static initialisation finds it ready, whatever the order of the source files.
std::map<std::string, CWidgetPropertySheetService::PageFactory>& Registry()
{
    static std::map<std::string, CWidgetPropertySheetService::PageFactory> registry = [] {
        std::map<std::string, CWidgetPropertySheetService::PageFactory> r;
        r["CPageColorCommon"] = [](const SPropertySheetRequest& request, const SPropertyPageSetup* setup) {
            const auto* s = As<SPageColorCommonSetup>(setup);
            auto page = s ? std::make_unique<CPageColorCommon>(*s) : std::make_unique<CPageColorCommon>();
            page->m_pOwnerWnd = OwnerOf(request);
            return std::unique_ptr<CPropertyPage>(std::move(page));
        };
        r["CPagePosStdCommon"] = [](const SPropertySheetRequest& request, const SPropertyPageSetup* setup) {
            SPagePosStdCommonSetup s;
            if (const auto* given = As<SPagePosStdCommonSetup>(setup))
                s = *given;
            auto page = std::make_unique<CPagePosStdCommon>(s);
            page->m_pOwnerWnd = OwnerOf(request);
            return std::unique_ptr<CPropertyPage>(std::move(page));
        };
        r["CPagePosActCommon"] = [](const SPropertySheetRequest& request, const SPropertyPageSetup* setup) {
            SPagePosActCommonSetup s;
            if (const auto* given = As<SPagePosActCommonSetup>(setup))
                s = *given;
            auto page = std::make_unique<CPagePosActCommon>(s);
            page->m_pOwnerWnd = OwnerOf(request);
            return std::unique_ptr<CPropertyPage>(std::move(page));
        };
        r["CPageObjectCommon"] = [](const SPropertySheetRequest& request, const SPropertyPageSetup* setup) {
            const auto* s = As<SPageObjectCommonSetup>(setup);
            // Without a set-up the page offers every part of the subject's address.
            auto page = std::make_unique<CPageObjectCommon>(
                s ? *s : SPageObjectCommonSetup::All(static_cast<CUnit*>(request.subject)));
            page->m_pOwnerWnd = OwnerOf(request);
            return std::unique_ptr<CPropertyPage>(std::move(page));
        };
        r["CPageFontCommonEx"] = [](const SPropertySheetRequest& request, const SPropertyPageSetup* setup) {
            const auto* s = As<SPageFontCommonExSetup>(setup);
            auto page = std::make_unique<CPageFontCommonEx>(s ? *s : SPageFontCommonExSetup{});
            page->m_pOwnerWnd = OwnerOf(request);
            return std::unique_ptr<CPropertyPage>(std::move(page));
        };
        r["CPageSubVarCommon"] = [](const SPropertySheetRequest& request, const SPropertyPageSetup* setup) {
            const auto* s = As<SPageSubVarCommonSetup>(setup);
            auto page = s ? std::make_unique<CPageSubVarCommon>(*s) : std::make_unique<CPageSubVarCommon>();
            page->m_pOwnerWnd = OwnerOf(request);
            return std::unique_ptr<CPropertyPage>(std::move(page));
        };
        r["CPageIOData"] = [](const SPropertySheetRequest&, const SPropertyPageSetup* setup) {
            const auto* s = As<SPageIODataSetup>(setup);
            return std::unique_ptr<CPropertyPage>(std::make_unique<CPageIOData>(s ? *s : SPageIODataSetup{}));
        };
        r["CPageMessages"] = [](const SPropertySheetRequest&, const SPropertyPageSetup* setup) {
            const auto* s = As<SPageMessagesSetup>(setup);
            return std::unique_ptr<CPropertyPage>(std::make_unique<CPageMessages>(s ? *s : SPageMessagesSetup{}));
        };
        return r;
    }();
    return registry;
}

} // namespace

void CWidgetPropertySheetService::RegisterPage(const std::string& name, PageFactory factory)
{
    // An empty factory removes the name instead of being stored, since BuildSheet calls whatever
    // it finds and calling an empty std::function throws. A name already present is replaced, a
    // built-in page included.
    if (factory)
        Registry()[name] = std::move(factory);
    else
        Registry().erase(name);
}

bool CWidgetPropertySheetService::HasPage(const std::string& name)
{
    return Registry().count(name) != 0;
}

std::unique_ptr<CProperty> CWidgetPropertySheetService::BuildSheet(const SPropertySheetRequest& request,
                                                                   std::vector<std::string>* missing)
{
    QWidget* owner = OwnerOf(request);
    std::unique_ptr<CProperty> sheet;
    if (request.applyButton)
        sheet = std::make_unique<CProperty>(request.caption, owner);
    else
        sheet = std::make_unique<CNoApplySheet>(request.caption, owner);
    // The cast is unchecked, so the subject must really be a CUnit or null.
    sheet->m_pUnit = static_cast<CUnit*>(request.subject);
    for (size_t i = 0; i < request.pages.size(); ++i) {
        const auto it = Registry().find(request.pages[i]);
        std::unique_ptr<CPropertyPage> page;
        // The set-up goes by the position in the request, not in the sheet: with three names of
        // which the second is unknown, the third still gets SetupOf(2) although it is the second
        // page added.
        if (it != Registry().end())
            page = it->second(request, request.SetupOf(i));
        // A factory that returns null is treated like a name that is not registered.
        if (!page) {
            if (missing)
                missing->push_back(request.pages[i]);
            continue;
        }
        sheet->AddPage(std::move(page));
    }
    return sheet;
}

bool CWidgetPropertySheetService::Run(const SPropertySheetRequest& request)
{
    std::vector<std::string> missing;
    std::unique_ptr<CProperty> sheet = BuildSheet(request, &missing);
    for (const std::string& name : missing)
        qWarning("property sheet %s: no page class %s", request.sheet.c_str(), name.c_str());
    // The caller gets the same false here as for a sheet closed without OK.
    if (sheet->GetPageCount() == 0)
        return false;
    // The sheet is modal, so the local pointer keeps it and its pages alive until the user has
    // closed it.
    return sheet->DoModal() == IDOK;
}

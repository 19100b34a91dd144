#pragma once

#include "platform/PropertySheetService.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CProperty;
class CPropertyPage;
class QWidget;

// The property-sheet service of the running program: builds the library's
// sheet (CProperty, or CNoApplySheet without the Apply button) for a
// request, with one page per page name, and runs it modally. Page classes
// are found by name in a registry: the library pages are built in, and the
// units' own pages register themselves at start-up. A page name nobody
// registered is left out and reported in the log (the sheet still opens
// with the pages that exist); a sheet without any page is not shown.
class CWidgetPropertySheetService final : public CPropertySheetService
{
public:
    // Makes a page for a request; `setup` is the request's set-up entry for
    // the page (may be null). The subject of a unit's request is its CUnit.
    using PageFactory =
        std::function<std::unique_ptr<CPropertyPage>(const SPropertySheetRequest& request, const SPropertyPageSetup* setup)>;

    static void RegisterPage(const std::string& name, PageFactory factory);
    // Registers a page made from its own kind of set-up (the defaults when
    // the request has none for it).
    template <typename Page, typename Setup> static void RegisterSetupPage(const std::string& name)
    {
        RegisterPage(name, [](const SPropertySheetRequest&, const SPropertyPageSetup* setup) {
            const auto* own = dynamic_cast<const Setup*>(setup);
            return std::unique_ptr<CPropertyPage>(std::make_unique<Page>(own ? *own : Setup{}));
        });
    }
    static bool HasPage(const std::string& name);

    bool Run(const SPropertySheetRequest& request) override;

    // The sheet of a request, not yet run; the names of pages that could not
    // be made go to `missing`.
    static std::unique_ptr<CProperty> BuildSheet(const SPropertySheetRequest& request,
                                                 std::vector<std::string>* missing = nullptr);
};

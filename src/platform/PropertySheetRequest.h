#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <QString>

class QObject;

// Set-up data of one page of a request: the values and field addresses a
// library page is given before the sheet runs (the colour page's items, the
// position page's geometry). Each page kind derives its own; the page that
// runs reads its own kind and ignores others.
struct SPropertyPageSetup
{
    virtual ~SPropertyPageSetup() = default;

    // The values a number of the setup may take so that the unit keeps it
    // as typed (the width its record or its panel record holds it in), and
    // the name of the field where the unit's properties name it. A text
    // member that a page reads as a number has its limit too.
    struct SLimit
    {
        std::ptrdiff_t offset = 0; // of the member in the setup
        long long low = 0;
        long long high = 0;
        std::string name;
    };
    std::vector<SLimit> limits;

    // The limit of `member`, a member of this setup; null when it has none.
    const SLimit* LimitOf(const void* member) const
    {
        const std::ptrdiff_t at = OffsetOf(member);
        for (const SLimit& l : limits)
            if (l.offset == at)
                return &l;
        return nullptr;
    }
    // Narrows the limit of `member` (the first name given stays).
    void SetLimit(const void* member, long long low, long long high, const std::string& name = {})
    {
        const std::ptrdiff_t at = OffsetOf(member);
        for (SLimit& l : limits)
            if (l.offset == at) {
                l.low = low > l.low ? low : l.low;
                l.high = high < l.high ? high : l.high;
                if (l.name.empty())
                    l.name = name;
                return;
            }
        limits.push_back({at, low, high, name});
    }

private:
    std::ptrdiff_t OffsetOf(const void* member) const
    {
        return static_cast<const char*>(member) - reinterpret_cast<const char*>(this);
    }
};

// What core code hands the property-sheet service when a unit (or another
// object) wants its property sheet shown: which sheet, its caption, the pages
// it holds in order, and the object the pages edit. The pages write their
// values back into `subject` themselves when the user applies, as the
// property sheet library's pages do; the service only runs the sheet.
struct SPropertySheetRequest
{
    std::string sheet;              // the sheet's owner, e.g. the unit class "CUnitGroup"
    QString caption;                // the sheet's title
    std::vector<std::string> pages; // page classes in order, e.g. "CPageSubVarCommon", "CPagePosStdCommon"
    void* subject = nullptr;        // the object edited (a unit); opaque here, not owned
    // Set-up of the pages by position in `pages` (shorter, or null entries:
    // the page needs none).
    std::vector<std::shared_ptr<const SPropertyPageSetup>> setups;
    QObject* owner = nullptr;       // the window that opened the sheet; redrawn after an apply
    bool applyButton = true;        // false: the sheet without an Apply button

    // Appends a page with its set-up, keeping `setups` in step with `pages`.
    void AddPage(std::string page, std::shared_ptr<const SPropertyPageSetup> setup = nullptr)
    {
        setups.resize(pages.size());
        pages.push_back(std::move(page));
        setups.push_back(std::move(setup));
    }
    const SPropertyPageSetup* SetupOf(size_t page) const
    {
        return page < setups.size() ? setups[page].get() : nullptr;
    }
};

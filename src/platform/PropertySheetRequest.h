#pragma once

#include <string>
#include <vector>

#include <QString>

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
};

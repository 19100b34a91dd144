#pragma once

#include "platform/PropertySheetRequest.h"

// The seam through which core code shows a property sheet (the property
// sheet library's sheet with its pages). The user interface installs its
// implementation at start-up; tests install a CPropertySheetRecorder. With
// nothing installed the sheet is not shown and nothing is applied.
class CPropertySheetService
{
public:
    virtual ~CPropertySheetService() = default;

    // Runs the sheet modally; true when the user confirmed it (OK), so the
    // pages have written their values back into the subject.
    virtual bool Run(const SPropertySheetRequest& request) = 0;

    // Makes `service` (not owned; null for none) the one in use and returns
    // the one it replaces.
    static CPropertySheetService* Install(CPropertySheetService* service);
    static CPropertySheetService* Installed();

    // Runs the sheet through the installed service; false when none is.
    static bool Show(const SPropertySheetRequest& request);
};

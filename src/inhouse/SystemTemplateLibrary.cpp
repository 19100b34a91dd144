/*
 * Passes the request for the system settings dialog on to the function stored by SetDialog; for
 * another library name, or before a function is stored, it answers 0, the same as a cancelled
 * dialog.
 */
#include "inhouse/SystemTemplateLibrary.h"

#include "model/LibraryName.h"

namespace {

CSystemTemplateLibrary::Dialog& Slot()
{
    static CSystemTemplateLibrary::Dialog dialog;
    return dialog;
}

} // namespace

void CSystemTemplateLibrary::SetDialog(Dialog dialog)
{
    Slot() = std::move(dialog);
}

bool CSystemTemplateLibrary::IsLibrary(const std::string& libraryFile)
{
    return CLibraryName::KeyOf(libraryFile) == "SYSTEMP";
}

bool CSystemTemplateLibrary::CanLoad(const std::string& libraryFile)
{
    // Testing the slot here keeps OnSysSet from calling an empty std::function, which would throw.
    return IsLibrary(libraryFile) && Slot();
}

int CSystemTemplateLibrary::OnSysSet(const std::string& libraryFile, CTreeNode* systemScreens,
                                     CTreeNode* systemWindows, SPanelSettingsBlock& block, QWidget* frame,
                                     SIniPaths& paths)
{
    if (!CanLoad(libraryFile))
        return 0;
    return Slot()(systemScreens, systemWindows, block, frame, paths);
}

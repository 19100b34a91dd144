/*
 * Forwards the request to edit a screen to the one dialog function stored by SetDialog, and
 * answers 2, as for a cancelled dialog, when the library name does not match or the slot is still
 * empty.
 */
#include "inhouse/ScreenPropertyLibrary.h"

#include "model/LibraryName.h"

namespace {

CScreenPropertyLibrary::Dialog& Slot()
{
    // A function static exists from its first use, so SetDialog works even during static
    // initialisation.
    static CScreenPropertyLibrary::Dialog dialog;
    return dialog;
}

} // namespace

void CScreenPropertyLibrary::SetDialog(Dialog dialog)
{
    Slot() = std::move(dialog);
}

bool CScreenPropertyLibrary::IsLibrary(const std::string& libraryFile)
{
    return CLibraryName::KeyOf(libraryFile) == "SCREENPROP";
}

int CScreenPropertyLibrary::OnScreen(const std::string& libraryFile, CTreeNode& node,
                                     const std::vector<uint32_t>& usedNumbers, int mode, QWidget* parent)
{
    if (!IsLibrary(libraryFile) || !Slot())
        return 2;
    return Slot()(node, usedNumbers, mode, parent);
}

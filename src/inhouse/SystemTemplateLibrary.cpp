#include "inhouse/SystemTemplateLibrary.h"

#include <cctype>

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
    std::string name = libraryFile;
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name == "SYSTEMP";
}

bool CSystemTemplateLibrary::CanLoad(const std::string& libraryFile)
{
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

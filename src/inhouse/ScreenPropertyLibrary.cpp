#include "inhouse/ScreenPropertyLibrary.h"

#include <cctype>

namespace {

CScreenPropertyLibrary::Dialog& Slot()
{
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
    std::string name = libraryFile;
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name == "SCREENPROP";
}

int CScreenPropertyLibrary::OnScreen(const std::string& libraryFile, CTreeNode& node,
                                     const std::vector<uint32_t>& usedNumbers, int mode, QWidget* parent)
{
    if (!IsLibrary(libraryFile) || !Slot())
        return 2;
    return Slot()(node, usedNumbers, mode, parent);
}

#include "transfer/DownloadJob.h"

#include "platform/HostPath.h"

std::string SDownloadJob::InstallPath(std::string_view stored) const
{
    CHostPath::SResult found = CHostPath::Find(setup.programDir, stored);
    if (found.Ok())
        return found.path;
    found = CHostPath::MapForWrite(setup.programDir, stored);
    return found.Ok() ? found.path : std::string();
}

void SDownloadJob::DerivePaths()
{
    descriptIniPath = InstallPath("\\panel\\descript.ini");
    hmiIniPath = InstallPath(setup.panelName + "\\hmi.ini");
    const size_t slash = setup.panelName.find_last_of("\\/");
    panelModelName = slash == std::string::npos ? setup.panelName : setup.panelName.substr(slash + 1);
}

/*
 * Turns the panel's name into host paths and reads panel settings through them. DerivePaths must
 * run before HmiInt, which returns `def` while hmiIniPath is empty.
 */
#include "transfer/DownloadJob.h"

#include "model/AppServices.h"
#include "platform/HostPath.h"
#include "platform/IniStore.h"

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
    // Either slash separates the parts: "a\b" gives "b", and a name without one is taken whole.
    const size_t slash = setup.panelName.find_last_of("\\/");
    panelModelName = slash == std::string::npos ? setup.panelName : setup.panelName.substr(slash + 1);
}

int SDownloadJob::HmiInt(std::string_view section, std::string_view key, int def) const
{
    if (hmiIniPath.empty())
        return def;
    // The series' value becomes the default of the model's read, so the model's own key wins.
    const std::string series = IAppServices::DescriptPath(hmiIniPath);
    const int fallback = series.empty() ? def : CIniStore::ReadInt(series, section, key, def);
    return CIniStore::ReadInt(hmiIniPath, section, key, fallback);
}

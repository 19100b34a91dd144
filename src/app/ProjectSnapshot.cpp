/*
 * Copies a project by writing it to bytes and reading those back, then overwrites the settings and
 * port values from the original.
 */
#include "app/ProjectSnapshot.h"

#include <functional>
#include <string_view>

#include "app/ProjectFile.h"
#include "model/Project.h"

std::unique_ptr<CProject> CProjectSnapshot::Take(const CProject& project, std::string* error, uint64_t* fileDigest)
{
    std::string why;
    const std::vector<uint8_t> bytes = CProjectFile::ToBytes(project, &why);
    // Filled in before the copy is checked, so the caller gets a hash even when null is returned.
    if (fileDigest)
        *fileDigest = std::hash<std::string_view>{}(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // An empty image counts as a failed write and is never read.
    std::unique_ptr<CProject> copy = bytes.empty() ? nullptr : CProjectFile::Read(bytes, project, &why);
    if (!copy) {
        if (error)
            *error = "The project could not be copied for the compile: " + why;
        return nullptr;
    }
    copy->settings = project.settings;
    copy->panel = project.panel;
    copy->undoEnabled = project.undoEnabled;
    const CDeviceConfig& from = project.devices;
    // Only the port values are assigned; the device objects stay those the reader made.
    CDeviceConfig& to = copy->devices;
    to.g_SlaveDevice.SetComInfo(*from.g_SlaveDevice.GetComInfo());
    to.g_MainDevice.SetComInfo(*from.g_MainDevice.GetComInfo());
    to.g_ExpandDevice.SetComInfo(*from.g_ExpandDevice.GetComInfo());
    to.g_RemoteIp = from.g_RemoteIp;
    to.g_RemotePort = from.g_RemotePort;
    return copy;
}

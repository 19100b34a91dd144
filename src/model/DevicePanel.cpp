/*
 * Loads a panel model's description, with one model name mapped to another, and sets address
 * limits on all areas of a given type number.
 */
#include "model/DevicePanel.h"

#include "model/DeviceObject.h"

namespace {
void ReplaceAll(std::string& s, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement is not scanned again and the
    // loop ends.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}
} // namespace

bool CDevicePanel::Load(const std::string& name)
{
    std::string copy = name;
    // Only these three spellings are mapped; the search is case-sensitive, so "rA943" stays as it
    // is.
    ReplaceAll(copy, "ra943", "ra941");
    ReplaceAll(copy, "RA943", "RA941");
    ReplaceAll(copy, "Ra943", "Ra941");
    return CDeviceInfo::Load(copy);
}

std::string CDevicePanel::GetIniPath() const
{
    return HostPathInFolder("hmi.ini");
}

std::string CDevicePanel::GetSysFile() const
{
    return HostPathInFolder(GetDirName() + ".Sys");
}

void CDevicePanel::SetMaxNumberOfType(int typeNumber, int n)
{
    for (size_t i = 0; i < GetObjectCount(); ++i)
        if (GetObjectAt(i)->GetTypeNumber() == typeNumber)
            GetObjectAt(i)->SetFieldMaxNumber(n);
}

void CDevicePanel::SetRegMaxNumber(int n)
{
    SetMaxNumberOfType(1, n);
}

void CDevicePanel::SetBitMaxNumber(int n)
{
    SetMaxNumberOfType(0, n);
}

void CDevicePanel::SetRegsMaxNumber(int n)
{
    SetMaxNumberOfType(2, n);
}

/*
 * Reads the installation's ini files afresh on each call and keeps no state. Paths in the
 * installation's backslash form go through Find, which turns them into host paths or an empty
 * string. The lists come from a "number" entry and sections numbered from 1, and each folder name
 * read there is the key to its caption and further paths.
 */
#include "model/WizardInstall.h"

#include "model/AppServices.h"
#include "platform/AppFolders.h"
#include "platform/HostPath.h"
#include "platform/IniStore.h"

namespace {

// The installation's counts drive loops; a damaged file must not make the
// wizard read thousands of sections.
constexpr int kMaxEntries = 1000;

int Count(const std::string& ini, const std::string& section)
{
    // A missing number counts as 0, so the caller's loop does not run; -5 also gives 0, and 5000
    // gives 1000.
    const int n = CIniStore::ReadInt(ini, section, "number", 0);
    return n < 0 ? 0 : n > kMaxEntries ? kMaxEntries : n;
}

// Keeps at most size - 1 bytes, 259 by default, leaving out the place of a terminating zero.
std::string Cut(std::string text, size_t size = 260)
{
    if (text.size() > size - 1)
        text.resize(size - 1);
    return text;
}

} // namespace

std::string CWizardInstall::Find(const std::string& stored)
{
    const CHostPath::SResult found = CHostPath::Find(CAppFolders::ProgramDir(), stored);
    return found.Ok() ? found.path : std::string();
}

std::string CWizardInstall::CustomDat()
{
    return Find("\\custom.dat");
}

std::vector<CWizardInstall::SSeries> CWizardInstall::Series()
{
    std::vector<SSeries> out;
    const std::string custom = CustomDat();
    if (custom.empty())
        return out;
    const int series = Count(custom, "vexa");
    for (int i = 1; i <= series; ++i) {
        SSeries s;
        // The folder name has to be read first: it is the key of the caption and the start of the
        // model section names, as in "<folder>_option" and "<folder>_panel1".
        s.folderName = Cut(CIniStore::ReadString(custom, "serial" + std::to_string(i), "filename", ""));
        s.caption = Cut(CIniStore::ReadString(custom, "Panel_Serial_Name", s.folderName, ""));
        const int models = Count(custom, s.folderName + "_option");
        for (int j = 1; j <= models; ++j) {
            SModel m;
            m.folderName =
                Cut(CIniStore::ReadString(custom, s.folderName + "_panel" + std::to_string(j), "filename", ""));
            m.caption = Cut(CIniStore::ReadString(custom, "Panel_Model_Name", m.folderName, ""));
            m.stored = "\\panel\\" + s.folderName + "\\" + m.folderName;
            // A model whose folder is missing stays in the list with an empty host path, so check
            // it before use.
            m.host = Find(m.stored);
            s.models.push_back(std::move(m));
        }
        out.push_back(std::move(s));
    }
    return out;
}

std::vector<CWizardInstall::SDevice> CWizardInstall::Devices()
{
    std::vector<SDevice> out;
    const std::string deviceIni = Find("\\Device\\Device.ini");
    const std::string custom = CustomDat();
    // Without Device.ini there is no list, while a missing custom.dat only leaves the captions
    // empty.
    if (deviceIni.empty())
        return out;
    const int devices = Count(deviceIni, "option");
    for (int k = 1; k <= devices; ++k) {
        SDevice d;
        d.folderName = Cut(CIniStore::ReadString(deviceIni, "sequence" + std::to_string(k), "filename", ""));
        d.caption = custom.empty() ? std::string()
                                   : Cut(CIniStore::ReadString(custom, "Device_Name", d.folderName, ""));
        // The folder and its ini file share one name: KPL100 gives "\Device\KPL100\KPL100.ini".
        d.iniStored = "\\Device\\" + d.folderName + "\\" + d.folderName + ".ini";
        d.iniHost = Find(d.iniStored);
        out.push_back(std::move(d));
    }
    return out;
}

std::string CWizardInstall::ModelDescription(const std::string& modelFolderName, const std::string& language)
{
    const std::string note = Find("\\" + language + "\\Note.ini");
    if (note.empty())
        return {};
    return Cut(CIniStore::ReadString(note, "Panel_Descript", modelFolderName, ""), 1024);
}

int CWizardInstall::PageBits(const std::string& modelHostPath)
{
    if (modelHostPath.empty())
        return AppServices().ReadIniInt("Panel", "DevicePortInfo", 3, std::string());
    const CHostPath::SResult hmi = CHostPath::Find(modelHostPath, "Hmi.ini");
    // When no spelling of Hmi.ini is found, the plain path is still passed on, so the read goes
    // through ReadIniInt with its default of 3 either way.
    const std::string path = hmi.Ok() ? hmi.path : modelHostPath + "/Hmi.ini";
    return AppServices().ReadIniInt("Panel", "DevicePortInfo", 3, path);
}

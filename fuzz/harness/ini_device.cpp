// The ini reader and the readers of the installation's description files on
// top of it: the input is a panel's hmi.ini and a device's description ini at
// once (the panel settings loader and the device description loader).
#include "FuzzSupport.h"

#include "app/DisplayApp.h"
#include "app/PanelIniLoader.h"
#include "model/DevicePLC.h"
#include "model/PanelSettings.h"
#include "platform/AppFolders.h"
#include "platform/IniFile.h"
#include "platform/IniStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string_view>

namespace {

// A program folder of our own: the language's Note.ini and the device
// folder's Descript.ini of the build's installation, and the device "FZ"
// whose ini file is the input.
std::string ProgramFolder()
{
    static std::string root;
    if (!root.empty())
        return root;
    const std::string probe = fuzz::TempFile("probe", nullptr, 0);
    root = QFileInfo(QString::fromStdString(probe)).path().toStdString() + "/program";
    const QString from = QString::fromStdString(CAppFolders::ProgramDir());
    const QString to = QString::fromStdString(root);
    QDir().mkpath(to + "/English");
    QDir().mkpath(to + "/Device/FZ");
    QFile::copy(from + "/English/Note.ini", to + "/English/Note.ini");
    QFile::copy(from + "/Device/Descript.ini", to + "/Device/Descript.ini");
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CIniFile ini = CIniFile::FromText(text);
    (void)ini.GetString("Panel", "PSW_Visible", "");

    const std::string root = ProgramFolder();
    const std::string exeDir = DisplayAppState().exeDir;
    DisplayAppState().exeDir = root;
    const std::string path = root + "/Device/FZ/FZ.ini";
    QFile file(QString::fromStdString(path));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(text.data(), qint64(text.size()));
        file.close();
    }
    CIniStore::Clear();
    SPanelSettings settings;
    (void)CPanelIniLoader::LoadPanelIni(path, settings);
    CDevicePLC device;
    (void)device.Load("\\Device\\FZ");
    DisplayAppState().exeDir = exeDir;
    CIniStore::Clear();
    return 0;
}

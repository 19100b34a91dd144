/*
 * Fills Panel/KV85/EXE below the given root with four generated binaries and two ini lists. Write
 * builds the device list in memory first, then writes each binary and notes its version in the
 * same pass. Both lists are saved last, so a binary that fails leaves neither list written by that
 * call.
 */
#include "CeSystemFiles.h"
#include "StandInFile.h"

#include "platform/FileWriter.h"
#include "platform/IniFile.h"
#include "transfer/CeDownload.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

bool WriteBytes(const QString& path, const std::vector<uint8_t>& bytes)
{
    return CFileWriter::Save(QFile::encodeName(path).toStdString(), bytes);
}

} // namespace

bool CeSystemFiles::Write(const std::string& root, std::string& error)
{
    const QString exe = QString::fromStdString(root) + "/Panel/KV85/EXE";
    // mkpath creates EXE along with Device and also succeeds when both exist, so the writes below
    // need no folders of their own.
    if (!QDir().mkpath(exe + "/Device")) {
        error = "cannot create " + exe.toStdString();
        return false;
    }
    // Device types of the installation's devices (Device/<name>/<name>.ini
    // [descript] DeviceType) and the run-time's library for each; types 1
    // and 3 share one.
    struct SLibrary
    {
        int type;
        const char* file;
    };
    const SLibrary libraries[] = {{1, "KvPlc.dll"}, {2, "KvRio.dll"}, {3, "KvPlc.dll"}};
    CIniFile devices;
    for (const SLibrary& l : libraries)
        devices.SetString("Device" + std::to_string(l.type), "DllFileName", l.file);

    struct SFile
    {
        std::string nameOnPanel; // below EXE, with backslashes
        uint16_t kind;
        uint32_t version;
        size_t body;
    };
    const SFile files[] = {
        {"KV.exe", 1, 3, 20001},
        {CeCommonDeviceLibrary, 2, 2, 6000},
        {"Device\\KvPlc.dll", 3, 1, 4097},
        {"Device\\KvRio.dll", 3, 1, 3000},
    };
    CIniFile versions;
    for (const SFile& f : files) {
        QString relative = QString::fromStdString(f.nameOnPanel);
        relative.replace('\\', '/');
        const std::vector<uint8_t> bytes =
            StandInFile::Bytes(CeSystemFiles::kStandInMagic, f.kind, f.nameOnPanel, f.version, f.body);
        if (!WriteBytes(exe + "/" + relative, bytes)) {
            error = "cannot write " + (exe + "/" + relative).toStdString();
            return false;
        }
        versions.SetString("Version", f.nameOnPanel, std::to_string(f.version));
    }
    // The two lists are not in the table above, so their own entries are added by hand,
    // Version.ini naming itself too.
    versions.SetString("Version", "Device\\Device.ini", "1");
    versions.SetString("Version", "Version.ini", "1");
    if (!devices.Save((exe + "/Device/Device.ini").toStdString(), &error)
        || !versions.Save((exe + "/Version.ini").toStdString(), &error))
        return false;
    return true;
}

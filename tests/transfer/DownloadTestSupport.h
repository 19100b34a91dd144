#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "compile/DownloadCache.h"
#include "transfer/DownloadJob.h"
#include "compile/DownloadProject.h"
#include "transfer/PanelCommands.h"
#include "transfer/LinkTestSupport.h"

// A project as the download sees it: fixed image and system block bytes,
// an optional macro image, and counters of what was asked.
class CFakeDownloadProject final : public IDownloadProject
{
public:
    SDownloadImageResult BuildDownloadImage(const SDownloadImageRequest& request) override
    {
        requests.push_back(request);
        if (!compileError.empty()) {
            SDownloadImageResult failed;
            failed.error = compileError;
            return failed;
        }
        SDownloadImageResult result = compiled;
        result.ok = true;
        return result;
    }
    std::vector<uint8_t> BuildSystemBlock() override { return systemBlock; }
    bool HasMacroCode() override { return hasMacros; }
    bool BuildMacroImage(const PanelMacroLayout& layout, std::vector<uint8_t>& image, std::string& error) override
    {
        macroLayouts.push_back(layout);
        if (!macroError.empty()) {
            error = macroError;
            return false;
        }
        image = macroImage;
        return true;
    }
    std::optional<uint64_t> ProjectDigest() override { return digest; }

    SDownloadImageResult compiled;
    std::string compileError;
    std::vector<uint8_t> systemBlock = std::vector<uint8_t>(512, 0x5C);
    bool hasMacros = false;
    std::vector<uint8_t> macroImage;
    std::string macroError;
    // The project's file image as a download keeps it; a test that changes
    // the project's screens or macros changes it too.
    std::optional<uint64_t> digest = 1;
    std::vector<SDownloadImageRequest> requests;
    std::vector<PanelMacroLayout> macroLayouts;
};

// A project whose compile is a function: tests that answer from their
// fixture's fields as they stand when the compile is asked for.
class CCompileFunctionProject final : public IDownloadProject
{
public:
    std::function<SDownloadImageResult(const SDownloadImageRequest&)> compile;

    SDownloadImageResult BuildDownloadImage(const SDownloadImageRequest& request) override { return compile(request); }
    std::vector<uint8_t> BuildSystemBlock() override { return {}; }
    bool HasMacroCode() override { return false; }
    bool BuildMacroImage(const PanelMacroLayout&, std::vector<uint8_t>&, std::string&) override { return true; }
};

// A small installation: the panel "\Panel\Series\TP10" with its hmi.ini and
// system files, the panel folder's descript.ini, and the device "\Device\Plc"
// with its driver and the device list.
class CFakeInstall
{
public:
    CFakeInstall()
    {
        Write("panel/descript.ini", "[Ver]\nDriverCommonVer=7\nHMISystemVer=9\n"
                                    "[Compatible_BootVer21]\nBootHWMinVer=1\nBootHWMaxVer=5\n");
        Write("Panel/Series/TP10/hmi.ini", "[Panel]\nPanelModelCode=0x142\n"
                                           "[Ver]\nDriver3Ver=4\nHMIPanelVer=6\n"
                                           "[Compatible_BootVer21]\nPanelHWMinVer=2\nPanelHWMaxVer=8\nHWType=3\n"
                                           "[Generate]\ncolorlength=8\n");
        Write("Device/device.ini", "[Device_Ver]\nPlc_Ver=11\n");
        Write("Device/Plc/Plc.ini", "[descript]\nDeviceModelCode=0x21\n");
    }

    std::string Dir() const { return dir.path().toStdString(); }
    void Write(const std::string& name, const std::string& text) const
    {
        WriteBytes(name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        const QString path = dir.filePath(QString::fromStdString(name));
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }
    // Appends lines to the panel's hmi.ini.
    void AddHmi(const std::string& text) const
    {
        QFile f(dir.filePath("Panel/Series/TP10/hmi.ini"));
        f.open(QIODevice::Append);
        f.write(text.c_str());
    }

    QTemporaryDir dir;
};

// Panel information of a version 22 panel that matches the fake
// installation in every version, with the given flags byte.
inline PanelInfo MatchingPanelInfo(uint8_t version = 22, uint8_t flags = 0x05)
{
    PanelInfo info{};
    info[0] = 0x42;  // the low byte of PanelModelCode
    info[1] = 3;     // driver number
    info[9] = flags;
    info[12] = 0x21; // main-port device model code
    info[13] = 9;    // HMISystemVer
    info[14] = 11;   // main-port driver version
    info[15] = 6;    // HMIPanelVer
    info[16] = version;
    info[42] = 7;    // DriverCommonVer
    info[43] = 4;    // Driver3Ver
    return info;
}

// A download to a simulated panel on a pseudo-terminal, the only port the
// discovery finds: the fake installation, a project of fixed bytes, a cache,
// and the job that ties them together.
struct CSimulatedPanelDownload
{
    // Keeps the discovery to the panel's port and sets up the job for the
    // fake installation's panel and device (passwords 100), reporting to
    // `dialog`; the panel answers as a matching version 22 panel.
    void Prepare(ITransferDialog& dialog)
    {
        ASSERT_TRUE(noDevices.isValid());
        ASSERT_TRUE(cacheDir.isValid());
        Transfer().settings.deviceDir = noDevices.path().toStdString();
        Transfer().settings.ceDevicePath = "/nonexistent/wceusbsh001";

        job.setup.programDir = install.Dir();
        job.setup.panelName = "\\Panel\\Series\\TP10";
        job.setup.mainDevice = "\\Device\\Plc";
        job.setup.pswVisible = 100;
        job.setup.pswInvisible = 100;
        job.project = &project;
        job.cache = &cache;
        job.dialog = &dialog;
        cache.Open(cacheDir.path().toStdString(), false);
        panel.PanelContent().panelInfo = MatchingPanelInfo();
    }

    // Starts the panel and makes its pseudo-terminal the default port.
    void StartPanel()
    {
        ASSERT_TRUE(panel.OpenPty()) << panel.Error();
        panel.Start();
        Transfer().g_DefaultComPort = panel.PtyPath();
    }

    QTemporaryDir noDevices;
    QTemporaryDir cacheDir;
    CFakeInstall install;
    CFakeDownloadProject project;
    CDownloadCache cache;
    SDownloadJob job;
    CPanelSimulator panel;
};

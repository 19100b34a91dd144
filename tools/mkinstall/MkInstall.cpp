// Writes the generated files of an installation folder through the editor's
// own writers: mkinstall <installation folder>. The build copies install/
// into its own tree and runs this on the copy, so the binary files come from
// the same code that reads them and install/ keeps only texts.
//
// Generated: the unit and screen templates of alarm and print windows
// (AlarmPrintTemplates.h); the unit templates of the template tools, for
// every language folder (templates/TemplateLibrary.h); the sample gallery
// (GallerySamples.h); every panel model's template project,
// <language>/Panel/<series>/<model>/Project.vxp, for every language folder
// (one with a Note.ini): a new empty project on that panel with the first
// device of Device/Device.ini on the main port; the Windows CE panels'
// system files in Panel/KV85/EXE (CeSystemFiles.h); stand-ins of the normal
// panels' firmware and family files and of the devices' drivers
// (FirmwareStandIns.h).
#include "CeSystemFiles.h"
#include "CodeHeaders.h"
#include "FirmwareStandIns.h"
#include "app/AlarmPrintTemplates.h"
#include "app/AppState.h"
#include "app/CoreServices.h"
#include "app/DisplayApp.h"
#include "app/EmptyProject.h"
#include "app/SystemScreens.h"
#include "app/GallerySamples.h"
#include "app/ProjectFile.h"
#include "app/templates/TemplateLibrary.h"
#include "model/DeviceConfig.h"
#include "model/ProjectNodes.h"
#include "model/ProjectSettings.h"
#include "model/ScreenEnvironment.h"
#include "platform/AppFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Folders directly below `dir` that hold a file named `file`, sorted.
std::vector<std::string> FoldersWith(const QString& dir, const QString& file)
{
    std::vector<std::string> out;
    for (const QFileInfo& info : QDir(dir).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (QFileInfo::exists(info.filePath() + "/" + file))
            out.push_back(info.fileName().toStdString());
    return out;
}

// Stored names of every panel model: "\Panel\<series>\<model>".
std::vector<std::string> PanelModels(const QString& root)
{
    std::vector<std::string> out;
    for (const QFileInfo& series : QDir(root + "/Panel").entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        for (const std::string& model : FoldersWith(series.filePath(), "hmi.ini"))
            out.push_back("\\Panel\\" + series.fileName().toStdString() + "\\" + model);
    return out;
}

std::string ToHost(const std::string& root, std::string stored)
{
    std::replace(stored.begin(), stored.end(), '\\', '/');
    return root + "/" + stored;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkinstall INSTALLATION-FOLDER\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    InstallCoreServices();
    const std::string root = QDir(QString::fromLocal8Bit(argv[1])).absolutePath().toStdString();
    CAppFolders::SetProgramDir(root);
    DisplayAppState().exeDir = root;
    ConnectDeviceConfig();

    const std::string deviceList = root + "/Device/Device.ini";
    const std::string mainDevice = DisplayApp().ReadIniString("sequence1", "filename", "", deviceList);
    if (mainDevice.empty()) {
        std::fprintf(stderr, "mkinstall: %s names no device\n", deviceList.c_str());
        return 1;
    }
    const std::vector<std::string> languages = FoldersWith(QString::fromStdString(root), "Note.ini");
    const std::vector<std::string> panels = PanelModels(QString::fromStdString(root));
    if (languages.empty() || panels.empty()) {
        std::fprintf(stderr, "mkinstall: %s has no language folder or no panel model\n", root.c_str());
        return 1;
    }

    // The templates first: a project records the versions of the window
    // templates its panel names.
    std::string templateError;
    if (!AlarmPrintTemplates::Write(root, &templateError)) {
        std::fprintf(stderr, "mkinstall: %s\n", templateError.c_str());
        return 1;
    }
    int templates = 0;
    if (!TemplateLibrary::Write(root, languages, &templates, &templateError)) {
        std::fprintf(stderr, "mkinstall: %s\n", templateError.c_str());
        return 1;
    }
    if (!GallerySamples::Write(root, &templateError)) {
        std::fprintf(stderr, "mkinstall: %s\n", templateError.c_str());
        return 1;
    }

    int written = 0;
    for (const std::string& language : languages) {
        AppState().languageName = language;
        for (const std::string& panel : panels) {
            ResetProjectNodes();
            ResetProjectSettings();
            ResetScreenEnvironment();
            std::string error;
            if (!CEmptyProject::Create(panel, "\\Device\\" + mainDevice, &error)) {
                std::fprintf(stderr, "mkinstall: %s\n", error.c_str());
                return 1;
            }
            // What a new project on this panel starts with besides screen 1.
            SystemScreens::AddTo(*ProjectNodes().SystemScreenFolder, *ProjectNodes().SystemWindowFolder);
            const std::string path = ToHost(root, CEmptyProject::TemplatePath(language, panel));
            if (!QDir().mkpath(QFileInfo(QString::fromStdString(path)).path())
                || !CProjectFile::Save(path, &error)) {
                std::fprintf(stderr, "mkinstall: cannot write %s: %s\n", path.c_str(), error.c_str());
                return 1;
            }
            ++written;
        }
    }
    ResetProjectNodes();
    DeviceConfig().Reset();
    std::string error;
    if (!CeSystemFiles::Write(root, error)) {
        std::fprintf(stderr, "mkinstall: %s\n", error.c_str());
        return 1;
    }
    int firmwareFiles = 0;
    if (!FirmwareStandIns::Write(root, languages, panels, firmwareFiles, error)) {
        std::fprintf(stderr, "mkinstall: %s\n", error.c_str());
        return 1;
    }
    // The C-code folders' precompiled header; without it the first compile
    // makes its own.
    bool headers = CodeHeaders::Precompile(root, error);
    if (!headers)
        std::fprintf(stderr, "mkinstall: warning: %s\n", error.c_str());
    std::printf("mkinstall: %d unit templates, %d template projects, the sample gallery, the Windows CE system "
                "files, %d firmware and family files%s written below %s\n",
                templates, written, firmwareFiles, headers ? " and the C-code folders' precompiled headers" : "",
                root.c_str());
    return 0;
}

#include "app/ProjectLifecycle.h"

#include "app/AppState.h"
#include "app/DisplayApp.h"
#include "app/EmptyProject.h"
#include "app/NewProjectChoices.h"
#include "app/PanelIniLoader.h"
#include "app/ProjectFile.h"
#include "app/ProjectSaver.h"
#include "app/ShellState.h"
#include "inhouse/LanguageLibrary.h"
#include "macros/MacroManager.h"
#include "model/Project.h"
#include "model/ProjectDisposer.h"
#include "platform/AppFolders.h"
#include "platform/CodePage.h"
#include "platform/FileName.h"
#include "platform/HostPath.h"
#include "platform/MessageService.h"
#include "platform/SaveFolder.h"

#include <cstring>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The file name without folder and extension.
QString FileTitle(const std::string& path)
{
    return CFileName::Title(path);
}

// Paths are bytes that need not be UTF-8: looked at as they are.
bool Exists(const std::string& path)
{
    return CFileName::IsFile(path);
}

std::string TemplateFileOf(const CProject& project)
{
    const CHostPath::SResult templ = CHostPath::Find(
        CAppFolders::ProgramDir(),
        CEmptyProject::TemplatePath(AppState().languageName, project.devices.g_Panel.GetName()));
    return templ.Ok() && QFileInfo(QFile::decodeName(templ.path.c_str())).isFile() ? templ.path : std::string();
}

} // namespace

std::string CProjectLifecycle::TemplateFile()
{
    return TemplateFileOf(CurrentProject());
}

bool CProjectLifecycle::AskSavePath(std::string& path)
{
    // In the project file's folder, or for a new project where the user
    // last saved (else the home folder): never the program's start folder.
    const std::string& current = ShellState().g_ProjectPath;
    const QString folder = current.empty() ? CSaveFolder::Start()
                                           : QFileInfo(QFile::decodeName(current.c_str())).absolutePath();
    const QString proposed = QDir(folder).filePath(
        current.empty() ? CCodePage::ToQString(ProjectSettings().g_ProjectName) : FileTitle(current));
    const QString chosen = hooks.askSavePath ? hooks.askSavePath(proposed) : QString();
    if (chosen.isEmpty())
        return false;
    QString result = chosen;
    // The test for the extension is case-sensitive, as it always was.
    if (!result.contains(".vxp"))
        result += ".vxp";
    // The dialog shows names whose bytes are not UTF-8 with U+FFFD: the
    // folder's real name is taken, never a new one spelled with U+FFFD.
    std::string why;
    path = CFileName::FromUser(result, &why);
    if (path.empty()) {
        ShowSaveFailure(result.toStdString(), why);
        return false;
    }
    return true;
}

namespace {

// A reason handed up from the file code, as the end of the sentence the
// message begins: without a lead the message says already, ending with a
// full stop.
QString ReasonText(std::string reason, const char* alreadySaid)
{
    if (reason.rfind(alreadySaid, 0) == 0)
        reason.erase(0, std::strlen(alreadySaid));
    QString text = QString::fromStdString(reason).trimmed();
    if (!text.isEmpty() && !text.endsWith('.') && !text.endsWith('!') && !text.endsWith('?'))
        text += '.';
    return text;
}

} // namespace

QString CProjectLifecycle::CannotOpenText(const std::string& path, const std::string& reason)
{
    const QString file = QFile::decodeName(path.c_str());
    // "cannot open <file>: ..." would say twice that it cannot be opened.
    QString why = ReasonText(reason, "cannot open ");
    // "the project file is damaged ...": the file is named where the reason names it.
    const QString lead = "the project file ";
    if (why.startsWith(lead) && !why.contains(file))
        why.insert(lead.size(), file + " ");
    if (why.contains(file))
        return QString("The project cannot be opened: %1").arg(why);
    return QString("The project cannot be opened from %1: %2").arg(file, why);
}

QString CProjectLifecycle::SaveFailureText(const std::string& path, const std::string& reason, bool fileExists)
{
    const QString file = QFile::decodeName(path.c_str());
    const QString why = ReasonText(reason, "the project cannot be saved: ");
    const QString head = why.contains(file) ? QString("The project could not be saved:")
                                            : QString("The project could not be saved to %1:").arg(file);
    // A failed save leaves the target as it was: the old file, or none.
    const QString after = fileExists ? QString("the file on disk was not changed") : QString("nothing was written");
    return QString("%1\n%2\n\nThe project stays open; %3.").arg(head, why, after);
}

void CProjectLifecycle::ShowCannotOpen(const std::string& path, const std::string& reason)
{
    // Not the unit template's message (57871): this is about a project.
    CMessageService::MessageBox(CannotOpenText(path, reason), MB_OK | MB_ICONSTOP, CLanguageLibrary::LoadString(57731));
}

void CProjectLifecycle::ShowSaveFailure(const std::string& path, const std::string& reason)
{
    struct stat info {};
    const bool exists = !path.empty() && ::lstat(path.c_str(), &info) == 0;
    CMessageService::MessageBox(SaveFailureText(path, reason, exists), MB_OK | MB_ICONSTOP);
}

bool CProjectLifecycle::Save()
{
    if (!m_open)
        return false;
    std::string path = ShellState().g_ProjectPath;
    const bool asked = !Exists(path);
    if (asked && !AskSavePath(path))
        return false;
    return SaveTo(path, asked);
}

bool CProjectLifecycle::SaveAs()
{
    if (!m_open)
        return false;
    std::string path;
    return AskSavePath(path) && SaveTo(path, true);
}

bool CProjectLifecycle::SaveTo(const std::string& path, bool chosen)
{
    // An older file is copied aside by the writer before it is replaced.
    std::string reason;
    if (!CProjectFile::Save(CurrentProject(), path, &reason)) {
        ShowSaveFailure(path, reason);
        return false;
    }
    ShellState().g_ProjectPath = path;
    if (chosen)
        CSaveFolder::Remember(path);
    if (hooks.fileChanged)
        hooks.fileChanged(path, chosen);
    if (hooks.saved)
        hooks.saved();
    return true;
}

void CProjectLifecycle::Autosave()
{
    const std::string path = ShellState().g_ProjectPath;
    if (path.empty() || !m_open)
        return;
    std::string reason;
    // An unchanged project leaves the user's file alone (its time too); the
    // project is written once, compared with the file as its bytes come.
    const bool ok = CProjectFile::SaveChanged(CurrentProject(), path, nullptr, &reason);
    // The hook's text follows "Autosave ... failed:", which says the rest.
    if (!ok && hooks.autosaveFailed)
        hooks.autosaveFailed(ReasonText(reason, "the project cannot be saved: "));
    else if (ok && hooks.saved)
        hooks.saved();
}

bool CProjectLifecycle::Close()
{
    SShellState& shell = ShellState();
    shell.g_CloseCancelled = 0;
    if (!m_open)
        return true;
    std::string reason;
    const std::vector<uint8_t> bytes = CProjectFile::ToBytes(CurrentProject(), &reason);

    if (!shell.g_ProjectPath.empty() && !Exists(shell.g_ProjectPath))
        shell.g_ProjectPath.clear();
    // Changed unless the file it came from (or, never saved, the panel's
    // template project) holds exactly what would be written now.
    bool changed = true;
    if (!bytes.empty()) {
        if (!shell.g_ProjectPath.empty()) {
            changed = !CProjectSaver::FileHolds(shell.g_ProjectPath, bytes);
        } else {
            const std::string templ = TemplateFile();
            changed = templ.empty() || !CProjectSaver::FileHolds(templ, bytes);
        }
    }
    if (changed) {
        QString text = shell.g_ProjectPath.empty()
                           ? CLanguageLibrary::LoadString(57865)
                           : CLanguageLibrary::LoadString(57866).replace(
                                 "%s", QFile::decodeName(shell.g_ProjectPath.c_str()));
        text += CLanguageLibrary::LoadString(57867);
        const int answer = CMessageService::MessageBox(text, MB_YESNOCANCEL | MB_ICONQUESTION,
                                                       CLanguageLibrary::LoadString(57868));
        if (answer == IDCANCEL) {
            shell.g_CloseCancelled = 1;
            return false;
        }
        if (answer == IDYES) {
            std::string target = shell.g_ProjectPath;
            const bool asked = target.empty();
            if (asked && !AskSavePath(target)) {
                shell.g_CloseCancelled = 1;
                return false;
            }
            // The project file is replaced only by a complete new one; when
            // that cannot be done the project stays open, as it was. The
            // bytes are those made for the comparison: the project is not
            // made twice.
            if (bytes.empty() || !CProjectFile::SaveChanged(bytes, target, nullptr, &reason)) {
                ShowSaveFailure(target, bytes.empty() ? "the project cannot be saved: " + reason : reason);
                shell.g_CloseCancelled = 1;
                return false;
            }
            if (asked)
                CSaveFolder::Remember(target);
        }
    }
    TearDown();
    return true;
}

void CProjectLifecycle::TearDown()
{
    m_open = false;
    ShellState().g_ProjectPath.clear();
    // Every window on the project goes before the screens it shows.
    if (hooks.closing)
        hooks.closing();
    // The screens are freed on helper threads, off the user's path (with
    // thousands of screens that took a noticeable moment).
    CProject& project = CurrentProject();
    CProjectDisposer::Dispose(project.nodes);
    CDeviceConfig& devices = project.devices;
    devices.g_MainDevice.RemoveAllObjects();
    devices.g_SlaveDevice.RemoveAllObjects();
    devices.g_ExpandDevice.RemoveAllObjects();
    devices.g_NetDevices.clear();
    if (CMacroManager* macros = MacroManagerOf(project))
        macros->RemoveAll();
    CPanelIniLoader::ClearColors(project.panel);
    DisplayApp().ClearColorBuckets();
    SProjectSettings& settings = project.settings;
    settings.SystemFont = SLogFont();
    settings.PfwWordTable.clear();
    settings.PfwRanges.clear();
    settings.g_MultiPanelMode = 0;
    if (hooks.closed)
        hooks.closed();
}

void CProjectLifecycle::Opened(const QString& title)
{
    m_open = true;
    if (hooks.opened)
        hooks.opened(title);
}

bool CProjectLifecycle::New(const SNewProjectChoices& c)
{
    if (m_open && !Close())
        return false;
    // The project is made aside and becomes the open one when it is whole.
    auto project = std::make_unique<CProject>();
    // The options command's time setting is kept across projects.
    project->settings.g_SysTimeMs = ProjectSettings().g_SysTimeMs;
    std::string reason;
    bool created = false;
    bool noSize = false;
    std::string templ;
    std::string templateError;
    {
        CCurrentProjectScope scope(*project);
        // The project without a template: panel, main device, the ten nodes,
        // display settings, memory layout, PFW words and font.
        created = CEmptyProject::Create(c.panelName, c.devices[0].folder, &reason);
        if (created) {
            noSize = project->panel.g_PanelWidth == 0 || project->panel.g_PanelHeight == 0;
            CDeviceConfig& devices = project->devices;
            CDevicePLC* ports[3] = {&devices.g_MainDevice, &devices.g_SlaveDevice, &devices.g_ExpandDevice};
            for (int i = 1; i < 3; ++i)
                ports[i]->Load(c.devices[i].folder);
            for (int i = 0; i < 3; ++i)
                ports[i]->SetComInfo(c.devices[i].comInfo);
            devices.g_NetDevices.clear();
            for (const RemoteDeviceRecord& r : c.remoteDevices)
                devices.AddNetDevice(r.netId, r.netName, r.devicePath);
            devices.g_RemoteIp = c.remoteIp;
            devices.g_RemotePort = c.remotePort;

            // The panel's template project gives the new project its system
            // settings, PFW words, screens and macros. Without one (or with
            // one that cannot be read) the project stays as created: zero PFW
            // words and an empty common layer.
            templ = TemplateFileOf(*project);
            if (!templ.empty() && CProjectFile::OpenTemplate(*project, templ, &templateError))
                templ.clear();
            project->settings.g_ProjectName = CCodePage::FromQString(c.projectName);
        } else {
            project.reset();
        }
    }
    if (!created) {
        CMessageService::MessageBox(
            QString("The project cannot be created: %1").arg(QString::fromStdString(reason)), MB_OK | MB_ICONSTOP);
        // What the failed creation told the colour services goes again.
        DisplayApp().PanelChanged();
        return false;
    }
    SetOpenProject(std::move(project));
    if (noSize)
        CMessageService::MessageBox("Please close the project and check the panel's ini file: it gives the panel "
                                    "no screen size.");
    if (!templ.empty())
        CMessageService::MessageBox(QString("The panel's template project %1 cannot be used (%2); the project is "
                                            "created without its system screens and settings.")
                                        .arg(QFile::decodeName(templ.c_str()), QString::fromStdString(templateError)),
                                    MB_OK | MB_ICONEXCLAMATION);
    ShellState().g_ProjectPath.clear();
    Opened(c.projectName);
    return true;
}

CProjectLifecycle::EOpenResult CProjectLifecycle::OpenChosen(const std::string& path)
{
    uint16_t version = 0;
    std::string text;
    std::string reason;
    if (!CProjectFile::PeekVersion(path, version, text, &reason)) {
        ShowCannotOpen(path, reason);
        return EOpenResult::Failed;
    }
    if (version < CProjectFile::kFormatVersion) {
        if (CMessageService::MessageBox(CLanguageLibrary::LoadString(58121), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return EOpenResult::Declined;
        const std::string copy = CProjectFile::BackupPath(path, text);
        if (!CProjectSaver::ReplaceWith(path, copy, &reason)) {
            CMessageService::MessageBox(
                QString("The original file could not be copied aside: %1").arg(QString::fromStdString(reason)),
                MB_OK | MB_ICONSTOP);
            return EOpenResult::Declined;
        }
        CMessageService::MessageBox(CLanguageLibrary::LoadString(58122).replace("%s", QFile::decodeName(copy.c_str())));
    }
    if (!OpenFile(path))
        return ShellState().g_CloseCancelled ? EOpenResult::Declined : EOpenResult::Failed;
    return EOpenResult::Opened;
}

bool CProjectLifecycle::OpenFile(const std::string& path) { return OpenRead(path, true); }

bool CProjectLifecycle::OpenUploaded(const std::string& path) { return OpenRead(path, false); }

bool CProjectLifecycle::OpenRead(const std::string& path, bool ownFile)
{
    ShellState().g_CloseCancelled = 0;
    // A file that is no project file leaves the open project alone; the
    // user is told (the command line names files too).
    uint16_t version = 0;
    std::string text;
    std::string peekError;
    if (!CProjectFile::PeekVersion(path, version, text, &peekError)) {
        ShowCannotOpen(path, peekError);
        return false;
    }
    // The file is read whole before the open project is asked about: a
    // damaged file leaves it open and unchanged.
    std::string reason;
    std::unique_ptr<CProject> project = CProjectFile::Load(path, CurrentProject(), &reason);
    if (!project) {
        ShowCannotOpen(path, reason);
        return false;
    }
    // The colour services keep the open project's panel while it is asked
    // about (its screens may be drawn meanwhile); the read project stays
    // unused when it stays open.
    if (m_open && !Close())
        return false;
    CProjectFile::OpenProject(std::move(project));
    if (!ownFile) {
        // The upload folder is the program's: the project is the user's only
        // once it is saved where the user chooses.
        ShellState().g_ProjectPath.clear();
        const QString title = CCodePage::ToQString(ProjectSettings().g_ProjectName);
        Opened(title.isEmpty() ? FileTitle(path) : title);
        return true;
    }
    ShellState().g_ProjectPath = path;
    Opened(FileTitle(path));
    if (hooks.fileChanged)
        hooks.fileChanged(path, true);
    return true;
}

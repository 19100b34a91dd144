/*
 * Runs the main window: Create builds the bars, the tree, the client area and the menu, and the
 * file commands are handed to m_lifecycle. That object answers through the hooks set in
 * ConnectLifecycle, which switch menu, tree, title, panes and timers as a project opens, closes or
 * is saved. Dialogs and the system folder reader are function members filled by the constructor
 * and looked up when used, so they can be replaced. System settings take their own path:
 * OnSystemSettings lets the dialog edit copies, then applies panel, devices and words in turn, and
 * a new panel also replaces the system folders in ProjectNodes().
 */
#include "app/ui/MainFrame.h"

#include "app/AppState.h"
#include "app/DisplayApp.h"
#include "app/EmptyProject.h"
#include "app/NewProjectChoices.h"
#include "app/PanelIniLoader.h"
#include "app/ProjectFile.h"
#include "app/ProjectSaver.h"
#include "app/ShellState.h"
#include "app/SystemSettings.h"
#include "app/ui/AboutDlg.h"
#include "app/ui/DlgPfwData.h"
#include "app/ui/MyBar.h"
#include "app/ui/MyTree.h"
#include "app/ui/NewProjectWizard.h"
#include "app/ui/SplashWnd.h"
#include "editor/EditorState.h"
#include "editor/PicDoc.h"
#include "editor/ui/DlgReplaceVar.h"
#include "editor/ui/DlgWin.h"
#include "editor/ui/FlatComboBox.h"
#include "editor/ui/PicDocTemplate.h"
#include "editor/ui/PicView.h"
#include "inhouse/LanguageLibrary.h"
#include "inhouse/SystemTemplateLibrary.h"
#include "inhouse/ui/MenuBuilder.h"
#include "inhouse/ui/ToolIcons.h"
#include "macros/MacroManager.h"
#include "model/DeviceConfig.h"
#include "model/EditorSettings.h"
#include "model/LogFont.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/PreviewState.h"
#include "model/ProjectNodes.h"
#include "model/ProjectSettings.h"
#include "model/TreeNode.h"
#include "model/Unit.h"
#include "platform/AppFolders.h"
#include "platform/CodePage.h"
#include "platform/CommandIds.h"
#include "platform/FileName.h"
#include "platform/HostPath.h"
#include "platform/IniStore.h"
#include "platform/MessageService.h"
#include "platform/OptionFile.h"
#include "transfer/LinkOptions.h"
#include "transfer/LinkSettings.h"
#include "transfer/SerialPortList.h"
#include "transfer/TransferState.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/StatusPane.h"
#include "transfer/ui/DlgDown.h"
#include "transfer/ui/DlgDownOption.h"
#include "transfer/ui/RuntimeCommands.h"
#include "transfer/ui/UploadCommand.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <utility>

namespace {

// The ids handed to SetMenu: the first from Create and after a project has closed, the second once
// a project has loaded.
constexpr unsigned kNoProjectMenu = 127;
constexpr unsigned kProjectMenu = 129;

// The file name without folder and extension.
QString FileTitle(const std::string& path)
{
    return CFileName::Title(path);
}

} // namespace

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName("MainFrame");
    // The timers are only set up here. The idle timer starts at the end of Create, the other two
    // in AfterProjectLoaded, and the closing hook stops those two again.
    m_startTimer = new QTimer(this);
    m_startTimer->setSingleShot(true);
    connect(m_startTimer, &QTimer::timeout, this, [this] { OpenStartScreen(); });
    m_autosaveTimer = new QTimer(this);
    connect(m_autosaveTimer, &QTimer::timeout, this, [this] { Autosave(); });
    m_idleTimer = new QTimer(this);
    m_idleTimer->setInterval(250);
    connect(m_idleTimer, &QTimer::timeout, this, [this] { UpdateCommandUI(); });
    ConnectLifecycle();

    askSavePath = [this](const QString& proposed) {
        return CFileDialogs::GetSaveFileName(this, CLanguageLibrary::LoadString(270), proposed, FileFilter());
    };
    askOpenPath = [this] { return CFileDialogs::GetOpenFileName(this, QString(), QString(), FileFilter()); };
    systemFolderReader = [](const std::string& path, std::unique_ptr<CTreeNode>& screens,
                            std::unique_ptr<CTreeNode>& windows) {
        return CProjectFile::LoadSystemFolders(path, screens, windows);
    };
    runPfwData = [this] {
        CDlgPfwData dialog(this);
        dialog.exec();
    };
    askPrintSetup = [this](QPrinter& printer) { return QPageSetupDialog(&printer, this).exec() == QDialog::Accepted; };
    runWizard = [this](SNewProjectChoices& choices) {
        CNewProjectWizard wizard(this);
        if (!wizard.Run())
            return false;
        // The choices are copied out only after a finished wizard; a cancelled one leaves the
        // caller's as they were.
        choices = wizard.Choices();
        return true;
    };
}

CMainFrame::~CMainFrame()
{
    // The screen windows go while the client area that holds them is still here.
    m_docTemplate.reset();
}

QString CMainFrame::FileFilter()
{
    // String 57870 opens the pattern that "vxp)" closes: one pattern per filter.
    return CLanguageLibrary::LoadString(57870) + "vxp);;" + CLanguageLibrary::LoadString(57869) + " (*)";
}

bool CMainFrame::Create()
{
    // Has to come first: it puts the screen's colour depth into ShellState(), which the test below
    // reads. A refusal then returns before any bar or window has been built.
    LoadOptions();
    const int depth = ShellState().g_DisplayBits;
    if (depth != 24 && depth != 32) {
        CMessageService::MessageBox(tr("Please set the display to true colour (24 or 32 bits per pixel): the program "
                                       "does not run with fewer colours."));
        return false;
    }
    RegisterCommands();
    CreateToolBars();

    // The screen windows open in the frame's client area.
    auto* client = new QMdiArea(this);
    client->setObjectName("MdiClient");
    client->setBackground(QColor(128, 128, 128));
    setCentralWidget(client);

    m_treeBar = new CMyBar(this);
    m_treeBar->windowDialog = &CDlgWin::EditWindowNode;
    // Commands chosen in the tree bar run through the frame's own OnCommand, the same way in as
    // for the frame.
    m_treeBar->frameCommand = [this](unsigned id) { return OnCommand(id); };
    addDockWidget(Qt::LeftDockWidgetArea, m_treeBar);
    m_treeBar->setMinimumWidth(220);
    resizeDocks({m_treeBar}, {260}, Qt::Horizontal);
    // There is nothing to choose without a project; AfterProjectLoaded enables the tree and the
    // closing hook disables it again.
    m_treeBar->Tree()->setEnabled(false);
    m_toggles[ID_VIEW_TREE] = m_treeBar;

    CreateStatusBar();
    CreateDocTemplate();
    SetMenu(kNoProjectMenu);
    for (const auto& [id, bar] : m_toolBars)
        if (HiddenAtStart(id))
            bar->hide();

    CSplashWnd::ShowSplashScreen(this);
    UpdateTitle();
    m_idleTimer->start();
    // The idle timer first fires after 250 ms, so this call sets the state of the commands for the
    // time until then.
    UpdateCommandUI();
    return true;
}

// ---- options ---------------------------------------------------------------

void CMainFrame::ClampGridOptions(SEditorSettings& s)
{
    // Both values come straight from SoftWare.ini, where a missing key reads as 0, so they are
    // brought into their limits before the editor uses them.
    s.g_GridStep = std::clamp(s.g_GridStep, kMinGridStep, kMaxGridStep);
    s.g_GridDotSpacing = std::clamp(s.g_GridDotSpacing, kMinGridDotSpacing, kMaxGridDotSpacing);
}

// Fills the settings from two files: SoftWare.ini in the program folder for selection, grid and
// colours, and the option file for what the user has chosen. Without the first, its numbers are
// read as 0 and the grid values then clamped; without a path for the second, the user's settings
// keep what they held.
void CMainFrame::LoadOptions()
{
    SEditorSettings& s = EditorSettings();
    const CHostPath::SResult software = CHostPath::Find(CAppFolders::ProgramDir(), "SoftWare.ini");
    const std::string sw = software.Ok() ? software.path : std::string();
    auto readSw = [&](const char* section, const char* key) {
        return sw.empty() ? 0 : CIniStore::ReadInt(sw, section, key, 0);
    };
    s.g_SelectWidth = readSw("option", "SelectWidth");
    s.g_HandleSize = readSw("option", "SelectDisplayGraphRadi");
    s.g_GridStep = readSw("option", "GridRadi");
    s.g_GridDotSpacing = readSw("option", "DrawGridRadi");
    s.g_ShowGrid = readSw("option", "GridOpen");
    auto colour = [&](const char* section) {
        // Red is the lowest byte: r 255, g 128, b 0 gives 255 + 256 * 128 = 33023. A missing part
        // counts as 0.
        return static_cast<uint32_t>(readSw(section, "r") + 256 * readSw(section, "g") + 65536 * readSw(section, "b"));
    };
    s.g_FreeSelectColor = colour("FreeSelectDisplayGraphColor");
    s.g_LockSelectColor = colour("LockSelectDisplayGraphColor");
    ClampGridOptions(s);

    const std::string option = COptionFile::Path();
    if (!option.empty()) {
        s.g_UserMode = CIniStore::ReadInt(option, "software", "UserMode", 0);
        // A missing key reads as 0 too, so this also puts the key into a file that lacks it.
        if (s.g_UserMode == 0)
            CIniStore::WriteString(option, "software", "UserMode", "0");
        std::string port = CIniStore::ReadString(option, "software", "DefaultComPort", "");
        // A longer name is cut to its first 259 bytes before it is compared with the known ports.
        if (port.size() > 259)
            port.resize(259);
        // No port chosen, or a Windows port name that stands for nothing
        // here: the machine's first serial port, or none.
        SLinkSettings links = Transfer().settings;
        // The options are applied to a local copy, which serves the port check and the search
        // below; Transfer().settings is not assigned.
        SLinkOptions::ReadCurrent().ApplyTo(links);
        if (port.empty() || IsUnmappedComName(port, links))
            port = FirstSerialPort(links);
        // A port found in place of the stored one goes into the settings only; it is not written
        // to the option file here, so the next start looks again.
        s.g_DefaultComPort = port;
        // Given to the autosave timer as milliseconds when a project loads; 0, also the value of a
        // missing key, means no autosave.
        s.g_SavePeriod = CIniStore::ReadInt(option, "software", "SavePeriod", 0);
        s.g_ViewRatio = CIniStore::ReadInt(option, "software", "ViewRatio", 100);
        s.g_MacroExitBuild = CIniStore::ReadInt(option, "software", "MacroExitBuild", 0);
    }
    ShellState().g_FocusOwner = 0;
    ResetPreviewState();
    // Without a primary screen the depth keeps its earlier value, and Create judges that one.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        ShellState().g_DisplayBits = screen->depth();
}

// ---- project lifecycle -------------------------------------------------------------

bool CMainFrame::OnFileSave() { return m_lifecycle.Save(); }

bool CMainFrame::OnFileSaveAs() { return m_lifecycle.SaveAs(); }

void CMainFrame::Autosave() { m_lifecycle.Autosave(); }

// A false result makes closeEvent keep the window open.
bool CMainFrame::CloseProject() { return m_lifecycle.Close(); }

// Connects the project's life to the window. The hooks capture the frame, which owns m_lifecycle.
// The closing hook runs while the project's screens still exist, so whatever shows them has to let
// go there; the menu and the buttons follow in the closed hook.
void CMainFrame::ConnectLifecycle()
{
    CProjectLifecycle::SHooks& hooks = m_lifecycle.hooks;
    // The member is looked up at each call, so an askSavePath set after construction is the one
    // that runs. Without one the lifecycle gets an empty path.
    hooks.askSavePath = [this](const QString& proposed) { return askSavePath ? askSavePath(proposed) : QString(); };
    hooks.closing = [this] {
        // The timers stop before anything is cleared, so neither an autosave nor the delayed
        // opening of screen 1 can meet a half-closed project.
        m_autosaveTimer->stop();
        m_startTimer->stop();
        HideAutosaveFailure();
        m_treeBar->Clear();
        m_treeBar->Tree()->setEnabled(false);
        m_titleSuffix.clear();
        UpdateTitle();
        // No panel and no devices without a project.
        for (int i = 2; i <= 4; ++i)
            if (m_panes[i]) {
                m_panes[i]->clear();
                m_panes[i]->setToolTip(QString());
            }
        // The simulation pane speaks of this project's simulation.
        if (CRuntimeCommands* runtime = CRuntimeCommands::Existing(this))
            runtime->ProjectClosed();
        // Every screen window closes before the screens it shows are deleted.
        if (m_docTemplate)
            m_docTemplate->CloseAllDocuments();
    };
    hooks.closed = [this] { AfterProjectClosed(); };
    hooks.opened = [this](const QString& title) { AfterProjectLoaded(title); };
    hooks.fileChanged = [this](const std::string& path, bool isNew) {
        m_titleSuffix = FileTitle(path);
        UpdateTitle();
        // A path that is not new still sets the title but leaves the recent files alone.
        if (isNew)
            AddRecentFile(path);
    };
    hooks.autosaveFailed = [this](const QString& reason) { ShowAutosaveFailure(reason); };
    hooks.saved = [this] { HideAutosaveFailure(); };
}

void CMainFrame::ShowAutosaveFailure(const QString& reason)
{
    if (!m_autosavePane)
        return;
    // The reason names the file where it comes from writing it.
    const QString file = QFile::decodeName(ShellState().g_ProjectPath.c_str());
    // The path is to appear once. A reason such as "cannot write /p/a.vxp" for the project
    // /p/a.vxp already holds it and gets the short form; "disk full" gets the form that adds the
    // path.
    const QString text = reason.contains(file) ? tr("Autosave failed: %1").arg(reason)
                                               : tr("Autosave to %1 failed: %2").arg(file, reason);
    // Where the bar is short of room the path gives way, not the reason.
    m_autosavePane->setText(text);
    m_autosavePane->SetElidablePart(file);
    m_autosavePane->setToolTip(text + "\n" + tr("The changes since the last save are not in %1. "
                                                "This message stays until a save goes through; click it to hide it.")
                                                 .arg(file));
    m_autosavePane->show();
}

void CMainFrame::HideAutosaveFailure()
{
    if (!m_autosavePane)
        return;
    m_autosavePane->hide();
    m_autosavePane->clear();
    m_autosavePane->setToolTip(QString());
}

void CMainFrame::AfterProjectClosed()
{
    // Buttons a panel may have hidden come back.
    for (QToolBar* bar : {ToolBar(244), ToolBar(307)})
        if (bar)
            for (QAction* a : bar->actions()) {
                // The command id travels in the action's data; an action without one, such as a
                // separator, gives 0 and matches nothing below.
                const unsigned id = a->data().toUInt();
                // 32868 is shown again on bar 307 alone; on bar 244 an action with that id keeps
                // its state.
                if (id == 32923 || id == 32917 || id == 32896 || id == 32971 || id == 32956 || id == 33002 ||
                    id == 32782 || (bar == ToolBar(307) && id == 32868))
                    a->setVisible(true);
            }
    SetMenu(kNoProjectMenu);
}

// Runs from the start timer, after AfterProjectLoaded has filled the tree. It needs the tree row
// as well as the node, because openScreen takes both.
void CMainFrame::OpenStartScreen()
{
    const CTreeNode* folder = ProjectNodes().ScreenFolder.get();
    if (!folder || !m_treeBar || !m_treeBar->ScreensRoot() || !m_treeBar->openScreen)
        return;
    // Only the folder's own leaves: a screen 1 inside a sub-folder is not opened.
    for (const auto& child : folder->m_children) {
        if (!child || !child->IsLeaf() || !child->m_pic || child->m_pic->m_number != 1)
            continue;
        QTreeWidgetItem* root = m_treeBar->ScreensRoot();
        const QString text = CMyBar::ItemText(*child);
        // The row is found by comparing its text with what ItemText gives for the node, so both
        // must be made the same way. With two equal texts the first row is taken.
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0) == text) {
                m_treeBar->openScreen(*child, root->child(i));
                return;
            }
        // Screen 1 exists but has no row: the search ends here and no later leaf is tried.
        return;
    }
}

void CMainFrame::AfterProjectLoaded(const QString& titleSuffix)
{
    m_treeBar->Tree()->setEnabled(true);
    m_titleSuffix = titleSuffix;
    UpdateTitle();
    // The root items come first, as the project's rows are placed below them. The flag passed next
    // is the same UserMode test by which ReplaceSystemFolders decides whether to touch the rows of
    // the system folders.
    m_treeBar->CreateRootItems();
    m_treeBar->FillFromProject(EditorSettings().g_UserMode != 0);
    // Screen 1 opens as soon as the events pending now (the frame's own
    // layout and first paint) have been handled.
    m_startTimer->start(0);
    // The timer repeats until the project closes: a period of 60000 saves once a minute. Zero or a
    // negative period leaves it stopped.
    if (EditorSettings().g_SavePeriod > 0)
        m_autosaveTimer->start(EditorSettings().g_SavePeriod);
    SetMenu(kProjectMenu);
    ShowToolbarsForPanel();
    UpdateStatusNames();
}

// Made on first use and owned by the frame, so the returned reference holds as long as the frame
// does.
QPrinter& CMainFrame::Printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    return *m_printer;
}

void CMainFrame::OnFilePrintSetup()
{
    // The printer and page chosen here stay for the rest of the session.
    if (askPrintSetup)
        askPrintSetup(Printer());
}

void CMainFrame::OnFileNew()
{
    SNewProjectChoices choices;
    if (!runWizard || !runWizard(choices))
        return;
    // Stored before the project is made, so the choices are kept even when CreateProject fails.
    CNewProjectWizard::StoreChoices(choices);
    CreateProject(choices);
}

bool CMainFrame::CreateProject(const SNewProjectChoices& c) { return m_lifecycle.New(c); }

std::string CMainFrame::ProjectTemplateFile() { return CProjectLifecycle::TemplateFile(); }

void CMainFrame::OnFileOpen()
{
    const QString chosen = askOpenPath ? askOpenPath() : QString();
    if (chosen.isEmpty())
        return;
    std::string why;
    // Turns the dialog's text into the byte path used for files. An empty result means it could
    // not be done, and `why` then carries the reason for the message.
    const std::string path = CFileName::FromUser(chosen, &why);
    if (path.empty()) {
        CProjectLifecycle::ShowCannotOpen(chosen.toStdString(), why);
        return;
    }
    OpenChosenFile(path);
}

CMainFrame::EOpenResult CMainFrame::OpenChosenFile(const std::string& path)
{
    return m_lifecycle.OpenChosen(path);
}

// CKorvinelApp comes here with the file named on the command line, once the window has been shown.
bool CMainFrame::OpenProjectFile(const std::string& path) { return m_lifecycle.OpenFile(path); }

bool CMainFrame::OpenUploadedProject(const std::string& path) { return m_lifecycle.OpenUploaded(path); }

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Ignoring the event is how Qt is told to keep the window. The base class gets the event only
    // when no project is open or the project has closed.
    if (IsProjectOpen() && !CloseProject()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// ---- system settings -----------------------------------------------------------------

void CMainFrame::OnSystemSettings()
{
    if (!IsProjectOpen())
        return;
    const std::string panelIni = DisplayApp().GetPanelIniPath();
    const std::string value =
        panelIni.empty() ? std::string() : DisplayApp().ReadIniString("TempDll", "DLLSysTemp", "", panelIni);
    // The panel's ini names the library without extension: a value "abc" gives the program folder
    // followed by "abc.dll". Nothing is put between them, so GetExeDir has to end with a
    // separator.
    const std::string library = DisplayApp().GetExeDir() + value + ".dll";
    // No library, or one without the dialog: nothing happens, nothing is said.
    if (value.empty() || !CSystemTemplateLibrary::CanLoad(library))
        return;
    SPanelSettingsBlock block = CSystemSettings::FillBlock(CSystemSettings::ReadScalingMode());
    const CSystemTemplateLibrary::SIniPaths old = CSystemSettings::CurrentIniPaths();
    // The dialog works on `paths` and `block`, while `old` keeps the state before it. Comparing
    // the two afterwards tells what was changed, and a result of 0 drops both without applying
    // them.
    CSystemTemplateLibrary::SIniPaths paths = old;
    SProjectNodes& nodes = ProjectNodes();
    if (CSystemTemplateLibrary::OnSysSet(library, nodes.SystemScreenFolder.get(), nodes.SystemWindowFolder.get(), block,
                                         this, paths) == 0)
        return;

    ProjectSettings().g_MultiPanelMode = block.multiPanelMode;
    CSystemSettings::WriteScalingMode(block.scalingMode);
    // The panel is changed before the devices are applied. A panel that cannot be loaded is
    // reported inside ChangePanel, and the steps below still run.
    if (CSystemSettings::IsPanelChange(old.panel, paths.panel))
        ChangePanel(paths.panel, block.scalingMode);
    std::string error;
    // The rows hold references into old, paths and block, so these must outlive the loop. The port
    // numbers do not follow the order of the rows: main is 1, slave 0, expand 2.
    const struct
    {
        int port;
        const std::string& before;
        const std::string& after;
        const ComInfo& settings;
    } ports[] = {{1, old.mainDevice, paths.mainDevice, block.mainPort},
                 {0, old.slaveDevice, paths.slaveDevice, block.slavePort},
                 {2, old.expandDevice, paths.expandDevice, block.expandPort}};
    // Each port is passed on with its path before and after, changed or not. One that fails gets
    // its message and the next is still tried.
    for (const auto& p : ports)
        if (!CSystemSettings::ApplyDevice(p.port, p.before, p.after, p.settings, &error))
            CMessageService::MessageBox(tr("The device cannot be used: %1").arg(QString::fromStdString(error)),
                                        MB_OK | MB_ICONSTOP);
    CSystemSettings::ApplyWords(block);
    if (m_treeBar && m_treeBar->ProjectRoot())
        m_treeBar->ProjectRoot()->setText(0, CCodePage::ToQString(ProjectSettings().g_ProjectName));
    // A project not saved yet is titled with its name, which may have changed.
    if (ShellState().g_ProjectPath.empty()) {
        m_titleSuffix = CCodePage::ToQString(ProjectSettings().g_ProjectName);
        UpdateTitle();
    }
    if (redrawScreenViews)
        redrawScreenViews();
    UpdateStatusNames();
}

void CMainFrame::ChangePanel(const std::string& newIni, int scalingMode)
{
    CSystemSettings::SScale scale;
    std::string error;
    // Loads the panel and works out the scale in one step. Nothing below may run on failure, since
    // the folders and screens would then be changed for a panel that is not in use.
    if (!CSystemSettings::LoadNewPanel(newIni, scale, &error)) {
        CMessageService::MessageBox(tr("The panel model cannot be changed: %1").arg(QString::fromStdString(error)),
                                    MB_OK | MB_ICONSTOP);
        return;
    }
    // Called before the old system screens are deleted in the next step, as the focused view may
    // still refer to one of them.
    if (forgetFocusedView)
        forgetFocusedView();
    ReplaceSystemFolders(CSystemSettings::TemplateProjectPath());
    // Comes after the folders are replaced, so the user's units are already back in the system
    // screens when the scaling runs.
    CSystemSettings::ScaleScreens(scale, scalingMode);
    ShowToolbarsForPanel();
}

// Gives the folders the reader found, or two null pointers and false. Even after true a caller has
// to test each pointer, as ReplaceSystemFolders does.
bool CMainFrame::LoadSystemFolders(const std::string& path, std::unique_ptr<CTreeNode>& screens,
                                   std::unique_ptr<CTreeNode>& windows)
{
    screens.reset();
    windows.reset();
    if (path.empty() || !systemFolderReader || !systemFolderReader(path, screens, windows)) {
        // A reader that failed halfway may have filled one of them; that part is thrown away.
        screens.reset();
        windows.reset();
        return false;
    }
    return true;
}

void CMainFrame::ReplaceSystemFolders(const std::string& templateProject)
{
    SProjectNodes& nodes = ProjectNodes();
    // The user's own units are taken out of the old system screens first, because those screens
    // are deleted below. The list owns them until PutUserUnits hands them on.
    COwnerList<CUnit> userUnits = CSystemSettings::TakeUserUnits(nodes.SystemScreenFolder.get());
    std::unique_ptr<CTreeNode> screens, windows;
    LoadSystemFolders(templateProject, screens, windows);
    // Without a template the folders stay, empty: the project file and new
    // system screens need them.
    if (!screens)
        screens = std::make_unique<CTreeNode>();
    if (!windows)
        windows = std::make_unique<CTreeNode>();
    if (EditorSettings().g_UserMode != 0 && m_treeBar) {
        // Needs the old and the new folder alive together, so it stands before the exchange, which
        // also leaves `screens` and `windows` null.
        m_treeBar->ReplaceFolderItems(nodes.SystemScreenFolder.get(), screens.get(), m_treeBar->ScreensRoot());
        m_treeBar->ReplaceFolderItems(nodes.SystemWindowFolder.get(), windows.get(), m_treeBar->WindowsRoot());
    }
    // The new folders are in place before the old ones are destroyed, so ProjectNodes() does not
    // point to a folder that is being deleted.
    std::unique_ptr<CTreeNode> oldScreens = std::exchange(nodes.SystemScreenFolder, std::move(screens));
    std::unique_ptr<CTreeNode> oldWindows = std::exchange(nodes.SystemWindowFolder, std::move(windows));
    oldScreens.reset();
    oldWindows.reset();
    // Goes through `nodes`, which holds the new folder by now; the local pointer was emptied by
    // the move.
    CSystemSettings::PutUserUnits(nodes.SystemScreenFolder.get(), std::move(userUnits));
}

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
#include "platform/HostPath.h"
#include "platform/IniStore.h"
#include "platform/MessageService.h"
#include "platform/OptionFile.h"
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

constexpr unsigned kNoProjectMenu = 127;
constexpr unsigned kProjectMenu = 129;

// The toolbars in the order they are made: resource, title string, show/hide
// command (0: none), shown only in user mode.
struct SBarInfo
{
    unsigned id;
    unsigned title;
    unsigned toggle;
    bool userModeOnly;
};
const SBarInfo kBars[] = {
    {127, 57855, 0, false},      {194, 57856, 32797, false},  {9023, 57917, 9023, false},
    {244, 57857, 32909, false},  {307, 57858, 33004, false},  {9043, 57955, 9043, false},
    {250, 57859, 32906, false},  {239, 57860, ID_VIEW_DRAWING_BAR, false},  {242, 57861, 32908, true},
    {295, 57862, 32977, true},   {9025, 57919, 9025, true},   {9112, 58090, 9112, true},
    {286, 57863, 32964, false},
};
// Rows of the top dock, left to right.
const std::vector<std::vector<unsigned>> kRows = {
    {244, 127}, {307, 9043, 239}, {250, 9023, 194, 286}, {242, 295, 9025, 9112},
};

QString FromBytes(const std::string& bytes)
{
    return CCodePage::ToQString(bytes);
}

// The file name without folder and extension.
QString FileTitle(const std::string& path)
{
    return QFileInfo(QFile::decodeName(path.c_str())).completeBaseName();
}

} // namespace

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName("MainFrame");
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
        return QFileDialog::getSaveFileName(this, CLanguageLibrary::LoadString(270), proposed, FileFilter());
    };
    askOpenPath = [this] { return QFileDialog::getOpenFileName(this, QString(), QString(), FileFilter()); };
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
    LoadOptions();
    const int depth = ShellState().g_DisplayBits;
    if (depth != 24 && depth != 32) {
        CMessageService::MessageBox("please set the display to be true color mode");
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
    m_treeBar->frameCommand = [this](unsigned id) { return OnCommand(id); };
    addDockWidget(Qt::LeftDockWidgetArea, m_treeBar);
    m_treeBar->setMinimumWidth(220);
    resizeDocks({m_treeBar}, {260}, Qt::Horizontal);
    m_treeBar->Tree()->setEnabled(false);
    m_toggles[ID_VIEW_TREE] = m_treeBar;

    CreateStatusBar();
    CreateDocTemplate();
    SetMenu(kNoProjectMenu);
    if (EditorSettings().g_UserMode == 0)
        for (unsigned id : {242u, 295u, 9025u, 9112u})
            if (QToolBar* bar = ToolBar(id))
                bar->hide();

    CSplashWnd::ShowSplashScreen(this);
    UpdateTitle();
    m_idleTimer->start();
    UpdateCommandUI();
    return true;
}

// ---- options ---------------------------------------------------------------

void CMainFrame::ClampGridOptions(SEditorSettings& s)
{
    s.g_GridStep = std::clamp(s.g_GridStep, kMinGridStep, kMaxGridStep);
    s.g_GridDotSpacing = std::clamp(s.g_GridDotSpacing, kMinGridDotSpacing, kMaxGridDotSpacing);
}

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
        return static_cast<uint32_t>(readSw(section, "r") + 256 * readSw(section, "g") + 65536 * readSw(section, "b"));
    };
    s.g_FreeSelectColor = colour("FreeSelectDisplayGraphColor");
    s.g_LockSelectColor = colour("LockSelectDisplayGraphColor");
    ClampGridOptions(s);

    const std::string option = COptionFile::Path();
    if (!option.empty()) {
        s.g_UserMode = CIniStore::ReadInt(option, "software", "UserMode", 0);
        if (s.g_UserMode == 0)
            CIniStore::WriteString(option, "software", "UserMode", "0");
        std::string port = CIniStore::ReadString(option, "software", "DefaultComPort", "COM1");
        if (port.size() > 259)
            port.resize(259);
        s.g_DefaultComPort = port;
        s.g_SavePeriod = CIniStore::ReadInt(option, "software", "SavePeriod", 0);
        s.g_ViewRatio = CIniStore::ReadInt(option, "software", "ViewRatio", 100);
        s.g_MacroExitBuild = CIniStore::ReadInt(option, "software", "MacroExitBuild", 0);
    }
    ShellState().g_FocusOwner = 0;
    ResetPreviewState();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        ShellState().g_DisplayBits = screen->depth();
}

// ---- commands ----------------------------------------------------------------

QAction* CMainFrame::Action(unsigned id)
{
    QAction*& action = m_actions[id];
    if (!action) {
        action = new QAction(this);
        action->setObjectName(QString::number(id));
        action->setData(id);
        const QString prompt = CLanguageLibrary::LoadString(id);
        if (!prompt.isEmpty()) {
            const qsizetype nl = prompt.indexOf('\n');
            action->setStatusTip(nl < 0 ? prompt : prompt.left(nl));
            if (nl >= 0)
                action->setToolTip(prompt.mid(nl + 1));
        }
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        const auto update = m_updates.find(id);
        if (update != m_updates.end())
            update->second(action);
        else
            action->setEnabled(m_handlers.count(id) != 0);
    }
    return action;
}

bool CMainFrame::OnCommand(unsigned id)
{
    const auto it = m_handlers.find(id);
    bool handled = false;
    // The active screen window's view and document come first.
    CPicView* view = m_docTemplate ? m_docTemplate->ActiveView() : nullptr;
    if (view && view->OnCmdMsg(id)) {
        handled = true;
    } else if (it != m_handlers.end()) {
        it->second();
        handled = true;
    } else if (m_treeBar && m_treeBar->OnCommand(id)) {
        handled = true;
    }
    UpdateCommandUI();
    return handled;
}

bool CMainFrame::IsProjectOpen() const { return m_lifecycle.IsOpen(); }

void CMainFrame::UpdateCommandUI()
{
    CPicView* view = m_docTemplate ? m_docTemplate->ActiveView() : nullptr;
    for (auto& [id, action] : m_actions) {
        SCmdUI ui;
        if (view && view->OnUpdateCmdUI(id, ui)) {
            action->setCheckable(ui.checkable);
            if (ui.checkable)
                action->setChecked(ui.checked);
            action->setEnabled(ui.enabled);
            continue;
        }
        const auto update = m_updates.find(id);
        if (update != m_updates.end())
            update->second(action);
        else
            action->setEnabled(m_handlers.count(id) != 0);
    }
}

void CMainFrame::RegisterCommands()
{
    auto projectOpen = [this](QAction* a) { a->setEnabled(IsProjectOpen()); };
    m_handlers[ID_FILE_NEW] = [this] { OnFileNew(); };
    m_handlers[ID_FILE_OPEN] = [this] { OnFileOpen(); };
    m_handlers[ID_FILE_SAVE] = [this] { OnFileSave(); };
    m_updates[ID_FILE_SAVE] = projectOpen;
    m_handlers[ID_FILE_SAVE_AS] = [this] { OnFileSaveAs(); };
    m_handlers[ID_FILE_PRINT_SETUP] = [this] { OnFilePrintSetup(); };
    m_updates[ID_FILE_SAVE_AS] = projectOpen;
    // Close has no update handler: with no project it does nothing.
    m_handlers[ID_FILE_CLOSE] = [this] {
        if (IsProjectOpen())
            CloseProject();
    };
    for (int i = 0; i < m_recent.MaxSize(); ++i) {
        m_handlers[kFirstRecentFileId + i] = [this, i] { OpenRecentFile(i); };
        m_updates[kFirstRecentFileId + i] = [this, i](QAction* a) { UpdateRecentFileAction(a, i); };
    }
    m_handlers[ID_APP_ABOUT] = [this] {
        CAboutDlg about(this);
        about.exec();
    };
    m_handlers[ID_APP_EXIT] = [this] { close(); };
    // Upload: the project that comes in replaces the open one only when it reads whole.
    m_handlers[33027] = [this] {
        CUploadCommand::SHost host;
        host.isProjectOpen = [this] { return IsProjectOpen(); };
        host.closeProject = [this] { return CloseProject(); };
        host.projectLoaded = [this](const QString& title) { AfterProjectLoaded(title); };
        CUploadCommand::Run(this, host);
    };
    // Simulation and run-time export: for the project of the active screen window.
    m_handlers[ID_SIMULATE_ONLINE] = [this] { CRuntimeCommands::For(this)->RunSimulator(true); };
    m_handlers[ID_SIMULATE_OFFLINE] = [this] { CRuntimeCommands::For(this)->RunSimulator(false); };
    m_handlers[ID_EXPORT_RUNTIME] = [this] { CRuntimeCommands::For(this)->ExportRuntime(); };
    auto screenActive = [this](QAction* a) {
        a->setEnabled(IsProjectOpen() && m_docTemplate && m_docTemplate->ActiveView());
    };
    for (unsigned id : {ID_SIMULATE_ONLINE, ID_SIMULATE_OFFLINE, ID_EXPORT_RUNTIME})
        m_updates[id] = screenActive;
    m_handlers[ID_NEW_ITEM] = [this] {
        if (m_treeBar)
            m_treeBar->OnCommand(ID_TREE_NEW);
    };
    m_updates[ID_NEW_ITEM] = projectOpen;
    m_handlers[ID_SYSTEM_SETTINGS] = [this] { OnSystemSettings(); };
    m_updates[ID_SYSTEM_SETTINGS] = projectOpen;
    m_handlers[ID_PFW_DATA] = [this] {
        if (runPfwData)
            runPfwData();
    };
    // The ranges belong to the open project; without one there is nothing to edit.
    m_updates[ID_PFW_DATA] = projectOpen;
    // Replace variables: in the screen of the view that last had the focus,
    // or in every screen of the project.
    m_handlers[ID_EDIT_REPLACE] = [this] {
        CVariableReplacer::ScreenReplace focused;
        if (EditorState().g_pCurPicView)
            focused = [](CUnit* from, CUnit* to) {
                if (CPicView* view = EditorState().g_pCurPicView)
                    view->GetDocument()->ReplaceVariables(from, to);
            };
        CDlgReplaceVar::ShowReplaceDialog(focused, this);
        if (m_docTemplate)
            m_docTemplate->UpdateAllDocuments();
    };
    m_updates[ID_EDIT_REPLACE] = projectOpen;
    // Download, download again from the compile cache, write a download file.
    m_handlers[ID_DOWNLOAD] = [this] { CDlgDown::RunDownloadDialog(this, {}); };
    m_handlers[ID_DOWNLOAD_AGAIN] = [this] { CDlgDown::RunDownloadDialog(this, {.reuseCache = true}); };
    m_handlers[ID_DOWNLOAD_FILE] = [this] { CDlgDown::RunDownloadDialog(this, {.writeDownloadFile = true}); };
    // With the project source: its upload password is asked first.
    m_handlers[ID_DOWNLOAD_WITH_SOURCE] = [this] {
        CDlgDownOption option(this);
        if (option.exec() == QDialog::Accepted)
            CDlgDown::RunDownloadDialog(this, {.includeSource = true});
    };
    for (unsigned id : {ID_DOWNLOAD, ID_DOWNLOAD_AGAIN, ID_DOWNLOAD_FILE, ID_DOWNLOAD_WITH_SOURCE})
        m_updates[id] = projectOpen;
    for (unsigned id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE})
        m_handlers[id] = [this, id] { EditCommand(id); };
    auto copyUpdate = [this](QAction* a) {
        bool enabled = false;
        CPicView* screenView = EditorState().g_pCurPicView;
        if ((ShellState().g_FocusOwner & 1) && screenView) {
            enabled = !screenView->GetDocument()->m_selection.empty();
        } else if (ShellState().g_FocusOwner & 2) {
            const QTreeWidgetItem* item = m_treeBar->Selected();
            enabled = item && item != m_treeBar->ScreensRoot() && item != m_treeBar->ProjectRoot() &&
                      item != m_treeBar->WindowsRoot();
        }
        a->setEnabled(enabled);
    };
    m_updates[ID_EDIT_COPY] = copyUpdate;
    m_updates[ID_EDIT_CUT] = copyUpdate;
    m_updates[ID_EDIT_PASTE] = [this](QAction* a) {
        bool enabled = false;
        if ((ShellState().g_FocusOwner & 1) && EditorState().g_pCurPicView) {
            enabled = EditorState().HasUnitCopy();
        } else if (ShellState().g_FocusOwner & 2) {
            const QTreeWidgetItem* item = m_treeBar->Selected();
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            if (item && data && item == m_treeBar->ScreensRoot())
                enabled = data->hasFormat("application/x-korvinel-PicNodeCopy");
            else if (item && data && item == m_treeBar->WindowsRoot())
                enabled = data->hasFormat("application/x-korvinel-WinNodeCopy");
            else if (item && data && item == m_treeBar->AlarmWindowsRoot())
                enabled = data->hasFormat("application/x-korvinel-WarnNodeCopy");
            else if (item && data && item == m_treeBar->PrintWindowsRoot())
                enabled = data->hasFormat("application/x-korvinel-PrintNodeCopy");
        }
        a->setEnabled(enabled);
    };
    // The tree bar and the status bar.
    m_handlers[ID_VIEW_TREE] = [this] { ToggleBar(m_treeBar); };
    m_updates[ID_VIEW_TREE] = [this](QAction* a) {
        a->setCheckable(true);
        a->setChecked(m_treeBar && m_treeBar->isVisible());
        a->setEnabled(true);
    };
    m_handlers[ID_VIEW_STATUS_BAR] = [this] { ToggleBar(statusBar()); };
    m_updates[ID_VIEW_STATUS_BAR] = [this](QAction* a) {
        a->setCheckable(true);
        a->setChecked(statusBar()->isVisible());
        a->setEnabled(true);
    };
}

void CMainFrame::ToggleBar(QWidget* bar)
{
    if (bar)
        bar->setVisible(!bar->isVisible());
}

void CMainFrame::EditCommand(unsigned id)
{
    const int owner = ShellState().g_FocusOwner;
    if (owner & 2) {
        // The tree's node clipboard: cut goes to the tree bar's own command.
        // Paste goes to the tree bar's own command too: the command is
        // enabled exactly when the bar can paste there.
        if (id == ID_EDIT_CUT)
            m_treeBar->OnCommand(ID_TREE_CUT);
        else if (id == ID_EDIT_COPY)
            m_treeBar->OnCommand(ID_TREE_COPY);
        else if (id == ID_EDIT_PASTE)
            m_treeBar->OnCommand(ID_TREE_PASTE);
        return;
    }
    if (owner & 1) {
        // The document of the screen view that last had the focus acts.
        if (CPicView* view = EditorState().g_pCurPicView) {
            CPicDoc* doc = view->GetDocument();
            if (id == ID_EDIT_COPY)
                doc->OnEditCopy();
            else if (id == ID_EDIT_CUT)
                doc->OnEditCut();
            else
                doc->OnEditPaste();
        }
        return;
    }
    if (id != ID_EDIT_PASTE)
        CMessageService::MessageBox("copy error!");
}

// ---- toolbars, status bar, menus ------------------------------------------------

QToolBar* CMainFrame::ToolBar(unsigned id) const
{
    const auto it = m_toolBars.find(id);
    return it == m_toolBars.end() ? nullptr : it->second;
}

void CMainFrame::CreateToolBars()
{
    const CLanguageLibrary* language = CLanguageLibrary::Current();
    for (const SBarInfo& info : kBars) {
        auto* bar = new QToolBar(CLanguageLibrary::LoadString(info.title), this);
        bar->setObjectName(QString::number(info.id));
        bar->setIconSize(QSize(24, 24));
        m_toolBars[info.id] = bar;
        const SToolBarResource* resource = language ? language->ToolBar(info.id) : nullptr;
        if (resource) {
            for (const SToolBarResource::SButton& button : resource->buttons) {
                if (button.id == 0) {
                    bar->addSeparator();
                } else if (button.id == ID_ZOOM_COMBO) {
                    // The zoom combo stands where its button was; disabled
                    // until a screen window has the focus.
                    m_zoomCombo = new CFlatComboBox(true, bar);
                    m_zoomCombo->setObjectName(QString::number(ID_ZOOM_COMBO));
                    m_zoomCombo->setMinimumWidth(80);
                    for (const char* z : {"25%", "50%", "75%", "100%", "125%", "150%", "200%", "350%", "500%"})
                        m_zoomCombo->addItem(z);
                    m_zoomCombo->setCurrentIndex(3);
                    m_zoomCombo->setEnabled(false);
                    bar->addWidget(m_zoomCombo);
                } else if (button.id == ID_STATE_COMBO) {
                    m_stateCombo = new CFlatComboBox(false, bar);
                    m_stateCombo->setObjectName(QString::number(ID_STATE_COMBO));
                    m_stateCombo->setMinimumWidth(40);
                    for (int i = 0; i < 32; ++i)
                        m_stateCombo->addItem(QString::number(i));
                    m_stateCombo->setCurrentIndex(0);
                    m_stateCombo->setEnabled(false);
                    bar->addWidget(m_stateCombo);
                } else {
                    QAction* action = Action(button.id);
                    action->setIcon(CToolIcons::Icon(button.icon, button.id));
                    if (action->toolTip().isEmpty() || action->toolTip() == action->text())
                        action->setToolTip(QString::fromUtf8(button.icon.c_str()));
                    bar->addAction(action);
                }
            }
        }
        if (info.toggle != 0) {
            m_toggles[info.toggle] = bar;
            m_handlers[info.toggle] = [this, bar] { ToggleBar(bar); };
            const bool userModeOnly = info.userModeOnly;
            const unsigned toggle = info.toggle;
            // 9025 has no update handler of its own: enabled, no check mark.
            if (toggle != 9025)
                m_updates[toggle] = [bar, userModeOnly](QAction* a) {
                    a->setCheckable(true);
                    a->setChecked(bar->isVisible());
                    a->setEnabled(!userModeOnly || EditorSettings().g_UserMode != 0);
                };
        }
    }
    for (size_t row = 0; row < kRows.size(); ++row) {
        if (row > 0)
            addToolBarBreak(Qt::TopToolBarArea);
        for (unsigned id : kRows[row])
            if (QToolBar* bar = ToolBar(id))
                addToolBar(Qt::TopToolBarArea, bar);
    }
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar");
    const int w = fontMetrics().horizontalAdvance("0000000");
    const int widths[] = {0, w, 5 * w, 10 * w, 10 * w, 4 * w};
    for (int i = 1; i <= 5; ++i) {
        m_panes[i] = new QLabel(this);
        m_panes[i]->setObjectName(QString("pane%1").arg(i));
        m_panes[i]->setMinimumWidth(widths[i]);
        bar->addPermanentWidget(m_panes[i]);
    }
    const char* locks[] = {"CAP", "NUM", "SCRL"};
    for (int i = 6; i < 9; ++i) {
        m_panes[i] = new QLabel(locks[i - 6], this);
        m_panes[i]->setObjectName(QString("pane%1").arg(i));
        m_panes[i]->setEnabled(false);
        bar->addPermanentWidget(m_panes[i]);
    }
}

void CMainFrame::CreateDocTemplate()
{
    SEditorFrame parts;
    parts.zoomCombo = m_zoomCombo;
    parts.stateCombo = m_stateCombo;
    parts.positionPane = m_panes[5];
    parts.mainWindow = this;
    parts.selectTreeItem = [this](void* item) {
        if (m_treeBar && item)
            m_treeBar->Tree()->setCurrentItem(static_cast<QTreeWidgetItem*>(item));
    };
    parts.treeCommand = [this](unsigned id) {
        if (m_treeBar)
            m_treeBar->OnCommand(id);
    };
    parts.setMenu = [this](unsigned menu) { SetMenu(menu); };
    parts.autosaveTimer = [this](int period) {
        if (period > 0)
            m_autosaveTimer->start(period);
        else
            m_autosaveTimer->stop();
    };
    m_docTemplate = std::make_unique<CPicDocTemplate>(qobject_cast<QMdiArea*>(centralWidget()), parts);
    m_treeBar->openScreen = [this](CTreeNode& node, QTreeWidgetItem* item) { m_docTemplate->OpenScreen(node, item); };
    redrawScreenViews = [this] {
        for (CPicDoc* doc : m_docTemplate->Documents())
            doc->UpdateAllViews();
    };
    forgetFocusedView = [] { EditorState().g_pCurPicView = nullptr; };
    // A zoom or state chosen from a combo's list goes to the current view.
    if (m_zoomCombo)
        connect(m_zoomCombo, &QComboBox::activated, this, [] {
            if (CPicView* view = EditorState().g_pCurPicView)
                view->OnZoomComboSelChange();
        });
    if (m_stateCombo)
        connect(m_stateCombo, &QComboBox::activated, this, [] {
            if (CPicView* view = EditorState().g_pCurPicView)
                view->OnStateComboSelChange();
        });
}

QLabel* CMainFrame::StatusPane(int index) const
{
    return index >= 1 && index < 9 ? m_panes[index] : nullptr;
}

void CMainFrame::SetMenu(unsigned resource)
{
    const CLanguageLibrary* language = CLanguageLibrary::Current();
    const SMenuItem* menu = language ? language->Menu(resource) : nullptr;
    m_menu = resource;
    if (!menu)
        return;
    CMenuBuilder::FillMenuBar(menuBar(), *menu, [this](unsigned id) { return Action(id); });
    InsertRecentFileActions();
    for (QAction* top : menuBar()->actions())
        if (QMenu* m = top->menu())
            connect(m, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
    UpdateCommandUI();
}

// ---- recent files -------------------------------------------------------------------

void CMainFrame::InsertRecentFileActions()
{
    // The menu holds the first entry only; the others follow it there.
    QAction* first = Action(kFirstRecentFileId);
    for (QAction* top : menuBar()->actions()) {
        QMenu* menu = top->menu();
        if (!menu)
            continue;
        const QList<QAction*> entries = menu->actions();
        const qsizetype at = entries.indexOf(first);
        if (at < 0)
            continue;
        QAction* before = at + 1 < entries.size() ? entries[at + 1] : nullptr;
        for (int i = 1; i < m_recent.MaxSize(); ++i)
            menu->insertAction(before, Action(kFirstRecentFileId + i));
        return;
    }
}

void CMainFrame::UpdateRecentFileAction(QAction* action, int index)
{
    const QString file = m_recent.File(index);
    if (!file.isEmpty()) {
        QString shown = QDir::toNativeSeparators(file);
        shown.replace("&", "&&");
        action->setText(QStringLiteral("&%1 %2").arg(index + 1).arg(shown));
        action->setVisible(true);
        action->setEnabled(true);
    } else if (index == 0) {
        action->setText(tr("Recent File"));
        action->setVisible(true);
        action->setEnabled(false);
    } else {
        action->setVisible(false);
        action->setEnabled(false);
    }
}

void CMainFrame::LoadRecentFiles()
{
    QSettings settings(CRecentFileList::kOrganisation, QCoreApplication::applicationName());
    m_recent.Read(settings);
    m_recentStored = true;
    UpdateCommandUI();
}

void CMainFrame::StoreRecentFiles()
{
    if (m_recentStored) {
        QSettings settings(CRecentFileList::kOrganisation, QCoreApplication::applicationName());
        m_recent.Write(settings);
    }
    UpdateCommandUI();
}

void CMainFrame::AddRecentFile(const std::string& path)
{
    m_recent.Add(QFile::decodeName(path.c_str()));
    StoreRecentFiles();
}

bool CMainFrame::OpenRecentFile(int index)
{
    const QString file = m_recent.File(index);
    if (file.isEmpty())
        return false;
    const EOpenResult result = OpenChosenFile(QFile::encodeName(file).toStdString());
    // A declined question keeps the entry; only a file that no longer opens leaves.
    if (result == EOpenResult::Failed) {
        m_recent.Remove(m_recent.IndexOf(file));
        StoreRecentFiles();
    }
    return result == EOpenResult::Opened;
}

void CMainFrame::UpdateTitle()
{
    const QString name = FromBytes(AppState().g_SoftwareName);
    setWindowTitle(m_titleSuffix.isEmpty() ? name : name + " - " + m_titleSuffix);
}

void CMainFrame::UpdateStatusNames()
{
    CDeviceConfig& devices = DeviceConfig();
    const std::string custom = CHostPath::Find(CAppFolders::ProgramDir(), "custom.dat").path;
    auto customName = [&](const char* section, const std::string& key) {
        return custom.empty() || key.empty() ? std::string() : CIniStore::ReadString(custom, section, key, "");
    };
    if (m_panes[2])
        m_panes[2]->setText(FromBytes(customName("Panel_Model_Name", devices.g_Panel.GetDirName())));
    QString main = CLanguageLibrary::LoadString(401) + ":";
    QString slave = CLanguageLibrary::LoadString(402) + ":";
    if (!devices.g_MainDevice.GetName().empty())
        main += FromBytes(customName("Device_Name", devices.g_MainDevice.GetDirName()));
    if (!devices.g_SlaveDevice.GetName().empty())
        slave += FromBytes(customName("Device_Name", devices.g_SlaveDevice.GetDirName()));
    else
        slave += CLanguageLibrary::LoadString(399);
    if (m_panes[3])
        m_panes[3]->setText(main);
    if (m_panes[4])
        m_panes[4]->setText(slave);
    // Each name is shown whole: a pane is at least as wide as its text.
    const int w = fontMetrics().horizontalAdvance("0000000");
    const int widths[] = {0, w, 5 * w, 10 * w, 10 * w};
    for (int i = 2; i <= 4; ++i)
        if (m_panes[i])
            m_panes[i]->setMinimumWidth(
                std::max(widths[i], m_panes[i]->fontMetrics().horizontalAdvance(m_panes[i]->text()) + 8));
}

void CMainFrame::ShowToolbarsForPanel()
{
    const CDevicePanel& panel = DeviceConfig().g_Panel;
    const QString folder = QString::fromStdString(panel.GetDirName());
    const QString full = QString::fromStdString(panel.GetName()).toUpper();
    auto show = [this](unsigned bar, unsigned id, bool visible) {
        if (const auto it = m_actions.find(id); it != m_actions.end() && ToolBar(bar))
            for (QAction* a : ToolBar(bar)->actions())
                if (a == it->second)
                    a->setVisible(visible);
    };
    const bool rb = folder.contains("RB") || folder.contains("rb");
    for (unsigned id : {32923u, 32917u, 32896u, 32971u, 32956u, 33002u})
        show(244, id, !rb);
    show(307, 32847, !rb);
    const bool win = folder.contains("Win") || folder.contains("WIN") || full.contains("KV85");
    show(244, 33002, !win && !rb);
    show(244, 32782, win);
    auto any = [&full](std::initializer_list<const char*> texts) {
        return std::any_of(texts.begin(), texts.end(), [&full](const char* t) { return full.contains(t); });
    };
    show(307, 32868, any({"KV85", "RF85", "RD85", "RE85", "WIN"}));
    show(307, 32921, any({"RF85", "RD85", "RE85"}));
    show(307, 33028, !any({"RA85", "RB85", "RC85"}));
    show(307, 32933, any({"WIN"}));
}

// ---- project lifecycle -------------------------------------------------------------

bool CMainFrame::OnFileSave() { return m_lifecycle.Save(); }

bool CMainFrame::OnFileSaveAs() { return m_lifecycle.SaveAs(); }

void CMainFrame::Autosave() { m_lifecycle.Autosave(); }

bool CMainFrame::CloseProject() { return m_lifecycle.Close(); }

void CMainFrame::ConnectLifecycle()
{
    CProjectLifecycle::SHooks& hooks = m_lifecycle.hooks;
    hooks.askSavePath = [this](const QString& proposed) { return askSavePath ? askSavePath(proposed) : QString(); };
    hooks.closing = [this] {
        m_autosaveTimer->stop();
        m_startTimer->stop();
        m_treeBar->Clear();
        m_treeBar->Tree()->setEnabled(false);
        m_titleSuffix.clear();
        UpdateTitle();
        // No panel and no devices without a project.
        for (int i = 2; i <= 4; ++i)
            if (m_panes[i])
                m_panes[i]->clear();
        // Every screen window closes before the screens it shows are deleted.
        if (m_docTemplate)
            m_docTemplate->CloseAllDocuments();
    };
    hooks.closed = [this] { AfterProjectClosed(); };
    hooks.opened = [this](const QString& title) { AfterProjectLoaded(title); };
    hooks.fileChanged = [this](const std::string& path, bool isNew) {
        m_titleSuffix = FileTitle(path);
        UpdateTitle();
        if (isNew)
            AddRecentFile(path);
    };
    hooks.autosaveFailed = [this](const QString& reason) {
        statusBar()->showMessage(tr("Autosave failed: %1").arg(reason), 10000);
    };
}

void CMainFrame::AfterProjectClosed()
{
    // Buttons a panel may have hidden come back.
    for (QToolBar* bar : {ToolBar(244), ToolBar(307)})
        if (bar)
            for (QAction* a : bar->actions()) {
                const unsigned id = a->data().toUInt();
                if (id == 32923 || id == 32917 || id == 32896 || id == 32971 || id == 32956 || id == 33002 ||
                    id == 32782 || (bar == ToolBar(307) && id == 32868))
                    a->setVisible(true);
            }
    SetMenu(kNoProjectMenu);
}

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
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0) == text) {
                m_treeBar->openScreen(*child, root->child(i));
                return;
            }
        return;
    }
}

void CMainFrame::AfterProjectLoaded(const QString& titleSuffix)
{
    m_treeBar->Tree()->setEnabled(true);
    m_titleSuffix = titleSuffix;
    UpdateTitle();
    m_treeBar->CreateRootItems();
    m_treeBar->FillFromProject(EditorSettings().g_UserMode != 0);
    m_startTimer->start(100);
    if (EditorSettings().g_SavePeriod > 0)
        m_autosaveTimer->start(EditorSettings().g_SavePeriod);
    SetMenu(kProjectMenu);
    ShowToolbarsForPanel();
    UpdateStatusNames();
}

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
    OpenChosenFile(QFile::encodeName(chosen).toStdString());
}

CMainFrame::EOpenResult CMainFrame::OpenChosenFile(const std::string& path)
{
    return m_lifecycle.OpenChosen(path);
}

bool CMainFrame::OpenProjectFile(const std::string& path) { return m_lifecycle.OpenFile(path); }

void CMainFrame::closeEvent(QCloseEvent* event)
{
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
    const std::string library = DisplayApp().GetExeDir() + value + ".dll";
    // No library, or one without the dialog: nothing happens, nothing is said.
    if (value.empty() || !CSystemTemplateLibrary::CanLoad(library))
        return;
    SPanelSettingsBlock block = CSystemSettings::FillBlock(CSystemSettings::ReadScalingMode());
    const CSystemTemplateLibrary::SIniPaths old = CSystemSettings::CurrentIniPaths();
    CSystemTemplateLibrary::SIniPaths paths = old;
    SProjectNodes& nodes = ProjectNodes();
    if (CSystemTemplateLibrary::OnSysSet(library, nodes.SystemScreenFolder.get(), nodes.SystemWindowFolder.get(), block,
                                         this, paths) == 0)
        return;

    ProjectSettings().g_MultiPanelMode = block.multiPanelMode;
    CSystemSettings::WriteScalingMode(block.scalingMode);
    if (CSystemSettings::IsPanelChange(old.panel, paths.panel))
        ChangePanel(paths.panel, block.scalingMode);
    std::string error;
    const struct
    {
        int port;
        const std::string& before;
        const std::string& after;
        const ComInfo& settings;
    } ports[] = {{1, old.mainDevice, paths.mainDevice, block.mainPort},
                 {0, old.slaveDevice, paths.slaveDevice, block.slavePort},
                 {2, old.expandDevice, paths.expandDevice, block.expandPort}};
    for (const auto& p : ports)
        if (!CSystemSettings::ApplyDevice(p.port, p.before, p.after, p.settings, &error))
            CMessageService::MessageBox(tr("The device cannot be used: %1").arg(QString::fromStdString(error)),
                                        MB_OK | MB_ICONSTOP);
    CSystemSettings::ApplyWords(block);
    if (m_treeBar && m_treeBar->ProjectRoot())
        m_treeBar->ProjectRoot()->setText(0, FromBytes(ProjectSettings().g_ProjectName));
    if (redrawScreenViews)
        redrawScreenViews();
    UpdateStatusNames();
}

void CMainFrame::ChangePanel(const std::string& newIni, int scalingMode)
{
    CSystemSettings::SScale scale;
    std::string error;
    if (!CSystemSettings::LoadNewPanel(newIni, scale, &error)) {
        CMessageService::MessageBox(tr("The panel model cannot be changed: %1").arg(QString::fromStdString(error)),
                                    MB_OK | MB_ICONSTOP);
        return;
    }
    if (forgetFocusedView)
        forgetFocusedView();
    ReplaceSystemFolders(CSystemSettings::TemplateProjectPath());
    CSystemSettings::ScaleScreens(scale, scalingMode);
    ShowToolbarsForPanel();
}

bool CMainFrame::LoadSystemFolders(const std::string& path, std::unique_ptr<CTreeNode>& screens,
                                   std::unique_ptr<CTreeNode>& windows)
{
    screens.reset();
    windows.reset();
    if (path.empty() || !systemFolderReader || !systemFolderReader(path, screens, windows)) {
        screens.reset();
        windows.reset();
        return false;
    }
    return true;
}

void CMainFrame::ReplaceSystemFolders(const std::string& templateProject)
{
    SProjectNodes& nodes = ProjectNodes();
    std::vector<std::unique_ptr<CUnit>> userUnits = CSystemSettings::TakeUserUnits(nodes.SystemScreenFolder.get());
    std::unique_ptr<CTreeNode> screens, windows;
    LoadSystemFolders(templateProject, screens, windows);
    // Without a template the folders stay, empty: the project file and new
    // system screens need them.
    if (!screens)
        screens = std::make_unique<CTreeNode>();
    if (!windows)
        windows = std::make_unique<CTreeNode>();
    if (EditorSettings().g_UserMode != 0 && m_treeBar) {
        m_treeBar->ReplaceFolderItems(nodes.SystemScreenFolder.get(), screens.get(), m_treeBar->ScreensRoot());
        m_treeBar->ReplaceFolderItems(nodes.SystemWindowFolder.get(), windows.get(), m_treeBar->WindowsRoot());
    }
    std::unique_ptr<CTreeNode> oldScreens = std::exchange(nodes.SystemScreenFolder, std::move(screens));
    std::unique_ptr<CTreeNode> oldWindows = std::exchange(nodes.SystemWindowFolder, std::move(windows));
    oldScreens.reset();
    oldWindows.reset();
    CSystemSettings::PutUserUnits(nodes.SystemScreenFolder.get(), std::move(userUnits));
}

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
#include "model/PanelFamily.h"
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
#include "transfer/DownloadFile.h"
#include "transfer/UploadWorker.h"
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

// The main frame's command table: every command id with its handler and its enabling rule.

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
    UpdateToolHint();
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

void CMainFrame::UpdateToolHint()
{
    const CPicView* view = m_docTemplate ? m_docTemplate->ActiveView() : nullptr;
    const CPicDoc* doc = view ? view->GetDocument() : nullptr;
    const QString hint = doc ? CPicView::PointByPointHint(static_cast<unsigned>(doc->m_nCurTool)) : QString();
    if (hint == m_toolHint)
        return;
    const QString shown = statusBar()->currentMessage();
    const bool showingHint = !m_toolHint.isEmpty() && shown == m_toolHint;
    m_toolHint = hint;
    // A status tip shown now (the tool's own button under the mouse) stays
    // until it ends; the hint follows it.
    if (shown.isEmpty() || showingHint)
        ShowStatusTip(QString());
}

void CMainFrame::ShowStatusTip(const QString& tip)
{
    if (tip.isEmpty() && !m_toolHint.isEmpty())
        statusBar()->showMessage(m_toolHint);
    else
        statusBar()->showMessage(tip);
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
    // Upload: the project that comes in is opened as any project file is
    // (it replaces the open one only when it reads whole), without a file of
    // its own.
    m_handlers[33027] = [this] {
        CUploadCommand::SHost host;
        host.openProject = [this](const std::string& path) { return OpenUploadedProject(path); };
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
    // A download file holds the frames of the panels that are not Windows CE
    // panels: for a Windows CE project the command is off and says why.
    m_handlers[ID_DOWNLOAD_FILE] = [this] {
        if (IsCePanelName(DeviceConfig().g_Panel.GetName())) {
            CMessageService::MessageBox(QString::fromLatin1(CDownloadFile::kNotForCePanels),
                                        MB_OK | MB_ICONINFORMATION);
            return;
        }
        CDlgDown::RunDownloadDialog(this, {.writeDownloadFile = true});
    };
    // With the project source: its upload password is asked first.
    // A Windows CE panel takes no source: the command says so rather than
    // download without it and report a download with source.
    m_handlers[ID_DOWNLOAD_WITH_SOURCE] = [this] {
        if (IsCePanelName(DeviceConfig().g_Panel.GetName())) {
            CMessageService::MessageBox(QString::fromLatin1(CUploadWorker::kCeTakesNoSource), MB_OK | MB_ICONINFORMATION);
            return;
        }
        CDlgDownOption option(this);
        if (option.exec() == QDialog::Accepted)
            CDlgDown::RunDownloadDialog(this, {.includeSource = true});
    };
    for (unsigned id : {ID_DOWNLOAD, ID_DOWNLOAD_AGAIN, ID_DOWNLOAD_WITH_SOURCE})
        m_updates[id] = projectOpen;
    m_updates[ID_DOWNLOAD_FILE] = [this](QAction* a) {
        const bool ce = IsProjectOpen() && IsCePanelName(DeviceConfig().g_Panel.GetName());
        a->setEnabled(IsProjectOpen() && !ce);
        // The reason shows where the command's own prompt would.
        if (!a->property("prompt").isValid())
            a->setProperty("prompt", QStringList{a->statusTip(), a->toolTip()});
        const QStringList prompt = a->property("prompt").toStringList();
        const QString why = QString::fromLatin1(CDownloadFile::kNotForCePanels);
        a->setStatusTip(ce ? why : prompt.value(0));
        a->setToolTip(ce ? why : prompt.value(1));
    };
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
        CMessageService::MessageBox(tr("Copy error: nothing is selected. Select units on a screen or an item in the "
                                       "project tree first."));
}

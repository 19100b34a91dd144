#include "app/ui/MainFrame.h"

#include "app/AppState.h"
#include "app/DisplayApp.h"
#include "app/EmptyProject.h"
#include "app/NewProjectChoices.h"
#include "app/PanelIniLoader.h"
#include "platform/ui/StatusPane.h"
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
#include "platform/SettingsFile.h"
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
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <utility>

// The main frame's toolbars, status bar, menus, recent files and title.

namespace {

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

// The bar with that id; null for an id no bar has.
const SBarInfo* BarInfo(unsigned id)
{
    const auto info = std::find_if(std::begin(kBars), std::end(kBars), [id](const SBarInfo& i) { return i.id == id; });
    return info != std::end(kBars) ? info : nullptr;
}

QString FromBytes(const std::string& bytes)
{
    return CCodePage::ToQString(bytes);
}

} // namespace

// ---- toolbars, status bar, menus ------------------------------------------------

QToolBar* CMainFrame::ToolBar(unsigned id)
{
    if (std::find(m_laterBars.begin(), m_laterBars.end(), id) != m_laterBars.end())
        CreateLaterToolBars();
    const auto it = m_toolBars.find(id);
    return it == m_toolBars.end() ? nullptr : it->second;
}

bool CMainFrame::HiddenAtStart(unsigned id)
{
    const SBarInfo* info = BarInfo(id);
    return info && info->userModeOnly && EditorSettings().g_UserMode == 0;
}

void CMainFrame::CreateToolBars()
{
    // The last row of the top dock, when all its bars start hidden, is made
    // when one of them is first asked for; its break is there from the start
    // (the style draws the rows above it as it always does). Every button's
    // command gets its picture and tip now, in the bars' order, for the menus
    // that show it.
    if (std::all_of(kRows.back().begin(), kRows.back().end(), HiddenAtStart))
        m_laterBars = kRows.back();
    for (const SBarInfo& info : kBars) {
        PrepareToolBarCommands(info.id);
        if (std::find(m_laterBars.begin(), m_laterBars.end(), info.id) == m_laterBars.end())
            MakeToolBar(info.id);
        if (info.toggle != 0) {
            const unsigned id = info.id;
            m_handlers[info.toggle] = [this, id] { ToggleBar(ToolBar(id)); };
            const bool userModeOnly = info.userModeOnly;
            const unsigned toggle = info.toggle;
            // 9025 has no update handler of its own: enabled, no check mark.
            if (toggle != 9025)
                m_updates[toggle] = [this, id, userModeOnly](QAction* a) {
                    a->setCheckable(true);
                    const auto bar = m_toolBars.find(id);
                    a->setChecked(bar != m_toolBars.end() && bar->second->isVisible());
                    a->setEnabled(!userModeOnly || EditorSettings().g_UserMode != 0);
                };
        }
    }
    for (size_t row = 0; row < kRows.size(); ++row) {
        if (row > 0)
            addToolBarBreak(Qt::TopToolBarArea);
        for (unsigned id : kRows[row])
            if (const auto bar = m_toolBars.find(id); bar != m_toolBars.end())
                addToolBar(Qt::TopToolBarArea, bar->second);
    }
}

void CMainFrame::CreateLaterToolBars()
{
    if (m_laterBars.empty())
        return;
    const std::vector<unsigned> ids = std::exchange(m_laterBars, {});
    for (unsigned id : ids)
        MakeToolBar(id);
    // The last row's break is the dock's last line: the bars go there.
    for (unsigned id : ids)
        addToolBar(Qt::TopToolBarArea, m_toolBars[id]);
    // They come as they would have stood since the start: hidden.
    for (unsigned id : ids)
        m_toolBars[id]->hide();
    UpdateCommandUI();
}

QMenu* CMainFrame::createPopupMenu()
{
    // The dock's menu lists every toolbar, made or not.
    CreateLaterToolBars();
    return QMainWindow::createPopupMenu();
}

void CMainFrame::PrepareToolBarCommands(unsigned id)
{
    const CLanguageLibrary* language = CLanguageLibrary::Current();
    const SToolBarResource* resource = language ? language->ToolBar(id) : nullptr;
    if (!resource)
        return;
    for (const SToolBarResource::SButton& button : resource->buttons) {
        if (button.id == 0 || button.id == ID_ZOOM_COMBO || button.id == ID_STATE_COMBO)
            continue;
        QAction* action = Action(button.id);
        action->setIcon(CToolIcons::Icon(button.icon, button.id));
        if (action->toolTip().isEmpty() || action->toolTip() == action->text())
            action->setToolTip(QString::fromUtf8(button.icon.c_str()));
    }
}

QToolBar* CMainFrame::MakeToolBar(unsigned id)
{
    const SBarInfo* info = BarInfo(id);
    auto* bar = new QToolBar(CLanguageLibrary::LoadString(info->title), this);
    bar->setObjectName(QString::number(id));
    bar->setIconSize(QSize(24, 24));
    bar->installEventFilter(this);
    m_toolBars[id] = bar;
    const CLanguageLibrary* language = CLanguageLibrary::Current();
    const SToolBarResource* resource = language ? language->ToolBar(id) : nullptr;
    if (!resource)
        return bar;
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
            bar->addAction(Action(button.id));
        }
    }
    return bar;
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar");
    // The panes take the width of their texts (the panel model's and the
    // devices' names are shown whole at the window's first size) and the
    // position pane keeps the width of four-digit positions while it
    // changes (no wider: the panel's and devices' longest names and a
    // simulation's pane share the bar of a window 1280 pixels wide). Pane 1,
    // which nothing fills, is kept but hidden, so that it takes no room.
    // Where the bar is too narrow for all, texts are cut rather than drawn
    // over one another.
    const int w = fontMetrics().horizontalAdvance("0000000");
    const int position = CStatusPane::WidthFor(font(), QStringLiteral("X:-0000,Y:-0000"));
    const int widths[] = {0, 0, w, w, w, position};
    for (int i = 1; i <= 5; ++i) {
        m_panes[i] = new CStatusPane(this, widths[i]);
        m_panes[i]->setObjectName(QString("pane%1").arg(i));
        bar->addPermanentWidget(m_panes[i]);
    }
    m_panes[1]->hide();
    // A failed autosave is told here, left of the panes, until a save goes
    // through or the user clicks it; its tool tip holds the whole text
    // where the bar is too narrow for it.
    m_autosavePane = new CStatusPane(this);
    m_autosavePane->setObjectName("AutosavePane");
    m_autosavePane->clicked = [this] { HideAutosaveFailure(); };
    bar->addWidget(m_autosavePane, 1);
    m_autosavePane->hide();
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

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // A button's status tip (its prompt when the mouse comes, an empty one
    // when it leaves) goes up through its toolbar and stops there while the
    // toolbar floats in a window of its own: this frame's status bar then
    // showed nothing of it. It is shown here as for a docked toolbar.
    auto* bar = qobject_cast<QToolBar*>(watched);
    if (bar && event->type() == QEvent::StatusTip && bar->isWindow()) {
        ShowStatusTip(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool CMainFrame::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        ShowStatusTip(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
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
    // The menus of each resource are made once and shown again at every
    // switch (a project opened or closed, a screen window opened or the
    // last one closed): a switch neither makes menus nor leaves the ones
    // before for the event loop to delete. A switch may come from one of
    // the menus it takes out of the bar, which must not be deleted then.
    if (language != m_menusLanguage) {
        for (auto& [id, entries] : m_menuBars)
            for (QAction* top : entries)
                if (QMenu* m = top->menu())
                    m->deleteLater();
        m_menuBars.clear();
        m_menusLanguage = language;
    }
    const auto actions = [this](unsigned id) { return Action(id); };
    QList<QAction*>& entries = m_menuBars[resource];
    if (entries.isEmpty()) {
        CMenuBuilder::FillMenuBar(menuBar(), *menu, actions);
        InsertRecentFileActions();
        entries = menuBar()->actions();
        for (QAction* top : entries)
            if (QMenu* m = top->menu())
                connect(m, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
    } else {
        menuBar()->clear();
        menuBar()->addActions(entries);
        CMenuBuilder::NameActions(*menu, actions);
    }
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
    m_recent.Read(CSettingsFile(CRecentFileList::kOrganisation, QCoreApplication::applicationName()));
    m_recentStored = true;
    UpdateCommandUI();
}

void CMainFrame::StoreRecentFiles()
{
    if (m_recentStored) {
        CSettingsFile settings(CRecentFileList::kOrganisation, QCoreApplication::applicationName());
        std::string error;
        if (m_recent.Write(settings, &error)) {
            m_recentError.clear();
        } else if (error != m_recentError) {
            // The list in the menu stays as it is; the file keeps the last
            // list that could be written.
            m_recentError = error;
            CMessageService::MessageBox(tr("The recent-file list cannot be kept: %1.").arg(QString::fromStdString(error)),
                                        MB_OK | MB_ICONWARNING);
        }
    }
    UpdateCommandUI();
}

void CMainFrame::AddRecentFile(const std::string& path)
{
    m_recent.AddPath(path);
    StoreRecentFiles();
}

bool CMainFrame::OpenRecentFile(int index)
{
    const std::string file = m_recent.Path(index);
    if (file.empty())
        return false;
    const EOpenResult result = OpenChosenFile(file);
    // A declined question keeps the entry; only a file that no longer opens leaves.
    if (result == EOpenResult::Failed) {
        m_recent.Remove(m_recent.IndexOfPath(file));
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
    // "Main device: <name>": the language string, a colon and a space.
    QString main = CLanguageLibrary::LoadString(401) + ": ";
    QString slave = CLanguageLibrary::LoadString(402) + ": ";
    if (!devices.g_MainDevice.GetName().empty())
        main += FromBytes(customName("Device_Name", devices.g_MainDevice.GetDirName()));
    if (!devices.g_SlaveDevice.GetName().empty())
        slave += FromBytes(customName("Device_Name", devices.g_SlaveDevice.GetDirName()));
    else
        slave += CLanguageLibrary::LoadString(399);
    if (m_panes[3])
        m_panes[3]->setText(main.trimmed());
    if (m_panes[4])
        m_panes[4]->setText(slave.trimmed());
    // Each pane follows its text; the full names are its tool tips.
    for (int i = 2; i <= 4; ++i)
        if (m_panes[i]) {
            m_panes[i]->setToolTip(m_panes[i]->text());
            m_panes[i]->updateGeometry();
        }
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

#pragma once

#include "app/ProjectLifecycle.h"
#include "app/RecentFileList.h"
#include "platform/CommandIds.h"

#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CMyBar;
class CStatusPane;
class CPicDocTemplate;
class CTreeNode;
class QComboBox;
class QLabel;
class QPrinter;
class QTimer;
class QToolBar;
struct SEditorSettings;
struct SNewProjectChoices;

// The main window: menus and toolbars from the language library, the
// status bar, the project tree bar, and the project commands (New, Open,
// Save, Save As, Close, autosave), which go to the project lifecycle
// (CProjectLifecycle). Commands are actions shared by the menus
// and toolbars, one per command id (the id is the action's object name);
// their state is refreshed from update handlers, as the menus open and
// after every command.
class CMainFrame final : public QMainWindow
{
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Builds the frame (options, toolbars, tree bar, status bar, menus).
    // False with the message already shown when the display cannot show the
    // panel's colours or a part cannot be made.
    bool Create();

    // ---- commands ---------------------------------------------------------
    QAction* Action(unsigned id);
    // Runs a command as the menus do; false when nothing handles it.
    bool OnCommand(unsigned id);
    void UpdateCommandUI();
    bool IsProjectOpen() const;

    // ---- project lifecycle ---------------------------------------------------
    void OnFileNew();
    void OnFileOpen();
    bool OnFileSave();
    bool OnFileSaveAs();
    void OnFilePrintSetup();
    // Asks to save a changed project, then empties every project structure.
    // False (and g_CloseCancelled set) when the user cancelled or a save
    // that was asked for failed; the project then stays as it was.
    bool CloseProject();
    // Reads a project file (Open, the command line): true when it was loaded.
    bool OpenProjectFile(const std::string& path);
    // Opens the project file an upload wrote (in the program's upload
    // folder): as OpenProjectFile, but the project has no file until the
    // user saves it.
    bool OpenUploadedProject(const std::string& path);
    // Opens a file the user chose as Open does: the version check, the
    // question to save the open project, then the file.
    using EOpenResult = CProjectLifecycle::EOpenResult;
    EOpenResult OpenChosenFile(const std::string& path);

    // ---- recent files ------------------------------------------------------
    // Reads the list from the user's settings; from then on every change is
    // written back (a write that fails is told to the user, once until one
    // succeeds again). Until then the list lives in memory only.
    void LoadRecentFiles();
    CRecentFileList& RecentFiles() { return m_recent; }
    // Opens entry `index` of the list; a file that does not open any more
    // leaves the list.
    bool OpenRecentFile(int index);
    static constexpr unsigned kFirstRecentFileId = ID_FILE_MRU_FILE1;
    // Builds the project the wizard described; false when a project open
    // before was not closed.
    bool CreateProject(const SNewProjectChoices& choices);
    // The open panel's template project ("<language><panel>\Project.vxp"
    // below the program folder); empty when the installation has none.
    static std::string ProjectTemplateFile();
    // Timer 2: writes the project over its file; a project without a file
    // is not written.
    void Autosave();
    // Timer 1: opens screen 1 of the Screens folder in an editor.
    void OpenStartScreen();

    // ---- system settings ---------------------------------------------------------
    // The system template library's dialog on the project's system settings;
    // an accepted dialog is applied (words, memory layout, devices, a new
    // panel model with its system screens and rescaled screens).
    void OnSystemSettings();
    // A new panel model: its display settings, the system screens and
    // windows of its template project, the screens rescaled.
    void ChangePanel(const std::string& newIni, int scalingMode);
    // Replaces the system screens and windows by those of a template
    // project; the user's own units of system screen 0xffff move over.
    void ReplaceSystemFolders(const std::string& templateProject);
    // The system screen and window folders of a project file; false (both
    // null) when it cannot be read.
    bool LoadSystemFolders(const std::string& path, std::unique_ptr<CTreeNode>& screens,
                           std::unique_ptr<CTreeNode>& windows);
    // The reader of the system folders (the project file's; tests replace it).
    std::function<bool(const std::string& path, std::unique_ptr<CTreeNode>& screens,
                       std::unique_ptr<CTreeNode>& windows)>
        systemFolderReader;
    // The screen editor's part: redraw every view of every open screen, and
    // forget the focused view before the system screens are replaced.
    std::function<void()> redrawScreenViews;
    std::function<void()> forgetFocusedView;

    // ---- settings and views ---------------------------------------------------
    void LoadOptions();
    // Grid values from the options file are kept where drawing and snapping
    // work: a step of 0 would divide by zero, a spacing of 0 never ends.
    static void ClampGridOptions(SEditorSettings& settings);
    static constexpr int kMinGridStep = 1;
    static constexpr int kMaxGridStep = 200;
    static constexpr int kMinGridDotSpacing = 2;
    static constexpr int kMaxGridDotSpacing = 200;

    void UpdateStatusNames();
    void ShowToolbarsForPanel();
    void UpdateTitle();

    CMyBar* TreeBar() const { return m_treeBar; }
    // A bar that starts hidden is made the first time it is asked for (its
    // show/hide command, the dock's menu).
    QToolBar* ToolBar(unsigned id);
    QMenu* createPopupMenu() override;
    QLabel* StatusPane(int index) const;
    // The pane that tells of a failed autosave (hidden while none failed).
    CStatusPane* AutosavePane() const { return m_autosavePane; }
    QComboBox* ZoomCombo() const { return m_zoomCombo; }
    QComboBox* StateCombo() const { return m_stateCombo; }
    QTimer* AutosaveTimer() const { return m_autosaveTimer; }
    // The screen document template: the screen windows of the client area.
    CPicDocTemplate* DocTemplate() const { return m_docTemplate.get(); }

    // The file dialogs (tests replace them): an empty result is Cancel.
    std::function<QString(const QString& proposedName)> askSavePath;
    std::function<QString()> askOpenPath;
    // The PFW data dialog, run modally (tests replace it).
    std::function<void()> runPfwData;
    // The print setup dialog over the frame's printer; true on OK.
    std::function<bool(QPrinter& printer)> askPrintSetup;
    QPrinter& Printer();
    // The new-project wizard: false when it did not end with Finish.
    std::function<bool(SNewProjectChoices& choices)> runWizard;

    // The filter of the project file dialogs.
    static QString FileFilter();

protected:
    void closeEvent(QCloseEvent* event) override;
    // A status tip that ends (the mouse leaves a button or a menu) gives the
    // status bar back to the chosen tool's hint.
    bool event(QEvent* event) override;
    // A floating toolbar is a window of its own, where the status tips of
    // its buttons would stop: they are shown in (and cleared from) this
    // frame's status bar, as a docked toolbar's are.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RegisterCommands();
    void CreateToolBars();
    static bool HiddenAtStart(unsigned id);
    void PrepareToolBarCommands(unsigned id);
    QToolBar* MakeToolBar(unsigned id);
    void CreateLaterToolBars();
    void CreateStatusBar();
    void CreateDocTemplate();
    void SetMenu(unsigned resource);
    void AfterProjectLoaded(const QString& titleSuffix);
    void ConnectLifecycle();
    // The hint of the active screen's point-by-point tool, in the status
    // bar while that tool is chosen.
    void UpdateToolHint();
    void ShowStatusTip(const QString& tip);
    void ShowAutosaveFailure(const QString& reason);
    void HideAutosaveFailure();
    void AfterProjectClosed();
    void ToggleBar(QWidget* bar);
    void EditCommand(unsigned id);
    void AddRecentFile(const std::string& path);
    void StoreRecentFiles();
    void UpdateRecentFileAction(QAction* action, int index);
    void InsertRecentFileActions();

    std::map<unsigned, QAction*> m_actions;
    std::map<unsigned, std::function<void()>> m_handlers;
    std::map<unsigned, std::function<void(QAction*)>> m_updates;
    std::map<unsigned, QToolBar*> m_toolBars;
    std::vector<unsigned> m_laterBars; // bars not made yet, in the order they are made
    std::map<unsigned, QWidget*> m_toggles; // show/hide command -> bar
    CMyBar* m_treeBar = nullptr;
    QLabel* m_panes[9] = {};
    CStatusPane* m_autosavePane = nullptr;
    QComboBox* m_zoomCombo = nullptr;
    QComboBox* m_stateCombo = nullptr;
    QTimer* m_startTimer = nullptr;
    QTimer* m_autosaveTimer = nullptr;
    QTimer* m_idleTimer = nullptr;
    QString m_titleSuffix;
    QString m_toolHint;
    unsigned m_menu = 0;
    // The menu bar's entries of each menu resource shown, made from the
    // language library's resources of m_menusLanguage.
    std::map<unsigned, QList<QAction*>> m_menuBars;
    const void* m_menusLanguage = nullptr;
    CRecentFileList m_recent;
    std::unique_ptr<QPrinter> m_printer;
    bool m_recentStored = false;
    std::string m_recentError; // why the list last could not be stored, once told
    std::unique_ptr<CPicDocTemplate> m_docTemplate;
    CProjectLifecycle m_lifecycle;
};

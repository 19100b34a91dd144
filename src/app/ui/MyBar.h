#pragma once

#include <QDockWidget>

#include <functional>

class CMacroTreeCommands;
class CMyTree;
class CTreeNode;
class QTreeWidgetItem;

// The kind of a project tree item; menus and commands decide by it.
enum TreeItemKind
{
    ProjectItem = 0,
    ScreensFolderItem = 1,
    WindowsFolderItem = 2,
    ScreenItem = 3,
    WindowItem = 4,
    AlarmWindowsFolderItem = 5,
    AlarmWindowItem = 6,
    PrintWindowsFolderItem = 7,
    PrintWindowItem = 8,
    MacroFolderItem = 9,
    MacroFunctionItem = 10,
    CommonCodeItem = 11,
};

// The project tree bar: a docked bar holding the project tree. The project
// item with the screens, windows, alarm-window and print-window folders (and
// the macro functions on panels that run them) exist only while a project is
// open. It answers the tree's context menu and the tree's commands: new
// screen or window, properties, delete.
class CMyBar final : public QDockWidget
{
public:
    explicit CMyBar(QWidget* parent = nullptr);

    CMyTree* Tree() const { return m_tree; }

    // Builds the project item, the four folder items and the macro items.
    void CreateRootItems();
    // Fills the folder items from the project's nodes (the main frame's
    // BuildProjectTree): user mode shows the system screens and windows and
    // the three special screens too.
    void FillFromProject(bool userMode);
    // Deletes every item and forgets the root items.
    void Clear();
    TreeItemKind GetItemType(const QTreeWidgetItem* item) const;
    // The selected item, or null.
    QTreeWidgetItem* Selected() const;

    QTreeWidgetItem* ProjectRoot() const { return m_project; }
    QTreeWidgetItem* ScreensRoot() const { return m_screens; }
    QTreeWidgetItem* WindowsRoot() const { return m_windows; }
    QTreeWidgetItem* AlarmWindowsRoot() const { return m_alarmWindows; }
    QTreeWidgetItem* PrintWindowsRoot() const { return m_printWindows; }
    QTreeWidgetItem* MacroRoot() const { return m_macros; }

    // The bar's commands (ID_TREE_*, ID_SAVE_SCREEN_TEMPLATE and
    // ID_SAVE_SYSTEM_TEMPLATES); false for a command the bar does not handle.
    bool OnCommand(unsigned id);
    // The macro functions' commands (ID_MACRO_*) and their file dialogs.
    CMacroTreeCommands& MacroCommands() const { return *m_macroCommands; }

    // Copies the selected screen, window or alarm window with its
    // companions to the clipboard; false when nothing was put there.
    bool CopyNode();
    // Pastes a copied screen (window) onto the selected Screens (Windows)
    // folder item as a new screen (window) under a free number.
    bool PasteNode();

    // Opening a screen in an editor and the window dialog come with the
    // screen editor; until then a click opens nothing and new windows are
    // not made. The window dialog edits the node (create: a new window) and
    // returns true for OK.
    std::function<void(CTreeNode& node, QTreeWidgetItem* item)> openScreen;
    std::function<bool(CTreeNode& node, bool create, QWidget* parent)> windowDialog;
    // The screen template save dialog: the file and the template number
    // typed in it; false for Cancel.
    std::function<bool(QString& path, int& templateNumber)> askScreenTemplate;
    // The save dialog of the system templates: a file whose folder receives
    // them; empty for Cancel.
    std::function<QString()> askSystemTemplateFile;
    // Commands of the context menu that belong to the main frame (system
    // settings on the project item).
    std::function<bool(unsigned id)> frameCommand;

    // "%d: %s" of a leaf, the name of a folder.
    static QString ItemText(const CTreeNode& node);
    // Replaces the items of `oldFolder`'s children below `parent` by items of
    // `newFolder`'s children, at the same place (at the front when the old
    // children's items came first or there were none).
    void ReplaceFolderItems(const CTreeNode* oldFolder, const CTreeNode* newFolder, QTreeWidgetItem* parent);
    // Inserts the item of a node (and of its subtree) as the last child of
    // `parent`, or after `after`.
    QTreeWidgetItem* InsertNodeItem(CTreeNode& node, QTreeWidgetItem* parent, QTreeWidgetItem* after = nullptr);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void NewScreen();
    void NewWindow();
    void NewAlarmOrPrintWindow(bool alarm);
    void Properties();
    void Delete();
    void Cut();
    void SaveScreenTemplate();
    void SaveSystemTemplates();
    // Puts a leaf into its folder and its item below `folderItem`: numbers
    // above 60000 at the end of the system folder and of the item's children,
    // others sorted into `folder`.
    QTreeWidgetItem* PlaceLeaf(std::unique_ptr<CTreeNode> node, CTreeNode* folder, CTreeNode* systemFolder,
                               QTreeWidgetItem* folderItem);
    // The screen property library's "_OnScreen@16" for a node.
    int CallScreenProperty(CTreeNode& node, bool withSystemScreens);
    // Sorted insertion of a leaf into a folder and below its item.
    QTreeWidgetItem* InsertSorted(CTreeNode* folder, QTreeWidgetItem* parentItem, std::unique_ptr<CTreeNode> node);
    void LoadScreenTemplate(CTreeNode& node, const char* key);

    CMyTree* m_tree = nullptr;
    QTreeWidgetItem* m_project = nullptr;
    QTreeWidgetItem* m_screens = nullptr;
    QTreeWidgetItem* m_windows = nullptr;
    QTreeWidgetItem* m_alarmWindows = nullptr;
    QTreeWidgetItem* m_printWindows = nullptr;
    QTreeWidgetItem* m_macros = nullptr;
    QTreeWidgetItem* m_commonCode = nullptr;
    CMacroTreeCommands* m_macroCommands = nullptr;
};

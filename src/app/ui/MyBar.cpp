/*
 * Builds the dock that shows the project tree and carries out the commands given on its items.
 * Items hold pointers to nodes owned by the project's folders, so commands change the node folder
 * and the tree together. CreateRootItems must run before FillFromProject, because the root items
 * it stores are the parents for the fill and the landmarks by which GetItemType classifies an
 * item. Commands arrive through OnCommand, from the context menu, a double click or the main
 * frame, and act on the selected item. New, pasted and deleted nodes also take their companion
 * data objects into or out of the PickSave screen.
 */
#include "app/ui/MyBar.h"

#include "app/AlarmPrintWindows.h"
#include "app/AppState.h"
#include "app/DisplayApp.h"
#include "app/NodeClipboardRecord.h"
#include "app/PastedScreenFit.h"
#include "app/PlacedCompanions.h"
#include "app/ui/MyTree.h"
#include "editor/DocTemplate.h"
#include "editor/EditorState.h"
#include "editor/PicDoc.h"
#include "editor/TemplateFileChoice.h"
#include "editor/ui/DlgTempScreen.h"
#include "inhouse/LanguageLibrary.h"
#include "inhouse/ScreenPropertyLibrary.h"
#include "inhouse/ui/MenuBuilder.h"
#include "macros/MacroFunc.h"
#include "macros/MacroManager.h"
#include "macros/ui/MacroTreeCommands.h"
#include "model/EditorSettings.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/PicCompanions.h"
#include "model/ProjectNodes.h"
#include "model/ProjectSettings.h"
#include "model/TreeNode.h"
#include "model/Unit.h"
#include "platform/CodePage.h"
#include "platform/CommandIds.h"
#include "platform/MessageService.h"
#include "platform/FileWriter.h"
#include "platform/ui/FileDialogs.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include <algorithm>

namespace {

// Numbers above this are the system screens and windows.
constexpr int kMaxOrdinaryNumber = 60000;

// The item comes back without a parent; the caller has to attach it, and from then on the tree
// owns it.
QTreeWidgetItem* NewItem(const QString& text, int image)
{
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setIcon(0, CMyTree::Image(image));
    return item;
}

// CopyNode, PasteNode and ClipboardHas all form the clipboard type here, so they agree on it. The
// main frame's paste rule spells out the same full strings, so a change of prefix has to be made
// there as well.
QString MimeType(const char* format)
{
    return QString("application/x-korvinel-") + format;
}

// The clipboard may offer no data object at all, which counts as not having the format.
bool ClipboardHas(const char* format)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(MimeType(format));
}

} // namespace

CMyBar::CMyBar(QWidget* parent)
    : QDockWidget(CLanguageLibrary::LoadString(57864), parent)
{
    // QMainWindow saves and restores dock layouts by object name, so a saved layout finds this bar
    // only while the name stays the same.
    setObjectName("MyBar");
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
    m_tree = new CMyTree(this);
    setWidget(m_tree);
    m_macroCommands = new CMacroTreeCommands(m_tree, this);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // The macro folder and the common code item are bound to macro objects, not to screen
        // nodes, so the macro kinds leave before the node is looked up and opened.
        const TreeItemKind kind = GetItemType(item);
        if (kind == MacroFolderItem || kind == MacroFunctionItem || kind == CommonCodeItem)
            return;
        CTreeNode* node = CMyTree::NodeOf(item);
        if (node && node->IsLeaf() && openScreen)
            openScreen(*node, item);
    });
    // SaveScreenTemplate asks through this callback and needs only a path and a number back; false
    // or an empty path ends the command without writing.
    askScreenTemplate = [this](QString& path, int& number) {
        return CDlgTempScreen::SaveScreenTemplate(number, path, this);
    };
    // An empty name means that the user cancelled; SaveSystemTemplates then does nothing.
    askSystemTemplateFile = [this] {
        return CFileDialogs::GetSaveFileName(this, CLanguageLibrary::LoadString(199), "SysTemp.stp",
                                            CTemplateFileChoice::QtFilter(CLanguageLibrary::LoadString(198)));
    };
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const TreeItemKind kind = GetItemType(item);
        if (kind == MacroFunctionItem || kind == CommonCodeItem)
            m_macroCommands->Edit(item);
        // This compares by the order of TreeItemKind: a kind declared at or after MacroFolderItem
        // gets no properties on a double click. Macro functions and common code have already been
        // handed to their editor above.
        if (kind >= MacroFolderItem)
            return;
        CTreeNode* node = CMyTree::NodeOf(item);
        if (node && node->IsLeaf())
            OnCommand(ID_TREE_PROPERTIES);
    });
}

// A leaf with a screen shows its number first: number 12 with the name "Main" gives "12: Main". A
// folder shows the name alone, and a missing name counts as empty. The name is filled in last, so
// a percent sign in it is not taken for a placeholder.
QString CMyBar::ItemText(const CTreeNode& node)
{
    const QString name = CCodePage::ToQString(node.m_name.value_or(std::string()));
    if (node.IsLeaf() && node.m_pic)
        return QString("%1: %2").arg(node.m_pic->m_number).arg(name);
    return name;
}

// Returns null when nothing is selected, which is the normal state after CreateRootItems, so
// callers have to allow for it.
QTreeWidgetItem* CMyBar::Selected() const
{
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

void CMyBar::Clear()
{
    m_tree->clear();
    // Clearing the tree deletes the items, so the remembered roots must go too; otherwise
    // GetItemType would compare against dead items and FillFromProject would add children to them.
    m_project = m_screens = m_windows = m_alarmWindows = m_printWindows = m_macros = m_commonCode = nullptr;
    // The macro commands keep their own pointer to the macro folder item, which has just been
    // deleted as well.
    m_macroCommands->SetFolder(nullptr);
}

// Makes only the fixed top of the tree; the project's screens and windows come with
// FillFromProject. It starts with Clear, so it can be called again when another project is shown.
void CMyBar::CreateRootItems()
{
    Clear();
    SProjectNodes& nodes = ProjectNodes();
    m_project = NewItem(CCodePage::ToQString(ProjectSettings().g_ProjectName), 0);
    m_tree->addTopLevelItem(m_project);
    // The item is made even when the project has no such folder node; it is then bound to null,
    // and the fill skips it.
    auto folder = [&](unsigned stringId, CTreeNode* node) {
        QTreeWidgetItem* item = NewItem(CLanguageLibrary::LoadString(stringId), 1);
        CMyTree::SetNode(item, node);
        m_project->addChild(item);
        return item;
    };
    m_screens = folder(57610, nodes.ScreenFolder.get());
    m_windows = folder(57612, nodes.WindowFolder.get());
    m_alarmWindows = folder(57613, nodes.AlarmWindowFolder.get());
    m_printWindows = folder(57611, nodes.PrintWindowFolder.get());
    // Without macro support or a macro manager both macro roots stay null, and FillFromProject
    // then leaves out the macro part.
    if (DisplayApp().IsMacroSupported()) {
        if (CMacroManager* manager = GetMacroManager()) {
            m_macros = NewItem(CLanguageLibrary::LoadString(58087), 5);
            CMyTree::SetNode(m_macros, manager);
            m_project->addChild(m_macros);
            m_commonCode = NewItem(CLanguageLibrary::LoadString(58113), 6);
            CMyTree::SetNode(m_commonCode, manager->GetCommonCode());
            m_macros->addChild(m_commonCode);
            m_macroCommands->SetFolder(m_macros);
        }
    }
    m_project->setExpanded(true);
    // Nothing is selected until the user picks an item.
    m_tree->clearSelection();
}

// Adds an item for the node and, for a folder, items for its whole subtree. The place depends on
// the last argument: a child of the parent puts the new item right behind it, the parent itself
// means the top, and null or any other item means the end. With a sibling at index 2 the new item
// lands at index 3.
QTreeWidgetItem* CMyBar::InsertNodeItem(CTreeNode& node, QTreeWidgetItem* parent, QTreeWidgetItem* after)
{
    QTreeWidgetItem* item = NewItem(ItemText(node), node.IsLeaf() ? 4 : 3);
    CMyTree::SetNode(item, &node);
    if (after && after->parent() == parent)
        parent->insertChild(parent->indexOfChild(after) + 1, item);
    else if (after == parent)
        parent->insertChild(0, item);
    else
        parent->addChild(item);
    if (!node.IsLeaf()) {
        for (const auto& child : node.m_children)
            if (child)
                InsertNodeItem(*child, item);
        // Expanded only after the children are in, since an item without children has nothing to
        // expand.
        item->setExpanded(true);
    }
    return item;
}

// Swaps the items of one node folder for those of another and leaves the other items under the
// same parent alone. With A, S1, S2, B in the tree and S1, S2 in the old folder, the new items end
// up between A and B. The old folder must still exist during the call, because its children are
// the keys by which the items are found.
void CMyBar::ReplaceFolderItems(const CTreeNode* oldFolder, const CTreeNode* newFolder, QTreeWidgetItem* parent)
{
    if (!parent)
        return;
    // The item before the first of the old children's items.
    QTreeWidgetItem* before = nullptr;
    bool first = true;
    if (oldFolder)
        for (const auto& child : oldFolder->m_children) {
            QTreeWidgetItem* item = child ? m_tree->FindItemByData(child.get(), parent) : nullptr;
            if (!item)
                continue;
            // The neighbour has to be noted before the first deletion, while the item still has an
            // index to count from.
            if (first) {
                const int index = parent->indexOfChild(item);
                before = index > 0 ? parent->child(index - 1) : nullptr;
                first = false;
            }
            // Deleting the item also takes it out of its parent and removes the items below it.
            delete item;
        }
    if (!newFolder)
        return;
    // Passing the parent itself asks InsertNodeItem for the top place. That is used when the first
    // old item stood at index 0 and also when none of the old items was found.
    QTreeWidgetItem* after = before ? before : parent;
    // Each new item becomes the anchor for the next, which keeps the order of the folder.
    for (const auto& child : newFolder->m_children)
        if (child)
            after = InsertNodeItem(*child, parent, after);
}

// Appends items under the roots and removes nothing, so it has to follow a fresh CreateRootItems
// or the items would appear twice. In user mode the system screens and windows are shown under the
// same roots as the ordinary ones, behind them, although their nodes live in separate folders.
// Delete has to allow for that difference.
void CMyBar::FillFromProject(bool userMode)
{
    SProjectNodes& nodes = ProjectNodes();
    auto fill = [this](CTreeNode* folder, QTreeWidgetItem* item) {
        if (!folder || !item)
            return;
        for (const auto& child : folder->m_children)
            if (child)
                InsertNodeItem(*child, item);
    };
    fill(nodes.ScreenFolder.get(), m_screens);
    fill(nodes.WindowFolder.get(), m_windows);
    if (userMode) {
        fill(nodes.SystemScreenFolder.get(), m_screens);
        for (CTreeNode* special : {nodes.PickSaveNode.get(), nodes.PrintNode.get(), nodes.AlarmNode.get()})
            if (special && m_screens)
                InsertNodeItem(*special, m_screens);
        fill(nodes.SystemWindowFolder.get(), m_windows);
    }
    fill(nodes.AlarmWindowFolder.get(), m_alarmWindows);
    fill(nodes.PrintWindowFolder.get(), m_printWindows);
    if (m_macros)
        CMacroTreeCommands::FillTree(m_macros);
    if (m_screens)
        m_screens->setExpanded(true);
    if (m_windows)
        m_windows->setExpanded(true);
}

// Roots are recognised by pointer, other items by the kind of their parent, so depth does not
// matter. A screen in a subfolder asks for the subfolder, which asks for the screens root: the
// root gives ScreensFolderItem, the subfolder ScreenItem, and the screen ScreenItem too.
// Subfolders thus share the kind of their leaves, and callers that need the difference test
// IsLeaf.
TreeItemKind CMyBar::GetItemType(const QTreeWidgetItem* item) const
{
    // Ends the recursion above a top-level item. It also keeps a null item from matching a root
    // that is null, such as the macro root of a project without macros.
    if (!item)
        return ProjectItem;
    if (item == m_screens)
        return ScreensFolderItem;
    if (item == m_windows)
        return WindowsFolderItem;
    if (item == m_alarmWindows)
        return AlarmWindowsFolderItem;
    if (item == m_printWindows)
        return PrintWindowsFolderItem;
    if (item == m_project)
        return ProjectItem;
    if (item == m_macros)
        return MacroFolderItem;
    // Has to be tested before the parent is looked at: this item sits under the macro folder and
    // would otherwise count as a macro function.
    if (item == m_commonCode)
        return CommonCodeItem;
    switch (GetItemType(item->parent())) {
    case ScreensFolderItem:
    case ScreenItem:
        return ScreenItem;
    case WindowsFolderItem:
    case WindowItem:
        return WindowItem;
    case AlarmWindowsFolderItem:
    case AlarmWindowItem:
        return AlarmWindowItem;
    case PrintWindowsFolderItem:
    case PrintWindowItem:
        return PrintWindowItem;
    case MacroFolderItem:
        return MacroFunctionItem;
    default:
        return ProjectItem;
    }
}

void CMyBar::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu belongs to the selected item; the mouse position in the event only decides where
    // the menu opens.
    QTreeWidgetItem* item = Selected();
    const CLanguageLibrary* language = CLanguageLibrary::Current();
    const SMenuItem* resource = language ? language->Menu(132) : nullptr;
    if (!item || !resource)
        return;
    const TreeItemKind kind = GetItemType(item);
    // Indexed by the numeric value of TreeItemKind, so the table has to change along with that
    // enumeration. The values are positions in menu 132, several kinds share one submenu, and -1
    // stands for no menu.
    static const int kSubMenu[] = {3, 1, 1, 0, 0, 2, 0, 2, 0, 5, 4, -1};
    const int sub = kSubMenu[kind];
    if (sub < 0 || sub >= static_cast<int>(resource->children.size()))
        return;
    // A copy, because entries are removed below and the language library's menu must stay whole
    // for the next time.
    SMenuItem popup = resource->children[static_cast<size_t>(sub)];
    auto removeId = [&popup](unsigned id) {
        popup.children.erase(std::remove_if(popup.children.begin(), popup.children.end(),
                                            [id](const SMenuItem& e) { return e.id == id; }),
                             popup.children.end());
    };
    const bool userMode = EditorSettings().g_UserMode != 0;
    switch (kind) {
    case ProjectItem:
        // Removed by position, so this depends on the order of entries in the menu resource.
        if (!userMode && !popup.children.empty())
            popup.children.erase(popup.children.begin());
        break;
    case ScreensFolderItem:
    case WindowsFolderItem:
        // The second entry stays only while the clipboard holds a node of the folder's own kind: a
        // copied window does not keep it in the screens folder's menu. It too is found by
        // position.
        if (!ClipboardHas(kind == ScreensFolderItem ? "PicNodeCopy" : "WinNodeCopy") && popup.children.size() > 1)
            popup.children.erase(popup.children.begin() + 1);
        break;
    case ScreenItem:
    case WindowItem:
        if (!userMode)
            removeId(ID_SAVE_SCREEN_TEMPLATE);
        break;
    case AlarmWindowItem:
    case PrintWindowItem:
        removeId(ID_TREE_CUT);
        removeId(ID_TREE_COPY);
        if (!userMode)
            removeId(ID_SAVE_SCREEN_TEMPLATE);
        break;
    case MacroFolderItem:
        if (!ClipboardHas("MACRO_COPY_FLAG"))
            removeId(ID_MACRO_PASTE);
        break;
    default:
        break;
    }
    QMenu* menu = CMenuBuilder::BuildMenu(popup, this, [this](unsigned id) {
        auto* action = new QAction(this);
        // The bar gets the command first; an id that neither it nor the macro commands know goes
        // on to the main frame.
        connect(action, &QAction::triggered, this, [this, id] {
            if (!OnCommand(id) && frameCommand)
                frameCommand(id);
        });
        return action;
    });
    // popup returns at once, so the menu has to outlive this function and deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// True means that the id belongs to the bar, not that something changed: a cancelled dialog or an
// unsuitable selection still returns true. False lets the caller offer the id elsewhere.
bool CMyBar::OnCommand(unsigned id)
{
    switch (id) {
    case ID_TREE_PROPERTIES:
        Properties();
        return true;
    case ID_TREE_NEW: {
        const QTreeWidgetItem* item = Selected();
        // With nothing selected, New makes a screen. With the project item or a macro item
        // selected, none of the branches applies and nothing is made.
        const TreeItemKind kind = item ? GetItemType(item) : ScreensFolderItem;
        if (kind == ScreensFolderItem || kind == ScreenItem)
            NewScreen();
        else if (kind == WindowsFolderItem || kind == WindowItem)
            NewWindow();
        else if (kind == AlarmWindowsFolderItem || kind == AlarmWindowItem)
            NewAlarmOrPrintWindow(true);
        else if (kind == PrintWindowsFolderItem || kind == PrintWindowItem)
            NewAlarmOrPrintWindow(false);
        return true;
    }
    case ID_TREE_NEW_WINDOW:
        NewWindow();
        return true;
    case ID_TREE_DELETE:
        Delete();
        return true;
    case ID_TREE_COPY:
        CopyNode();
        return true;
    case ID_TREE_CUT:
        Cut();
        return true;
    case ID_TREE_PASTE:
        PasteNode();
        return true;
    case ID_SAVE_SCREEN_TEMPLATE:
        SaveScreenTemplate();
        return true;
    case ID_SAVE_SYSTEM_TEMPLATES:
        SaveSystemTemplates();
        return true;
    default:
        return m_macroCommands->OnCommand(id, Selected());
    }
}

// Runs the screen property dialog from the library named in the panel's ini file, with an empty
// name when there is no ini file. The result is passed through unchanged: NewScreen gives up on 2,
// while Properties goes on only with 1.
int CMyBar::CallScreenProperty(CTreeNode& node, bool withSystemScreens)
{
    const std::string panelIni = DisplayApp().GetPanelIniPath();
    const std::string library =
        panelIni.empty() ? std::string() : DisplayApp().ReadIniString("TempDLL", "ScreenProperty", "", panelIni);
    // The dialog is given the numbers in use. A new screen is checked against the system screens
    // too, since its number may fall among them; for the properties of an existing screen only the
    // ordinary ones are listed.
    std::vector<uint32_t> used;
    SProjectNodes& nodes = ProjectNodes();
    if (nodes.ScreenFolder)
        nodes.ScreenFolder->CollectNumbers(used);
    if (withSystemScreens && nodes.SystemScreenFolder)
        nodes.SystemScreenFolder->CollectNumbers(used);
    return CScreenPropertyLibrary::OnScreen(library, node, used, 0, this);
}

void CMyBar::LoadScreenTemplate(CTreeNode& node, const char* key)
{
    // No template, or one that does not read: the screen keeps a new screen's defaults.
    if (node.m_pic)
        CAlarmPrintWindows::LoadScreenTemplate(*node.m_pic, key);
}

// Puts the node before the first leaf with a larger number and mirrors that place in the tree.
// With 10, 20 and 30 present, a new 20 goes to position 2, behind the equal one. Subfolders are
// passed over in the comparison, and without a larger number the node goes to the end.
QTreeWidgetItem* CMyBar::InsertSorted(CTreeNode* folder, QTreeWidgetItem* parentItem, std::unique_ptr<CTreeNode> node)
{
    const int number = node->m_pic ? node->m_pic->m_number : 0;
    size_t position = folder->m_children.size();
    for (size_t i = 0; i < folder->m_children.size(); ++i) {
        const CTreeNode* child = folder->m_children[i].get();
        if (child && child->IsLeaf() && child->m_pic && child->m_pic->m_number > number) {
            position = i;
            break;
        }
    }
    // The plain pointer has to be taken before the move empties the smart pointer; the node itself
    // does not change address.
    CTreeNode* raw = node.get();
    folder->m_children.insert(folder->m_children.begin() + static_cast<std::ptrdiff_t>(position), std::move(node));
    // The item goes after the item of the node before it, at the top when
    // there is none.
    QTreeWidgetItem* after = parentItem;
    // The item is placed by its neighbour rather than by index, because the tree folder can also
    // hold system items that are not in this node folder.
    if (position > 0)
        if (QTreeWidgetItem* previous = m_tree->FindItemByData(folder->m_children[position - 1].get(), parentItem))
            after = previous;
    return InsertNodeItem(*raw, parentItem, after);
}

void CMyBar::NewScreen()
{
    SProjectNodes& nodes = ProjectNodes();
    if (!nodes.ScreenFolder || !m_screens)
        return;
    auto node = std::make_unique<CTreeNode>();
    auto pic = std::make_unique<CPic>();
    pic->m_background = PanelSettings().g_ProjectBackground;
    node->SetScreen(std::move(pic));
    LoadScreenTemplate(*node, "screen");
    // Set after the template is read, so the dialog starts from -1 whatever the template held.
    node->m_pic->m_number = -1;
    // On a cancel the node is still owned here alone and is freed on return; the project has not
    // been touched.
    if (CallScreenProperty(*node, true) == 2)
        return;
    // The background chosen now becomes the starting background of the next new screen or window.
    PanelSettings().g_ProjectBackground = node->m_pic->m_background;
    // Taken before the node is moved away; the screen stays at the same address inside it, so the
    // reference still holds after the placing.
    CPic& screen = *node->m_pic;
    QTreeWidgetItem* item =
        PlaceLeaf(std::move(node), nodes.ScreenFolder.get(), nodes.SystemScreenFolder.get(), m_screens);
    // Reached only once the dialog is accepted and the node placed, so a cancelled screen adopts
    // nothing.
    AdoptLoadedCompanions(screen);
    m_screens->setExpanded(true);
    m_tree->setCurrentItem(item);
    if (openScreen)
        if (CTreeNode* n = CMyTree::NodeOf(item))
            openScreen(*n, item);
}

void CMyBar::NewWindow()
{
    SProjectNodes& nodes = ProjectNodes();
    if (!nodes.WindowFolder || !m_windows || !windowDialog)
        return;
    auto node = std::make_unique<CTreeNode>();
    auto pic = std::make_unique<CPic>();
    pic->m_background = PanelSettings().g_ProjectBackground;
    node->SetScreen(std::move(pic));
    LoadScreenTemplate(*node, "window");
    if (!windowDialog(*node, true, this))
        return;
    PanelSettings().g_ProjectBackground = node->m_pic->m_background;
    CPic& screen = *node->m_pic;
    QTreeWidgetItem* item = nullptr;
    // A system window goes to the system folder whatever is selected, and its item goes to the end
    // of the windows root.
    if (node->m_pic->m_number > kMaxOrdinaryNumber && nodes.SystemWindowFolder) {
        CTreeNode* raw = nodes.SystemWindowFolder->AddChild(std::move(node));
        item = InsertNodeItem(*raw, m_windows);
    } else {
        QTreeWidgetItem* selected = Selected();
        QTreeWidgetItem* parentItem = m_windows;
        CTreeNode* folder = nodes.WindowFolder.get();
        // Unlike a new screen, a new window goes where the selection is: into a selected
        // subfolder, or beside a selected window in that window's folder. If the candidate has no
        // folder node, the window stays in the top folder.
        if (selected && GetItemType(selected) == WindowItem) {
            QTreeWidgetItem* candidate = CMyTree::NodeOf(selected) && CMyTree::NodeOf(selected)->IsLeaf()
                                             ? selected->parent()
                                             : selected;
            if (CTreeNode* f = CMyTree::NodeOf(candidate); f && !f->IsLeaf()) {
                folder = f;
                parentItem = candidate;
            }
        }
        item = InsertSorted(folder, parentItem, std::move(node));
    }
    AdoptLoadedCompanions(screen);
    m_windows->setExpanded(true);
    m_tree->setCurrentItem(item);
    if (openScreen)
        if (CTreeNode* n = CMyTree::NodeOf(item))
            openScreen(*n, item);
}

void CMyBar::Properties()
{
    QTreeWidgetItem* item = Selected();
    CTreeNode* node = CMyTree::NodeOf(item);
    if (!node)
        return;
    // Stays 0 for folders and other kinds without properties. Only 1 means that the user accepted
    // a change, and the dialogs with other return types are mapped to that.
    int result = 0;
    switch (GetItemType(item)) {
    case ScreenItem:
        if (node->IsLeaf())
            result = CallScreenProperty(*node, false);
        break;
    case WindowItem:
        if (node->IsLeaf() && windowDialog)
            result = windowDialog(*node, false, this) ? 1 : 0;
        break;
    case AlarmWindowItem:
    case PrintWindowItem: {
        if (!node->IsLeaf())
            break;
        std::string error;
        result = GetItemType(item) == AlarmWindowItem ? CAlarmPrintWindows::AlarmWindowProperties(*node, &error)
                                                      : CAlarmPrintWindows::PrintWindowProperties(*node, this, &error);
        // For alarm and print windows 0 is a failure with a reason, not a cancel, so it is
        // reported here and not after the switch, where the other kinds also arrive with 0.
        if (result == 0)
            CMessageService::MessageBox(tr("The window's properties cannot be shown: %1")
                                            .arg(QString::fromStdString(error)),
                                        MB_OK | MB_ICONSTOP);
        break;
    }
    default:
        break;
    }
    if (result != 1)
        return;
    if (node->m_pic)
        PanelSettings().g_ProjectBackground = node->m_pic->m_background;
    // Number and name may both have changed, so the whole text is built again. The item keeps its
    // place even when the new number would sort elsewhere.
    item->setText(0, ItemText(*node));
    // An open screen's window takes the new name as its title.
    if (node->m_pic && node->m_pic->m_openView && EditorState().g_pDocTemplate)
        if (CPicDoc* doc = EditorState().g_pDocTemplate->FindDocument(node->m_pic.get()))
            doc->SetTitle(CPicDoc::TitleOf(*node));
}

void CMyBar::Delete()
{
    QTreeWidgetItem* item = Selected();
    if (!item)
        return;
    const TreeItemKind kind = GetItemType(item);
    if (kind != ScreenItem && kind != WindowItem && kind != AlarmWindowItem && kind != PrintWindowItem)
        return; // folders, the project, macros
    CTreeNode* node = CMyTree::NodeOf(item);
    if (!node)
        return;
    const int number = node->IsLeaf() && node->m_pic ? node->m_pic->m_number : 0;
    // Numbers 65532 to 65534 cannot be deleted here. As Cut copies first and then calls this
    // method, a cut of such a screen leaves it in the project and only fills the clipboard.
    if (number >= 65532 && number <= 65534)
        return;
    SProjectNodes& nodes = ProjectNodes();
    CTreeNode* folder = nullptr;
    // System leaves are shown under the ordinary roots, so the parent item does not tell which
    // folder owns the node; the kind and number do. Alarm and print windows above the limit also
    // lose their entry in the alarm or print screen.
    if (node->IsLeaf() && number > kMaxOrdinaryNumber) {
        switch (kind) {
        case ScreenItem: folder = nodes.SystemScreenFolder.get(); break;
        case WindowItem: folder = nodes.SystemWindowFolder.get(); break;
        case AlarmWindowItem:
            CAlarmPrintWindows::RemoveAlarmEntry(number);
            folder = nodes.AlarmWindowFolder.get();
            break;
        default:
            CAlarmPrintWindows::RemovePrintEntry(number);
            folder = nodes.PrintWindowFolder.get();
            break;
        }
    } else
        folder = CMyTree::NodeOf(item->parent());
    if (!folder)
        return;
    auto it = std::find_if(folder->m_children.begin(), folder->m_children.end(),
                           [node](const std::unique_ptr<CTreeNode>& c) { return c.get() == node; });
    if (it == folder->m_children.end())
        return;
    // Moved out before the erase, which would otherwise destroy the node while its units are still
    // needed to find the companions.
    std::unique_ptr<CTreeNode> removed = std::move(*it);
    folder->m_children.erase(it);
    // The companion data objects of the node's template units go with it.
    if (CPic* pickSave = nodes.PickSaveScreen()) {
        // Collected from the whole removed node, so deleting a subfolder also clears the
        // companions of the screens inside it.
        std::vector<CPic*> screens;
        removed->CollectScreens(screens);
        for (CPic* screen : screens) {
            for (const auto& unit : screen->m_units) {
                if (!unit)
                    continue;
                for (CUnit* companion : CPicCompanions::CollectDeep(*unit, pickSave)) {
                    // Looked up again for each companion, because every erase shifts the units
                    // behind it. One that is no longer in the list is skipped.
                    auto c = std::find_if(pickSave->m_units.begin(), pickSave->m_units.end(),
                                          [companion](const std::unique_ptr<CUnit>& u) { return u.get() == companion; });
                    if (c != pickSave->m_units.end())
                        pickSave->m_units.erase(c);
                }
            }
        }
    }
    removed.reset();
    // Takes the items of a deleted subfolder's contents along with it.
    delete item;
}

// The limit itself is still ordinary: 60000 is sorted into the normal folder, while 60001 goes to
// the end of the system folder. Both get their item under the same tree folder. If the project has
// no system folder, a high number is sorted in with the ordinary ones.
QTreeWidgetItem* CMyBar::PlaceLeaf(std::unique_ptr<CTreeNode> node, CTreeNode* folder, CTreeNode* systemFolder,
                                   QTreeWidgetItem* folderItem)
{
    if (node->m_pic && node->m_pic->m_number > kMaxOrdinaryNumber && systemFolder) {
        CTreeNode* raw = systemFolder->AddChild(std::move(node));
        return InsertNodeItem(*raw, folderItem);
    }
    return InsertSorted(folder, folderItem, std::move(node));
}

// ---- node clipboard and screen templates ------------------------------------------

bool CMyBar::CopyNode()
{
    QTreeWidgetItem* item = Selected();
    if (item && GetItemType(item) == MacroFunctionItem)
        return m_macroCommands->Copy(item);
    // A null format marks a kind that has no clipboard form, such as the project or a root folder;
    // the copy then ends without a message.
    const char* format = item ? CNodeClipboardRecord::FormatOf(GetItemType(item)) : nullptr;
    CTreeNode* node = CMyTree::NodeOf(item);
    if (!format || !node)
        return false;
    std::string error;
    // The PickSave screen is passed along because companion data objects live there and not in the
    // node. An empty result means failure, and the false returned for it keeps Cut from deleting
    // the node.
    const std::vector<uint8_t> bytes = CNodeClipboardRecord::Write(*node, ProjectNodes().PickSaveScreen(), &error);
    if (bytes.empty()) {
        CMessageService::MessageBox(tr("The item cannot be copied: %1").arg(QString::fromStdString(error)),
                                    MB_OK | MB_ICONSTOP);
        return false;
    }
    auto* data = new QMimeData;
    data->setData(MimeType(format), QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

void CMyBar::Cut()
{
    if (QTreeWidgetItem* item = Selected(); item && GetItemType(item) == MacroFunctionItem) {
        m_macroCommands->Cut(item);
        return;
    }
    // The node leaves the project only once the clipboard holds it.
    if (CopyNode())
        Delete();
}

bool CMyBar::PasteNode()
{
    QTreeWidgetItem* item = Selected();
    const TreeItemKind kind = item ? GetItemType(item) : ProjectItem;
    // Pasting works only on one of the four root folders, not on a screen or a subfolder, in line
    // with the main frame's rule for enabling Paste.
    if (kind != ScreensFolderItem && kind != WindowsFolderItem && kind != AlarmWindowsFolderItem &&
        kind != PrintWindowsFolderItem)
        return false;
    const bool screens = kind == ScreensFolderItem;
    const bool alarm = kind == AlarmWindowsFolderItem;
    const bool print = kind == PrintWindowsFolderItem;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The format is registered for the kind of the content, so the selected folder is first turned
    // into the kind of its children: the windows root asks for the format of a window.
    const QString mime = MimeType(CNodeClipboardRecord::FormatOf(
        alarm ? AlarmWindowItem : print ? PrintWindowItem : screens ? ScreenItem : WindowItem));
    if (!data || !data->hasFormat(mime))
        return false;
    const QByteArray raw = data->data(mime);
    const std::vector<uint8_t> bytes(raw.begin(), raw.end());

    SProjectNodes& nodes = ProjectNodes();
    // Alarm and print windows also pass the null test with the window folder, but their branch
    // below finds its own place and does not use these two.
    CTreeNode* folder = screens ? nodes.ScreenFolder.get() : nodes.WindowFolder.get();
    CTreeNode* systemFolder = screens ? nodes.SystemScreenFolder.get() : nodes.SystemWindowFolder.get();
    CPic* pickSave = nodes.PickSaveScreen();
    if (!folder)
        return false;
    CNodeClipboardRecord::SPasted pasted;
    std::string error;
    // The second condition protects addCompanions, which uses the PickSave screen without a test.
    // Without companions a project lacking that screen can still paste. The reader leaves the
    // error empty in that case, so the text is supplied here.
    if (!CNodeClipboardRecord::Read(bytes, pickSave, pasted, &error) || (!pasted.companions.empty() && !pickSave)) {
        if (error.empty())
            error = "the project has no PickSave screen for the data objects";
        CMessageService::MessageBox(tr("The clipboard data cannot be pasted: %1").arg(QString::fromStdString(error)),
                                    MB_OK | MB_ICONSTOP);
        return false;
    }
    // The data objects join the PickSave screen once the node has its place.
    auto addCompanions = [&] {
        for (auto& companion : pasted.companions)
            pickSave->AddUnit(std::move(companion));
    };
    if (alarm || print) {
        // The alarm (print) window gets its number and its entry in the
        // alarm (print) screen as a new one does.
        CTreeNode* node = alarm ? CAlarmPrintWindows::PasteAlarmWindow(std::move(pasted.node), &error)
                                : CAlarmPrintWindows::PastePrintWindow(std::move(pasted.node), &error);
        // The companions have not been added yet, so a refused window leaves no stray data objects
        // on the PickSave screen.
        if (!node) {
            CMessageService::MessageBox(
                tr("The clipboard data cannot be pasted: %1").arg(QString::fromStdString(error)), MB_OK | MB_ICONSTOP);
            return false;
        }
        addCompanions();
        CPastedScreenFit::FitToOpenPanel(*node->m_pic, false);
        QTreeWidgetItem* placed = InsertNodeItem(*node, item);
        item->setExpanded(true);
        m_tree->setCurrentItem(placed);
        if (openScreen)
            openScreen(*node, placed);
        return true;
    }
    addCompanions();
    // The reference stays good after the move below, which hands over ownership without moving the
    // node in memory.
    CTreeNode& node = *pasted.node;
    // The number must be settled before PlaceLeaf, which uses it both to choose between the
    // ordinary and system folder and to sort.
    node.m_pic->m_number = CNodeClipboardRecord::PasteNumber(node.m_pic->m_number, folder, systemFolder);
    // A screen or window of another panel's project takes this panel's size.
    CPastedScreenFit::FitToOpenPanel(*node.m_pic, screens);
    QTreeWidgetItem* placed = PlaceLeaf(std::move(pasted.node), folder, systemFolder, item);
    item->setExpanded(true);
    m_tree->setCurrentItem(placed);
    if (openScreen)
        openScreen(node, placed);
    return true;
}

void CMyBar::SaveScreenTemplate()
{
    CTreeNode* node = CMyTree::NodeOf(Selected());
    const TreeItemKind kind = GetItemType(Selected());
    if (!node || !node->m_pic || (kind != ScreenItem && kind != WindowItem))
        return;
    QString path;
    int number = 0;
    if (!askScreenTemplate || !askScreenTemplate(path, number) || path.isEmpty())
        return;
    std::string error;
    const std::vector<uint8_t> bytes =
        node->m_pic->TemplateBytes(uint16_t(number), CNodeClipboardRecord::kFormatVersion, &error);
    // With no bytes the write is not attempted, so an existing file is not replaced by an empty
    // one. Both kinds of failure fill the same error text and share the message.
    if (bytes.empty() ||
        !CFileWriter::Save(QFile::encodeName(path).toStdString(),
                        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error))
        CMessageService::MessageBox(tr("The screen template %1 could not be written: %2")
                                        .arg(QDir::toNativeSeparators(path), QString::fromStdString(error)),
                                    MB_OK | MB_ICONSTOP);
}

void CMyBar::SaveSystemTemplates()
{
    const QString file = askSystemTemplateFile ? askSystemTemplateFile() : QString();
    if (file.isEmpty())
        return;
    // Only the folder of the chosen file is used.
    const std::string dir = QFile::encodeName(QFileInfo(file).absolutePath()).toStdString();
    const SProjectNodes& nodes = ProjectNodes();
    // Both folders write into the same directory; the prefixes "Screen" and "Window" keep their
    // files apart.
    if (nodes.SystemScreenFolder)
        nodes.SystemScreenFolder->SaveScreensAsTemplates(dir, "Screen", 0, CNodeClipboardRecord::kFormatVersion);
    if (nodes.SystemWindowFolder)
        nodes.SystemWindowFolder->SaveScreensAsTemplates(dir, "Window", 0, CNodeClipboardRecord::kFormatVersion);
}

void CMyBar::NewAlarmOrPrintWindow(bool alarm)
{
    QTreeWidgetItem* root = alarm ? m_alarmWindows : m_printWindows;
    if (!root)
        return;
    std::string error;
    // The new node comes back as a plain pointer that the project owns, so only the tree item
    // remains to be made here.
    CTreeNode* node = alarm ? CAlarmPrintWindows::NewAlarmWindow(&error) : CAlarmPrintWindows::NewPrintWindow(this, &error);
    if (!node) {
        // Null with an empty error means there is nothing to report, so the command ends silently;
        // a message appears only when a reason was given.
        if (!error.empty())
            CMessageService::MessageBox(tr("The window cannot be made: %1").arg(QString::fromStdString(error)),
                                        MB_OK | MB_ICONSTOP);
        return;
    }
    // The item goes at the end even when the window filled a gap in the numbers.
    QTreeWidgetItem* item = InsertNodeItem(*node, root);
    root->setExpanded(true);
    if (openScreen)
        openScreen(*node, item);
}

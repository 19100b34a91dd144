// The screen view's commands: tools, layer order, lock, group and ungroup,
// properties, inserting a unit template file, and the context menu.
#include "editor/ui/PicView.h"

#include "app/DisplayApp.h"
#include "editor/DocTemplate.h"
#include "editor/EditorState.h"
#include "editor/PicDoc.h"
#include "editor/OptionValues.h"
#include "editor/ui/DlgOption.h"
#include "editor/ui/DlgTemptype.h"
#include "editor/ui/EditorFrame.h"
#include "inhouse/GalleryLibrary.h"
#include "app/PlacedCompanions.h"
#include "model/PicCompanions.h"
#include "inhouse/LanguageLibrary.h"
#include "inhouse/MenuResource.h"
#include "inhouse/ui/MenuBuilder.h"
#include "model/EditorSettings.h"
#include "model/Pic.h"
#include "model/Unit.h"
#include "model/PictureUnit.h"
#include "model/UnitFactory.h"
#include "model/UnitGroup.h"
#include "platform/CommandIds.h"
#include "platform/CodePage.h"
#include "platform/GdiRect.h"
#include "platform/MessageService.h"
#include "platform/ui/FileDialogs.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>

#include <algorithm>
#include <array>

namespace {

// The children of this menu are the sub-menus that ContextMenuFor picks by index.
constexpr unsigned kContextMenu = 168;
constexpr uint32_t kMoveAnimationKey = 33026;

// Tools chosen by OnSelectTool (the others show a size box first).
constexpr std::array<unsigned, 84> kPlainTools = {
    109,   32776, 32780, 32781, 32785, 32801, 32802, 32803, 32804, 32806, 32809, 32827, 32833, 32834,
    32835, 32836, 32837, 32838, 32839, 32840, 32841, 32854, 32856, 32858, 32859, 32860, 32861, 32862,
    32863, 32872, 32873, 32881, 32882, 32883, 32884, 32885, 32888, 32897, 32899, 32901, 32907, 32910, 32911,
    32916, 32920, 32922, 32926, 32928, 32929, 32931, 32932, 32934, 32935, 32938, 32939, 32942, 32943,
    32944, 32946, 32951, 32954, 32957, 32958, 32967, 32973, 32974, 32975, 32976, 32989, 32990, 32991,
    32992, 32993, 32995, 32996, 33012, 33014, 33019, 33020, 33024, 33025, 33026, 33029, 33030,
};

// A linear search, so the table needs no order. OnCmdMsg asks this before IsSizedTool: an id found
// here never gets a size box.
bool IsPlainTool(unsigned id) { return std::find(kPlainTools.begin(), kPlainTools.end(), id) != kPlainTools.end(); }

// The cast gives null for a null unit as well as for a unit that is no group, so callers may pass
// the focus unit untested.
bool IsPairGroup(const CUnit* unit)
{
    const auto* group = dynamic_cast<const CUnitGroup*>(unit);
    return group && group->IsMoveAnimalPair();
}

} // namespace

// The result says whether the command was taken, not whether it changed something: Ungroup without
// a suitable group still answers true. Ids outside the switch are tried as plain tools, then as
// sized tools, and go to the document last.
bool CPicView::OnCmdMsg(unsigned id)
{
    if (!m_pDocument)
        return false;
    bool handled = true;
    switch (id) {
    case ID_ZOOM_IN: OnZoomIn(); break;
    case ID_ZOOM_OUT: OnZoomOut(); break;
    case ID_LOCK: OnLockUnits(true); break;
    case ID_UNLOCK: OnLockUnits(false); break;
    case ID_SEND_TO_BACK: OnSendToBack(); break;
    case ID_BRING_TO_FRONT: OnBringToFront(); break;
    case ID_GROUP: OnGroup(); break;
    case ID_UNGROUP: OnUngroup(); break;
    case ID_UNIT_PROPERTIES: OnUnitProperties(); break;
    case ID_PROPERTIES: OnProperties(); break;
    case ID_DELETE_SELECTION: OnDeleteSelection(); break;
    case ID_PAIR_PROPERTIES: OnPairProperties(); break;
    case ID_UNLOCK_TREE: OnUnlockTree(); break;
    case ID_INSERT_TEMPLATE_FILE: OnInsertTemplateFile(); break;
    case ID_INSERT_FROM_GALLERY: OnInsertFromGallery(); break;
    case ID_OPTIONS: OnOptions(); break;
    case ID_SAVE_UNIT_TEMPLATE: OnSaveUnitTemplate(); break;
    case ID_UNIT_STRUCTURE: OnUnitStructure(); break;
    case ID_FLAT_STRUCTURE: OnShowFlatStructure(); break;
    default: handled = false; break;
    }
    if (handled)
        return true;
    if (IsPlainTool(id)) {
        OnSelectTool(id);
        return true;
    }
    if (IsSizedTool(id)) {
        OnSelectSizedTool(id);
        return true;
    }
    return m_pDocument->OnCmdMsg(id);
}

// True means that the state in ui has been set; false means that the id is unknown here and to the
// document. Pair properties and Ungroup are answered before the document is asked, so the view's
// rules win for them.
bool CPicView::OnUpdateCmdUI(unsigned id, SCmdUI& ui) const
{
    if (!m_pDocument)
        return false;
    if (id == ID_PAIR_PROPERTIES) {
        ui.SetCheck(m_pDocument->m_nCurTool == static_cast<int>(id));
        ui.Enable(IsPairGroup(m_pDocument->m_pFocusUnit));
        return true;
    }
    // The tool bar, the menu and its key offer Ungroup where the context
    // menu does.
    if (id == ID_UNGROUP) {
        ui.Enable(UngroupTarget() != nullptr);
        return true;
    }
    // The document comes before the tool test, so the state it sets for a tool stands; the tests
    // below see only ids it did not answer.
    if (m_pDocument->OnUpdateCmdUI(id, ui))
        return true;
    // Tools without a check mark of their own: usable when this build can
    // make their unit.
    if (IsPlainTool(id) || IsSizedTool(id)) {
        ui.Enable(CPicDoc::CanCreateTool(id));
        return true;
    }
    // These stay enabled whatever is selected. Handlers such as OnSendToBack, OnGroup and
    // OnUnitProperties therefore check for a unit themselves and return without one.
    switch (id) {
    case ID_ZOOM_IN:
    case ID_ZOOM_OUT:
    case ID_LOCK:
    case ID_UNLOCK:
    case ID_SEND_TO_BACK:
    case ID_BRING_TO_FRONT:
    case ID_GROUP:
    case ID_UNIT_PROPERTIES:
    case ID_PROPERTIES:
    case ID_DELETE_SELECTION:
    case ID_UNLOCK_TREE:
    case ID_INSERT_TEMPLATE_FILE:
    case ID_INSERT_FROM_GALLERY:
    case ID_OPTIONS:
    case ID_SAVE_UNIT_TEMPLATE:
    case ID_UNIT_STRUCTURE:
    case ID_FLAT_STRUCTURE:
        ui.Enable();
        return true;
    default:
        return false;
    }
}

void CPicView::OnSelectTool(unsigned id)
{
    // A unit entered point by point keeps the points it has: the next press
    // belongs to the tool chosen now.
    if (IsPointByPointTool(static_cast<unsigned>(m_pDocument->m_nCurTool)))
        EndPointEntry(QPoint());
    // Set only after the point entry has ended: the test above needs the tool chosen before, which
    // this line overwrites.
    m_pDocument->m_nCurTool = static_cast<int>(id);
    m_pDocument->m_selection.clear();
    m_showToolBox = false;
    Invalidate();
}

void CPicView::OnSelectSizedTool(unsigned id)
{
    if (IsPointByPointTool(static_cast<unsigned>(m_pDocument->m_nCurTool)))
        EndPointEntry(QPoint());
    m_pDocument->m_nCurTool = static_cast<int>(id);
    // The call passes no id, so the new tool is put into m_nCurTool beforehand.
    m_pDocument->ProbeToolSize();
    m_pDocument->m_selection.clear();
    // Drops the box of the tool used before, so that the repaint does not show it for the new one.
    m_showToolBox = false;
    Invalidate();
}

// Serves both Lock and Unlock. It sets the flag on the selected units themselves and does not go
// down into the members of a group; OnUnlockTree calls UnlockAll for that.
void CPicView::OnLockUnits(bool lock)
{
    for (CUnit* unit : m_pDocument->m_selection)
        unit->m_lock = lock ? 1 : 0;
    Invalidate();
}

// A layer's list runs from the back to the front, and ContextMenuFor relies on the same order.
// Only the focus unit moves, not the whole selection: with C in focus, A B C becomes C A B.
void CPicView::OnSendToBack()
{
    CUnit* focus = m_pDocument->m_pFocusUnit;
    COwnerList<CUnit>* layer = m_pDocument->LayerOf(focus);
    if (!focus || !layer)
        return;
    std::unique_ptr<CUnit> owned;
    for (auto it = layer->begin(); it != layer->end();)
        if (it->get() == focus) {
            // The unit is moved out before its slot is erased; erasing a slot that still owned it
            // would destroy it.
            owned = std::move(*it);
            it = layer->erase(it);
        } else {
            ++it;
        }
    if (owned)
        layer->insert(layer->begin(), std::move(owned));
    Invalidate();
    // The unit lives on in its layer but is no longer selected, so moving it again takes a new
    // selection.
    m_pDocument->m_pFocusUnit = nullptr;
    m_pDocument->m_selection.clear();
}

// The counterpart of OnSendToBack: the focus unit goes to the end of the list. With A in focus, A
// B C becomes B C A.
void CPicView::OnBringToFront()
{
    CUnit* focus = m_pDocument->m_pFocusUnit;
    COwnerList<CUnit>* layer = m_pDocument->LayerOf(focus);
    if (!focus || !layer)
        return;
    std::unique_ptr<CUnit> owned;
    for (auto it = layer->begin(); it != layer->end();)
        if (it->get() == focus) {
            owned = std::move(*it);
            it = layer->erase(it);
        } else {
            ++it;
        }
    if (owned)
        layer->push_back(std::move(owned));
    Invalidate();
    m_pDocument->m_pFocusUnit = nullptr;
    m_pDocument->m_selection.clear();
}

// Moves the selected units of one layer into a new group, which goes on top of that layer and
// becomes the only selected unit. The layer is that of the focus unit or, without a focus, of the
// first selected unit. Members are added in the order of the selection, not of the layer.
void CPicView::OnGroup()
{
    CPicDoc* doc = m_pDocument;
    // An empty selection would make an empty group of no size: nothing to do.
    if (doc->m_selection.empty())
        return;
    COwnerList<CUnit>* layer = doc->LayerOf(doc->m_pFocusUnit ? doc->m_pFocusUnit : doc->m_selection.front());
    if (!layer)
        return;
    auto group = std::make_unique<CUnitGroup>();
    QRect u;
    std::vector<CUnit*> members;
    for (CUnit* unit : doc->m_selection) {
        const auto it = std::find_if(layer->begin(), layer->end(), [unit](const auto& p) { return p.get() == unit; });
        // A unit of the other layer cannot join this layer's group.
        if (it == layer->end())
            continue;
        // A unit's width or height may be negative, so its rectangle is normalised before it
        // counts towards the group's.
        const QRect r = GdiRect::Normalized(QRect(unit->m_x, unit->m_y, unit->m_width, unit->m_height));
        // The first member's rectangle is taken as it is, since u starts out null. Members at (10,
        // 10) sized 20 x 20 and at (50, 40) sized 30 x 10 give a group at (10, 10) sized 70 x 40.
        u = u.isNull() ? r : GdiRect::Bounding(u, r);
        // The group owns the unit from here on and the slot in the layer is left empty, so it is
        // erased next. The raw pointer in unit stays valid for the list of members.
        group->AddSubUnit(std::move(*it));
        layer->erase(it);
        members.push_back(unit);
    }
    // No selected unit was in the chosen layer: the layer is unchanged and the empty group is
    // dropped.
    if (group->m_subUnits.empty())
        return;
    ForgetInOtherWindows(members);
    group->m_x = u.x();
    group->m_y = u.y();
    group->m_width = u.width();
    group->m_height = u.height();
    group->CommitGeometry();
    doc->m_selection.clear();
    layer->push_back(std::move(group));
    // Read back from the list, because group is null after the move.
    CUnit* added = layer->back().get();
    doc->m_selection.push_back(added);
    doc->m_pFocusUnit = added;
    // A moving-animation pair gets its position items from the pair rules;
    // any other group offers its members' colours as named items.
    if (IsPairGroup(added))
        static_cast<CUnitGroup*>(added)->MakeMoveAnimalPair();
    else
        OfferGroupColors(added, *layer);
    // The focus is read again instead of using added, since OfferGroupColors can end with the
    // grouping taken back. A group in the common layer shows in other screens' windows too, so
    // those are redrawn as well.
    if (doc->InCommonLayer(doc->m_pFocusUnit))
        RedrawAllScreenViews();
    else
        Invalidate();
}

// OnUngroup, OnUpdateCmdUI and ContextMenuFor all ask this, so what is offered and what is done
// agree. The type key is compared instead of casting: a unit derived from CUnitGroup under another
// key is refused.
CUnit* CPicView::UngroupTarget() const
{
    const CPicDoc* doc = m_pDocument;
    if (!doc || doc->m_selection.size() != 1)
        return nullptr;
    CUnit* focus = doc->m_pFocusUnit ? doc->m_pFocusUnit : doc->m_selection.back();
    if (focus->GetTypeKey() != CUnitGroup::kTypeKey || focus->m_templateCode != CUnit::kNoTemplate)
        return nullptr;
    return focus;
}

// Replaces the group by its members, which go to the end of the layer in their own order, wherever
// the group stood. A layer G X, with a and b in G, becomes X a b.
void CPicView::OnUngroup()
{
    CPicDoc* doc = m_pDocument;
    CUnit* focus = UngroupTarget();
    CPic* screen = Screen();
    if (!focus || !screen)
        return;
    COwnerList<CUnit>* layer = doc->LayerOf(focus);
    if (!layer)
        return;
    const auto it = std::find_if(layer->begin(), layer->end(), [focus](const auto& p) { return p.get() == focus; });
    if (it == layer->end())
        return;
    // Undo puts the group back, in the common layer too when it was there.
    screen->PushUndo(doc->InCommonLayer(focus));
    // The group leaves the layer only after the undo level is recorded, so that the level still
    // holds it. The local pointer keeps it alive for the steps below.
    std::unique_ptr<CUnit> group = std::move(*it);
    layer->erase(it);
    // Must come before group.reset(): the other windows look for the group by its pointer.
    ForgetInOtherWindows({focus});
    // Done while the members are still in the group, before the loop hands them to the layer.
    if (auto* g = dynamic_cast<CUnitGroup*>(group.get()))
        g->BreakMoveAnimalPair();
    for (auto& member : group->m_subUnits)
        if (member) {
            // A link to the group itself would name a unit no longer there.
            member->UnfollowSource(group.get());
            layer->push_back(std::move(member));
        }
    group->m_subUnits.clear();
    // Until the next two lines have run, the focus and the selection still name the destroyed
    // group, so nothing that reads them may be put in between.
    group.reset();
    doc->m_pFocusUnit = nullptr;
    doc->m_selection.clear();
    RedrawAllScreenViews();
}

// The undo level is recorded before the dialog opens, so Undo leads back to the unit as it was
// before any change made there.
void CPicView::OnUnitProperties()
{
    CUnit* focus = m_pDocument->m_pFocusUnit;
    if (!focus || !Screen())
        return;
    Screen()->PushUndo(m_pDocument->InCommonLayer(focus));
    focus->ShowPropertyDialog(this);
    Invalidate();
}

// Without a focus unit the command means the screen itself. Its tree item is selected first,
// because the tree command is given no item. Either callback of the frame may be unset.
void CPicView::OnProperties()
{
    if (m_pDocument->m_pFocusUnit) {
        OnUnitProperties();
        return;
    }
    if (m_frame && m_frame->selectTreeItem)
        m_frame->selectTreeItem(m_pDocument->m_hTreeItem);
    if (m_frame && m_frame->treeCommand)
        m_frame->treeCommand(ID_TREE_PROPERTIES);
}

// Goes by the selection, where OnProperties goes by the focus unit. With nothing selected, the
// delete command goes to the tree for the screen's own item.
void CPicView::OnDeleteSelection()
{
    if (!m_pDocument->m_selection.empty()) {
        m_pDocument->OnEditDelete();
        return;
    }
    if (m_frame && m_frame->selectTreeItem)
        m_frame->selectTreeItem(m_pDocument->m_hTreeItem);
    if (m_frame && m_frame->treeCommand)
        m_frame->treeCommand(ID_TREE_DELETE);
}

// The cast only makes sure of a group. That it is a moving-animation pair is checked where the
// command is offered, in OnUpdateCmdUI and ContextMenuFor.
void CPicView::OnPairProperties()
{
    auto* group = dynamic_cast<CUnitGroup*>(m_pDocument->m_pFocusUnit);
    if (!group || !Screen())
        return;
    Screen()->PushUndo(m_pDocument->InCommonLayer(group));
    group->ShowPairProperties(this);
    Invalidate();
}

void CPicView::OnUnlockTree()
{
    if (CUnit* focus = m_pDocument->m_pFocusUnit) {
        focus->UnlockAll();
        Invalidate();
    }
}

// OnCmdMsg passes no path, so the user is asked for one; a caller that gives a path skips the
// dialog.
void CPicView::OnInsertTemplateFile(const QString& chosen)
{
    CPic* screen = Screen();
    if (!screen)
        return;
    QString path = chosen;
    if (path.isEmpty())
        path = CFileDialogs::GetOpenFileName(this, QString(), QString(),
                                            CLanguageLibrary::LoadString(57920) + " (*.dvt)");
    // A cancelled dialog leaves the screen and the current tool as they were.
    if (path.isEmpty())
        return;
    std::string why;
    if (std::unique_ptr<CUnit> unit = DisplayApp().LoadUnitTemplateFile(QFile::encodeName(path).toStdString(), &why)) {
        // An ordinary unit, but for a template unit that keeps data objects:
        // it stays one, and gets data objects of its own.
        if (!CPicCompanions::IsOwnerType(CPicCompanions::TemplateType(*unit)))
            unit->m_templateCode = CUnit::kNoTemplate;
        // Moves the unit from its saved position to the screen's top-left corner: one saved at
        // (120, 80) shifts by (-120, -80). The unit's own editing operation does it, not a direct
        // write to m_x and m_y.
        unit->TrackMove(nullptr, QPoint(unit->m_x, unit->m_y), QPoint(0, 0));
        unit->CommitGeometry();
        // AddUnit takes the unit over and leaves the local pointer null, so the companions are
        // adopted through the pointer it returns.
        AdoptInsertedCompanions(*screen->AddUnit(std::move(unit)));
    } else if (why != CDisplayApp::kNotUnitTemplateError) {
        // The loader has told the user of a file that is no unit template;
        // a file that cannot be read, or whose unit is damaged, is told here.
        CMessageService::MessageBox(QStringLiteral("The unit template file %1 cannot be inserted: %2.")
                                        .arg(QDir::toNativeSeparators(path), CCodePage::ToQString(why)),
                                    MB_OK | MB_ICONSTOP);
    }
    // Reached after a failed load too: the arrow tool comes back in either case.
    m_pDocument->m_nCurTool = CPicDoc::ID_TOOL_ARROW;
    Invalidate();
}

void CPicView::OnInsertFromGallery()
{
    CPic* screen = Screen();
    if (!screen)
        return;
    std::unique_ptr<IGalleryDialog> dialog = CGalleryLibrary::CreateDialog();
    if (!dialog || !dialog->DoModal())
        return;
    std::unique_ptr<CUnit> unit;
    {
        // A picture entry is loaded into a new picture unit, which goes again.
        std::unique_ptr<CUnit> picture = CreateUnitByKey(IPictureUnit::kTypeKey);
        // The dialog only borrows the picture unit, which is destroyed at the end of this block;
        // the unit it answers has an owner of its own and outlives it.
        unit = dialog->GetCurUnit(picture.get());
    }
    if (unit) {
        unit->TrackMove(nullptr, QPoint(unit->m_x, unit->m_y), QPoint(0, 0));
        unit->CommitGeometry();
        // As if resized by its bottom-right handle: the rectangle is
        // normalised and a picture is rendered at its size.
        int mode = 7;
        // The unit now stands at (0, 0), so its width and height are also the coordinates of its
        // bottom-right corner: a unit of 200 x 100 ends its resize at (200, 100).
        unit->EndTrack(nullptr, unit->m_width, unit->m_height, &mode);
        AdoptInsertedCompanions(*screen->AddUnit(std::move(unit)));
    }
    m_pDocument->m_nCurTool = CPicDoc::ID_TOOL_ARROW;
    Invalidate();
}

void CPicView::OnOptions()
{
    COptionValues before, after;
    if (!CDlgOption::EditOptions(this, &before, &after))
        return;
    // A running autosave keeps its period until it is next started.
    if (m_frame && m_frame->autosaveTimer) {
        // Only switching autosave on or off reaches the timer: from 0 to 5 starts it with 5, from
        // 5 to 0 passes 0, and from 5 to 10 calls nothing.
        if (after.savePeriod > 0 && before.savePeriod <= 0)
            m_frame->autosaveTimer(after.savePeriod);
        else if (after.savePeriod <= 0 && before.savePeriod > 0)
            m_frame->autosaveTimer(0);
    }
    RedrawAllScreenViews();
}

void CPicView::OnSaveUnitTemplate()
{
    CUnit* focus = m_pDocument->m_pFocusUnit;
    if (!focus)
        return;
    // The dialog starts from the unit's own template code, and the code is then passed on to the
    // saving; the unit's m_templateCode is not written here.
    int32_t code = focus->m_templateCode;
    QString path;
    if (!CDlgTemptype::SaveUnitTemplate(code, path, this))
        return;
    std::string error;
    if (!m_pDocument->SaveUnitTemplate(*focus, QFile::encodeName(path).toStdString(), code, &error))
        CMessageService::MessageBox(tr("The unit template %1 cannot be saved: %2.").arg(path, QString::fromStdString(error)),
                                    MB_OK | MB_ICONSTOP);
}

// ---- the context menu ---------------------------------------------------------------------------

int CPicView::ContextMenuFor(std::vector<unsigned>& removed) const
{
    // Works by leaving out: the resource holds the full menu, and each rule below adds the ids
    // that do not fit the selection.
    const CPicDoc* doc = m_pDocument;
    if (doc->m_selection.empty()) {
        if (!EditorState().HasUnitCopy())
            removed.push_back(ID_EDIT_PASTE_UNITS);
        return 1;
    }
    // The same fallback as in UngroupTarget: without a focus unit, the last one selected stands
    // for it.
    const CUnit* focus = doc->m_pFocusUnit ? doc->m_pFocusUnit : doc->m_selection.back();
    const bool userMode = EditorSettings().g_UserMode != 0;
    if (!UngroupTarget())
        removed.push_back(ID_UNGROUP);
    if (doc->m_selection.size() == 1) {
        removed.push_back(ID_GROUP);
        if (!IsPairGroup(focus))
            removed.push_back(ID_PAIR_PROPERTIES);
        // One of the two stays: a locked unit keeps Unlock, an unlocked one keeps Lock.
        removed.push_back(focus->m_lock ? ID_LOCK : ID_UNLOCK);
        // A unit alone in its layer is both first and last, so both order commands go.
        if (const auto* layer = doc->LayerOf(focus); layer && !layer->empty()) {
            if (layer->front().get() == focus)
                removed.push_back(ID_SEND_TO_BACK);
            if (layer->back().get() == focus)
                removed.push_back(ID_BRING_TO_FRONT);
        }
    } else {
        removed.push_back(ID_PAIR_PROPERTIES);
        // With mixed locks both commands stay: if one of three units is locked, anyLocked is true
        // and allLocked false, so neither is left out.
        const bool anyLocked = std::any_of(doc->m_selection.begin(), doc->m_selection.end(), [](const CUnit* u) { return u->m_lock != 0; });
        const bool allLocked = std::all_of(doc->m_selection.begin(), doc->m_selection.end(), [](const CUnit* u) { return u->m_lock != 0; });
        if (!anyLocked)
            removed.push_back(ID_UNLOCK);
        if (allLocked)
            removed.push_back(ID_LOCK);
        // The order commands move just the focus unit, so they are not offered for several.
        removed.push_back(ID_BRING_TO_FRONT);
        removed.push_back(ID_SEND_TO_BACK);
    }
    const bool common = doc->InCommonLayer(focus);
    if (common) {
        removed.push_back(ID_TO_COMMON_LAYER);
    } else {
        removed.push_back(ID_FROM_COMMON_LAYER);
        // A unit with the hidden flag loses Hide and keeps Show, and the other way round.
        if (userMode)
            removed.push_back((focus->m_flags & CUnit::kFlagHidden) ? ID_HIDE_UNIT : ID_SHOW_UNIT);
    }
    // With the rule above, one of Show and Hide remains for a screen's own unit in user mode, and
    // neither in any other case.
    if (!userMode || common) {
        removed.push_back(ID_HIDE_UNIT);
        removed.push_back(ID_SHOW_UNIT);
    }
    if (!userMode)
        for (unsigned id : {ID_SAVE_UNIT_TEMPLATE, ID_UNIT_STRUCTURE, ID_FLAT_STRUCTURE, ID_UNLOCK_TREE})
            removed.push_back(id);
    return 0;
}

void CPicView::contextMenuEvent(QContextMenuEvent* event)
{
    const CLanguageLibrary* language = CLanguageLibrary::Current();
    const SMenuItem* resource = language ? language->Menu(kContextMenu) : nullptr;
    if (!resource || !m_pDocument)
        return;
    std::vector<unsigned> removed;
    const int sub = ContextMenuFor(removed);
    // A resource with fewer sub-menus than the index needs gives no menu at all.
    if (sub >= static_cast<int>(resource->children.size()))
        return;
    // A copy, because entries are erased from it below and the language's resource must stay whole
    // for the next menu.
    SMenuItem popup = resource->children[static_cast<size_t>(sub)];
    popup.children.erase(std::remove_if(popup.children.begin(), popup.children.end(),
                                        [&removed](const SMenuItem& e) {
                                            // Only plain items are left out. Separators and nested
                                            // sub-menus stay, and ids inside a nested sub-menu are
                                            // not looked at.
                                            return e.kind == SMenuItem::EKind::Item &&
                                                   std::find(removed.begin(), removed.end(), e.id) != removed.end();
                                        }),
                         popup.children.end());
    QMenu* menu = CMenuBuilder::BuildMenu(popup, this, [this](unsigned id) {
        auto* action = new QAction(this);
        SCmdUI ui;
        // OnUpdateCmdUI has to run first, as it fills in ui; an id that nobody answers is shown
        // disabled.
        action->setEnabled(OnUpdateCmdUI(id, ui) && ui.enabled);
        // A chosen entry goes through OnCmdMsg, so the menu reaches the same handlers as other
        // commands sent there.
        connect(action, &QAction::triggered, this, [this, id] { OnCmdMsg(id); });
        return action;
    });
    // popup() returns while the menu is still open, so the menu cannot be deleted here and deletes
    // itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

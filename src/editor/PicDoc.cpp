#include "editor/PicDoc.h"

#include "model/AppServices.h"

#include <QFile>
#include <map>

#include "app/DisplayApp.h"
#include "editor/DocTemplate.h"
#include "editor/EditorState.h"
#include "inhouse/GalleryLibrary.h"
#include "model/DeviceConfig.h"
#include "model/EditorSettings.h"
#include "model/Pic.h"
#include "model/PicCompanions.h"
#include "model/PreviewState.h"
#include "model/ProjectNodes.h"
#include "model/ScreenEnvironment.h"
#include "model/TreeNode.h"
#include "model/Unit.h"
#include "model/UnitCopyRecord.h"
#include "model/UnitFactory.h"
#include "model/Wnd.h"
#include "platform/CommandIds.h"
#include "platform/MessageService.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kPickSaveNumber = 65532;

// Align commands and their modes.
constexpr std::array<std::pair<unsigned, int>, 6> kAlign = {{
    {ID_ALIGN_LEFT, 0}, {ID_ALIGN_RIGHT, 1}, {ID_ALIGN_TOP, 2},
    {ID_ALIGN_BOTTOM, 3}, {ID_ALIGN_MIDDLES, 4}, {ID_ALIGN_CENTRES, 5},
}};

// The drawing tools that show a check mark while current (the action tools
// 32901, 32907, 32910, 32911, 32932, 32935, 33025 and 33030 too, like every
// other tool).
constexpr std::array<unsigned, 136> kToolIds = {
    109,   32772, 32773, 32775, 32776, 32777, 32778, 32780, 32781, 32782, 32784, 32785, 32801, 32802, 32803, 32804,
    32806, 32809, 32827, 32831, 32833, 32834, 32835, 32836, 32837, 32838, 32839, 32840, 32841, 32845, 32847, 32850,
    32854, 32856, 32858, 32859, 32860, 32861, 32862, 32863, 32867, 32868, 32872, 32873, 32880, 32881, 32882, 32883,
    32884, 32885, 32886, 32887, 32888, 32889, 32890, 32892, 32893, 32894, 32895, 32897, 32898, 32899, 32900, 32901,
    32907, 32910, 32911, 32918, 32919, 32920, 32921, 32922, 32926, 32928, 32929, 32931, 32932, 32933, 32934, 32935,
    32938, 32939, 32940, 32941, 32942, 32943, 32944, 32946, 32951, 32954, 32955, 32957, 32958, 32959, 32967, 32969,
    32970, 32973, 32974, 32975, 32976, 32978, 32980, 32983, 32984, 32986, 32987, 32988, 32989, 32990, 32991, 32992,
    32993, 32994, 32995, 32996, 32997, 33000, 33006, 33007, 33008, 33012, 33014, 33015, 33016, 33019, 33020, 33021,
    33022, 33023, 33024, 33025, 33026, 33028, 33029, 33030,
};
// Tools of built-in template units that panels of the "RB" family cannot show.
constexpr std::array<unsigned, 6> kPanelTools = {32923, 32896, 33002, 32956, 32917, 32971};

// Edges of a rectangle kept as left, top, right, bottom (right and bottom
// outside, as the editor's rectangles are).
struct SEdges
{
    int left, top, right, bottom;
};

SEdges EdgesOf(const CUnit& u)
{
    return {std::min(u.m_x, u.m_x + u.m_width), std::min(u.m_y, u.m_y + u.m_height),
            std::max(u.m_x, u.m_x + u.m_width), std::max(u.m_y, u.m_y + u.m_height)};
}

std::unique_ptr<CUnit> TakeUnit(COwnerList<CUnit>& list, const CUnit* unit)
{
    const auto it = std::find_if(list.begin(), list.end(), [unit](const auto& u) { return u.get() == unit; });
    if (it == list.end())
        return nullptr;
    std::unique_ptr<CUnit> taken = std::move(*it);
    list.erase(it);
    return taken;
}

bool ListHolds(const COwnerList<CUnit>& list, const CUnit* unit)
{
    return std::any_of(list.begin(), list.end(), [unit](const auto& u) { return u.get() == unit; });
}

bool IsPanelTool(unsigned id)
{
    return std::find(kPanelTools.begin(), kPanelTools.end(), id) != kPanelTools.end();
}

bool PanelIsRb()
{
    const std::string dir = DeviceConfig().g_Panel.GetDirName();
    return dir.find("RB") != std::string::npos || dir.find("rb") != std::string::npos;
}

// ---- where pasted units go ----------------------------------------------------------

// Moves a pasted unit `d` pixels right and down from where it was copied,
// less where that would take it over the screen's right or bottom edge, and
// never over its left or top edge; a unit larger than the screen is then cut
// to the screen's edge as a panel change cuts it (a locked unit stays where
// it was copied).
void PlacePasted(CUnit& unit, int d, int screenWidth, int screenHeight)
{
    const SEdges r = EdgesOf(unit);
    const int dx = std::max(std::min(d, screenWidth - r.right), -r.left);
    const int dy = std::max(std::min(d, screenHeight - r.bottom), -r.top);
    unit.TrackMove(nullptr, QPoint(0, 0), QPoint(dx, dy));
    unit.CommitGeometry();
    const SEdges moved = EdgesOf(unit);
    if (moved.right <= screenWidth && moved.bottom <= screenHeight)
        return;
    const QPoint corner(moved.right, moved.bottom);
    unit.TrackResize(nullptr, corner, QPoint(std::min(moved.right, screenWidth), std::min(moved.bottom, screenHeight)),
                     CUnit::kHandleBottomRight);
    unit.CommitGeometry();
}

} // namespace

CPicDoc::CPicDoc() = default;

CPicDoc::~CPicDoc()
{
    if (m_pPic)
        m_pPic->m_openView = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CPicDoc::AddView(CWnd* view)
{
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CPicDoc::RemoveView(CWnd* view) { m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end()); }

void CPicDoc::UpdateAllViews() const
{
    for (CWnd* view : m_views)
        view->Invalidate(true);
}

std::string CPicDoc::TitleOf(const CTreeNode& node)
{
    const std::string name = node.m_name.value_or(std::string());
    return node.m_pic ? std::to_string(node.m_pic->m_number) + ": " + name : name;
}

void CPicDoc::SetTitle(const std::string& title)
{
    m_title = title;
    if (titleChanged)
        titleChanged(title);
}

std::vector<CPicDoc*> CPicDoc::OpenDocuments() const
{
    if (m_pDocTemplate)
        return m_pDocTemplate->Documents();
    return {const_cast<CPicDoc*>(this)};
}

// ---- selection helpers -------------------------------------------------------------

bool CPicDoc::IsSelected(const CUnit* unit) const
{
    return std::find(m_selection.begin(), m_selection.end(), unit) != m_selection.end();
}

void CPicDoc::Select(CUnit* unit)
{
    if (unit && !IsSelected(unit))
        m_selection.push_back(unit);
}

void CPicDoc::ForgetUnits(const std::vector<CUnit*>& units)
{
    auto gone = [&units](const CUnit* u) { return std::find(units.begin(), units.end(), u) != units.end(); };
    m_selection.erase(std::remove_if(m_selection.begin(), m_selection.end(), gone), m_selection.end());
    if (gone(m_pFocusUnit))
        m_pFocusUnit = nullptr;
}

CPic* CPicDoc::CommonLayer() { return ProjectNodes().CommonLayerScreen(); }

bool CPicDoc::InCommonLayer(const CUnit* unit) const
{
    const CPic* common = CommonLayer();
    return unit && common && common != m_pPic && ListHolds(common->m_units, unit);
}

COwnerList<CUnit>* CPicDoc::LayerOf(const CUnit* unit) const
{
    if (InCommonLayer(unit))
        return &CommonLayer()->m_units;
    return m_pPic ? &m_pPic->m_units : nullptr;
}

bool CPicDoc::IsToolId(unsigned id) { return std::find(kToolIds.begin(), kToolIds.end(), id) != kToolIds.end(); }

bool CPicDoc::CanCreateTool(unsigned id)
{
    if (id == ID_TOOL_ARROW)
        return true;
    switch (CUnitFactory::KindOf(id)) {
    case CUnitFactory::EKind::Class:
        return true;
    case CUnitFactory::EKind::Template: {
        // Whether the template loads depends on the panel, its main device,
        // the language and the installation; the answer is kept per tool
        // for those, so that refreshing every tool four times a second
        // touches no file. The key is made of their names as they are held
        // (finding their files would list folders on every refresh): a
        // project, panel or device change changes it.
        IAppServices& app = AppServices();
        struct SKnown
        {
            std::string setting;
            bool creates = false;
        };
        static std::map<unsigned, SKnown> known;
        const CDeviceConfig& devices = DeviceConfig();
        const std::string setting = devices.g_Panel.GetName() + '|' + devices.g_MainDevice.GetName() + '|'
                                  + app.GetLanguageName() + '|' + app.GetExeDir();
        const auto it = known.find(id);
        if (it != known.end() && it->second.setting == setting)
            return it->second.creates;
        const bool creates = CUnitFactory::CreateTemplate(id) != nullptr;
        known[id] = {setting, creates};
        return creates;
    }
    case CUnitFactory::EKind::NoUnit:
    case CUnitFactory::EKind::ClassNotBuilt:
        break;
    }
    return false;
}

// ---- command routing ----------------------------------------------------------------

bool CPicDoc::OnCmdMsg(unsigned id)
{
    switch (id) {
    case ID_EDIT_COPY_UNITS: OnEditCopy(); return true;
    case ID_EDIT_CUT_UNITS: OnEditCut(); return true;
    case ID_EDIT_DELETE_UNITS: OnEditDelete(); return true;
    case ID_EDIT_PASTE_UNITS: OnEditPaste(); return true;
    case ID_EDIT_UNDO: OnEditUndo(); return true;
    case ID_HIDE_UNIT: OnHideUnit(); return true;
    case ID_SHOW_UNIT: OnShowUnit(); return true;
    case ID_TO_COMMON_LAYER: OnMoveToCommonLayer(); return true;
    case ID_FROM_COMMON_LAYER: OnMoveFromCommonLayer(); return true;
    case ID_TOGGLE_GRID: OnToggleGrid(); return true;
    case ID_TOGGLE_PREVIEW: OnTogglePreviewState(); return true;
    case ID_SAVE_TO_GALLERY: OnSaveToGallery(); return true;
    default: break;
    }
    for (const auto& [command, mode] : kAlign)
        if (command == id) {
            AlignSelection(mode);
            return true;
        }
    return false;
}

bool CPicDoc::OnUpdateCmdUI(unsigned id, SCmdUI& ui) const
{
    if (IsToolId(id)) {
        ui.SetCheck(static_cast<int>(id) == m_nCurTool);
        // A tool whose unit class this build does not have yet stays off.
        ui.Enable(CanCreateTool(id) && !(IsPanelTool(id) && PanelIsRb()));
        return true;
    }
    if (IsPanelTool(id)) {
        ui.SetCheck(static_cast<int>(id) == m_nCurTool);
        ui.Enable(CanCreateTool(id) && !PanelIsRb());
        return true;
    }
    switch (id) {
    case ID_EDIT_UNDO:
        ui.Enable(m_pPic && m_pPic->m_number != kPickSaveNumber && m_pPic->CanUndo());
        return true;
    case ID_TO_COMMON_LAYER:
    case ID_FROM_COMMON_LAYER: {
        const bool common = InCommonLayer(m_pFocusUnit);
        ui.Enable(m_pFocusUnit && (id == ID_FROM_COMMON_LAYER ? common : !common));
        return true;
    }
    case ID_SAVE_TO_GALLERY:
        ui.Enable(m_pFocusUnit != nullptr);
        return true;
    case ID_TOGGLE_GRID:
        ui.Enable();
        ui.SetCheck(EditorSettings().g_ShowGrid != 0);
        return true;
    case ID_TOGGLE_PREVIEW:
        ui.Enable();
        ui.SetCheck(PreviewState().g_PreviewOnState != 0);
        return true;
    case ID_EDIT_COPY_UNITS:
    case ID_EDIT_CUT_UNITS:
    case ID_EDIT_DELETE_UNITS:
    case ID_EDIT_PASTE_UNITS:
    case ID_HIDE_UNIT:
    case ID_SHOW_UNIT:
        ui.Enable();
        return true;
    default:
        break;
    }
    for (const auto& [command, mode] : kAlign)
        if (command == id) {
            ui.Enable(m_selection.size() >= 2);
            return true;
        }
    return false;
}

// ---- clipboard --------------------------------------------------------------------

void CPicDoc::OnEditCopy()
{
    const std::vector<const CUnit*> units(m_selection.begin(), m_selection.end());
    std::string error;
    const std::vector<uint8_t> bytes = CUnitCopyRecord::Write(units, ProjectNodes().PickSaveScreen(), &error);
    // A selection the record cannot carry is refused rather than put on the
    // clipboard in a form that would paste something else.
    if (bytes.empty()) {
        CMessageService::MessageBox(QString("The selection cannot be copied: %1.").arg(QString::fromStdString(error)),
                                    MB_OK | MB_ICONSTOP);
        return;
    }
    if (!EditorState().SetUnitCopy(bytes))
        return;
    m_nPasteCount = 1;
    SProjectNodes& nodes = ProjectNodes();
    for (CPicDoc* doc : OpenDocuments())
        if (doc->m_pPic && ((nodes.ScreenFolder && doc->m_pPic->IsInTree(nodes.ScreenFolder.get())) ||
                            (nodes.WindowFolder && doc->m_pPic->IsInTree(nodes.WindowFolder.get()))))
            doc->m_nPasteCount = 0;
}

void CPicDoc::OnEditCut()
{
    OnEditCopy();
    OnEditDelete();
}

void CPicDoc::OnEditPaste()
{
    if (!m_pPic)
        return;
    m_pPic->PushUndo();
    m_selection.clear();
    std::vector<uint8_t> bytes;
    if (!EditorState().GetUnitCopy(bytes))
        return;
    std::vector<CUnitCopyRecord::Entry> entries;
    std::string error;
    // A damaged record pastes nothing rather than part of itself.
    if (!CUnitCopyRecord::Read(bytes, entries, nullptr, &error)) {
        CMessageService::MessageBox(QString("The units on the clipboard cannot be pasted: %1.").arg(QString::fromStdString(error)),
                                    MB_OK | MB_ICONSTOP);
        return;
    }
    CPic* pickSave = ProjectNodes().PickSaveScreen();
    const int d = (m_nPasteCount + 1) * 10;
    for (CUnitCopyRecord::Entry& entry : entries) {
        if (pickSave) {
            // The companions come owner by owner (wherever the owner sits in
            // the pasted unit's tree); each owner and its new companions get
            // numbers of their own.
            size_t next = 0;
            for (CUnit* owner : CPicCompanions::Owners(*entry.unit)) {
                std::vector<CUnit*> companions;
                for (int c = CUnitCopyRecord::CompanionCountOf(*owner); c > 0 && next < entry.companions.size(); --c)
                    companions.push_back(pickSave->AddUnit(std::move(entry.companions[next++])));
                CPicCompanions::AssignFreshIds(*owner, companions, *pickSave);
            }
        }
        CUnit& unit = *entry.unit;
        unit.CommitGeometry();
        PlacePasted(unit, d, m_pPic->m_width, m_pPic->m_height);
        CUnit* added = m_pPic->AddUnit(std::move(entry.unit));
        m_selection.push_back(added);
        m_pFocusUnit = added;
    }
    ++m_nPasteCount;
    UpdateAllViews();
}

// ---- delete and undo ----------------------------------------------------------------

void CPicDoc::OnEditDelete()
{
    if (m_nCurTool != ID_TOOL_ARROW || !m_pPic)
        return;
    CPic* common = CommonLayer();
    const CUnit* layerProbe = m_pFocusUnit ? m_pFocusUnit : (m_selection.empty() ? nullptr : m_selection.front());
    const bool fromCommon = layerProbe && !ListHolds(m_pPic->m_units, layerProbe) && common &&
                            ListHolds(common->m_units, layerProbe);
    // Deleting units of the common layer: Undo here brings them back.
    m_pPic->PushUndo(fromCommon);
    if (fromCommon && common != m_pPic)
        common->ClearUndo(); // its own levels would bring them back a second time
    COwnerList<CUnit>& layer = fromCommon ? common->m_units : m_pPic->m_units;
    CPic* pickSave = ProjectNodes().PickSaveScreen();
    std::vector<CUnit*> deleted;
    for (CUnit* unit : m_selection) {
        std::unique_ptr<CUnit> owned = TakeUnit(layer, unit);
        if (!owned)
            continue;
        if (pickSave)
            for (CUnit* companion : CPicCompanions::CollectDeep(*owned, pickSave))
                TakeUnit(pickSave->m_units, companion);
        deleted.push_back(unit);
    }
    m_pFocusUnit = nullptr;
    const std::vector<CPicDoc*> docs = OpenDocuments();
    // Other windows may show or select what is gone: a unit of the common
    // layer, or a companion in the PickSave screen's own window.
    for (CPicDoc* doc : docs) {
        if (doc == this)
            continue;
        doc->ForgetUnits(deleted);
        if (fromCommon)
            doc->UpdateAllViews();
        if (doc->m_pPic && doc->m_pPic == pickSave) {
            doc->m_selection.clear();
            doc->m_pFocusUnit = nullptr;
        }
    }
    m_selection.clear();
    UpdateAllViews();
}

void CPicDoc::OnEditUndo()
{
    if (!m_pPic)
        return;
    const CPic* common = CommonLayer();
    // A restore of the common layer replaces units other windows may select.
    const bool layerToo = m_pPic->UndoHoldsCommonLayer() || (common && common == m_pPic);
    std::string refusal;
    if (!m_pPic->Undo(&refusal)) {
        CMessageService::MessageBox(QString("The last change of this screen cannot be undone: %1. Nothing was changed.")
                                        .arg(QString::fromStdString(refusal)),
                                    MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_selection.clear();
    m_pFocusUnit = nullptr;
    // The PickSave screen's companions were replaced too.
    const CPic* pickSave = ProjectNodes().PickSaveScreen();
    for (CPicDoc* doc : OpenDocuments())
        if (doc != this && (layerToo || (pickSave && doc->m_pPic == pickSave))) {
            doc->m_selection.clear();
            doc->m_pFocusUnit = nullptr;
            doc->UpdateAllViews();
        }
    UpdateAllViews();
}

// ---- align, hide, show ---------------------------------------------------------------

void CPicDoc::AlignSelection(int mode)
{
    if (!m_pPic || !m_pFocusUnit || m_selection.empty())
        return;
    // Aligning units of the common layer: Undo here puts them back, as it
    // does after a move.
    m_pPic->PushUndo(std::any_of(m_selection.begin(), m_selection.end(),
                                 [this](const CUnit* unit) { return InCommonLayer(unit); }));
    SEdges b = EdgesOf(*m_selection.front());
    for (const CUnit* u : m_selection) {
        const SEdges r = EdgesOf(*u);
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    for (CUnit* u : m_selection) {
        if (u->m_lock)
            continue;
        const SEdges r = EdgesOf(*u);
        int x = u->m_x;
        int y = u->m_y;
        switch (mode) {
        case 0: x += b.left - r.left; break;
        case 1: x += b.right - r.right; break;
        case 2: y += b.top - r.top; break;
        case 3: y += b.bottom - r.bottom; break;
        case 4: y += (b.top + (b.bottom - b.top) / 2) - (r.top + (r.bottom - r.top) / 2); break;
        case 5: x += (b.left + (b.right - b.left) / 2) - (r.left + (r.right - r.left) / 2); break;
        default: break;
        }
        u->TrackMove(nullptr, QPoint(u->m_x, u->m_y), QPoint(x, y));
        u->CommitGeometry();
    }
    UpdateAllViews();
}

void CPicDoc::OnHideUnit()
{
    if (m_pFocusUnit)
        m_pFocusUnit->m_flags |= CUnit::kFlagHidden;
}

void CPicDoc::OnShowUnit()
{
    if (m_pFocusUnit)
        m_pFocusUnit->m_flags &= ~CUnit::kFlagHidden;
}

// ---- the common layer ------------------------------------------------------------------

void CPicDoc::OnMoveToCommonLayer()
{
    CPic* common = CommonLayer();
    if (!m_pFocusUnit || !m_pPic || !common || common == m_pPic)
        return;
    if (std::none_of(m_selection.begin(), m_selection.end(),
                     [&](const CUnit* unit) { return ListHolds(m_pPic->m_units, unit); }))
        return;
    // Undo puts the units back into the screen and takes them out of the
    // common layer; the common layer's own levels never knew them.
    m_pPic->PushUndo(true);
    common->ClearUndo();
    for (CUnit* unit : m_selection)
        if (std::unique_ptr<CUnit> owned = TakeUnit(m_pPic->m_units, unit))
            common->AddUnit(std::move(owned));
    for (CPicDoc* doc : OpenDocuments())
        doc->UpdateAllViews();
}

void CPicDoc::OnMoveFromCommonLayer()
{
    CPic* common = CommonLayer();
    if (m_selection.empty() || !m_pPic || !common || common == m_pPic)
        return;
    if (std::none_of(m_selection.begin(), m_selection.end(),
                     [&](const CUnit* unit) { return ListHolds(common->m_units, unit); }))
        return;
    // Undo puts the units back into the common layer and takes them out of
    // the screen; the common layer's own levels would bring them back twice.
    m_pPic->PushUndo(true);
    common->ClearUndo();
    COwnerList<CUnit> moved;
    for (CUnit* unit : m_selection) {
        std::unique_ptr<CUnit> owned = TakeUnit(common->m_units, unit);
        if (!owned)
            continue;
        for (CPicDoc* doc : OpenDocuments())
            if (doc != this) {
                doc->ForgetUnits({unit});
                doc->UpdateAllViews();
            }
        moved.push_back(std::move(owned));
    }
    for (auto& unit : moved)
        m_pPic->AddUnit(std::move(unit));
    UpdateAllViews();
}

// ---- switches, tools ------------------------------------------------------------------

void CPicDoc::OnToggleGrid()
{
    int32_t& grid = EditorSettings().g_ShowGrid;
    grid = grid ? 0 : 1;
    for (CPicDoc* doc : OpenDocuments())
        if (CWnd* view = doc->FirstView())
            view->Invalidate(true);
}

void CPicDoc::OnTogglePreviewState()
{
    int32_t& on = PreviewState().g_PreviewOnState;
    on = on ? 0 : 1;
    for (CPicDoc* doc : OpenDocuments())
        if (CWnd* view = doc->FirstView())
            view->Invalidate(true);
}

void CPicDoc::ProbeToolSize()
{
    if (std::unique_ptr<CUnit> probe = CreateUnitByKey(static_cast<uint32_t>(m_nCurTool)))
        m_sizeTool = QSize(probe->m_width, probe->m_height);
    m_ptDown = QPoint(-1, -1);
}

bool CPicDoc::SaveUnitTemplate(CUnit& unit, const std::string& path, int32_t templateCode, std::string* error)
{
    const int32_t old = unit.m_templateCode;
    unit.m_templateCode = templateCode;
    if (!DisplayApp().SaveUnitTemplateFile(path, unit, error)) {
        unit.m_templateCode = old;
        return false;
    }
    return true;
}

bool CPicDoc::OnSaveToGallery()
{
    CUnit* focus = m_pFocusUnit;
    if (!focus)
        return false;
    std::unique_ptr<IGalleryDialog> dialog = CGalleryLibrary::CreateDialog();
    if (!dialog)
        return false;
    dialog->SetFunction(IGalleryDialog::kSave);
    if (!dialog->DoModal())
        return false;
    std::string path;
    if (!dialog->GetSaveFilePath(path) || path.empty())
        return false;
    // The unit keeps its template code.
    std::string error;
    if (!DisplayApp().SaveUnitTemplateFile(path, *focus, &error)) {
        CMessageService::MessageBox(QString("The unit template %1 cannot be saved: %2.")
                                        .arg(QFile::decodeName(path.c_str()), QString::fromStdString(error)),
                                    MB_OK | MB_ICONSTOP);
        return false;
    }
    return true;
}

void CPicDoc::ReplaceVariables(CUnit* from, CUnit* to)
{
    if (!from || !to)
        return;
    if (m_pPic)
        m_pPic->ReplaceVariable(from, to);
}

void CPicDoc::ResetToolAndSelection()
{
    m_nCurTool = 32850;
    m_selection.clear();
}

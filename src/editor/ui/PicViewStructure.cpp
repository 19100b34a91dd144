// The screen view's commands that run the structure and colour group
// dialogs: the unit structure of the selection, the compiled (flat)
// structure of the focused unit, and the colour step of grouping.
#include "editor/ui/PicView.h"

#include "app/DisplayApp.h"
#include "editor/PicDoc.h"
#include "editor/ui/DlgUnitAdvance.h"
#include "editor/ui/DlgUnitColorGroup.h"
#include "model/Pic.h"
#include "model/ProjectSettings.h"
#include "model/Unit.h"
#include "model/UnitItem.h"
#include "platform/ByteReader.h"

#include <algorithm>

namespace {

// Named items lead nowhere once a unit stands alone: gone, through both
// child lists.
void StripUnitItems(CUnit& unit)
{
    unit.m_items.clear();
    for (auto& sub : unit.m_subUnits)
        if (sub)
            StripUnitItems(*sub);
    for (auto& var : unit.m_vars)
        if (var)
            StripUnitItems(*var);
}

} // namespace

void CPicView::OnUnitStructure()
{
    CPicDoc* doc = m_pDocument;
    CPic* screen = Screen();
    if (!screen || doc->m_selection.empty())
        return;
    COwnerList<CUnit>* layer =
        doc->LayerOf(doc->m_pFocusUnit ? doc->m_pFocusUnit : doc->m_selection.front());
    if (!layer)
        return;
    // The edited units take the place of the selected ones in their layer.
    CPic* common = CPicDoc::CommonLayer();
    const bool inCommon = common && common != screen && layer == &common->m_units;
    // Recorded before the dialog and kept only when it is closed with OK: a
    // cancelled dialog costs no level.
    std::optional<CPic::UndoLevel> level = screen->RecordUndo(inCommon);
    CUnit::UnitList edited;
    if (!CDlgUnitAdvance::EditStructure(doc->m_selection, edited, this))
        return;
    if (level)
        screen->PushUndo(std::move(*level));
    if (inCommon)
        common->ClearUndo();
    for (CUnit* unit : doc->m_selection) {
        const auto it = std::find_if(layer->begin(), layer->end(), [unit](const auto& p) { return p.get() == unit; });
        if (it != layer->end())
            layer->erase(it);
    }
    doc->m_selection.clear();
    for (auto& unit : edited) {
        if (!unit)
            continue;
        layer->push_back(std::move(unit));
        doc->m_selection.push_back(layer->back().get());
    }
    doc->m_pFocusUnit = doc->m_selection.empty() ? nullptr : doc->m_selection.front();
    RedrawAllScreenViews();
}

void CPicView::OnShowFlatStructure()
{
    CUnit* focus = m_pDocument->m_pFocusUnit;
    if (!focus)
        return;
    // A deep copy through the unit record; the screen is never touched.
    CDisplayApp& app = DisplayApp();
    const std::vector<uint8_t> bytes = app.SaveUnitToBuffer(*focus);
    if (bytes.empty())
        return;
    CByteReader reader(bytes.data(), bytes.size());
    std::unique_ptr<CUnit> copy = app.LoadUnitFromBuffer(reader);
    if (!copy)
        return;
    CPic::UnitList reduced;
    CPic::ReduceUnit(std::move(copy), ProjectSettings().g_ConvertStatePictures != 0, reduced);
    std::vector<CUnit*> shown;
    for (auto& unit : reduced)
        if (unit) {
            StripUnitItems(*unit);
            shown.push_back(unit.get());
        }
    CDlgUnitAdvance dialog(this);
    dialog.AddUnitCopies(shown);
    dialog.exec();
}

// The colour step of Group for a group that is no moving-animation pair:
// 2 (Cancel) takes the grouping back.
bool CPicView::OfferGroupColors(CUnit* group, COwnerList<CUnit>& layer)
{
    if (CDlgUnitColorGroup::OfferGroupColors(*group, this) != 2)
        return true;
    CPicDoc* doc = m_pDocument;
    doc->m_selection.clear();
    const auto it = std::find_if(layer.begin(), layer.end(), [group](const auto& p) { return p.get() == group; });
    if (it == layer.end())
        return false;
    std::unique_ptr<CUnit> owned = std::move(*it);
    layer.erase(it);
    for (auto& member : owned->m_subUnits) {
        if (!member)
            continue;
        layer.push_back(std::move(member));
        doc->m_selection.push_back(layer.back().get());
        doc->m_pFocusUnit = layer.back().get();
    }
    owned->m_subUnits.clear();
    return false;
}

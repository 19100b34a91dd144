/*
 * Pairs a template unit with a data object in the PickSave screen by giving both the same number.
 * The template type selects the case, the next number is computed from the units already in that
 * screen, and the new companion is added there. Placing handles one unit, while the adopting
 * functions run the same step over the owners inside an inserted unit or a whole loaded screen.
 * Without a PickSave screen nothing changes.
 */
#include "app/PlacedCompanions.h"

#include "app/DisplayApp.h"
#include "inhouse/templates/ChartCompanions.h"
#include "model/Pic.h"
#include "model/PicCompanions.h"
#include "model/ProjectNodes.h"
#include "model/Unit.h"
#include "model/UnitFactory.h"

#include <algorithm>

// The data objects a template unit needs beside it on the panel (a trend's or a history
// table's store in the PickSave screen), made when the unit is placed.

namespace {

// Starting at -1 makes the first number 0. Gaps are not reused: link ids 0 and 3 give 4.
int32_t NextLinkId(const CPic& pickSave, int type)
{
    int32_t largest = -1;
    for (const auto& u : pickSave.m_units)
        if (u && CPicCompanions::TemplateType(*u) == type)
            largest = std::max(largest, u->m_linkId);
    return largest + 1;
}

// The number is kept in m_width of the first variable of the first sub-unit; a unit without one is
// left unchanged.
void SetTrendNumber(CUnit& unit, int32_t n)
{
    if (!unit.m_subUnits.empty() && unit.m_subUnits.front() && !unit.m_subUnits.front()->m_vars.empty())
        unit.m_subUnits.front()->m_vars.front()->m_width = n;
}

} // namespace

void CreateCompanions(CUnit& unit)
{
    CPic* pickSave = ProjectNodes().PickSaveScreen();
    if (!pickSave)
        return;
    switch (CPicCompanions::TemplateType(unit)) {
    case 31: {
        int32_t largest = -1;
        for (const auto& u : pickSave->m_units) {
            int32_t v = 0;
            if (u && CPicCompanions::DataObjectNumber(*u, &v))
                largest = std::max(largest, v + 1);
        }
        // Numbers advance by two here: a highest number of 4 makes largest 5 and n 6.
        const int32_t n = largest < 0 ? 0 : largest + 1;
        if (std::unique_ptr<CUnit> companion = CreateUnitByKey(110)) {
            // The number must be set before the move, which leaves companion empty.
            SetTrendNumber(*companion, n);
            pickSave->AddUnit(std::move(companion));
        }
        SetTrendNumber(unit, n);
        break;
    }
    case 68: {
        const int32_t n = NextLinkId(*pickSave, 69);
        if (std::unique_ptr<CUnit> companion = CreateUnitByKey(111)) {
            companion->m_linkId = n;
            pickSave->AddUnit(std::move(companion));
        }
        unit.m_linkId = n;
        break;
    }
    case 80: {
        const int32_t n = NextLinkId(*pickSave, 30);
        if (std::unique_ptr<CUnit> companion = CreateUnitByKey(32978)) {
            companion->m_linkId = n;
            pickSave->AddUnit(std::move(companion));
        }
        unit.m_linkId = n;
        break;
    }
    case 138: {
        // Numbering starts at 1 here, and this case adds no companion itself.
        int32_t n = 1;
        for (const auto& u : pickSave->m_units)
            if (u && CPicCompanions::TemplateType(*u) == 139 && u->m_linkId >= n)
                n = u->m_linkId + 1;
        unit.m_linkId = n;
        break;
    }
    case 151: {
        const int32_t n = NextLinkId(*pickSave, 152);
        CDisplayApp& app = DisplayApp();
        const std::string relative = app.ReadIniString("UnitTempPath", "TempName152", "", app.GetPanelIniPath(), 260);
        const std::string stored = CDisplayApp::ReplaceLanguage(relative, app.GetLanguageName()) + ".dvt";
        if (std::unique_ptr<CUnit> companion = app.LoadUnitTemplateFile(app.ProgramFile(stored))) {
            companion->m_display = 1;
            companion->m_linkId = n;
            pickSave->AddUnit(std::move(companion));
        }
        // The unit takes its number even when the companion's template file did not load.
        unit.m_linkId = n;
        break;
    }
    default:
        break;
    }
}

void AdoptInsertedCompanions(CUnit& unit)
{
    CPic* pickSave = ProjectNodes().PickSaveScreen();
    if (!pickSave)
        return;
    for (CUnit* owner : CPicCompanions::Owners(unit)) {
        // Numbering comes first, so that Update sees the owner's new number, and the next owner
        // counts the companions added so far.
        CreateCompanions(*owner);
        ChartCompanions::Update(*owner, pickSave->m_units);
    }
}

void AdoptLoadedCompanions(CPic& screen)
{
    for (const auto& unit : screen.m_units)
        if (unit)
            AdoptInsertedCompanions(*unit);
}

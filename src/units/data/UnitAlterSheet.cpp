/*
 * Assembles the property sheet shared by the conditional units and shows it. The caller passes its
 * own page already filled; the remaining setups are built here from the unit, and the variables
 * and colour pages join only when they have something to list.
 */
#include "units/data/UnitAlterSheet.h"

#include "model/AppServices.h"
#include "model/PageColorCommonSetup.h"
#include "model/PagePosStdCommonSetup.h"
#include "model/PageSubVarCommonSetup.h"
#include "model/Unit.h"
#include "model/UnitRecordLayout.h"
#include "model/UnitServices.h"
#include "model/Wnd.h"
#include "platform/CodePage.h"
#include "platform/PropertySheetService.h"

#include <QObject>

void CUnitAlterSheet::Run(CUnit& unit, const char* className, int captionId, const char* page,
                          std::shared_ptr<const SPropertyPageSetup> setup, CWnd* parent)
{
    SPropertySheetRequest request;
    request.sheet = className;
    request.caption = CCodePage::ToQString(UnitServices().LoadString(captionId));
    request.subject = &unit;
    // The cast gives null when the parent is null or no QObject, and the sheet then has no owner.
    request.owner = dynamic_cast<QObject*>(parent);
    request.AddPage(page, std::move(setup));
    auto variables = std::make_shared<SPageSubVarCommonSetup>();
    variables->AddUnit(&unit);
    if (variables->GetVarCount() > 0)
        request.AddPage("CPageSubVarCommon", variables);
    auto colours = std::make_shared<SPageColorCommonSetup>();
    colours->AddUnit(&unit);
    colours->SetColorTable(AppServices().GetPanelIniPath());
    if (colours->GetFloatColorCount() > 0)
        request.AddPage("CPageColorCommon", colours);
    auto position = std::make_shared<SPagePosStdCommonSetup>();
    // Filled through the position table of CUnit, so it works for whatever unit is passed.
    UnitRecord::ToPage(unit, CUnit::PositionPage(), *position);
    request.AddPage("CPagePosStdCommon", position);
    CPropertySheetService::Show(request);
}

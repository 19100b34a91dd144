#include "units/actions/ActionSheet.h"

#include "model/PagePosActCommonSetup.h"
#include "model/UnitAct.h"
#include "model/UnitServices.h"
#include "model/Wnd.h"
#include "platform/PropertySheetService.h"
#include "units/actions/OperandText.h"
#include "units/actions/PageActSetup.h"

#include <QObject>

SPropertySheetRequest CActionSheet::Begin(CUnit& action, const char* className, int captionId, CWnd* parent)
{
    SPropertySheetRequest request;
    request.sheet = className;
    request.caption = QString::fromStdString(UnitServices().LoadString(captionId));
    request.subject = &action;
    request.owner = dynamic_cast<QObject*>(parent);
    return request;
}

void CActionSheet::Run(SPropertySheetRequest& request, const CUnit& action)
{
    auto position = std::make_shared<SPagePosActCommonSetup>();
    position->x = action.m_x;
    position->y = action.m_y;
    position->lock = action.m_lock;
    position->display = action.m_display;
    request.AddPage("CPagePosActCommon", std::move(position));
    CPropertySheetService::Show(request);
}

void CActionSheet::ShowValuePage(CUnitAct& action, const char* className, int captionId, int labelId, bool hex)
{
    SPropertySheetRequest request = Begin(action, className, captionId, nullptr);
    auto page = std::make_shared<SPageActSetup>();
    page->label = UnitServices().LoadString(labelId);
    page->value = COperandText::Show(action.m_operand, hex ? COperandText::kHex : COperandText::kDecimal);
    request.AddPage("CPageAct", std::move(page));
    Run(request, action);
}

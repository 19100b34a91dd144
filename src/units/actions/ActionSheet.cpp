/*
 * Builds and runs the property sheets that edit actions. A value sheet starts with the page filled
 * from the operand through the ValuePage table; RunValuePage then calls Begin, adds the label and
 * page, and hands over to Run. Run appends the position page and shows the sheet, so a caller's
 * own pages must be added before it.
 */
#include "units/actions/ActionSheet.h"

#include "model/PagePosActCommonSetup.h"
#include "model/UnitAct.h"
#include "model/UnitServices.h"
#include "model/Wnd.h"
#include "platform/PropertySheetService.h"
#include "units/actions/OperandText.h"
#include "units/actions/PageActSetup.h"
#include "units/actions/UnitActDatalocationInput.h"
#include "units/actions/UnitActInput.h"

#include <QObject>

#include <cstdlib>

namespace {

// The input actions take their value in hexadecimal.
bool ValueInHex(const CUnitAct& action)
{
    const uint32_t key = action.GetTypeKey();
    return key == CUnitActInput::kTypeKey || key == CUnitActDatalocationInput::kTypeKey;
}

using ActUnit = CUnitAct;
constexpr SPageConvert<ActUnit, SPageActSetup> kValueText = {
    [](const ActUnit& u, SPageActSetup& s) {
        s.hex = ValueInHex(u);
        // Operand 26 shows as "1a" in hexadecimal and "26" in decimal; -1 shows as "ffffffff",
        // which reads back as -1.
        s.value = COperandText::Show(u.m_operand, s.hex ? COperandText::kHex : COperandText::kDecimal);
    },
    [](ActUnit& u, const SPageActSetup& s) {
        // The base comes from the action's type key again, not from the page's hex flag.
        if (ValueInHex(u))
            COperandText::ReadPlain(s.value, COperandText::kHex, u.m_operand);
        else
            u.m_operand = std::atoi(s.value.c_str());
    },
};
constexpr SPagePair<ActUnit, SPageActSetup> kValuePage[] = {{&ActUnit::m_operand, &SPageActSetup::value, kValueText}};

} // namespace

SPropertySheetRequest CActionSheet::Begin(CUnit& action, const char* className, int captionId, CWnd* parent)
{
    SPropertySheetRequest request;
    request.sheet = className;
    request.caption = QString::fromStdString(UnitServices().LoadString(captionId));
    request.subject = &action;
    // Null for a null parent or a window that is no QObject.
    request.owner = dynamic_cast<QObject*>(parent);
    return request;
}

void CActionSheet::Run(SPropertySheetRequest& request, const CUnit& action)
{
    request.AddPage("CPagePosActCommon", SPagePosActCommonSetup::Of(action));
    CPropertySheetService::Show(request);
}

void CActionSheet::RunValuePage(CUnitAct& action, const char* className, int captionId, int labelId,
                                std::shared_ptr<SPageActSetup> page)
{
    SPropertySheetRequest request = Begin(action, className, captionId, nullptr);
    // The label must be set before the page is moved into the request.
    page->label = UnitServices().LoadString(labelId);
    request.AddPage("CPageAct", std::move(page));
    Run(request, action);
}

CUnitPageExchange<CUnitAct, SPageActSetup> CActionSheet::ValuePage() { return kValuePage; }

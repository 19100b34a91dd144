/*
 * Applies And, OR or Not to operands taken as truth values. On the PC GetValue works out the
 * result; for the panel the operator is not written as a byte but chooses the record's type code,
 * and with it whether a second operand follows. TypeCodeOf and TwoOperands must therefore agree on
 * each operator.
 */
#include "units/actions/UnitActOpteLogic.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitValue.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/ExpressionPageSetups.h"

namespace {

// Indexed by m_operator in the order of EOperator.
constexpr const char* kNames[] = {" And ", " OR ", " Not "};

using ActOpteLogicUnit = CUnitActOpteLogic;
using ActOpteLogicDownItem = DownloadItem<ActOpteLogicUnit>;
// Everything but Not has two operands, including an operator outside the enum, which TypeCodeOf
// gives the code of And.
bool TwoOperands(const ActOpteLogicUnit& u) { return u.m_operator != ActOpteLogicUnit::kNot; }
uint8_t CodeOf(const ActOpteLogicUnit& u) { return ActOpteLogicUnit::TypeCodeOf(u.m_operator); }
constexpr SDownloadItem<ActOpteLogicUnit> kActOpteLogicDownload[] = {
    ActOpteLogicDownItem::U8(&ActOpteLogicUnit::m_operand, &ActOpteLogicUnit::m_bindOperand),
    ActOpteLogicDownItem::U8(&ActOpteLogicUnit::m_second, &ActOpteLogicUnit::m_bindSecond).When(TwoOperands),
};

} // namespace

std::string CUnitActOpteLogic::GetTypeName() const { return m_operator < 3 ? kNames[m_operator] : ""; }

uint8_t CUnitActOpteLogic::TypeCodeOf(uint8_t op) { return op == kOr ? 0x2A : op == kNot ? 0x17 : 0x29; }

SDownloadLayout<CUnitActOpteLogic> CUnitActOpteLogic::Download()
{
    // The code depends on the unit, so the fixed code is left at 0 and CodeOf supplies it.
    return {0, EDownDynamic::Bound, kActOpteLogicDownload, CodeOf};
}

CUnitValue CUnitActOpteLogic::GetValue()
{
    double a = 0, b = 0;
    int stop = VT_NONE;
    if (!EvalOperands(false, false, a, b, stop))
        return CUnitValue::None(stop);
    bool result = false;
    // Operands count as true when nonzero, not bit by bit: 2 And 4 is on. An unknown operator
    // answers off.
    switch (m_operator) {
    case kAnd: result = a != 0 && b != 0; break;
    case kOr: result = a != 0 || b != 0; break;
    case kNot: result = a == 0; break;
    default: break;
    }
    return CUnitValue::OnOff(result ? 1 : 0);
}

namespace {
using ActOpteLogicUnit = CUnitActOpteLogic;
// The operands go to the page as plain numbers, with no converter, since this action has no
// format.
constexpr SPagePair<ActOpteLogicUnit, SPageLogicSetup> kActOpteLogicPages[] = {
    {&ActOpteLogicUnit::m_operator, &SPageLogicSetup::op},
    {&ActOpteLogicUnit::m_operand, &SPageLogicSetup::first},
    {&ActOpteLogicUnit::m_second, &SPageLogicSetup::second},
};
} // namespace

CUnitPageExchange<CUnitActOpteLogic, SPageLogicSetup> CUnitActOpteLogic::Page() { return kActOpteLogicPages; }

bool CUnitActOpteLogic::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActOpteLogic", kCaptionId, parent);
    auto page = std::make_shared<SPageLogicSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageLogic", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

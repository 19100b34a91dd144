#include "units/actions/UnitActOpteLogic.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitValue.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/ExpressionPageSetups.h"

namespace {

constexpr const char* kNames[] = {" And ", " OR ", " Not "};

} // namespace

std::string CUnitActOpteLogic::GetTypeName() const { return m_operator < 3 ? kNames[m_operator] : ""; }

uint8_t CUnitActOpteLogic::TypeCodeOf(uint8_t op) { return op == kOr ? 0x2A : op == kNot ? 0x17 : 0x29; }

void CUnitActOpteLogic::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    const bool two = m_operator != kNot;
    m_dynamic = two ? CUnitDownloadContext::DynamicFlag({&m_bindOperand, &m_bindSecond})
                    : CUnitDownloadContext::DynamicFlag({&m_bindOperand});
    WriteDownloadHead(w, ctx, TypeCodeOf(m_operator));
    // Not keeps the operand as it is: the panel inverts it.
    w.U8(uint8_t(m_operand));
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindOperand);
    if (two) {
        w.U8(uint8_t(m_second));
        if (m_dynamic == 255)
            ctx.Binding(w, m_bindSecond);
    }
}

CUnitValue CUnitActOpteLogic::GetValue()
{
    double a = 0, b = 0;
    int stop = VT_NONE;
    if (!EvalOperands(false, false, a, b, stop))
        return CUnitValue::None(stop);
    bool result = false;
    switch (m_operator) {
    case kAnd: result = a != 0 && b != 0; break;
    case kOr: result = a != 0 || b != 0; break;
    case kNot: result = a == 0; break;
    default: break;
    }
    return CUnitValue::OnOff(result ? 1 : 0);
}

namespace {
using PU = CUnitActOpteLogic;
using PS = SPageLogicSetup;
constexpr SPagePair<PU, PS> kPage[] = {
    {&PU::m_operator, &PS::op},
    {&PU::m_operand, &PS::first},
    {&PU::m_second, &PS::second},
};
} // namespace

CUnitPageExchange<CUnitActOpteLogic, SPageLogicSetup> CUnitActOpteLogic::Page() { return kPage; }

bool CUnitActOpteLogic::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActOpteLogic", kCaptionId, parent);
    auto page = std::make_shared<SPageLogicSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageLogic", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

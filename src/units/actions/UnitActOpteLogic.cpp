#include "units/actions/UnitActOpteLogic.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitValue.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/ExpressionPageSetups.h"

namespace {

constexpr const char* kNames[] = {" And ", " OR ", " Not "};

using U = CUnitActOpteLogic;
using D = DownloadItem<U>;
bool TwoOperands(const U& u) { return u.m_operator != U::kNot; }
uint8_t CodeOf(const U& u) { return U::TypeCodeOf(u.m_operator); }
constexpr SDownloadItem<U> kDownload[] = {
    D::U8(&U::m_operand, &U::m_bindOperand),
    D::U8(&U::m_second, &U::m_bindSecond).When(TwoOperands),
};

} // namespace

std::string CUnitActOpteLogic::GetTypeName() const { return m_operator < 3 ? kNames[m_operator] : ""; }

uint8_t CUnitActOpteLogic::TypeCodeOf(uint8_t op) { return op == kOr ? 0x2A : op == kNot ? 0x17 : 0x29; }

SDownloadLayout<CUnitActOpteLogic> CUnitActOpteLogic::Download()
{
    return {0, EDownDynamic::Bound, kDownload, CodeOf};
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

#include "units/actions/UnitActLcd.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/DevicePageSetups.h"

namespace {
using U = CUnitActLcd;
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {D::U8(&U::m_operand, &U::m_bindOperand)};
using S = SPageLcdSetup;
constexpr SPagePair<U, S> kPage[] = {{&U::m_operand, &S::choice}};
} // namespace

SDownloadLayout<CUnitActLcd> CUnitActLcd::Download() { return {U::kDownloadTypeCode, EDownDynamic::Always, kDownload}; }
CUnitPageExchange<CUnitActLcd, SPageLcdSetup> CUnitActLcd::Page() { return kPage; }

namespace {

constexpr SUnitField<CUnitActLcd> kLcdFields[] = {CUnitAct::OperandField<CUnitActLcd>(CUnitActLcd::kChoiceNameId)};

} // namespace

CUnitFieldTable<CUnitActLcd> CUnitActLcd::Fields() { return kLcdFields; }

std::string CUnitActLcd::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActLcd::ShowPropertyDialog(CWnd* parent)
{
    if (m_templateCode != kNoTemplate && CUnit::ShowPropertyDialog(parent))
        return true;
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActLcd", kTypeNameId, parent);
    auto page = std::make_shared<SPageLcdSetup>();
    page->choice = m_operand;
    request.AddPage("CPageLcd", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

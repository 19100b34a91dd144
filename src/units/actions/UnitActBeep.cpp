#include "units/actions/UnitActBeep.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/DevicePageSetups.h"

namespace {
using U = CUnitActBeep;
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {R::Version(U::kKindVersion), R::U8(&U::m_first)};
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {D::U8(&U::m_first), D::U8(&U::m_operand, &U::m_bindOperand)};
using S = SPageBeepSetup;
constexpr SPagePair<U, S> kPage[] = {{&U::m_first, &S::first}, {&U::m_operand, &S::second}};
} // namespace

CUnitRecordLayout<CUnitActBeep> CUnitActBeep::Record() { return kRecord; }
SDownloadLayout<CUnitActBeep> CUnitActBeep::Download()
{
    return {U::kDownloadTypeCode, EDownDynamic::Always, kDownload};
}
CUnitPageExchange<CUnitActBeep, SPageBeepSetup> CUnitActBeep::Page() { return kPage; }

namespace {

constexpr SUnitField<CUnitActBeep> kBeepFields[] = {CUnitAct::OperandField<CUnitActBeep>(CUnitActBeep::kChoiceNameId)};

} // namespace

CUnitFieldTable<CUnitActBeep> CUnitActBeep::Fields() { return kBeepFields; }

std::string CUnitActBeep::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActBeep::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActBeep", kTypeNameId, parent);
    auto page = std::make_shared<SPageBeepSetup>();
    page->first = m_first;
    page->second = m_operand;
    request.AddPage("CPageBeep", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

#include "units/actions/UnitActRtc.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/DevicePageSetups.h"

namespace {
using U = CUnitActRtc;
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {R::Version(U::kKindVersion), R::U8(&U::m_selection)};
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {D::U8(&U::m_selection), D::U8(&U::m_operand, &U::m_bindOperand)};
using S = SPageRtcSetup;
constexpr SPagePair<U, S> kPage[] = {{&U::m_selection, &S::selection}, {&U::m_operand, &S::number}};
} // namespace

CUnitRecordLayout<CUnitActRtc> CUnitActRtc::Record() { return kRecord; }
SDownloadLayout<CUnitActRtc> CUnitActRtc::Download() { return {U::kDownloadTypeCode, EDownDynamic::Bound, kDownload}; }
CUnitPageExchange<CUnitActRtc, SPageRtcSetup> CUnitActRtc::Page() { return kPage; }

bool CUnitActRtc::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActRtc", kCaptionId, parent);
    auto page = std::make_shared<SPageRtcSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageRtc", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

#include "units/data/UnitLog.h"

#include "model/UnitServices.h"
#include "units/actions/ActionSheet.h"
#include "units/data/DataPageSetups.h"

namespace {
using U = CUnitLog;
std::string TooLongToSave(size_t) { return "A log message of more than 65534 characters cannot be saved."; }
constexpr STextLimit kTextLimit{U::kMaxTextBytes, TooLongToSave};
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {R::Version(U::kKindVersion), R::Text16(&U::m_logText).AtMost(kTextLimit),
                                      R::Binding(&U::m_logBinding)};
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {D::Text16(&U::m_logText, &U::m_logBinding).AtMost(kTextLimit)};
} // namespace

CUnitRecordLayout<CUnitLog> CUnitLog::Record() { return kRecord; }
SDownloadLayout<CUnitLog> CUnitLog::Download() { return {U::kDownloadTypeCode, EDownDynamic::Bound, kDownload}; }

std::string CUnitLog::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

namespace {
using PU = CUnitLog;
using PS = SPageLogSetup;
constexpr SPagePair<PU, PS> kPage[] = {
    {&PU::m_logText, &PS::text},
};
} // namespace

CUnitPageExchange<CUnitLog, SPageLogSetup> CUnitLog::Page() { return kPage; }

bool CUnitLog::ShowPropertyDialog(CWnd*)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitLog", kTypeNameId, nullptr);
    auto page = std::make_shared<SPageLogSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageLog", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

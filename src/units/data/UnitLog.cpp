/*
 * Supplies the log action's record, download and page tables, which the base classes walk, and
 * opens its sheet with the text page.
 */
#include "units/data/UnitLog.h"

#include "model/UnitServices.h"
#include "units/actions/ActionSheet.h"
#include "units/data/DataPageSetups.h"

namespace {
using LogUnit = CUnitLog;
std::string TooLongToSave(size_t) { return "A log message of more than 65534 characters cannot be saved."; }
// Shared by both layouts: 65534 bytes and the closing zero make 65535, the most a 16-bit length
// can count. The message function is the reason given when a save is refused.
constexpr STextLimit kTextLimit{LogUnit::kMaxTextBytes, TooLongToSave};
using LogRecItem = RecordItem<LogUnit>;
constexpr SRecordItem<LogUnit> kLogRecord[] = {
    LogRecItem::Version(LogUnit::kKindVersion), LogRecItem::Text16(&LogUnit::m_logText).AtMost(kTextLimit),
    LogRecItem::Binding(&LogUnit::m_logBinding)};
using LogDownItem = DownloadItem<LogUnit>;
constexpr SDownloadItem<LogUnit> kLogDownload[] = {
    LogDownItem::Text16(&LogUnit::m_logText, &LogUnit::m_logBinding).AtMost(kTextLimit)};
} // namespace

CUnitRecordLayout<CUnitLog> CUnitLog::Record() { return kLogRecord; }
SDownloadLayout<CUnitLog> CUnitLog::Download() {
    return {LogUnit::kDownloadTypeCode, EDownDynamic::Bound, kLogDownload}; }

std::string CUnitLog::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

namespace {
using LogUnit = CUnitLog;
// Only the text is exchanged with the page; m_logBinding is not part of it.
constexpr SPagePair<LogUnit, SPageLogSetup> kLogPages[] = {
    {&LogUnit::m_logText, &SPageLogSetup::text},
};
} // namespace

CUnitPageExchange<CUnitLog, SPageLogSetup> CUnitLog::Page() { return kLogPages; }

bool CUnitLog::ShowPropertyDialog(CWnd*)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitLog", kTypeNameId, nullptr);
    auto page = std::make_shared<SPageLogSetup>();
    // The page has to be filled before the next line, which moves the pointer into the request.
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageLog", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

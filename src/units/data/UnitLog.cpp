#include "units/data/UnitLog.h"

#include "model/Text16Record.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitLoadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/data/DataPageSetups.h"

#include <algorithm>

namespace {
using U = CUnitLog;
constexpr STextLimit kTextLimit{U::kMaxTextBytes,
                                [](size_t) { return std::string("A log message of more than 65534 characters cannot be saved."); }};
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {R::Version(U::kKindVersion), R::Text16(&U::m_logText).AtMost(kTextLimit),
                                      R::Binding(&U::m_logBinding)};
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {D::Text16(&U::m_logText, &U::m_logBinding).AtMost(kTextLimit)};
} // namespace

CUnitRecordLayout<CUnitLog> CUnitLog::Record() { return kRecord; }
SDownloadLayout<CUnitLog> CUnitLog::Download() { return {U::kDownloadTypeCode, EDownDynamic::Bound, kDownload}; }

std::string CUnitLog::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitLog::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitAct::SaveToBuffer(w, ctx))
        return false;
    if (m_logText.size() > kMaxTextBytes) {
        ctx.Fail("A log message of more than 65534 characters cannot be saved.");
        return false;
    }
    w.U16(kKindVersion);
    WriteText16(w, m_logText);
    WriteBinding(w, m_logBinding, ctx);
    return ctx.Ok();
}

bool CUnitLog::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitAct::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // every version reads the same
    // The text ends at its zero; the stored length says where the record goes on.
    return ReadText16(r, m_logText) && ReadBinding(r, m_logBinding, ctx) && r.Ok();
}

void CUnitLog::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    // Only the message's binding counts; the operand is not sent.
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_logBinding});
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    // A text the project record refuses is cut to what the length counts.
    const size_t n = std::min(m_logText.size(), kMaxTextBytes);
    w.U16(uint16_t(n + 1));
    w.Bytes(m_logText.data(), n);
    w.U8(0);
    if (m_dynamic == 255)
        ctx.Binding(w, m_logBinding);
}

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

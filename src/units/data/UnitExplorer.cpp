#include "units/data/UnitExplorer.h"

#include "model/UnitDownloadContext.h"
#include "model/Wnd.h"
#include "model/UnitLoadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "platform/Dc.h"
#include "platform/PropertySheetService.h"
#include "units/data/DisplayPageSetups.h"
#include "units/shapes/ShapeSheet.h"

#include <QObject>

#include <algorithm>

namespace {
using U = CUnitExplorer;
constexpr auto kFields = GeometryFields<U>(111, 112, 132, 133, 1, 1);
constexpr STextLimit kTextLimit{U::kMaxTextBytes,
                                [](size_t) { return std::string("A web page text of more than 254 characters cannot be saved."); }};
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {R::Version(U::kVersion), R::Text8Z(&U::m_text).AtMost(kTextLimit)};
using D = DownloadItem<U>;
constexpr auto kDownload =
    JoinItems(GeometryDownload<U>(), std::array<SDownloadItem<U>, 1>{{D::Text8Z(&U::m_text).AtMost(kTextLimit)}});
} // namespace

CUnitFieldTable<CUnitExplorer> CUnitExplorer::Fields() { return kFields; }
CUnitRecordLayout<CUnitExplorer> CUnitExplorer::Record() { return kRecord; }
SDownloadLayout<CUnitExplorer> CUnitExplorer::Download() { return {U::kDownloadTypeCode, EDownDynamic::Bound, kDownload}; }

std::string CUnitExplorer::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitExplorer::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnit::SaveToBuffer(w, ctx))
        return false;
    if (m_text.size() > kMaxTextBytes) {
        ctx.Fail("A web page text of more than 254 characters cannot be saved.");
        return false;
    }
    w.U16(kVersion);
    w.U8(uint8_t(m_text.size() + 1));
    w.Bytes(m_text);
    w.U8(0);
    return ctx.Ok();
}

bool CUnitExplorer::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnit::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // every version reads the same
    const uint8_t length = r.U8();
    std::string stored(length, '\0');
    if (!r.Ok() || (length > 0 && !r.Bytes(stored.data(), length)))
        return false;
    // The text ends at its zero.
    m_text.assign(stored.c_str());
    return true;
}

void CUnitExplorer::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindX, &m_bindY, &m_bindHeight, &m_bindWidth});
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    ctx.BoundValue(w, m_x, m_bindX, m_dynamic);
    ctx.BoundValue(w, m_y, m_bindY, m_dynamic);
    ctx.BoundValue(w, m_height, m_bindHeight, m_dynamic);
    ctx.BoundValue(w, m_width, m_bindWidth, m_dynamic);
    // A text the project record refuses is cut to what the length counts.
    const size_t n = std::min(m_text.size(), kMaxTextBytes);
    w.U8(uint8_t(n + 1));
    w.Bytes(m_text.data(), n);
    w.U8(0);
}

void CUnitExplorer::Draw(CDC* dc, bool)
{
    if (!dc || !m_display)
        return;
    QRect r;
    GetBoundRect(r);
    dc->Rectangle(r);
}

namespace {
using PU = CUnitExplorer;
using PS = SPageExplorerSetup;
constexpr SPagePair<PU, PS> kPage[] = {
    {&PU::m_text, &PS::text},
};
} // namespace

CUnitPageExchange<CUnitExplorer, SPageExplorerSetup> CUnitExplorer::Page() { return kPage; }

bool CUnitExplorer::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request;
    request.sheet = "CUnitExplorer";
    request.caption = CCodePage::ToQString(GetTypeName());
    request.subject = this;
    request.owner = dynamic_cast<QObject*>(parent);
    auto page = std::make_shared<SPageExplorerSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageExplorer", page);
    request.AddPage("CPagePosStdCommon", PositionSetupOf(*this));
    CPropertySheetService::Show(request);
    return true;
}

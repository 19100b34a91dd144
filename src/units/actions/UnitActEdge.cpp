#include "units/actions/UnitActEdge.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/EdgePageSetup.h"

namespace {
using U = CUnitActEdge;
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {R::Version(U::kKindVersion), R::U8(&U::m_mode)};
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {D::U8(&U::m_operand, &U::m_bindOperand)};
using S = SPageEdgeSetup;
constexpr SPagePair<U, S> kPage[] = {{&U::m_mode, &S::mode}, {&U::m_operand, &S::value}};
} // namespace

CUnitRecordLayout<CUnitActEdge> CUnitActEdge::Record() { return kRecord; }
SDownloadLayout<CUnitActEdge> CUnitActEdge::Download()
{
    return {0, EDownDynamic::Bound, kDownload, [](const U& u) { return U::TypeCodeOf(u.m_mode); }};
}
CUnitPageExchange<CUnitActEdge, SPageEdgeSetup> CUnitActEdge::Page() { return kPage; }

CUnitValue CUnitActEdge::GetValue()
{
    if (m_bindOperand.variable)
        return CUnitValue::None(VT_RUNTIME);
    return CUnitValue::Int(0);
}

bool CUnitActEdge::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActEdge", kCaptionId, parent);
    auto page = std::make_shared<SPageEdgeSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageEdge", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

/*
 * Ties an edge action's mode and on/off operand to the project record, the download record and the
 * property page through member tables. The mode is saved in the project as a number, but reaches
 * the panel only through the choice of type code.
 */
#include "units/actions/UnitActEdge.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/EdgePageSetup.h"

namespace {
using ActEdgeUnit = CUnitActEdge;
using ActEdgeRecItem = RecordItem<ActEdgeUnit>;
constexpr SRecordItem<ActEdgeUnit> kActEdgeRecord[] = {
    ActEdgeRecItem::Version(ActEdgeUnit::kKindVersion), ActEdgeRecItem::U8(&ActEdgeUnit::m_mode)};
using ActEdgeDownItem = DownloadItem<ActEdgeUnit>;
constexpr SDownloadItem<ActEdgeUnit> kActEdgeDownload[] = {
    ActEdgeDownItem::U8(&ActEdgeUnit::m_operand, &ActEdgeUnit::m_bindOperand)};
constexpr SPagePair<ActEdgeUnit,
    SPageEdgeSetup> kActEdgePages[] = {
        {&ActEdgeUnit::m_mode, &SPageEdgeSetup::mode}, {&ActEdgeUnit::m_operand, &SPageEdgeSetup::value}};
} // namespace

CUnitRecordLayout<CUnitActEdge> CUnitActEdge::Record() { return kActEdgeRecord; }
SDownloadLayout<CUnitActEdge> CUnitActEdge::Download()
{
    // The type code varies per unit, so a function supplies it: mode 0 gives 0x2C and any other
    // mode gives 0x2D.
    return {0, EDownDynamic::Bound, kActEdgeDownload,
        [](const ActEdgeUnit& u) { return ActEdgeUnit::TypeCodeOf(u.m_mode); }};
}
CUnitPageExchange<CUnitActEdge, SPageEdgeSetup> CUnitActEdge::Page() { return kActEdgePages; }

CUnitValue CUnitActEdge::GetValue()
{
    // Only a bound variable makes the value a runtime one; otherwise the answer is 0, even when
    // the operand is 1.
    if (m_bindOperand.variable)
        return CUnitValue::None(VT_RUNTIME);
    return CUnitValue::Int(0);
}

bool CUnitActEdge::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActEdge", kCaptionId, parent);
    auto page = std::make_shared<SPageEdgeSetup>();
    // Fills the page from the unit before the sheet runs, using the same pairs that Page()
    // returns.
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageEdge", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

/*
 * Describes a loop that the panel runs, so there is no evaluation here, only tables for
 * properties, record, download and page. The first number is the action's operand; the second and
 * third belong to this class. The tables cover different members on purpose, so a new field has to
 * be considered for each of them.
 */
#include "units/actions/UnitActFor.h"

#include "model/UnitServices.h"
#include "units/actions/ActionSheet.h"

namespace {

using ActForUnit = CUnitActFor;
// The spare value appears in this table alone: it can be bound, but its number and binding are
// neither saved nor sent.
constexpr SUnitField<ActForUnit> kActForFields[] = {
    {0, 43, ActForUnit::kOperandKind, &ActForUnit::m_operand, &ActForUnit::m_bindOperand, EFieldValue::Int,
        EFieldFold::Int},
    {1, 44, ActForUnit::kOperandKind, &ActForUnit::m_second, &ActForUnit::m_bindSecond, EFieldValue::Int,
        EFieldFold::Int},
    {2, 27, ActForUnit::kOperandKind, &ActForUnit::m_spare, &ActForUnit::m_bindSpare, EFieldValue::Runtime,
        EFieldFold::Int},
};
using ActForRecItem = RecordItem<ActForUnit>;
// The second number's binding is stored after the third number, whereas the download puts it right
// behind the second. Keep the two orders apart when editing.
constexpr SRecordItem<ActForUnit> kActForRecord[] = {
    ActForRecItem::Version(ActForUnit::kKindVersion), ActForRecItem::I32(&ActForUnit::m_second),
    ActForRecItem::I32(&ActForUnit::m_third), ActForRecItem::Binding(&ActForUnit::m_bindSecond)};
using ActForDownItem = DownloadItem<ActForUnit>;
// The third number is given no binding, so it always goes out as a constant.
constexpr SDownloadItem<ActForUnit> kActForDownload[] = {
    ActForDownItem::I32(&ActForUnit::m_operand, &ActForUnit::m_bindOperand),
    ActForDownItem::I32(&ActForUnit::m_second, &ActForUnit::m_bindSecond), ActForDownItem::I32(&ActForUnit::m_third)};
// Plain copies without conversion, as all three are ints. Bindings are not part of the exchange.
constexpr SPagePair<ActForUnit,
    SPageForSetup> kActForPages[] = {
        {&ActForUnit::m_operand, &SPageForSetup::first}, {&ActForUnit::m_second, &SPageForSetup::second},
        {&ActForUnit::m_third, &SPageForSetup::third}};

} // namespace

CUnitFieldTable<CUnitActFor> CUnitActFor::Fields() { return kActForFields; }
CUnitRecordLayout<CUnitActFor> CUnitActFor::Record() { return kActForRecord; }
SDownloadLayout<CUnitActFor> CUnitActFor::Download() {
    return {ActForUnit::kDownloadTypeCode, EDownDynamic::Bound, kActForDownload}; }
CUnitPageExchange<CUnitActFor, SPageForSetup> CUnitActFor::Page() { return kActForPages; }

std::string CUnitActFor::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActFor::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActFor", kCaptionId, parent);
    auto page = std::make_shared<SPageForSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageFor", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

#include "units/actions/UnitActFor.h"

#include "model/UnitServices.h"
#include "units/actions/ActionSheet.h"

namespace {

using U = CUnitActFor;
constexpr SUnitField<U> kFields[] = {
    {0, 43, U::kOperandKind, &U::m_operand, &U::m_bindOperand, EFieldValue::Int, EFieldFold::Int},
    {1, 44, U::kOperandKind, &U::m_second, &U::m_bindSecond, EFieldValue::Int, EFieldFold::Int},
    {2, 27, U::kOperandKind, &U::m_spare, &U::m_bindSpare, EFieldValue::Runtime, EFieldFold::Int},
};
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {R::Version(U::kKindVersion), R::I32(&U::m_second), R::I32(&U::m_third),
                                      R::Binding(&U::m_bindSecond)};
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {D::I32(&U::m_operand, &U::m_bindOperand),
                                          D::I32(&U::m_second, &U::m_bindSecond), D::I32(&U::m_third)};
using S = SPageForSetup;
constexpr SPagePair<U, S> kPage[] = {{&U::m_operand, &S::first}, {&U::m_second, &S::second}, {&U::m_third, &S::third}};

} // namespace

CUnitFieldTable<CUnitActFor> CUnitActFor::Fields() { return kFields; }
CUnitRecordLayout<CUnitActFor> CUnitActFor::Record() { return kRecord; }
SDownloadLayout<CUnitActFor> CUnitActFor::Download() { return {U::kDownloadTypeCode, EDownDynamic::Bound, kDownload}; }
CUnitPageExchange<CUnitActFor, SPageForSetup> CUnitActFor::Page() { return kPage; }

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

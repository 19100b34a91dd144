#include "units/actions/UnitActCall.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/WindowPageSetups.h"

namespace {
using U = CUnitActCall;
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {R::Version(U::kKindVersion), R::U8(&U::m_callMode),
                                      R::Binding(&U::m_bindCallMode)};
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {
    D::Panel(&U::m_x, &U::m_bindX), D::Panel(&U::m_y, &U::m_bindY), D::U16(&U::m_operand, &U::m_bindOperand),
    D::Computed(
        ERecordForm::U8, [](const U& u) { return u.m_callMode == 0 ? 1 : 0; }, &U::m_bindCallMode)};
using S = SPageCallSetup;
constexpr SPagePair<U, S> kPage[] = {{&U::m_operand, &S::window}, {&U::m_callMode, &S::callMode}};
} // namespace

CUnitRecordLayout<CUnitActCall> CUnitActCall::Record() { return kRecord; }
SDownloadLayout<CUnitActCall> CUnitActCall::Download()
{
    return {U::kDownloadTypeCode, EDownDynamic::Bound, kDownload};
}
CUnitPageExchange<CUnitActCall, SPageCallSetup> CUnitActCall::Page() { return kPage; }

namespace {

using U = CUnitActCall;
constexpr SUnitField<U> kFields[] = {
    {0, 13, 1, &U::m_x, &U::m_bindX, EFieldValue::Raw, EFieldFold::Int},
    {1, 14, 1, &U::m_y, &U::m_bindY, EFieldValue::Raw, EFieldFold::Int},
    {2, 15, U::kOperandKind, &U::m_operand, &U::m_bindOperand, EFieldValue::Int, EFieldFold::Int},
    {3, 16, U::kOperandKind, &U::m_callMode, &U::m_bindCallMode, EFieldValue::OnOff, EFieldFold::Int},
};

} // namespace

CUnitFieldTable<CUnitActCall> CUnitActCall::Fields() { return kFields; }

std::string CUnitActCall::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

void CUnitActCall::GatherWindowNumbers(std::vector<uint16_t>& out) { GatherOperandWindow(out); }

bool CUnitActCall::ShowPropertyDialog(CWnd* parent)
{
    if (m_templateCode != kNoTemplate && CUnit::ShowPropertyDialog(parent))
        return true;
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActCall", kTypeNameId, nullptr);
    auto page = std::make_shared<SPageCallSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageCall", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

#include "units/actions/UnitActPulse.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/UnitActCounter.h"
#include "units/actions/CounterPageSetups.h"

namespace {
using U = CUnitActPulse;
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {R::Version(U::kKindVersion),   R::U8(&U::m_switch1),
                                      R::U8(&U::m_switch2),          R::Binding(&U::m_bindSwitch1),
                                      R::Binding(&U::m_bindSwitch2), R::U8(&U::m_option).Since(2, 1)};
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {D::U8(&U::m_switch1, &U::m_bindSwitch1),
                                          D::U8(&U::m_switch2, &U::m_bindSwitch2),
                                          D::U16(&U::m_operand, &U::m_bindOperand), D::U8(&U::m_option)};
} // namespace

CUnitRecordLayout<CUnitActPulse> CUnitActPulse::Record() { return kRecord; }
SDownloadLayout<CUnitActPulse> CUnitActPulse::Download()
{
    return {U::kDownloadTypeCode, EDownDynamic::Bound, kDownload};
}

namespace {

using U = CUnitActPulse;
constexpr SUnitField<U> kFields[] = {
    {0, 68, 9, &U::m_switch1, &U::m_bindSwitch1, EFieldValue::OnOff, EFieldFold::Int},
    {1, 69, 9, &U::m_switch2, &U::m_bindSwitch2, EFieldValue::OnOff, EFieldFold::Int},
    {2, 70, U::kOperandKind, &U::m_operand, &U::m_bindOperand, EFieldValue::Int, EFieldFold::Int},
};

// A read that gives no value, an int or a missing source.
bool PlainAnswer(int type) { return type == VT_NONE || type == VT_INT || type == VT_MISSING; }

} // namespace

CUnitFieldTable<CUnitActPulse> CUnitActPulse::Fields() { return kFields; }

CUnitValue CUnitActPulse::GetValue()
{
    int type = VT_NONE;
    if (GetBindingInt(m_bindSwitch2, &type) == 0 && PlainAnswer(type))
        return CUnitValue::OnOff(0);
    GetBindingInt(m_bindSwitch1, &type);
    if (PlainAnswer(type) && m_switch1 == 0)
        return CUnitValue::OnOff(0);
    return CUnitValue::None(VT_RUNTIME);
}

namespace {
using PU = CUnitActPulse;
using PS = SPagePulseSetup;
constexpr SPagePair<PU, PS> kPage[] = {
    {&PU::m_switch1, &PS::first, PageConvert::kInverted<PU, PS, &PU::m_switch1, &PS::first>},
    {&PU::m_switch2, &PS::second, PageConvert::kInverted<PU, PS, &PU::m_switch2, &PS::second>},
    {&PU::m_operand, &PS::number},
    {&PU::m_option, &PS::option},
};
} // namespace

CUnitPageExchange<CUnitActPulse, SPagePulseSetup> CUnitActPulse::Page() { return kPage; }

bool CUnitActPulse::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActPulse", kCaptionId, parent);
    auto page = std::make_shared<SPagePulseSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPagePulse", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

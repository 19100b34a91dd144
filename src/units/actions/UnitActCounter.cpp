#include "units/actions/UnitActCounter.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/CounterPageSetups.h"

namespace {
using U = CUnitActCounter;
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {R::Version(U::kKindVersion),
                                      R::U8(&U::m_switch1),
                                      R::U8(&U::m_switch2),
                                      R::U16(&U::m_setting16),
                                      R::U8(&U::m_settingByte),
                                      R::Binding(&U::m_bindSwitch1),
                                      R::Binding(&U::m_bindSwitch2),
                                      R::Binding(&U::m_bindSetting16),
                                      R::Binding(&U::m_bindSettingByte)};
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {
    D::U8(&U::m_switch1, &U::m_bindSwitch1), D::U8(&U::m_switch2, &U::m_bindSwitch2),
    D::U16(&U::m_operand, &U::m_bindOperand), D::U16(&U::m_setting16), D::U8(&U::m_settingByte)};
} // namespace

CUnitRecordLayout<CUnitActCounter> CUnitActCounter::Record() { return kRecord; }
SDownloadLayout<CUnitActCounter> CUnitActCounter::Download()
{
    return {U::kDownloadTypeCode, EDownDynamic::Bound, kDownload};
}

namespace {

using U = CUnitActCounter;
constexpr SUnitField<U> kFields[] = {
    {0, 24, 9, &U::m_switch1, &U::m_bindSwitch1, EFieldValue::OnOff, EFieldFold::Int},
    {1, 25, 9, &U::m_switch2, &U::m_bindSwitch2, EFieldValue::OnOff, EFieldFold::Int},
    {2, 26, U::kOperandKind, &U::m_operand, &U::m_bindOperand, EFieldValue::Int, EFieldFold::Int},
    {3, 27, U::kOperandKind, &U::m_setting16, &U::m_bindSetting16, EFieldValue::Runtime, EFieldFold::None},
    {4, 28, 9, &U::m_settingByte, &U::m_bindSettingByte, EFieldValue::Runtime, EFieldFold::None},
};

} // namespace

CUnitFieldTable<CUnitActCounter> CUnitActCounter::Fields() { return kFields; }

CUnitValue CUnitActCounter::GetValue()
{
    int type = VT_NONE;
    GetBindingInt(m_bindSwitch1, &type);
    if (type != VT_RUNTIME)
        return CUnitValue::OnOff(0);
    const int32_t second = GetBindingInt(m_bindSwitch2, &type);
    if (type != VT_RUNTIME && second != 0)
        return CUnitValue::OnOff(0);
    return CUnitValue::None(VT_RUNTIME);
}

namespace {
using PU = CUnitActCounter;
using PS = SPageCounterSetup;
constexpr SPagePair<PU, PS> kPage[] = {
    {&PU::m_switch1, &PS::first, PageConvert::kInverted<PU, PS, &PU::m_switch1, &PS::first>},
    {&PU::m_switch2, &PS::second, PageConvert::kInverted<PU, PS, &PU::m_switch2, &PS::second>},
    {&PU::m_operand, &PS::number},
};
} // namespace

CUnitPageExchange<CUnitActCounter, SPageCounterSetup> CUnitActCounter::Page() { return kPage; }

bool CUnitActCounter::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActCounter", kCaptionId, parent);
    auto page = std::make_shared<SPageCounterSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageCounter", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

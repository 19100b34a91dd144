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
constexpr SUnitField<U> kFields[] = {
    {0, 24, 9, &U::m_switch1, &U::m_bindSwitch1, EFieldValue::OnOff, EFieldFold::Int},
    {1, 25, 9, &U::m_switch2, &U::m_bindSwitch2, EFieldValue::OnOff, EFieldFold::Int},
    {2, 26, U::kOperandKind, &U::m_operand, &U::m_bindOperand, EFieldValue::Int, EFieldFold::Int},
    {3, 27, U::kOperandKind, &U::m_setting16, &U::m_bindSetting16, EFieldValue::Runtime, EFieldFold::None},
    {4, 28, 9, &U::m_settingByte, &U::m_bindSettingByte, EFieldValue::Runtime, EFieldFold::None},
};

} // namespace

CUnitFieldTable<CUnitActCounter> CUnitActCounter::Fields() { return kFields; }

bool CUnitActCounter::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitAct::SaveToBuffer(w, ctx))
        return false;
    w.U16(kKindVersion);
    w.U8(uint8_t(m_switch1));
    w.U8(uint8_t(m_switch2));
    w.U16(uint16_t(m_setting16));
    w.U8(uint8_t(m_settingByte));
    WriteBinding(w, m_bindSwitch1, ctx);
    WriteBinding(w, m_bindSwitch2, ctx);
    WriteBinding(w, m_bindSetting16, ctx);
    WriteBinding(w, m_bindSettingByte, ctx);
    return ctx.Ok();
}

bool CUnitActCounter::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitAct::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // every version reads the same
    m_switch1 = r.U8();
    m_switch2 = r.U8();
    m_setting16 = r.U16();
    m_settingByte = r.U8();
    ReadBinding(r, m_bindSwitch1, ctx);
    ReadBinding(r, m_bindSwitch2, ctx);
    ReadBinding(r, m_bindSetting16, ctx);
    ReadBinding(r, m_bindSettingByte, ctx);
    return r.Ok();
}

void CUnitActCounter::WriteSwitchesAndNumber(CByteWriter& w, CUnitDownloadContext& ctx, int32_t flag,
                                             int32_t switch1, const CUnitBinding& bind1, int32_t switch2,
                                             const CUnitBinding& bind2, int32_t number, const CUnitBinding& bindNumber)
{
    w.U8(uint8_t(switch1));
    if (flag == 255)
        ctx.Binding(w, bind1);
    w.U8(uint8_t(switch2));
    if (flag == 255)
        ctx.Binding(w, bind2);
    w.U16(uint16_t(number));
    if (flag == 255)
        ctx.Binding(w, bindNumber);
}

void CUnitActCounter::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindSwitch1, &m_bindSwitch2, &m_bindOperand});
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    WriteSwitchesAndNumber(w, ctx, m_dynamic, m_switch1, m_bindSwitch1, m_switch2, m_bindSwitch2, m_operand,
                           m_bindOperand);
    w.U16(uint16_t(m_setting16));
    w.U8(uint8_t(m_settingByte));
}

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

bool CUnitActCounter::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActCounter", kCaptionId, parent);
    auto page = std::make_shared<SPageCounterSetup>();
    page->first = m_switch1 != 0 ? 0 : 1;
    page->second = m_switch2 != 0 ? 0 : 1;
    page->number = m_operand;
    request.AddPage("CPageCounter", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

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
constexpr SUnitField<U> kFields[] = {
    {0, 68, 9, &U::m_switch1, &U::m_bindSwitch1, EFieldValue::OnOff, EFieldFold::Int},
    {1, 69, 9, &U::m_switch2, &U::m_bindSwitch2, EFieldValue::OnOff, EFieldFold::Int},
    {2, 70, U::kOperandKind, &U::m_operand, &U::m_bindOperand, EFieldValue::Int, EFieldFold::Int},
};

// A read that gives no value, an int or a missing source.
bool PlainAnswer(int type) { return type == VT_NONE || type == VT_INT || type == VT_MISSING; }

} // namespace

CUnitFieldTable<CUnitActPulse> CUnitActPulse::Fields() { return kFields; }

bool CUnitActPulse::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitAct::SaveToBuffer(w, ctx))
        return false;
    w.U16(kKindVersion);
    w.U8(uint8_t(m_switch1));
    w.U8(uint8_t(m_switch2));
    WriteBinding(w, m_bindSwitch1, ctx);
    WriteBinding(w, m_bindSwitch2, ctx);
    w.U8(uint8_t(m_option));
    return ctx.Ok();
}

bool CUnitActPulse::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitAct::LoadFromBuffer(r, ctx))
        return false;
    const uint16_t version = r.U16();
    m_switch1 = r.U8();
    m_switch2 = r.U8();
    ReadBinding(r, m_bindSwitch1, ctx);
    ReadBinding(r, m_bindSwitch2, ctx);
    m_option = version >= 2 ? r.U8() : 1;
    return r.Ok();
}

void CUnitActPulse::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindSwitch1, &m_bindSwitch2, &m_bindOperand});
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    CUnitActCounter::WriteSwitchesAndNumber(w, ctx, m_dynamic, m_switch1, m_bindSwitch1, m_switch2, m_bindSwitch2,
                                            m_operand, m_bindOperand);
    w.U8(uint8_t(m_option));
}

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

bool CUnitActPulse::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActPulse", kCaptionId, parent);
    auto page = std::make_shared<SPagePulseSetup>();
    page->first = m_switch1 != 0 ? 0 : 1;
    page->second = m_switch2 != 0 ? 0 : 1;
    page->number = m_operand;
    page->option = m_option != 0;
    request.AddPage("CPagePulse", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

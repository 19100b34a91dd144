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
constexpr SUnitField<U> kFields[] = {
    {0, 13, 1, &U::m_x, &U::m_bindX, EFieldValue::Raw, EFieldFold::Int},
    {1, 14, 1, &U::m_y, &U::m_bindY, EFieldValue::Raw, EFieldFold::Int},
    {2, 15, U::kOperandKind, &U::m_operand, &U::m_bindOperand, EFieldValue::Int, EFieldFold::Int},
    {3, 16, U::kOperandKind, &U::m_callMode, &U::m_bindCallMode, EFieldValue::OnOff, EFieldFold::Int},
};

} // namespace

CUnitFieldTable<CUnitActCall> CUnitActCall::Fields() { return kFields; }

std::string CUnitActCall::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActCall::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitAct::SaveToBuffer(w, ctx))
        return false;
    w.U16(kKindVersion);
    w.U8(uint8_t(m_callMode));
    WriteBinding(w, m_bindCallMode, ctx);
    return ctx.Ok();
}

bool CUnitActCall::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitAct::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // every version reads the same
    m_callMode = r.U8();
    ReadBinding(r, m_bindCallMode, ctx);
    return r.Ok();
}

void CUnitActCall::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindX, &m_bindY, &m_bindOperand, &m_bindCallMode});
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    ctx.BoundValue(w, m_x, m_bindX, m_dynamic);
    ctx.BoundValue(w, m_y, m_bindY, m_dynamic);
    w.U16(uint16_t(m_operand));
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindOperand);
    w.U8(m_callMode == 0 ? 1 : 0);
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindCallMode);
}

void CUnitActCall::GatherWindowNumbers(std::vector<uint16_t>& out) { GatherOperandWindow(out); }

bool CUnitActCall::ShowPropertyDialog(CWnd* parent)
{
    if (m_templateCode != kNoTemplate && CUnit::ShowPropertyDialog(parent))
        return true;
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActCall", kTypeNameId, nullptr);
    auto page = std::make_shared<SPageCallSetup>();
    page->window = m_operand;
    page->callMode = m_callMode;
    request.AddPage("CPageCall", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

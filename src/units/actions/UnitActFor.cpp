#include "units/actions/UnitActFor.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/ForPageSetup.h"

namespace {

using U = CUnitActFor;
constexpr SUnitField<U> kFields[] = {
    {0, 43, U::kOperandKind, &U::m_operand, &U::m_bindOperand, EFieldValue::Int, EFieldFold::Int},
    {1, 44, U::kOperandKind, &U::m_second, &U::m_bindSecond, EFieldValue::Int, EFieldFold::Int},
    {2, 27, U::kOperandKind, &U::m_spare, &U::m_bindSpare, EFieldValue::Runtime, EFieldFold::Int},
};

} // namespace

CUnitFieldTable<CUnitActFor> CUnitActFor::Fields() { return kFields; }

std::string CUnitActFor::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActFor::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitAct::SaveToBuffer(w, ctx))
        return false;
    w.U16(kKindVersion);
    w.I32(m_second);
    w.I32(m_third);
    WriteBinding(w, m_bindSecond, ctx);
    return ctx.Ok();
}

bool CUnitActFor::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitAct::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // every version reads the same
    m_second = r.I32();
    m_third = r.I32();
    ReadBinding(r, m_bindSecond, ctx);
    return r.Ok();
}

void CUnitActFor::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindOperand, &m_bindSecond});
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    w.I32(m_operand);
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindOperand);
    w.I32(m_second);
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindSecond);
    w.I32(m_third);
}

bool CUnitActFor::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActFor", kCaptionId, parent);
    auto page = std::make_shared<SPageForSetup>();
    page->first = m_operand;
    page->second = m_second;
    page->third = m_third;
    request.AddPage("CPageFor", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

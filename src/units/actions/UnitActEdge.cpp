#include "units/actions/UnitActEdge.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/EdgePageSetup.h"

bool CUnitActEdge::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitAct::SaveToBuffer(w, ctx))
        return false;
    w.U16(kKindVersion);
    w.U8(uint8_t(m_mode));
    return ctx.Ok();
}

bool CUnitActEdge::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitAct::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // every version reads the same
    m_mode = r.U8();
    return r.Ok();
}

void CUnitActEdge::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindOperand});
    WriteDownloadHead(w, ctx, TypeCodeOf(m_mode));
    w.U8(uint8_t(m_operand));
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindOperand);
}

CUnitValue CUnitActEdge::GetValue()
{
    if (m_bindOperand.variable)
        return CUnitValue::None(VT_RUNTIME);
    return CUnitValue::Int(0);
}

bool CUnitActEdge::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActEdge", kCaptionId, parent);
    auto page = std::make_shared<SPageEdgeSetup>();
    page->mode = m_mode;
    page->value = m_operand;
    request.AddPage("CPageEdge", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

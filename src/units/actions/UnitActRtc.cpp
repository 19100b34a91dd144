#include "units/actions/UnitActRtc.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/DevicePageSetups.h"

bool CUnitActRtc::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitAct::SaveToBuffer(w, ctx))
        return false;
    w.U16(kKindVersion);
    w.U8(uint8_t(m_selection));
    return ctx.Ok();
}

bool CUnitActRtc::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitAct::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // every version reads the same
    m_selection = r.U8();
    return r.Ok();
}

void CUnitActRtc::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindOperand});
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    w.U8(uint8_t(m_selection));
    w.U8(uint8_t(m_operand));
    if (m_dynamic != 0)
        ctx.Binding(w, m_bindOperand);
}

bool CUnitActRtc::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActRtc", kCaptionId, parent);
    auto page = std::make_shared<SPageRtcSetup>();
    page->selection = m_selection;
    page->number = m_operand;
    request.AddPage("CPageRtc", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

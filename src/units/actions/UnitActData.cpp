#include "units/actions/UnitActData.h"

#include "model/UnitSaveContext.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/DataPageSetups.h"
#include "units/actions/OperandText.h"

bool CUnitActData::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitAct::SaveToBuffer(w, ctx))
        return false;
    w.U16(kDataVersion);
    w.U8(uint8_t(m_format));
    return ctx.Ok();
}

bool CUnitActData::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitAct::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // one layout so far
    m_format = r.U8();
    return r.Ok();
}

bool CUnitActData::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActData", kCaptionId, parent);
    auto page = std::make_shared<SPageDataSetup>();
    page->format = m_format;
    page->value = COperandText::Show(m_operand, m_format);
    request.AddPage("CPageData", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

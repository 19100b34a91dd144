#include "units/actions/UnitActBeep.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/DevicePageSetups.h"

namespace {

constexpr SUnitField<CUnitActBeep> kBeepFields[] = {CUnitAct::OperandField<CUnitActBeep>(CUnitActBeep::kChoiceNameId)};

} // namespace

CUnitFieldTable<CUnitActBeep> CUnitActBeep::Fields() { return kBeepFields; }

std::string CUnitActBeep::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActBeep::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitAct::SaveToBuffer(w, ctx))
        return false;
    w.U16(kKindVersion);
    w.U8(uint8_t(m_first));
    return ctx.Ok();
}

bool CUnitActBeep::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitAct::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // every version reads the same
    m_first = r.U8();
    return r.Ok();
}

void CUnitActBeep::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = 255;
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    w.U8(uint8_t(m_first));
    w.U8(uint8_t(m_operand));
    ctx.Binding(w, m_bindOperand);
}

bool CUnitActBeep::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActBeep", kTypeNameId, parent);
    auto page = std::make_shared<SPageBeepSetup>();
    page->first = m_first;
    page->second = m_operand;
    request.AddPage("CPageBeep", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

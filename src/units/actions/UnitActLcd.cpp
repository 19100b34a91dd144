#include "units/actions/UnitActLcd.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/DevicePageSetups.h"

namespace {

constexpr SUnitField<CUnitActLcd> kLcdFields[] = {CUnitAct::OperandField<CUnitActLcd>(CUnitActLcd::kChoiceNameId)};

} // namespace

CUnitFieldTable<CUnitActLcd> CUnitActLcd::Fields() { return kLcdFields; }

std::string CUnitActLcd::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

void CUnitActLcd::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = 255;
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    w.U8(uint8_t(m_operand));
    ctx.Binding(w, m_bindOperand);
}

bool CUnitActLcd::ShowPropertyDialog(CWnd* parent)
{
    if (m_templateCode != kNoTemplate && CUnit::ShowPropertyDialog(parent))
        return true;
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActLcd", kTypeNameId, parent);
    auto page = std::make_shared<SPageLcdSetup>();
    page->choice = m_operand;
    request.AddPage("CPageLcd", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

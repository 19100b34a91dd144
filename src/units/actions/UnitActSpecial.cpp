#include "units/actions/UnitActSpecial.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/DevicePageSetups.h"

namespace {

constexpr std::array<SUnitField<CUnitActSpecial>, 0> kSpecialFields{};

} // namespace

CUnitFieldTable<CUnitActSpecial> CUnitActSpecial::Fields() { return kSpecialFields; }

std::string CUnitActSpecial::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

void CUnitActSpecial::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = 255;
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    w.U8(uint8_t(m_operand));
}

bool CUnitActSpecial::ShowPropertyDialog(CWnd*)
{
    CActionSheet::ShowValuePage(*this, "CUnitActSpecial", kTypeNameId, kLabelId, false);
    return true;
}

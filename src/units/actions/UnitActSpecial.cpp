#include "units/actions/UnitActSpecial.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/DevicePageSetups.h"

namespace {
using U = CUnitActSpecial;
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {D::U8(&U::m_operand)};
} // namespace

SDownloadLayout<CUnitActSpecial> CUnitActSpecial::Download()
{
    return {U::kDownloadTypeCode, EDownDynamic::Always, kDownload};
}

namespace {

constexpr std::array<SUnitField<CUnitActSpecial>, 0> kSpecialFields{};

} // namespace

CUnitFieldTable<CUnitActSpecial> CUnitActSpecial::Fields() { return kSpecialFields; }

std::string CUnitActSpecial::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActSpecial::ShowPropertyDialog(CWnd*)
{
    CActionSheet::ShowValuePage(*this, "CUnitActSpecial", kTypeNameId, kLabelId);
    return true;
}

/*
 * Sends the panel a one-byte function code and opens a single-value page on which that code is
 * edited.
 */
#include "units/actions/UnitActSpecial.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/DevicePageSetups.h"

namespace {
using ActSpecialUnit = CUnitActSpecial;
using ActSpecialDownItem = DownloadItem<ActSpecialUnit>;
// No binding is named beside the operand, so the code goes out as a plain byte even though the
// record is marked as dynamic.
constexpr SDownloadItem<ActSpecialUnit> kActSpecialDownload[] = {ActSpecialDownItem::U8(&ActSpecialUnit::m_operand)};
} // namespace

SDownloadLayout<CUnitActSpecial> CUnitActSpecial::Download()
{
    return {ActSpecialUnit::kDownloadTypeCode, EDownDynamic::Always, kActSpecialDownload};
}

namespace {

// std::array can have no elements, which a built-in array cannot in standard C++.
constexpr std::array<SUnitField<CUnitActSpecial>, 0> kSpecialFields{};

} // namespace

CUnitFieldTable<CUnitActSpecial> CUnitActSpecial::Fields() { return kSpecialFields; }

std::string CUnitActSpecial::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActSpecial::ShowPropertyDialog(CWnd*)
{
    CActionSheet::ShowValuePage(*this, "CUnitActSpecial", kTypeNameId, kLabelId);
    return true;
}

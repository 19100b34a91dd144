#include "units/actions/UnitActJump.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"

#include <algorithm>

namespace {
using U = CUnitActJump;
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {D::U16(&U::m_operand, &U::m_bindOperand)};
} // namespace

SDownloadLayout<CUnitActJump> CUnitActJump::Download()
{
    return {U::kDownloadTypeCode, EDownDynamic::Bound, kDownload};
}

namespace {
using U = CUnitActJump;
constexpr SUnitField<U> kFields[] = {U::OperandField<U>(U::kScreenNameId, U::kScreenKind)};
} // namespace

CUnitFieldTable<CUnitActJump> CUnitActJump::Fields() { return kFields; }

std::string CUnitActJump::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActJump::ReferencesScreen(const std::vector<uint32_t>* numbers)
{
    if (numbers && std::find(numbers->begin(), numbers->end(), uint32_t(m_operand)) != numbers->end())
        return true;
    return CUnit::ReferencesScreen(numbers);
}

bool CUnitActJump::ShowPropertyDialog(CWnd*)
{
    CActionSheet::ShowValuePage(*this, "CUnitActJump", kTypeNameId, kLabelId);
    return true;
}

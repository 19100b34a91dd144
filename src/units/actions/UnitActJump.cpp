/*
 * Sends, binds and edits the screen number of the jump action, and answers whether the action
 * refers to one of a given set of screens. The number lives in the operand, which all these paths
 * share.
 */
#include "units/actions/UnitActJump.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"

#include <algorithm>

namespace {
using ActJumpUnit = CUnitActJump;
using ActJumpDownItem = DownloadItem<ActJumpUnit>;
// The screen number takes 16 bits, where the input action sends its operand in 8.
constexpr SDownloadItem<ActJumpUnit> kActJumpDownload[] = {
    ActJumpDownItem::U16(&ActJumpUnit::m_operand, &ActJumpUnit::m_bindOperand)};
} // namespace

SDownloadLayout<CUnitActJump> CUnitActJump::Download()
{
    return {ActJumpUnit::kDownloadTypeCode, EDownDynamic::Bound, kActJumpDownload};
}

namespace {
using ActJumpUnit = CUnitActJump;
constexpr SUnitField<ActJumpUnit> kActJumpFields[] = {
    ActJumpUnit::OperandField<ActJumpUnit>(ActJumpUnit::kScreenNameId, ActJumpUnit::kScreenKind)};
} // namespace

CUnitFieldTable<CUnitActJump> CUnitActJump::Fields() { return kActJumpFields; }

std::string CUnitActJump::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActJump::ReferencesScreen(const std::vector<uint32_t>* numbers)
{
    // A null list skips the search. With operand 7, the list 3, 7 gives true at once.
    if (numbers && std::find(numbers->begin(), numbers->end(), uint32_t(m_operand)) != numbers->end())
        return true;
    // With no match the base class decides, and it also receives a null list.
    return CUnit::ReferencesScreen(numbers);
}

bool CUnitActJump::ShowPropertyDialog(CWnd*)
{
    CActionSheet::ShowValuePage(*this, "CUnitActJump", kTypeNameId, kLabelId);
    return true;
}

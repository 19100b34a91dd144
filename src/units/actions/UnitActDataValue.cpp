/*
 * Describes an action's single operand in two tables: one for the download record and one for the
 * property list. The download carries the operand as 32 bits, with its binding when one is set.
 * Reading the value on the PC gives no number, only the runtime marker.
 */
#include "units/actions/UnitActDataValue.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitValue.h"
#include "platform/ByteWriter.h"
#include "units/actions/OperandText.h"

namespace {
using ActDataValueUnit = CUnitActDataValue;
using ActDataValueDownItem = DownloadItem<ActDataValueUnit>;
constexpr SDownloadItem<ActDataValueUnit> kActDataValueDownload[] = {
    ActDataValueDownItem::I32(&ActDataValueUnit::m_operand, &ActDataValueUnit::m_bindOperand)};
} // namespace

SDownloadLayout<CUnitActDataValue> CUnitActDataValue::Download()
{
    return {ActDataValueUnit::kDownloadCode, EDownDynamic::Bound, kActDataValueDownload};
}

namespace {
using ActDataValueUnit = CUnitActDataValue;
// The lambda is asked per unit, so changing m_format changes which constants may fold: with
// COperandText::kFloat a float constant, otherwise an int.
constexpr SUnitField<ActDataValueUnit> kActDataValueFields[] = {
    ActDataValueUnit::OperandField<ActDataValueUnit>(
        ActDataValueUnit::kOperandNameId, ActDataValueUnit::kOperandKind, EFieldValue::Runtime, EFieldFold::Number,
        [](const ActDataValueUnit& u) { return u.m_format == COperandText::kFloat; })};
} // namespace

CUnitFieldTable<CUnitActDataValue> CUnitActDataValue::Fields() { return kActDataValueFields; }

CUnitValue CUnitActDataValue::GetValue() { return CUnitValue::None(VT_RUNTIME); }


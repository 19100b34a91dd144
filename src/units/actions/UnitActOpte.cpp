/*
 * Supplies what the two-operand actions share: the stored part for operator and second operand, a
 * default field table, and the evaluation of both operands that the derived GetValue methods start
 * with.
 */
#include "units/actions/UnitActOpte.h"

#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/UnitValue.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/OperandText.h"

namespace {
using ActOpteUnit = CUnitActOpte;
using ActOpteRecItem = RecordItem<ActOpteUnit>;
// The first operand is not listed, because it is the action's own m_operand. The order here is the
// stored order.
constexpr SRecordItem<ActOpteUnit> kActOpteRecord[] = {
    ActOpteRecItem::Version(ActOpteUnit::kOpteVersion), ActOpteRecItem::U8(&ActOpteUnit::m_operator),
    ActOpteRecItem::I32(&ActOpteUnit::m_second), ActOpteRecItem::Binding(&ActOpteUnit::m_bindSecond)};
} // namespace

CUnitRecordLayout<CUnitActOpte> CUnitActOpte::Record() { return kActOpteRecord; }

namespace {
// With no float tests both operands count as ints.
constexpr auto kActOpteFields = CUnitActOpte::OperandFields<CUnitActOpte>(nullptr, nullptr);
} // namespace

CUnitFieldTable<CUnitActOpte> CUnitActOpte::Fields() { return kActOpteFields; }

bool CUnitActOpte::EvalOperands(bool firstFloat, bool secondFloat, double& first, double& second, int& stopType) const
{
    // The first failure ends the evaluation: the second operand is then not evaluated, and
    // stopType is the first one's.
    return EvalOperand(m_bindOperand, m_operand, firstFloat, first, stopType) &&
           EvalOperand(m_bindSecond, m_second, secondFloat, second, stopType);
}

#include "units/actions/UnitActOpte.h"

#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/UnitValue.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/OperandText.h"

namespace {
using U = CUnitActOpte;
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {R::Version(U::kOpteVersion), R::U8(&U::m_operator), R::I32(&U::m_second),
                                      R::Binding(&U::m_bindSecond)};
} // namespace

CUnitRecordLayout<CUnitActOpte> CUnitActOpte::Record() { return kRecord; }

namespace {
constexpr auto kFields = CUnitActOpte::OperandFields<CUnitActOpte>(nullptr, nullptr);
} // namespace

CUnitFieldTable<CUnitActOpte> CUnitActOpte::Fields() { return kFields; }

bool CUnitActOpte::EvalOperands(bool firstFloat, bool secondFloat, double& first, double& second, int& stopType) const
{
    return EvalOperand(m_bindOperand, m_operand, firstFloat, first, stopType) &&
           EvalOperand(m_bindSecond, m_second, secondFloat, second, stopType);
}

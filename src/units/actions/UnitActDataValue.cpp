#include "units/actions/UnitActDataValue.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitValue.h"
#include "platform/ByteWriter.h"
#include "units/actions/OperandText.h"

namespace {
using U = CUnitActDataValue;
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {D::I32(&U::m_operand, &U::m_bindOperand)};
} // namespace

SDownloadLayout<CUnitActDataValue> CUnitActDataValue::Download()
{
    return {U::kDownloadCode, EDownDynamic::Bound, kDownload};
}

namespace {
using U = CUnitActDataValue;
constexpr SUnitField<U> kFields[] = {U::OperandField<U>(U::kOperandNameId, U::kOperandKind, EFieldValue::Runtime,
                                                        EFieldFold::Number,
                                                        [](const U& u) { return u.m_format == COperandText::kFloat; })};
} // namespace

CUnitFieldTable<CUnitActDataValue> CUnitActDataValue::Fields() { return kFields; }

CUnitValue CUnitActDataValue::GetValue() { return CUnitValue::None(VT_RUNTIME); }


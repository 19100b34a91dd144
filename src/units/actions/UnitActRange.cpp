#include "units/actions/UnitActRange.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/RangePageSetup.h"

#include <cstring>

namespace {

using U = CUnitActRange;

bool FloatFormat(const U& u) { return u.IsFloat(); }
void FoldRow(U& u, const SUnitField<U>& row) { u.FoldLimit(*row.value.IntField(u), row.binding.Of(u)); }

constexpr auto kValue = EFieldValue::Number;
constexpr auto kFold = EFieldFold::Custom;
constexpr SUnitField<U> kFields[] = {
    {0, 96, U::kOperandKind, &U::m_operand, &U::m_bindOperand, kValue, kFold, nullptr, FloatFormat, nullptr, FoldRow},
    {1, 97, U::kOperandKind, &U::m_upper, &U::m_bindUpper, kValue, kFold, nullptr, FloatFormat, nullptr, FoldRow},
    {2, 98, U::kOperandKind, &U::m_lower, &U::m_bindLower, kValue, kFold, nullptr, FloatFormat, nullptr, FoldRow},
};

using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {
    R::Version(U::kKindVersion),
    R::U8(&U::m_format),
    R::U8(&U::m_upperCheck),
    R::I32(&U::m_upper),
    R::Binding(&U::m_bindUpper).Since(2),
    R::U8(&U::m_lowerCheck),
    R::I32(&U::m_lower),
    R::Binding(&U::m_bindLower).Since(2),
};
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {
    D::U8(&U::m_format),     D::I32(&U::m_operand, &U::m_bindOperand),
    D::U8(&U::m_upperCheck), D::I32(&U::m_upper, &U::m_bindUpper),
    D::U8(&U::m_lowerCheck), D::I32(&U::m_lower, &U::m_bindLower),
};

} // namespace

CUnitFieldTable<CUnitActRange> CUnitActRange::Fields() { return kFields; }
CUnitRecordLayout<CUnitActRange> CUnitActRange::Record() { return kRecord; }
SDownloadLayout<CUnitActRange> CUnitActRange::Download()
{
    return {U::kDownloadTypeCode, EDownDynamic::Bound, kDownload};
}

std::string CUnitActRange::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

void CUnitActRange::FoldLimit(int32_t& value, CUnitBinding& binding) const
{
    if (!IsFloat()) {
        FoldOperand(value, binding, false);
        return;
    }
    int code = VT_NONE;
    const double folded = GetBindingDouble(binding, &code);
    if (code == VT_FLOAT) {
        const float f = float(folded);
        std::memcpy(&value, &f, sizeof value);
        binding.Clear();
    } else if (code == VT_MISSING) {
        binding.Clear();
    }
}

CUnitValue CUnitActRange::GetValue()
{
    const bool isFloat = IsFloat();
    double value = 0;
    int stop = VT_NONE;
    if (!EvalOperand(m_bindOperand, m_operand, isFloat, value, stop))
        return CUnitValue::None(stop);
    // Compared in the operands' own width: floats as single precision,
    // integers as 32-bit signed numbers.
    if (isFloat)
        value = float(value);
    int32_t result = 1;
    double bound = 0;
    if (m_lowerCheck) {
        if (!EvalOperand(m_bindLower, m_lower, isFloat, bound, stop))
            return CUnitValue::None(stop);
        if ((isFloat ? double(float(bound)) : bound) > value)
            result = 0;
    }
    if (m_upperCheck) {
        if (!EvalOperand(m_bindUpper, m_upper, isFloat, bound, stop))
            return CUnitValue::None(stop);
        if ((isFloat ? double(float(bound)) : bound) < value)
            result = 0;
    }
    return CUnitValue::OnOff(result);
}

namespace {
using PU = CUnitActRange;
using PS = SPageRangeSetup;
constexpr SPagePair<PU, PS> kPage[] = {
    {&PU::m_operand, &PS::value},     {&PU::m_format, &PS::format}, {&PU::m_upperCheck, &PS::upperCheck},
    {&PU::m_lowerCheck, &PS::lowerCheck}, {&PU::m_upper, &PS::upper},   {&PU::m_lower, &PS::lower},
};
} // namespace

CUnitPageExchange<CUnitActRange, SPageRangeSetup> CUnitActRange::Page() { return kPage; }

bool CUnitActRange::ShowPropertyDialog(CWnd*)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActRange", kCaptionId, nullptr);
    auto page = std::make_shared<SPageRangeSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageRange", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

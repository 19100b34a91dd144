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

} // namespace

CUnitFieldTable<CUnitActRange> CUnitActRange::Fields() { return kFields; }

std::string CUnitActRange::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActRange::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitAct::SaveToBuffer(w, ctx))
        return false;
    w.U16(kKindVersion);
    w.U8(uint8_t(m_format));
    w.U8(uint8_t(m_upperCheck));
    w.I32(m_upper);
    WriteBinding(w, m_bindUpper, ctx);
    w.U8(uint8_t(m_lowerCheck));
    w.I32(m_lower);
    WriteBinding(w, m_bindLower, ctx);
    return ctx.Ok();
}

bool CUnitActRange::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitAct::LoadFromBuffer(r, ctx))
        return false;
    const uint16_t version = r.U16();
    m_format = r.U8();
    m_upperCheck = r.U8();
    m_upper = r.I32();
    if (version >= 2)
        ReadBinding(r, m_bindUpper, ctx);
    m_lowerCheck = r.U8();
    m_lower = r.I32();
    if (version >= 2)
        ReadBinding(r, m_bindLower, ctx);
    return r.Ok();
}

void CUnitActRange::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindOperand, &m_bindUpper, &m_bindLower});
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    w.U8(uint8_t(m_format));
    w.I32(m_operand);
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindOperand);
    w.U8(uint8_t(m_upperCheck));
    w.I32(m_upper);
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindUpper);
    w.U8(uint8_t(m_lowerCheck));
    w.I32(m_lower);
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindLower);
}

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

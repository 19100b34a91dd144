/*
 * Tests an operand against an optional lower and an optional upper limit and answers on or off.
 * The operand and the limits are stored as 32-bit fields that hold either an integer or the bits
 * of a float, and the format decides which. Evaluation, folding and display must therefore all ask
 * IsFloat() before using them. The tables describe the properties, the saved record, the download
 * record and the page.
 */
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

using ActRangeUnit = CUnitActRange;

bool FloatFormat(const ActRangeUnit& u) { return u.IsFloat(); }
// One adapter serves the three rows, since the row itself tells which value and binding to fold.
void FoldRow(ActRangeUnit& u, const SUnitField<ActRangeUnit>& row) {
    u.FoldLimit(*row.value.IntField(u), row.binding.Of(u)); }

constexpr auto kValue = EFieldValue::Number;
constexpr auto kFold = EFieldFold::Custom;
constexpr SUnitField<ActRangeUnit> kActRangeFields[] = {
    {0, 96, ActRangeUnit::kOperandKind, &ActRangeUnit::m_operand, &ActRangeUnit::m_bindOperand, kValue, kFold, nullptr,
        FloatFormat, nullptr, FoldRow},
    {1, 97, ActRangeUnit::kOperandKind, &ActRangeUnit::m_upper, &ActRangeUnit::m_bindUpper, kValue, kFold, nullptr,
        FloatFormat, nullptr, FoldRow},
    {2, 98, ActRangeUnit::kOperandKind, &ActRangeUnit::m_lower, &ActRangeUnit::m_bindLower, kValue, kFold, nullptr,
        FloatFormat, nullptr, FoldRow},
};

using ActRangeRecItem = RecordItem<ActRangeUnit>;
// The operand is not among these rows. The limits' bindings arrived with version 2, so in an older
// record each limit is followed directly by the next field.
constexpr SRecordItem<ActRangeUnit> kActRangeRecord[] = {
    ActRangeRecItem::Version(ActRangeUnit::kKindVersion),
    ActRangeRecItem::U8(&ActRangeUnit::m_format),
    ActRangeRecItem::U8(&ActRangeUnit::m_upperCheck),
    ActRangeRecItem::I32(&ActRangeUnit::m_upper),
    ActRangeRecItem::Binding(&ActRangeUnit::m_bindUpper).Since(2),
    ActRangeRecItem::U8(&ActRangeUnit::m_lowerCheck),
    ActRangeRecItem::I32(&ActRangeUnit::m_lower),
    ActRangeRecItem::Binding(&ActRangeUnit::m_bindLower).Since(2),
};
using ActRangeDownItem = DownloadItem<ActRangeUnit>;
// A limit is sent even when its check is off, so the fixed part stays at 15 bytes and no field
// moves.
constexpr SDownloadItem<ActRangeUnit> kActRangeDownload[] = {
    ActRangeDownItem::U8(&ActRangeUnit::m_format),
    ActRangeDownItem::I32(&ActRangeUnit::m_operand, &ActRangeUnit::m_bindOperand),
    ActRangeDownItem::U8(&ActRangeUnit::m_upperCheck),
    ActRangeDownItem::I32(&ActRangeUnit::m_upper, &ActRangeUnit::m_bindUpper),
    ActRangeDownItem::U8(&ActRangeUnit::m_lowerCheck),
    ActRangeDownItem::I32(&ActRangeUnit::m_lower, &ActRangeUnit::m_bindLower),
};

} // namespace

CUnitFieldTable<CUnitActRange> CUnitActRange::Fields() { return kActRangeFields; }
CUnitRecordLayout<CUnitActRange> CUnitActRange::Record() { return kActRangeRecord; }
SDownloadLayout<CUnitActRange> CUnitActRange::Download()
{
    return {ActRangeUnit::kDownloadTypeCode, EDownDynamic::Bound, kActRangeDownload};
}

std::string CUnitActRange::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

// The method is const, yet it changes the unit's own fields, because FoldRow passes them in by
// reference.
void CUnitActRange::FoldLimit(int32_t& value, CUnitBinding& binding) const
{
    if (!IsFloat()) {
        FoldOperand(value, binding, false);
        return;
    }
    int code = VT_NONE;
    const double folded = GetBindingDouble(binding, &code);
    // Only a float result replaces the value, and a missing binding is dropped with the value
    // kept. With another code both stay as they were, so a binding known only on the panel
    // survives.
    if (code == VT_FLOAT) {
        const float f = float(folded);
        // The bits are copied, not converted: 1.5 is stored as 0x3FC00000, where a plain
        // assignment would store 1.
        std::memcpy(&value, &f, sizeof value);
        binding.Clear();
    } else if (code == VT_MISSING) {
        binding.Clear();
    }
}

// Both limits are inclusive: with 10 and 20 as limits, 10 and 20 give on, 9 and 21 give off. With
// neither check set the answer is on. An operand or checked limit that cannot be evaluated gives
// no value, with the stop code as the reason.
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
    // Starts as on, and a failed check can only clear it, so the order of the checks does not
    // affect the on/off result.
    int32_t result = 1;
    double bound = 0;
    // A limit whose check is off is not evaluated, so its binding cannot stop the result.
    if (m_lowerCheck) {
        if (!EvalOperand(m_bindLower, m_lower, isFloat, bound, stop))
            return CUnitValue::None(stop);
        if ((isFloat ? double(float(bound)) : bound) > value)
            result = 0;
    }
    // The upper limit is evaluated even if the lower check has already failed, so an unavailable
    // upper limit gives no value instead of off.
    if (m_upperCheck) {
        if (!EvalOperand(m_bindUpper, m_upper, isFloat, bound, stop))
            return CUnitValue::None(stop);
        // The bound is narrowed like the operand. Otherwise an operand of 0.1, slightly larger as
        // a float than as a double, would exceed an upper limit of 0.1 and give off.
        if ((isFloat ? double(float(bound)) : bound) < value)
            result = 0;
    }
    return CUnitValue::OnOff(result);
}

namespace {
using ActRangeUnit = CUnitActRange;
// The format travels with the three numbers, since their 32 bits cannot be read without it.
constexpr SPagePair<ActRangeUnit, SPageRangeSetup> kActRangePages[] = {
    {&ActRangeUnit::m_operand, &SPageRangeSetup::value}, {&ActRangeUnit::m_format, &SPageRangeSetup::format},
    {&ActRangeUnit::m_upperCheck, &SPageRangeSetup::upperCheck},
    {&ActRangeUnit::m_lowerCheck, &SPageRangeSetup::lowerCheck}, {&ActRangeUnit::m_upper, &SPageRangeSetup::upper},
    {&ActRangeUnit::m_lower, &SPageRangeSetup::lower},
};
} // namespace

CUnitPageExchange<CUnitActRange, SPageRangeSetup> CUnitActRange::Page() { return kActRangePages; }

bool CUnitActRange::ShowPropertyDialog(CWnd*)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActRange", kCaptionId, nullptr);
    auto page = std::make_shared<SPageRangeSetup>();
    // The copy must come before AddPage, which takes the setup over and leaves `page` empty.
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageRange", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

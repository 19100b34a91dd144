/*
 * Maps a value linearly between two ranges, and describes the members this needs to the project
 * record, the panel download, the property list and the dialog page through constant tables. An
 * evaluation runs from GetValue to EvalOperands, which calls EvalFloat for the value and the four
 * range ends, and then through Result, which picks the output type. EvalOperands fills its array
 * in a fixed order and GetValue unpacks it by position, so the two must change together.
 */
#include "units/actions/UnitActConvert.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/UnitValue.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/ConvertPageSetup.h"
#include "units/actions/OperandPageConvert.h"
#include "units/actions/OperandText.h"
#include "units/actions/UnitActOpteGeneral.h"

namespace {
using ActConvertUnit = CUnitActConvert;
using ActConvertRecItem = RecordItem<ActConvertUnit>;
// The minimum comes before the maximum here, the reverse of the download order, so the two tables
// cannot share one list. The operand has no item in this table.
constexpr SRecordItem<ActConvertUnit> kActConvertRecord[] = {
    ActConvertRecItem::Version(ActConvertUnit::kConvertVersion), ActConvertRecItem::U8(&ActConvertUnit::m_inFormat),
    ActConvertRecItem::I32(&ActConvertUnit::m_inMin),
    ActConvertRecItem::Binding(&ActConvertUnit::m_bindInMin), ActConvertRecItem::I32(&ActConvertUnit::m_inMax),
    ActConvertRecItem::Binding(&ActConvertUnit::m_bindInMax),
    ActConvertRecItem::U8(&ActConvertUnit::m_outFormat), ActConvertRecItem::I32(&ActConvertUnit::m_outMin),
    ActConvertRecItem::Binding(&ActConvertUnit::m_bindOutMin),
    ActConvertRecItem::I32(&ActConvertUnit::m_outMax),
    ActConvertRecItem::Binding(&ActConvertUnit::m_bindOutMax)};
constexpr auto kActConvertDownload = ActConvertUnit::ConvertItems<ActConvertUnit>();
} // namespace

CUnitRecordLayout<CUnitActConvert> CUnitActConvert::Record() { return kActConvertRecord; }
SDownloadLayout<CUnitActConvert> CUnitActConvert::Download()
{
    return {ActConvertUnit::kDownloadCode, EDownDynamic::Bound, kActConvertDownload};
}

namespace {
constexpr auto kActConvertFields = CUnitActConvert::ConvertFields<CUnitActConvert>();
} // namespace

CUnitFieldTable<CUnitActConvert> CUnitActConvert::Fields() { return kActConvertFields; }

// The panel takes each range as maximum first, then minimum.

bool CUnitActConvert::EvalFloat(const CUnitBinding& binding, int32_t constant, bool isFloat, double& out, int& stopType)
{
    // VT_NONE means that the binding gave nothing and the constant applies. VT_MISSING and
    // VT_RUNTIME end the evaluation, and stopType is written in that case alone, so the caller
    // sets it beforehand.
    int code = VT_NONE;
    const double resolved = GetBindingDouble(binding, &code);
    if (code == VT_MISSING || code == VT_RUNTIME) {
        stopType = code;
        return false;
    }
    // Bound and constant values both pass through float before they widen to double, so large
    // whole numbers may round: 16777217 becomes 16777216. The isFloat flag matters for the
    // constant alone.
    if (code == VT_NONE)
        out = isFloat ? double(COperandText::AsFloat(constant)) : double(float(constant));
    else
        out = float(resolved);
    return true;
}

bool CUnitActConvert::EvalOperands(std::array<double, 5>& out, int& stopType) const
{
    const bool inFloat = m_inFormat == COperandText::kFloat;
    const bool outFloat = m_outFormat == COperandText::kFloat;
    // The chain stops at the first operand without a value, so stopType holds that operand's code
    // and the later entries of out stay as they were.
    return EvalFloat(m_bindOperand, m_operand, inFloat, out[0], stopType) &&
           EvalFloat(m_bindInMin, m_inMin, inFloat, out[1], stopType) &&
           EvalFloat(m_bindInMax, m_inMax, inFloat, out[2], stopType) &&
           EvalFloat(m_bindOutMin, m_outMin, outFloat, out[3], stopType) &&
           EvalFloat(m_bindOutMax, m_outMax, outFloat, out[4], stopType);
}

CUnitValue CUnitActConvert::Result(float r) const
{
    if (m_outFormat == COperandText::kFloat)
        return CUnitValue::Float(r);
    return CUnitValue::Int(CUnitActOpteGeneral::ToInt(double(r)));
}

CUnitValue CUnitActConvert::GetValue()
{
    std::array<double, 5> v{};
    int stop = VT_NONE;
    if (!EvalOperands(v, stop))
        return CUnitValue::None(stop);
    auto [value, inMin, inMax, outMin, outMax] = v;
    // The negated comparison also turns a value that is not a number into the minimum. The maximum
    // is applied second, so it wins if the two ends are reversed.
    if (!(value >= inMin))
        value = inMin;
    if (value > inMax)
        value = inMax;
    // An input range without width maps everything to the output maximum,
    // as the extended action does with its collapsed range.
    if (inMax == inMin)
        return Result(float(outMax));
    // The test above keeps this divisor from being zero. With input 0 to 100 and output 0 to 200,
    // the value 25 gives 25 * 200 / 100 + 0 = 50, and 150, clamped to 100 first, gives 200.
    const long double r =
        (static_cast<long double>(value) - inMin) * (static_cast<long double>(outMax) - outMin) / (inMax - inMin) +
        outMin;
    return Result(float(r));
}

namespace {
using ActConvertUnit = CUnitActConvert;
// A number's pair names the format its constant is stored in: the input format for the value and
// the input ends, the output format for the output ends.
constexpr SPagePair<ActConvertUnit, SPageConvertSetup> kActConvertPages[] = {
    {&ActConvertUnit::m_inFormat, &SPageConvertSetup::inFormat},
    {&ActConvertUnit::m_outFormat, &SPageConvertSetup::outFormat},
    {&ActConvertUnit::m_inMin, &SPageConvertSetup::inMin, OperandPage::kPrefixed<ActConvertUnit, SPageConvertSetup,
        &ActConvertUnit::m_inMin, &ActConvertUnit::m_inFormat, &SPageConvertSetup::inMin>},
    {&ActConvertUnit::m_inMax, &SPageConvertSetup::inMax, OperandPage::kPrefixed<ActConvertUnit, SPageConvertSetup,
        &ActConvertUnit::m_inMax, &ActConvertUnit::m_inFormat, &SPageConvertSetup::inMax>},
    {&ActConvertUnit::m_operand, &SPageConvertSetup::value, OperandPage::kPrefixed<ActConvertUnit, SPageConvertSetup,
        &ActConvertUnit::m_operand, &ActConvertUnit::m_inFormat, &SPageConvertSetup::value>},
    {&ActConvertUnit::m_outMin, &SPageConvertSetup::outMin, OperandPage::kPrefixed<ActConvertUnit, SPageConvertSetup,
        &ActConvertUnit::m_outMin, &ActConvertUnit::m_outFormat, &SPageConvertSetup::outMin>},
    {&ActConvertUnit::m_outMax, &SPageConvertSetup::outMax, OperandPage::kPrefixed<ActConvertUnit, SPageConvertSetup,
        &ActConvertUnit::m_outMax, &ActConvertUnit::m_outFormat, &SPageConvertSetup::outMax>},
};
} // namespace

CUnitPageExchange<CUnitActConvert, SPageConvertSetup> CUnitActConvert::Page() { return kActConvertPages; }

bool CUnitActConvert::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActConvert", kCaptionId, parent);
    auto page = std::make_shared<SPageConvertSetup>();
    // The page has to be filled before AddPage, because the move leaves this pointer empty.
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageConvert", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

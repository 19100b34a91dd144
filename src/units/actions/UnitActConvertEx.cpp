/*
 * Extends the linear conversion with a percentage that shifts where the input range begins.
 * GetValue gets its operands from the base's EvalOperands and EvalFloat and hands its number to
 * the base's Result, but does its own range arithmetic. The download and property tables join the
 * base's rows with one for the percentage, while the record and page tables hold just what this
 * class adds.
 */
#include "units/actions/UnitActConvertEx.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/UnitValue.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/ConvertPageSetup.h"

namespace {
using ActConvertExUnit = CUnitActConvertEx;
using ActConvertExRecItem = RecordItem<ActConvertExUnit>;
constexpr SRecordItem<ActConvertExUnit> kActConvertExRecord[] = {
    ActConvertExRecItem::Version(ActConvertExUnit::kConvertExVersion),
    ActConvertExRecItem::I32(&ActConvertExUnit::m_percent),
    ActConvertExRecItem::Binding(&ActConvertExUnit::m_bindPercent)};
using ActConvertExDownItem = DownloadItem<ActConvertExUnit>;
// The base's items are instantiated for this class, which gives both joined arrays the same
// element type. The percentage must stay last, after the base's seven items.
constexpr auto kActConvertExDownload = JoinItems(
    ActConvertExUnit::ConvertItems<ActConvertExUnit>(),
    std::array{ActConvertExDownItem::I32(&ActConvertExUnit::m_percent, &ActConvertExUnit::m_bindPercent)});
} // namespace

CUnitRecordLayout<CUnitActConvertEx> CUnitActConvertEx::Record() { return kActConvertExRecord; }
SDownloadLayout<CUnitActConvertEx> CUnitActConvertEx::Download()
{
    return {ActConvertExUnit::kDownloadCode, EDownDynamic::Bound, kActConvertExDownload};
}

namespace {
using ActConvertExUnit = CUnitActConvertEx;
// Number 5 continues the base's rows 0 to 4. The percentage folds as an int whatever the two
// formats are, so it needs no format test.
constexpr std::array<SUnitField<ActConvertExUnit>, 1> kPercent = {{
    {5, ActConvertExUnit::kPercentNameId, ActConvertExUnit::kOperandKind, &ActConvertExUnit::m_percent,
        &ActConvertExUnit::m_bindPercent, EFieldValue::Int, EFieldFold::Int},
}};
constexpr auto kActConvertExFields = JoinFields(ActConvertExUnit::ConvertFields<ActConvertExUnit>(), kPercent);
} // namespace

CUnitFieldTable<CUnitActConvertEx> CUnitActConvertEx::Fields() { return kActConvertExFields; }

CUnitValue CUnitActConvertEx::GetValue()
{
    std::array<double, 5> v{};
    double percent = 0;
    int stop = VT_NONE;
    if (!EvalOperands(v, stop) || !EvalFloat(m_bindPercent, m_percent, false, percent, stop))
        return CUnitValue::None(stop);
    const auto [value, inMin, inMax, outMin, outMax] = v;
    // t is the negative width of the range that remains. For input 0 to 200 at 50 percent, t = 200
    // * -50 / 100 = -100, so lower = 100 and upper = 200; with output 0 to 10, the value 150 gives
    // 5. Above 100 percent t turns positive and lower lies above upper.
    const float t = float((inMax - inMin) * (percent - 100.0) / 100.0);
    const float lower = float(inMax + t);
    const float upper = float(double(lower) - t);
    // Prevents a division by zero at 100 percent, with equal input ends, or when t is too small to
    // change the maximum in float precision.
    if (float(upper - lower) == 0.0f)
        return Result(float(outMax));
    return Result(float((value - lower) * (outMax - outMin) / (double(upper) - lower) + outMin));
}

namespace {
using ActConvertExUnit = CUnitActConvertEx;
constexpr SPagePair<ActConvertExUnit, SPageConvertSetup> kActConvertExPages[] = {
    {&ActConvertExUnit::m_percent, &SPageConvertSetup::percent},
};
} // namespace

CUnitPageExchange<CUnitActConvertEx, SPageConvertSetup> CUnitActConvertEx::Page() { return kActConvertExPages; }

bool CUnitActConvertEx::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActConvertEx", kCaptionId, parent);
    auto page = std::make_shared<SPageConvertSetup>();
    // This class's Page hides the base's, so the base's pairs are copied by their qualified name.
    // Without this call the page would lack the formats and the five operands.
    UnitRecord::ToPage(*this, CUnitActConvert::Page(), *page);
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageConvertEx", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

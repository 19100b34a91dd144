/*
 * Computes a sum, difference, product or quotient of two operands, each with its own format.
 * GetValue evaluates both through the base class, calculates in double whatever the formats are,
 * and only at the end chooses between a float and an int answer, the latter through ToInt. The
 * constant tables give the same members to the stored record, the download record, the fields and
 * the property page.
 */
#include "units/actions/UnitActOpteGeneral.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitValue.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/ExpressionPageSetups.h"
#include "units/actions/OperandPageConvert.h"
#include "units/actions/OperandText.h"

#include <cmath>
#include <limits>

namespace {
using ActOpteGeneralUnit = CUnitActOpteGeneral;
using ActOpteGeneralRecItem = RecordItem<ActOpteGeneralUnit>;
// Each format keeps one byte, the first operand's before the second's; swapping them would
// exchange the formats of projects already saved.
constexpr SRecordItem<ActOpteGeneralUnit> kActOpteGeneralRecord[] = {
    ActOpteGeneralRecItem::Version(ActOpteGeneralUnit::kGeneralVersion),
    ActOpteGeneralRecItem::U8(&ActOpteGeneralUnit::m_firstFormat),
    ActOpteGeneralRecItem::U8(&ActOpteGeneralUnit::m_secondFormat)};
using ActOpteGeneralDownItem = DownloadItem<ActOpteGeneralUnit>;
// Here each format directly precedes its own operand, unlike the stored record, where the two
// formats stand together.
constexpr SDownloadItem<ActOpteGeneralUnit> kActOpteGeneralDownload[] = {
    ActOpteGeneralDownItem::U8(&ActOpteGeneralUnit::m_operator),
    ActOpteGeneralDownItem::U8(&ActOpteGeneralUnit::m_firstFormat),
    ActOpteGeneralDownItem::I32(&ActOpteGeneralUnit::m_operand, &ActOpteGeneralUnit::m_bindOperand),
    ActOpteGeneralDownItem::U8(&ActOpteGeneralUnit::m_secondFormat),
    ActOpteGeneralDownItem::I32(&ActOpteGeneralUnit::m_second, &ActOpteGeneralUnit::m_bindSecond)};
} // namespace

CUnitRecordLayout<CUnitActOpteGeneral> CUnitActOpteGeneral::Record() { return kActOpteGeneralRecord; }
SDownloadLayout<CUnitActOpteGeneral> CUnitActOpteGeneral::Download()
{
    return {ActOpteGeneralUnit::kDownloadCode, EDownDynamic::Bound, kActOpteGeneralDownload};
}

namespace {

// Indexed by m_operator, in the order of EOperator; GetTypeName's bound of 4 is the number of
// entries.
constexpr const char* kNames[] = {" + ", " - ", " * ", " / "};

using ActOpteGeneralUnit = CUnitActOpteGeneral;
// Each operand is tested against its own format, so one may be a float while the other stays an
// int.
constexpr auto kActOpteGeneralFields = ActOpteGeneralUnit::OperandFields<ActOpteGeneralUnit>(
    [](const ActOpteGeneralUnit& u) { return u.m_firstFormat == COperandText::kFloat; },
    [](const ActOpteGeneralUnit& u) { return u.m_secondFormat == COperandText::kFloat; });

} // namespace

CUnitFieldTable<CUnitActOpteGeneral> CUnitActOpteGeneral::Fields() { return kActOpteGeneralFields; }

std::string CUnitActOpteGeneral::GetTypeName() const { return m_operator < 4 ? kNames[m_operator] : ""; }

int32_t CUnitActOpteGeneral::ToInt(double result)
{
    // NaN has to go first: it fails both range tests below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(result))
        return 0;
    const double t = std::trunc(result);
    // The range is tested before the cast, because converting a double outside the int range is
    // undefined. So 2147483647 + 1 stays at 2147483647 instead of wrapping, and an infinite result
    // ends at one of the two limits.
    if (t >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (t <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(t);
}

CUnitValue CUnitActOpteGeneral::GetValue()
{
    const bool firstFloat = m_firstFormat == COperandText::kFloat;
    const bool secondFloat = m_secondFormat == COperandText::kFloat;
    double a = 0, b = 0;
    int stop = VT_NONE;
    if (!EvalOperands(firstFloat, secondFloat, a, b, stop))
        return CUnitValue::None(stop);
    // A float operand counts as the panel holds it: single precision.
    if (firstFloat)
        a = float(a);
    // Only float operands are narrowed. An int such as 16777217 has no exact single-precision form
    // and would turn into 16777216.
    if (secondFloat)
        b = float(b);
    // An operator outside the four leaves this 0 as the answer.
    double result = 0;
    switch (m_operator) {
    case kAdd: result = a + b; break;
    case kSubtract: result = a - b; break;
    case kMultiply: result = a * b; break;
    // The division is done in double, so a zero divisor raises no integer fault. For ints, 5 / 0
    // is infinite and ToInt gives 2147483647, -5 / 0 gives the lowest int, and 0 / 0 is NaN and
    // gives 0.
    case kDivide: result = a / b; break;
    default: break;
    }
    // One float operand is enough for a float answer: 7 / 2 gives 3.5 if either side is a float,
    // but 3 for two ints, and -7 / 2 then gives -3.
    if (firstFloat || secondFloat)
        return CUnitValue::Float(float(result));
    return CUnitValue::Int(ToInt(result));
}

namespace {
using ActOpteGeneralUnit = CUnitActOpteGeneral;
// Each operand is paired with its own format for the conversion; mixing them up would write a
// number in the other operand's format.
constexpr SPagePair<ActOpteGeneralUnit, SPageArithSetup> kActOpteGeneralPages[] = {
    {&ActOpteGeneralUnit::m_operator, &SPageArithSetup::op},
    {&ActOpteGeneralUnit::m_firstFormat, &SPageArithSetup::firstFormat},
    {&ActOpteGeneralUnit::m_secondFormat, &SPageArithSetup::secondFormat},
    {&ActOpteGeneralUnit::m_operand, &SPageArithSetup::first, OperandPage::kPrefixed<ActOpteGeneralUnit,
        SPageArithSetup, &ActOpteGeneralUnit::m_operand, &ActOpteGeneralUnit::m_firstFormat, &SPageArithSetup::first>},
    {&ActOpteGeneralUnit::m_second, &SPageArithSetup::second, OperandPage::kPrefixed<ActOpteGeneralUnit,
        SPageArithSetup, &ActOpteGeneralUnit::m_second, &ActOpteGeneralUnit::m_secondFormat, &SPageArithSetup::second>},
};
} // namespace

CUnitPageExchange<CUnitActOpteGeneral, SPageArithSetup> CUnitActOpteGeneral::Page() { return kActOpteGeneralPages; }

bool CUnitActOpteGeneral::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActOpteGeneral", kCaptionId, parent);
    auto page = std::make_shared<SPageArithSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageArith", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

/*
 * Compares two operands that share one format and answers on or off. GetValue has the base class
 * evaluate both, narrows them to single precision in float format and leaves the decision to
 * Holds, which knows nothing of units or bindings. The same operator, format and operands feed the
 * constant tables for the stored record, the download record, the fields and the property page, so
 * a new member has to be entered in each table that should carry it.
 */
#include "units/actions/UnitActOpteCompare.h"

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

namespace {
using ActOpteCompareUnit = CUnitActOpteCompare;
using ActOpteCompareRecItem = RecordItem<ActOpteCompareUnit>;
// The format is an int in memory but one byte here, so only values from 0 to 255 survive saving
// and loading.
constexpr SRecordItem<ActOpteCompareUnit> kActOpteCompareRecord[] = {
    ActOpteCompareRecItem::Version(ActOpteCompareUnit::kCompareVersion),
    ActOpteCompareRecItem::U8(&ActOpteCompareUnit::m_format)};
using ActOpteCompareDownItem = DownloadItem<ActOpteCompareUnit>;
// One format byte stands before both operands and applies to both.
constexpr SDownloadItem<ActOpteCompareUnit> kActOpteCompareDownload[] = {
    ActOpteCompareDownItem::U8(&ActOpteCompareUnit::m_operator),
    ActOpteCompareDownItem::U8(&ActOpteCompareUnit::m_format),
    ActOpteCompareDownItem::I32(&ActOpteCompareUnit::m_operand, &ActOpteCompareUnit::m_bindOperand),
    ActOpteCompareDownItem::I32(&ActOpteCompareUnit::m_second, &ActOpteCompareUnit::m_bindSecond)};
} // namespace

CUnitRecordLayout<CUnitActOpteCompare> CUnitActOpteCompare::Record() { return kActOpteCompareRecord; }
SDownloadLayout<CUnitActOpteCompare> CUnitActOpteCompare::Download()
{
    return {ActOpteCompareUnit::kDownloadCode, EDownDynamic::Bound, kActOpteCompareDownload};
}

namespace {

// Indexed by m_operator, so the order must stay that of EOperator, and the bound in GetTypeName
// must match the number of entries.
constexpr const char* kNames[] = {" > ", " == ", " < ", " >= ", " <= ", " != "};
// An absolute tolerance, not one relative to the operands. From 16 upward neighbouring
// single-precision values lie about 1.9e-6 or more apart, so there only identical floats count as
// equal.
constexpr double kTolerance = 1e-6;

using ActOpteCompareUnit = CUnitActOpteCompare;
// Each test looks at the unit it is given, so a changed format changes how both operands are
// treated without a second table.
constexpr auto kActOpteCompareFields = ActOpteCompareUnit::OperandFields<ActOpteCompareUnit>(
    [](const ActOpteCompareUnit& u) { return u.m_format == COperandText::kFloat; },
    [](const ActOpteCompareUnit& u) { return u.m_format == COperandText::kFloat; });

} // namespace

CUnitFieldTable<CUnitActOpteCompare> CUnitActOpteCompare::Fields() { return kActOpteCompareFields; }

std::string CUnitActOpteCompare::GetTypeName() const { return m_operator < 6 ? kNames[m_operator] : ""; }

bool CUnitActOpteCompare::Holds(int op, double first, double second, bool tolerance)
{
    // Ints are compared exactly: a double holds every 32-bit int without rounding.
    if (!tolerance) {
        switch (op) {
        case kGreater: return first > second;
        case kEqual: return first == second;
        case kLess: return first < second;
        case kGreaterEqual: return first >= second;
        case kLessEqual: return first <= second;
        case kNotEqual: return first != second;
        default: return false;
        }
    }
    // The tolerance widens ==, >= and <= and narrows !=, while > and < go by the sign of the
    // difference alone. With 1.0 and 1.0000005, d is about -5e-7: == and >= hold, != does not.
    const double d = first - second;
    switch (op) {
    case kGreater: return d > 0;
    case kEqual: return std::fabs(d) < kTolerance;
    case kLess: return d < 0;
    case kGreaterEqual: return d > -kTolerance;
    case kLessEqual: return d < kTolerance;
    case kNotEqual: return std::fabs(d) > kTolerance;
    default: return false;
    }
}

CUnitValue CUnitActOpteCompare::GetValue()
{
    const bool isFloat = m_format == COperandText::kFloat;
    double first = 0, second = 0;
    int stop = VT_NONE;
    if (!EvalOperands(isFloat, isFloat, first, second, stop))
        return CUnitValue::None(stop);
    if (isFloat) {
        // Both sides as the panel holds them: single precision.
        first = float(first);
        // Narrowing both sides removes differences that single precision cannot hold. A double
        // 1000.1 and its float differ by about 2.4e-5, more than the tolerance, yet are equal once
        // both are narrowed.
        second = float(second);
    }
    // The format also selects the tolerant comparison, so ints never get it.
    return CUnitValue::OnOff(Holds(m_operator, first, second, isFloat) ? 1 : 0);
}

namespace {
using ActOpteCompareUnit = CUnitActOpteCompare;
// Both operand rows name the same m_format, which their converters need along with the number.
constexpr SPagePair<ActOpteCompareUnit, SPageCompareSetup> kActOpteComparePages[] = {
    {&ActOpteCompareUnit::m_operator, &SPageCompareSetup::op},
    {&ActOpteCompareUnit::m_format, &SPageCompareSetup::format},
    {&ActOpteCompareUnit::m_operand, &SPageCompareSetup::first, OperandPage::kPrefixed<ActOpteCompareUnit,
        SPageCompareSetup, &ActOpteCompareUnit::m_operand, &ActOpteCompareUnit::m_format, &SPageCompareSetup::first>},
    {&ActOpteCompareUnit::m_second, &SPageCompareSetup::second, OperandPage::kPrefixed<ActOpteCompareUnit,
        SPageCompareSetup, &ActOpteCompareUnit::m_second, &ActOpteCompareUnit::m_format, &SPageCompareSetup::second>},
};
} // namespace

CUnitPageExchange<CUnitActOpteCompare, SPageCompareSetup> CUnitActOpteCompare::Page() { return kActOpteComparePages; }

bool CUnitActOpteCompare::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActOpteCompare", kCaptionId, parent);
    auto page = std::make_shared<SPageCompareSetup>();
    // The page must be filled before AddPage, which is handed the pointer by std::move.
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageCompare", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

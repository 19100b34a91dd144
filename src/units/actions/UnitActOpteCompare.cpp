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
using U = CUnitActOpteCompare;
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {R::Version(U::kCompareVersion), R::U8(&U::m_format)};
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {D::U8(&U::m_operator), D::U8(&U::m_format),
                                          D::I32(&U::m_operand, &U::m_bindOperand),
                                          D::I32(&U::m_second, &U::m_bindSecond)};
} // namespace

CUnitRecordLayout<CUnitActOpteCompare> CUnitActOpteCompare::Record() { return kRecord; }
SDownloadLayout<CUnitActOpteCompare> CUnitActOpteCompare::Download()
{
    return {U::kDownloadCode, EDownDynamic::Bound, kDownload};
}

namespace {

constexpr const char* kNames[] = {" > ", " == ", " < ", " >= ", " <= ", " != "};
constexpr double kTolerance = 1e-6;

using U = CUnitActOpteCompare;
constexpr auto kFields = U::OperandFields<U>([](const U& u) { return u.m_format == COperandText::kFloat; },
                                             [](const U& u) { return u.m_format == COperandText::kFloat; });

} // namespace

CUnitFieldTable<CUnitActOpteCompare> CUnitActOpteCompare::Fields() { return kFields; }

std::string CUnitActOpteCompare::GetTypeName() const { return m_operator < 6 ? kNames[m_operator] : ""; }

bool CUnitActOpteCompare::Holds(int op, double first, double second, bool tolerance)
{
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
        second = float(second);
    }
    return CUnitValue::OnOff(Holds(m_operator, first, second, isFloat) ? 1 : 0);
}

namespace {
using PU = CUnitActOpteCompare;
using PS = SPageCompareSetup;
constexpr SPagePair<PU, PS> kPage[] = {
    {&PU::m_operator, &PS::op},
    {&PU::m_format, &PS::format},
    {&PU::m_operand, &PS::first, OperandPage::kPrefixed<PU, PS, &PU::m_operand, &PU::m_format, &PS::first>},
    {&PU::m_second, &PS::second, OperandPage::kPrefixed<PU, PS, &PU::m_second, &PU::m_format, &PS::second>},
};
} // namespace

CUnitPageExchange<CUnitActOpteCompare, SPageCompareSetup> CUnitActOpteCompare::Page() { return kPage; }

bool CUnitActOpteCompare::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActOpteCompare", kCaptionId, parent);
    auto page = std::make_shared<SPageCompareSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageCompare", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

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
using U = CUnitActOpteGeneral;
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {R::Version(U::kGeneralVersion), R::U8(&U::m_firstFormat),
                                      R::U8(&U::m_secondFormat)};
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {D::U8(&U::m_operator), D::U8(&U::m_firstFormat),
                                          D::I32(&U::m_operand, &U::m_bindOperand), D::U8(&U::m_secondFormat),
                                          D::I32(&U::m_second, &U::m_bindSecond)};
} // namespace

CUnitRecordLayout<CUnitActOpteGeneral> CUnitActOpteGeneral::Record() { return kRecord; }
SDownloadLayout<CUnitActOpteGeneral> CUnitActOpteGeneral::Download()
{
    return {U::kDownloadCode, EDownDynamic::Bound, kDownload};
}

namespace {

constexpr const char* kNames[] = {" + ", " - ", " * ", " / "};

using U = CUnitActOpteGeneral;
constexpr auto kFields = U::OperandFields<U>([](const U& u) { return u.m_firstFormat == COperandText::kFloat; },
                                             [](const U& u) { return u.m_secondFormat == COperandText::kFloat; });

} // namespace

CUnitFieldTable<CUnitActOpteGeneral> CUnitActOpteGeneral::Fields() { return kFields; }

std::string CUnitActOpteGeneral::GetTypeName() const { return m_operator < 4 ? kNames[m_operator] : ""; }

int32_t CUnitActOpteGeneral::ToInt(double result)
{
    if (std::isnan(result))
        return 0;
    const double t = std::trunc(result);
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
    if (secondFloat)
        b = float(b);
    double result = 0;
    switch (m_operator) {
    case kAdd: result = a + b; break;
    case kSubtract: result = a - b; break;
    case kMultiply: result = a * b; break;
    case kDivide: result = a / b; break;
    default: break;
    }
    if (firstFloat || secondFloat)
        return CUnitValue::Float(float(result));
    return CUnitValue::Int(ToInt(result));
}

namespace {
using PU = CUnitActOpteGeneral;
using PS = SPageArithSetup;
constexpr SPagePair<PU, PS> kPage[] = {
    {&PU::m_operator, &PS::op},
    {&PU::m_firstFormat, &PS::firstFormat},
    {&PU::m_secondFormat, &PS::secondFormat},
    {&PU::m_operand, &PS::first, OperandPage::kPrefixed<PU, PS, &PU::m_operand, &PU::m_firstFormat, &PS::first>},
    {&PU::m_second, &PS::second, OperandPage::kPrefixed<PU, PS, &PU::m_second, &PU::m_secondFormat, &PS::second>},
};
} // namespace

CUnitPageExchange<CUnitActOpteGeneral, SPageArithSetup> CUnitActOpteGeneral::Page() { return kPage; }

bool CUnitActOpteGeneral::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActOpteGeneral", kCaptionId, parent);
    auto page = std::make_shared<SPageArithSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageArith", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

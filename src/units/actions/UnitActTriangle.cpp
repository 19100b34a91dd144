#include "units/actions/UnitActTriangle.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitValue.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/OperandPageConvert.h"
#include "units/actions/OperandText.h"
#include "units/actions/TrianglePageSetups.h"

#include <cmath>

namespace {
using U = CUnitActTriangle;
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {R::Version(U::kTriangleVersion), R::U8(&U::m_format), R::U8(&U::m_function),
                                      R::U8(&U::m_unit)};
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {D::U8(&U::m_function), D::U8(&U::m_unit), D::U8(&U::m_format),
                                          D::I32(&U::m_operand, &U::m_bindOperand)};
} // namespace

CUnitRecordLayout<CUnitActTriangle> CUnitActTriangle::Record() { return kRecord; }
SDownloadLayout<CUnitActTriangle> CUnitActTriangle::Download()
{
    return {U::kDownloadCode, EDownDynamic::Bound, kDownload};
}

namespace {

constexpr const char* kNames[] = {"sin ", "cos ", "tan ", "ctan"};

using U = CUnitActTriangle;
constexpr SUnitField<U> kFields[] = {
    U::OperandField<U>(U::kOperandNameId, U::kOperandKind, EFieldValue::Int, EFieldFold::Number,
                       [](const U& u) { return u.m_format == COperandText::kFloat; }),
};
} // namespace

CUnitFieldTable<CUnitActTriangle> CUnitActTriangle::Fields() { return kFields; }

std::string CUnitActTriangle::GetTypeName() const { return kNames[m_function < 4 ? m_function : 0]; }

CUnitValue CUnitActTriangle::GetValue()
{
    const bool isFloat = m_unit != 0;
    double x = 0;
    int stop = VT_NONE;
    if (!EvalOperand(m_bindOperand, m_operand, isFloat, x, stop))
        return CUnitValue::None(stop);
    if (isFloat)
        x = float(x);
    double result = 0;
    switch (m_function) {
    case kSin: result = std::sin(x); break;
    case kCos: result = std::cos(x); break;
    case kTan: result = std::tan(x); break;
    case kCotan: result = 1.0 / std::tan(x); break;
    default: break;
    }
    return CUnitValue::Float(float(result));
}

namespace {
using PU = CUnitActTriangle;
using PS = SPageTriangleSetup;
constexpr SPagePair<PU, PS> kPage[] = {
    {&PU::m_format, &PS::format},
    {&PU::m_operand, &PS::value, OperandPage::kPlain<PU, PS, &PU::m_operand, &PU::m_format, &PS::value>},
    {&PU::m_unit, &PS::unit},
    {&PU::m_function, &PS::function},
};
} // namespace

CUnitPageExchange<CUnitActTriangle, SPageTriangleSetup> CUnitActTriangle::Page() { return kPage; }

bool CUnitActTriangle::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActTriangle", kCaptionId, parent);
    auto page = std::make_shared<SPageTriangleSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageTriangle", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

#include "units/actions/UnitActATriangle.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitValue.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/OperandPageConvert.h"
#include "units/actions/OperandText.h"
#include "units/actions/TrianglePageSetups.h"
#include "units/actions/UnitActOpteGeneral.h"

#include <cmath>

namespace {
using U = CUnitActATriangle;
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {R::Version(U::kATriangleVersion), R::U8(&U::m_function), R::U8(&U::m_unit)};
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {D::U8(&U::m_function), D::U8(&U::m_unit),
                                          D::I32(&U::m_operand, &U::m_bindOperand)};
} // namespace

CUnitRecordLayout<CUnitActATriangle> CUnitActATriangle::Record() { return kRecord; }
SDownloadLayout<CUnitActATriangle> CUnitActATriangle::Download()
{
    return {U::kDownloadCode, EDownDynamic::Bound, kDownload};
}

namespace {

constexpr const char* kNames[] = {"arcsin ", "arccos ", "arctan ", "arcctan"};
// The panel's own constants, kept so that PC and panel agree on the digits.
constexpr double kHalfPi = 1.570796326;
constexpr double kPi = 3.1415926535;

using U = CUnitActATriangle;
constexpr SUnitField<U> kFields[] = {
    U::OperandField<U>(U::kOperandNameId, U::kOperandKind, EFieldValue::Int, EFieldFold::Float),
};
} // namespace

CUnitFieldTable<CUnitActATriangle> CUnitActATriangle::Fields() { return kFields; }

std::string CUnitActATriangle::GetTypeName() const { return kNames[m_function < 4 ? m_function : 0]; }

CUnitValue CUnitActATriangle::GetValue()
{
    int code = VT_NONE;
    double x = GetBindingDouble(m_bindOperand, &code);
    if (code == VT_NONE)
        x = COperandText::AsFloat(m_operand);
    else if (code != VT_FLOAT)
        return CUnitValue::None(code);
    x = float(x);
    double angle = 0;
    switch (m_function) {
    case kArcSin: angle = std::asin(x); break;
    case kArcCos: angle = std::acos(x); break;
    case kArcTan: angle = std::atan(x); break;
    case kArcCotan: angle = kHalfPi - std::atan(x); break;
    default: break;
    }
    const float radians = float(angle);
    if (m_unit != 0)
        return CUnitValue::Float(radians);
    return CUnitValue::Int(CUnitActOpteGeneral::ToInt(double(radians) * 180.0 / kPi));
}

namespace {
using PU = CUnitActATriangle;
using PS = SPageATriangleSetup;
constexpr SPagePair<PU, PS> kPage[] = {
    {&PU::m_operand, &PS::value, OperandPage::kFloat<PU, PS, &PU::m_operand, &PS::value>},
    {&PU::m_function, &PS::function},
    {&PU::m_unit, &PS::unit},
};
} // namespace

CUnitPageExchange<CUnitActATriangle, SPageATriangleSetup> CUnitActATriangle::Page() { return kPage; }

bool CUnitActATriangle::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActATriangle", kCaptionId, parent);
    auto page = std::make_shared<SPageATriangleSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageATriangle", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

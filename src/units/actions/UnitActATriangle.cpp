/*
 * Computes an inverse trigonometric function of a float operand and describes the unit to its
 * shared base through constant tables. Record, Download, Fields and Page hand out those tables,
 * which name members by pointer, so a changed member must stay in step in each table that lists
 * it. GetValue works from the same operand, function and unit, and ShowPropertyDialog fills its
 * page through the page table.
 */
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
using ActATriangleUnit = CUnitActATriangle;
using ActATriangleRecItem = RecordItem<ActATriangleUnit>;
constexpr SRecordItem<ActATriangleUnit> kActATriangleRecord[] = {
    ActATriangleRecItem::Version(ActATriangleUnit::kATriangleVersion),
    ActATriangleRecItem::U8(&ActATriangleUnit::m_function), ActATriangleRecItem::U8(&ActATriangleUnit::m_unit)};
using ActATriangleDownItem = DownloadItem<ActATriangleUnit>;
constexpr SDownloadItem<ActATriangleUnit> kActATriangleDownload[] = {
    ActATriangleDownItem::U8(&ActATriangleUnit::m_function), ActATriangleDownItem::U8(&ActATriangleUnit::m_unit),
    ActATriangleDownItem::I32(&ActATriangleUnit::m_operand, &ActATriangleUnit::m_bindOperand)};
} // namespace

CUnitRecordLayout<CUnitActATriangle> CUnitActATriangle::Record() { return kActATriangleRecord; }
SDownloadLayout<CUnitActATriangle> CUnitActATriangle::Download()
{
    return {ActATriangleUnit::kDownloadCode, EDownDynamic::Bound, kActATriangleDownload};
}

namespace {

constexpr const char* kNames[] = {"arcsin ", "arccos ", "arctan ", "arcctan"};
// The panel's own constants, kept so that PC and panel agree on the digits.
constexpr double kHalfPi = 1.570796326;
// kHalfPi is not exactly half of this value (that would be 1.57079632675), so deriving one from
// the other would alter the digits.
constexpr double kPi = 3.1415926535;

using ActATriangleUnit = CUnitActATriangle;
constexpr SUnitField<ActATriangleUnit> kActATriangleFields[] = {
    ActATriangleUnit::OperandField<ActATriangleUnit>(
        ActATriangleUnit::kOperandNameId, ActATriangleUnit::kOperandKind, EFieldValue::Int, EFieldFold::Float),
};
} // namespace

CUnitFieldTable<CUnitActATriangle> CUnitActATriangle::Fields() { return kActATriangleFields; }

std::string CUnitActATriangle::GetTypeName() const { return kNames[m_function < 4 ? m_function : 0]; }

CUnitValue CUnitActATriangle::GetValue()
{
    int code = VT_NONE;
    double x = GetBindingDouble(m_bindOperand, &code);
    // VT_NONE selects the operand's own float bits, VT_FLOAT keeps the bound number, and any other
    // code goes back to the caller in a value without a number.
    if (code == VT_NONE)
        x = COperandText::AsFloat(m_operand);
    else if (code != VT_FLOAT)
        return CUnitValue::None(code);
    x = float(x);
    double angle = 0;
    // asin and acos give NaN outside -1 to 1. Subtracting from kHalfPi keeps the arccotangent
    // between 0 and pi: for -1 it gives about 2.356, or 135 degrees. A function above 3 leaves the
    // angle at 0.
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
    // Degrees come from the radians already rounded to float: arcsin of 1 passes about 90.0000025
    // to ToInt.
    return CUnitValue::Int(CUnitActOpteGeneral::ToInt(double(radians) * 180.0 / kPi));
}

namespace {
using ActATriangleUnit = CUnitActATriangle;
// The operand pair names a converter because the member keeps float bits in an int while the page
// holds a real float.
constexpr SPagePair<ActATriangleUnit, SPageATriangleSetup> kActATrianglePages[] = {
    {&ActATriangleUnit::m_operand, &SPageATriangleSetup::value, OperandPage::kFloat<ActATriangleUnit,
        SPageATriangleSetup, &ActATriangleUnit::m_operand, &SPageATriangleSetup::value>},
    {&ActATriangleUnit::m_function, &SPageATriangleSetup::function},
    {&ActATriangleUnit::m_unit, &SPageATriangleSetup::unit},
};
} // namespace

CUnitPageExchange<CUnitActATriangle, SPageATriangleSetup> CUnitActATriangle::Page() { return kActATrianglePages; }

bool CUnitActATriangle::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActATriangle", kCaptionId, parent);
    auto page = std::make_shared<SPageATriangleSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageATriangle", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

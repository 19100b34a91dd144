/*
 * Applies sine, cosine, tangent or cotangent to the operand and gives the result as a 32-bit
 * float. Tables describe the project record, the panel's record, the one property and the page
 * exchange, while GetValue does the calculation when the operand's value can be had. The function
 * code selects both the displayed name and the calculation, so the two have to stay in step.
 */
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
using ActTriangleUnit = CUnitActTriangle;
using ActTriangleRecItem = RecordItem<ActTriangleUnit>;
// The order of the items is the order in the file, so moving one would make saved records read
// wrongly. The panel's table below has its own order, with the format after the function and unit.
constexpr SRecordItem<ActTriangleUnit> kActTriangleRecord[] = {
    ActTriangleRecItem::Version(ActTriangleUnit::kTriangleVersion), ActTriangleRecItem::U8(&ActTriangleUnit::m_format),
    ActTriangleRecItem::U8(&ActTriangleUnit::m_function), ActTriangleRecItem::U8(&ActTriangleUnit::m_unit)};
using ActTriangleDownItem = DownloadItem<ActTriangleUnit>;
constexpr SDownloadItem<ActTriangleUnit> kActTriangleDownload[] = {
    ActTriangleDownItem::U8(&ActTriangleUnit::m_function), ActTriangleDownItem::U8(&ActTriangleUnit::m_unit),
    ActTriangleDownItem::U8(&ActTriangleUnit::m_format),
    ActTriangleDownItem::I32(&ActTriangleUnit::m_operand, &ActTriangleUnit::m_bindOperand)};
} // namespace

CUnitRecordLayout<CUnitActTriangle> CUnitActTriangle::Record() { return kActTriangleRecord; }
SDownloadLayout<CUnitActTriangle> CUnitActTriangle::Download()
{
    return {ActTriangleUnit::kDownloadCode, EDownDynamic::Bound, kActTriangleDownload};
}

namespace {

// Indexed by the function code, so the order matters.
constexpr const char* kNames[] = {"sin ", "cos ", "tan ", "ctan"};

using ActTriangleUnit = CUnitActTriangle;
// The operand is stored as an integer whatever the format; the function at the end tells the table
// when to treat it as a float.
constexpr SUnitField<ActTriangleUnit> kActTriangleFields[] = {
    ActTriangleUnit::OperandField<ActTriangleUnit>(
        ActTriangleUnit::kOperandNameId, ActTriangleUnit::kOperandKind, EFieldValue::Int, EFieldFold::Number,
        [](const ActTriangleUnit& u) { return u.m_format == COperandText::kFloat; }),
};
} // namespace

CUnitFieldTable<CUnitActTriangle> CUnitActTriangle::Fields() { return kActTriangleFields; }

// A code of 4 or more takes the first name instead of reading past the table.
std::string CUnitActTriangle::GetTypeName() const { return kNames[m_function < 4 ? m_function : 0]; }

CUnitValue CUnitActTriangle::GetValue()
{
    const bool isFloat = m_unit != 0;
    double x = 0;
    int stop = VT_NONE;
    // Without a usable operand, stop holds the reason, and it is passed on as the code of the
    // empty result.
    if (!EvalOperand(m_bindOperand, m_operand, isFloat, x, stop))
        return CUnitValue::None(stop);
    // Narrowing first makes the function work on the value a 32-bit float can hold: 0.1 becomes
    // about 0.1000000015.
    if (isFloat)
        x = float(x);
    double result = 0;
    switch (m_function) {
    case kSin: result = std::sin(x); break;
    case kCos: result = std::cos(x); break;
    case kTan: result = std::tan(x); break;
    // Where the tangent is 0 the division does not fail: with IEEE arithmetic x = 0 gives
    // infinity.
    case kCotan: result = 1.0 / std::tan(x); break;
    // An unknown function code leaves the result at 0.
    default: break;
    }
    return CUnitValue::Float(float(result));
}

namespace {
using ActTriangleUnit = CUnitActTriangle;
constexpr SPagePair<ActTriangleUnit, SPageTriangleSetup> kActTrianglePages[] = {
    {&ActTriangleUnit::m_format, &SPageTriangleSetup::format},
    {&ActTriangleUnit::m_operand, &SPageTriangleSetup::value, OperandPage::kPlain<ActTriangleUnit, SPageTriangleSetup,
        &ActTriangleUnit::m_operand, &ActTriangleUnit::m_format, &SPageTriangleSetup::value>},
    {&ActTriangleUnit::m_unit, &SPageTriangleSetup::unit},
    {&ActTriangleUnit::m_function, &SPageTriangleSetup::function},
};
} // namespace

CUnitPageExchange<CUnitActTriangle, SPageTriangleSetup> CUnitActTriangle::Page() { return kActTrianglePages; }

bool CUnitActTriangle::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActTriangle", kCaptionId, parent);
    auto page = std::make_shared<SPageTriangleSetup>();
    // The page must be filled before it is added, since the move hands it over to the request.
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageTriangle", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

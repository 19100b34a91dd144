#include "units/actions/UnitActATriangle.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitValue.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/OperandText.h"
#include "units/actions/TrianglePageSetups.h"
#include "units/actions/UnitActOpteGeneral.h"

#include <cmath>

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

bool CUnitActATriangle::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitAct::SaveToBuffer(w, ctx))
        return false;
    w.U16(kATriangleVersion);
    w.U8(m_function);
    w.U8(m_unit);
    return ctx.Ok();
}

bool CUnitActATriangle::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitAct::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // one layout so far
    m_function = r.U8();
    m_unit = r.U8();
    return r.Ok();
}

void CUnitActATriangle::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindOperand});
    WriteDownloadHead(w, ctx, kDownloadCode);
    w.U8(m_function);
    w.U8(m_unit);
    w.I32(m_operand);
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindOperand);
}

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

bool CUnitActATriangle::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActATriangle", kCaptionId, parent);
    auto page = std::make_shared<SPageATriangleSetup>();
    page->value = COperandText::AsFloat(m_operand);
    page->function = m_function;
    page->unit = m_unit;
    request.AddPage("CPageATriangle", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

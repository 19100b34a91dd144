#include "units/actions/UnitActTriangle.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitValue.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/OperandText.h"
#include "units/actions/TrianglePageSetups.h"

#include <cmath>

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

bool CUnitActTriangle::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitAct::SaveToBuffer(w, ctx))
        return false;
    w.U16(kTriangleVersion);
    w.U8(uint8_t(m_format));
    w.U8(m_function);
    w.U8(m_unit);
    return ctx.Ok();
}

bool CUnitActTriangle::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitAct::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // one layout so far
    m_format = r.U8();
    m_function = r.U8();
    m_unit = r.U8();
    return r.Ok();
}

void CUnitActTriangle::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindOperand});
    WriteDownloadHead(w, ctx, kDownloadCode);
    w.U8(m_function);
    w.U8(m_unit);
    w.U8(uint8_t(m_format));
    w.I32(m_operand);
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindOperand);
}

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

bool CUnitActTriangle::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActTriangle", kCaptionId, parent);
    auto page = std::make_shared<SPageTriangleSetup>();
    page->format = m_format;
    page->value = COperandText::Show(m_operand, m_format, true);
    page->unit = m_unit;
    page->function = m_function;
    request.AddPage("CPageTriangle", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

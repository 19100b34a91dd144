#include "units/actions/UnitActOpteGeneral.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitValue.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/ExpressionPageSetups.h"
#include "units/actions/OperandText.h"

#include <cmath>
#include <limits>

namespace {

constexpr const char* kNames[] = {" + ", " - ", " * ", " / "};

using U = CUnitActOpteGeneral;
constexpr auto kFields = U::OperandFields<U>([](const U& u) { return u.m_firstFormat == COperandText::kFloat; },
                                             [](const U& u) { return u.m_secondFormat == COperandText::kFloat; });

} // namespace

CUnitFieldTable<CUnitActOpteGeneral> CUnitActOpteGeneral::Fields() { return kFields; }

std::string CUnitActOpteGeneral::GetTypeName() const { return m_operator < 4 ? kNames[m_operator] : ""; }

bool CUnitActOpteGeneral::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitActOpte::SaveToBuffer(w, ctx))
        return false;
    w.U16(kGeneralVersion);
    w.U8(uint8_t(m_firstFormat));
    w.U8(uint8_t(m_secondFormat));
    return ctx.Ok();
}

bool CUnitActOpteGeneral::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitActOpte::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // one layout so far
    m_firstFormat = r.U8();
    m_secondFormat = r.U8();
    return r.Ok();
}

void CUnitActOpteGeneral::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindOperand, &m_bindSecond});
    WriteDownloadHead(w, ctx, kDownloadCode);
    w.U8(m_operator);
    w.U8(uint8_t(m_firstFormat));
    w.I32(m_operand);
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindOperand);
    w.U8(uint8_t(m_secondFormat));
    w.I32(m_second);
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindSecond);
}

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

bool CUnitActOpteGeneral::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActOpteGeneral", kCaptionId, parent);
    auto page = std::make_shared<SPageArithSetup>();
    page->op = m_operator;
    page->firstFormat = m_firstFormat;
    page->secondFormat = m_secondFormat;
    page->first = COperandText::Show(m_operand, m_firstFormat);
    page->second = COperandText::Show(m_second, m_secondFormat);
    request.AddPage("CPageArith", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

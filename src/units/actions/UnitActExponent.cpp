#include "units/actions/UnitActExponent.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/UnitValue.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/ExponentPageSetup.h"
#include "units/actions/OperandText.h"

namespace {

// The plain text form of an operand; a format outside the table is decimal.
std::string PlainText(int32_t stored, int32_t format)
{
    const bool known = format >= COperandText::kDecimal && format <= COperandText::kUnsigned;
    return COperandText::Show(stored, known ? format : COperandText::kDecimal, true);
}

} // namespace

bool CUnitActExponent::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitAct::SaveToBuffer(w, ctx))
        return false;
    w.U16(kExponentVersion);
    w.U8(uint8_t(m_firstFormat));
    w.I32(m_second);
    w.U8(uint8_t(m_secondFormat));
    WriteBinding(w, m_bindSecond, ctx);
    return ctx.Ok();
}

bool CUnitActExponent::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitAct::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // one layout so far
    m_firstFormat = r.U8();
    m_second = r.I32();
    m_secondFormat = r.U8();
    return ReadBinding(r, m_bindSecond, ctx) && r.Ok();
}

void CUnitActExponent::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindOperand, &m_bindSecond});
    WriteDownloadHead(w, ctx, m_downloadCode);
    w.U8(uint8_t(m_firstFormat));
    w.I32(m_operand);
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindOperand);
    w.U8(uint8_t(m_secondFormat));
    w.I32(m_second);
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindSecond);
}

void CUnitActExponent::FoldConstantBindings()
{
    FoldOperand(m_operand, m_bindOperand, m_firstFormat == COperandText::kFloat);
    FoldOperand(m_second, m_bindSecond, m_secondFormat == COperandText::kFloat);
}

bool CUnitActExponent::GetProperty(int index, void** valueField, CUnitBinding** binding)
{
    void* field = nullptr;
    CUnitBinding* b = nullptr;
    switch (index) {
    case 0: field = &m_operand; b = &m_bindOperand; break;
    case 1: field = &m_second; b = &m_bindSecond; break;
    default: return false;
    }
    if (valueField)
        *valueField = field;
    if (binding)
        *binding = b;
    return true;
}

int CUnitActExponent::GetPropertyIndex(const void* valueField) const
{
    if (valueField == &m_operand)
        return 0;
    return valueField == &m_second ? 1 : -1;
}

void CUnitActExponent::ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const
{
    for (int id : {kFirstNameId, kSecondNameId}) {
        names.push_back(UnitServices().LoadString(id));
        kinds.push_back(kOperandKind);
    }
}

CUnitValue CUnitActExponent::GetPropertyValue(int index)
{
    if (index != 0 && index != 1)
        return CUnitValue::None(VT_MISSING);
    CUnitValue v = ResolveBinding(index == 0 ? m_bindOperand : m_bindSecond);
    if (v.Code() != VT_NONE)
        return v;
    const int32_t constant = index == 0 ? m_operand : m_second;
    const int32_t format = index == 0 ? m_firstFormat : m_secondFormat;
    return format == COperandText::kFloat ? CUnitValue::Float(COperandText::AsFloat(constant))
                                          : CUnitValue::Int(constant);
}

bool CUnitActExponent::EvalOperands(double& first, double& second, int& stopType) const
{
    const bool firstFloat = m_firstFormat == COperandText::kFloat;
    const bool secondFloat = m_secondFormat == COperandText::kFloat;
    if (!EvalOperand(m_bindOperand, m_operand, firstFloat, first, stopType) ||
        !EvalOperand(m_bindSecond, m_second, secondFloat, second, stopType))
        return false;
    if (firstFloat)
        first = float(first);
    if (secondFloat)
        second = float(second);
    return true;
}

bool CUnitActExponent::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActExponent", kCaptionId, parent);
    auto page = std::make_shared<SPageExponentSetup>();
    page->firstFormat = m_firstFormat;
    page->secondFormat = m_secondFormat;
    page->first = PlainText(m_operand, m_firstFormat);
    page->second = PlainText(m_second, m_secondFormat);
    request.AddPage("CPageExponent", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

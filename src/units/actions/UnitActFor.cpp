#include "units/actions/UnitActFor.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/ForPageSetup.h"

namespace {

constexpr int kNameIds[3] = {43, 44, 27};

} // namespace

std::string CUnitActFor::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActFor::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitAct::SaveToBuffer(w, ctx))
        return false;
    w.U16(kKindVersion);
    w.I32(m_second);
    w.I32(m_third);
    WriteBinding(w, m_bindSecond, ctx);
    return ctx.Ok();
}

bool CUnitActFor::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitAct::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // every version reads the same
    m_second = r.I32();
    m_third = r.I32();
    ReadBinding(r, m_bindSecond, ctx);
    return r.Ok();
}

void CUnitActFor::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindOperand, &m_bindSecond});
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    w.I32(m_operand);
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindOperand);
    w.I32(m_second);
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindSecond);
    w.I32(m_third);
}

bool CUnitActFor::GetProperty(int index, void** valueField, CUnitBinding** binding)
{
    void* field = nullptr;
    CUnitBinding* b = nullptr;
    switch (index) {
    case 0: field = &m_operand; b = &m_bindOperand; break;
    case 1: field = &m_second; b = &m_bindSecond; break;
    case 2: field = &m_spare; b = &m_bindSpare; break;
    default: return false;
    }
    if (valueField)
        *valueField = field;
    if (binding)
        *binding = b;
    return true;
}

int CUnitActFor::GetPropertyIndex(const void* valueField) const
{
    if (valueField == &m_operand)
        return 0;
    if (valueField == &m_second)
        return 1;
    return valueField == &m_spare ? 2 : -1;
}

void CUnitActFor::ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const
{
    for (int id : kNameIds) {
        names.push_back(UnitServices().LoadString(id));
        kinds.push_back(kOperandKind);
    }
}

CUnitValue CUnitActFor::GetPropertyValue(int index)
{
    if (index == 2)
        return CUnitValue::None(VT_RUNTIME);
    if (index != 0 && index != 1)
        return CUnitValue::None(VT_MISSING);
    CUnitValue v = ResolveBinding(index == 0 ? m_bindOperand : m_bindSecond);
    if (v.Code() == VT_NONE)
        return CUnitValue::Int(index == 0 ? m_operand : m_second);
    return v;
}

void CUnitActFor::FoldConstantBindings()
{
    FoldOperand(m_operand, m_bindOperand, false);
    FoldOperand(m_second, m_bindSecond, false);
    FoldOperand(m_spare, m_bindSpare, false);
}

bool CUnitActFor::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActFor", kCaptionId, parent);
    auto page = std::make_shared<SPageForSetup>();
    page->first = m_operand;
    page->second = m_second;
    page->third = m_third;
    request.AddPage("CPageFor", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

#include "units/actions/UnitActCall.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/WindowPageSetups.h"


namespace {

constexpr int kNameIds[4] = {13, 14, 15, 16};
constexpr int kKinds[4] = {1, 1, 10, 10};

} // namespace

std::string CUnitActCall::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActCall::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitAct::SaveToBuffer(w, ctx))
        return false;
    w.U16(kKindVersion);
    w.U8(uint8_t(m_callMode));
    WriteBinding(w, m_bindCallMode, ctx);
    return ctx.Ok();
}

bool CUnitActCall::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitAct::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // every version reads the same
    m_callMode = r.U8();
    ReadBinding(r, m_bindCallMode, ctx);
    return r.Ok();
}

void CUnitActCall::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindX, &m_bindY, &m_bindOperand, &m_bindCallMode});
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    ctx.BoundValue(w, m_x, m_bindX, m_dynamic);
    ctx.BoundValue(w, m_y, m_bindY, m_dynamic);
    w.U16(uint16_t(m_operand));
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindOperand);
    w.U8(m_callMode == 0 ? 1 : 0);
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindCallMode);
}

bool CUnitActCall::GetProperty(int index, void** valueField, CUnitBinding** binding)
{
    return GetPlacedProperty(index, &m_callMode, &m_bindCallMode, valueField, binding);
}

int CUnitActCall::GetPropertyIndex(const void* valueField) const
{
    if (valueField == &m_x)
        return 0;
    if (valueField == &m_y)
        return 1;
    if (valueField == &m_operand)
        return 2;
    return valueField == &m_callMode ? 3 : -1;
}

void CUnitActCall::ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const
{
    for (int i = 0; i < 4; ++i) {
        names.push_back(UnitServices().LoadString(kNameIds[i]));
        kinds.push_back(kKinds[i]);
    }
}

CUnitValue CUnitActCall::GetPropertyValue(int index)
{
    switch (index) {
    case 0:
    case 1:
        return CUnit::GetPropertyValue(index);
    case 2:
        return CUnitAct::GetPropertyValue(0);
    case 3: {
        CUnitValue v = ResolveBinding(m_bindCallMode);
        return v.Code() == VT_NONE ? CUnitValue::OnOff(m_callMode) : v;
    }
    default:
        return CUnitValue::None(VT_MISSING);
    }
}

void CUnitActCall::FoldConstantBindings()
{
    CUnit::FoldConstantBindings();
    FoldOperand(m_operand, m_bindOperand, false);
    FoldOperand(m_callMode, m_bindCallMode, false);
}

void CUnitActCall::GatherWindowNumbers(std::vector<uint16_t>& out) { GatherOperandWindow(out); }

bool CUnitActCall::ShowPropertyDialog(CWnd* parent)
{
    if (m_templateCode != kNoTemplate && CUnit::ShowPropertyDialog(parent))
        return true;
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActCall", kTypeNameId, nullptr);
    auto page = std::make_shared<SPageCallSetup>();
    page->window = m_operand;
    page->callMode = m_callMode;
    request.AddPage("CPageCall", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

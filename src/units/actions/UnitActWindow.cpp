#include "units/actions/UnitActWindow.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/WindowPageSetups.h"

namespace {

constexpr int kNameIds[4] = {13, 14, 9, 16};
constexpr int kKinds[4] = {1, 1, 10, 10};

} // namespace

uint8_t CUnitActWindow::TypeCodeOf(int32_t mode)
{
    return mode == 1 ? 0x2F : mode == 2 ? 0x30 : 0x2E;
}

bool CUnitActWindow::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitAct::SaveToBuffer(w, ctx))
        return false;
    w.U16(kKindVersion);
    w.U8(uint8_t(m_mode));
    w.U8(uint8_t(m_option));
    WriteBinding(w, m_bindOption, ctx);
    return ctx.Ok();
}

bool CUnitActWindow::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitAct::LoadFromBuffer(r, ctx))
        return false;
    const uint16_t version = r.U16();
    m_mode = r.U8();
    if (version >= 2) {
        m_option = r.U8();
        ReadBinding(r, m_bindOption, ctx);
    }
    return r.Ok();
}

void CUnitActWindow::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    const bool open = m_mode != 1 && m_mode != 2;
    m_dynamic = open ? CUnitDownloadContext::DynamicFlag({&m_bindX, &m_bindY, &m_bindOperand, &m_bindOption})
                     : CUnitDownloadContext::DynamicFlag({&m_bindOperand});
    WriteDownloadHead(w, ctx, TypeCodeOf(m_mode));
    if (open) {
        ctx.BoundValue(w, m_x, m_bindX, m_dynamic);
        ctx.BoundValue(w, m_y, m_bindY, m_dynamic);
    }
    w.U16(uint16_t(m_operand));
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindOperand);
    if (open) {
        w.U8(uint8_t(m_option));
        if (m_dynamic == 255)
            ctx.Binding(w, m_bindOption);
    }
}

bool CUnitActWindow::GetProperty(int index, void** valueField, CUnitBinding** binding)
{
    return GetPlacedProperty(index, &m_option, &m_bindOption, valueField, binding);
}

int CUnitActWindow::GetPropertyIndex(const void* valueField) const
{
    switch (m_mode) {
    case 0:
        if (valueField == &m_x)
            return 0;
        if (valueField == &m_y)
            return 1;
        if (valueField == &m_operand)
            return 2;
        return valueField == &m_option ? 3 : -1;
    case 1:
        return valueField == &m_operand ? 0 : -1;
    case 2:
        return valueField == &m_option ? 0 : -1;
    default:
        return -1;
    }
}

void CUnitActWindow::ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const
{
    for (int i = 0; i < 4; ++i) {
        names.push_back(UnitServices().LoadString(kNameIds[i]));
        kinds.push_back(kKinds[i]);
    }
}

CUnitValue CUnitActWindow::GetValue() { return CUnitValue::None(m_mode == 1 ? VT_NONE : VT_RUNTIME); }

void CUnitActWindow::GatherWindowNumbers(std::vector<uint16_t>& out) { GatherOperandWindow(out); }

bool CUnitActWindow::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActWindow", kCaptionId, parent);
    auto page = std::make_shared<SPageWindowSetup>();
    page->window = m_operand;
    page->mode = m_mode;
    page->option = m_option;
    request.AddPage("CPageWindow", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}

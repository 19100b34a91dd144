#include "units/data/UnitWindow.h"

#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "model/UnitDownloadContext.h"
#include "model/Wnd.h"
#include "model/UnitLoadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "platform/PropertySheetService.h"
#include "units/data/DisplayPageSetups.h"
#include "units/data/DisplayUnitDraw.h"
#include "units/shapes/ShapeSheet.h"

#include <QObject>

namespace {
using U = CUnitWindow;
constexpr auto kFields = JoinFields(GeometryFields<U>(13, 14, 132, 133, 1, 1),
                                    std::array<SUnitField<U>, 3>{{
                                        {4, 191, 1, &U::m_areaExtent, &U::m_bindAreaExtent, EFieldValue::Raw},
                                        {5, 192, 1, &U::m_windowExtent, &U::m_bindWindowExtent, EFieldValue::Raw},
                                        {6, 15, 10, &U::m_windowNumber, &U::m_bindWindowNumber, EFieldValue::Int},
                                    }});

// Ordinary windows are numbered up to 60000; the system windows above.
constexpr int kLastOrdinaryWindow = 60000;

const CPic* FindWindow(int number)
{
    const SProjectNodes& nodes = ProjectNodes();
    const CTreeNode* folder = number >= 1 && number <= kLastOrdinaryWindow ? nodes.WindowFolder.get()
                                                                            : nodes.SystemWindowFolder.get();
    return folder ? folder->FindScreen(number) : nullptr;
}
} // namespace

CUnitFieldTable<CUnitWindow> CUnitWindow::Fields() { return kFields; }

std::string CUnitWindow::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitWindow::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnit::SaveToBuffer(w, ctx))
        return false;
    w.U16(kVersion);
    w.U8(uint8_t(m_anchor));
    w.U32(uint32_t(m_areaExtent));
    w.U32(uint32_t(m_windowExtent));
    WriteBinding(w, m_bindAreaExtent, ctx);
    WriteBinding(w, m_bindWindowExtent, ctx);
    w.U32(uint32_t(m_windowNumber));
    WriteBinding(w, m_bindWindowNumber, ctx);
    return ctx.Ok();
}

bool CUnitWindow::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnit::LoadFromBuffer(r, ctx))
        return false;
    const uint16_t version = r.U16();
    if (r.Ok() && version > kVersion) {
        r.Fail("a window-position unit of version " + std::to_string(version) + " is newer than this program");
        return false;
    }
    m_anchor = r.U8();
    m_areaExtent = int32_t(r.U32());
    m_windowExtent = int32_t(r.U32());
    if (!ReadBinding(r, m_bindAreaExtent, ctx) || !ReadBinding(r, m_bindWindowExtent, ctx))
        return false;
    if (version >= 2) {
        m_windowNumber = int32_t(r.U32());
        if (!ReadBinding(r, m_bindWindowNumber, ctx))
            return false;
    }
    return r.Ok();
}

void CUnitWindow::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = CUnitDownloadContext::DynamicFlag(
        {&m_bindX, &m_bindY, &m_bindHeight, &m_bindWidth, &m_bindAreaExtent, &m_bindWindowExtent});
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    ctx.BoundValue(w, m_x, m_bindX, m_dynamic);
    ctx.BoundValue(w, m_y, m_bindY, m_dynamic);
    ctx.BoundValue(w, m_height, m_bindHeight, m_dynamic);
    ctx.BoundValue(w, m_width, m_bindWidth, m_dynamic);
    ctx.BoundValue(w, m_areaExtent, m_bindAreaExtent, m_dynamic);
    ctx.BoundValue(w, m_windowExtent, m_bindWindowExtent, m_dynamic);
    w.U8(uint8_t(m_anchor));
}

void CUnitWindow::FoldConstantBindings()
{
    CUnitFields::FoldConstantBindings(); // the geometry; the own rows fold below, in this order
    FoldIntBinding(m_bindWindowNumber, m_windowNumber);
    FoldIntBinding(m_bindAreaExtent, m_areaExtent);
    int code = VT_NONE;
    const int32_t value = GetBindingInt(m_bindWindowExtent, &code);
    if (code == VT_INT) {
        m_windowExtent = value;
        m_bindWindowExtent.Clear();
    } else if (code == VT_NONE || code == VT_MISSING) {
        m_bindWindowExtent.Clear();
        if (const CPic* window = FindWindow(m_windowNumber))
            m_windowExtent = m_anchor == 0 ? window->m_width : window->m_height;
    }
}

int32_t CUnitWindow::Place(int32_t start, int32_t end, int32_t size, int32_t extent, int32_t gap, int32_t margin)
{
    const int64_t after = int64_t(end) + gap + size - extent; // overflow past the far edge
    const int64_t before = int64_t(size) + gap - start;       // overflow past the near edge
    if (after <= 0)
        return end + gap;
    if (before <= 0)
        return start - gap - size;
    if (before < after)
        return margin;
    return extent - size - margin;
}

CUnitValue CUnitWindow::GetValue()
{
    struct SPart
    {
        const CUnitBinding& binding;
        int32_t field;
    };
    const SPart parts[] = {{m_bindX, m_x},           {m_bindY, m_y},
                           {m_bindWidth, m_width},   {m_bindHeight, m_height},
                           {m_bindAreaExtent, m_areaExtent}, {m_bindWindowExtent, m_windowExtent}};
    int32_t v[6] = {};
    for (size_t i = 0; i < 6; ++i) {
        int code = VT_NONE;
        const int32_t bound = GetBindingInt(parts[i].binding, &code);
        if (code == VT_RUNTIME || code == VT_MISSING)
            return CUnitValue::None(code);
        v[i] = code == VT_INT ? bound : parts[i].field;
    }
    const SPanelSettings& panel = PanelSettings();
    const int32_t x = v[0], y = v[1], width = v[2], height = v[3], extent = v[4], size = v[5];
    if (m_anchor == 0)
        return CUnitValue::Int(Place(x, x + width, size, extent, panel.g_WindowHorSpace, panel.g_MarginHorSpace));
    return CUnitValue::Int(Place(y, y + height, size, extent, panel.g_WindowVerSpace, panel.g_MarginVerSpace));
}

void CUnitWindow::Draw(CDC* dc, bool)
{
    if (dc && m_display)
        DisplayUnitDraw::LabelledOutline(*dc, *this, "WinPos", DisplayUnitDraw::ContrastColour());
}

namespace {
using PU = CUnitWindow;
using PS = SPageWinposSetup;
constexpr SPagePair<PU, PS> kPage[] = {
    {&PU::m_areaExtent, &PS::areaExtent},
    {&PU::m_windowExtent, &PS::windowExtent},
    {&PU::m_anchor, &PS::anchor,
     {[](const PU& u, PS& s) { s.anchor = u.m_anchor; },
      [](PU& u, const PS& s) {
          if (s.anchor >= 0 && s.anchor != (u.m_anchor == 0 ? 0 : 1))
              u.m_anchor = uint8_t(s.anchor);
      }}},
    {&PU::m_windowNumber, &PS::windowNumber},
};
} // namespace

CUnitPageExchange<CUnitWindow, SPageWinposSetup> CUnitWindow::Page() { return kPage; }

bool CUnitWindow::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request;
    request.sheet = "CUnitWindow";
    request.caption = CCodePage::ToQString(UnitServices().LoadString(kTypeNameId));
    request.subject = this;
    request.owner = dynamic_cast<QObject*>(parent);
    auto page = std::make_shared<SPageWinposSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageWinpos", page);
    request.AddPage("CPagePosStdCommon", PositionSetupOf(*this));
    CPropertySheetService::Show(request);
    return true;
}

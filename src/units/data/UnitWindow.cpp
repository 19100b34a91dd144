/*
 * Works out where a window opens beside a screen element, and describes the unit's storage,
 * download and dialog page in tables that the shared layout code walks. At compile time
 * FoldConstantBindings moves constant bindings into the plain fields and takes the window extent
 * from the project's windows, so the download needs only the extents and not the window number. On
 * the PC, GetValue resolves six inputs from their bindings or fields and hands one axis of them to
 * Place.
 */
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
using WindowUnit = CUnitWindow;
constexpr auto kWindowFields = JoinFields(
    GeometryFields<WindowUnit>(13, 14, 132, 133, 1, 1), std::array<SUnitField<WindowUnit>, 3>{{
                                        {4, 191, 1, &WindowUnit::m_areaExtent, &WindowUnit::m_bindAreaExtent,
                                            EFieldValue::Raw},
                                        {5, 192, 1, &WindowUnit::m_windowExtent, &WindowUnit::m_bindWindowExtent,
                                            EFieldValue::Raw},
                                        {6, 15, 10, &WindowUnit::m_windowNumber, &WindowUnit::m_bindWindowNumber,
                                            EFieldValue::Int},
                                    }});

// Ordinary windows are numbered up to 60000; the system windows above.
constexpr int kLastOrdinaryWindow = 60000;

// Numbers outside 1 to 60000 are looked up among the system windows, so the default -1 goes there
// too. The result is null when the folder chosen does not exist.
const CPic* FindWindow(int number)
{
    const SProjectNodes& nodes = ProjectNodes();
    const CTreeNode* folder = number >= 1 && number <= kLastOrdinaryWindow ? nodes.WindowFolder.get()
                                                                            : nodes.SystemWindowFolder.get();
    return folder ? folder->FindScreen(number) : nullptr;
}

using WindowRecItem = RecordItem<WindowUnit>;
// The order of the items is the byte order of the saved unit. The two items that came with version
// 2 stand last, so a version 1 record simply ends before them.
constexpr SRecordItem<WindowUnit> kWindowRecord[] = {
    WindowRecItem::Version(WindowUnit::kVersion).Check([](uint32_t version, CByteReader& r) {
        if (version <= WindowUnit::kVersion)
            return true;
        r.Fail("a window-position unit of version " + std::to_string(version) + " is newer than this program");
        return false;
    }),
    WindowRecItem::U8(&WindowUnit::m_anchor),
    WindowRecItem::U32(&WindowUnit::m_areaExtent),
    WindowRecItem::U32(&WindowUnit::m_windowExtent),
    WindowRecItem::Binding(&WindowUnit::m_bindAreaExtent),
    WindowRecItem::Binding(&WindowUnit::m_bindWindowExtent),
    WindowRecItem::U32(&WindowUnit::m_windowNumber).Since(2),
    WindowRecItem::Binding(&WindowUnit::m_bindWindowNumber).Since(2)};
using WindowDownItem = DownloadItem<WindowUnit>;
// The window number is left out: the panel gets the extent that FoldConstantBindings looked up
// with it.
constexpr auto kWindowDownload = JoinItems(GeometryDownload<WindowUnit>(), std::array<SDownloadItem<WindowUnit>, 3>{{
        WindowDownItem::Panel(&WindowUnit::m_areaExtent, &WindowUnit::m_bindAreaExtent),
        WindowDownItem::Panel(&WindowUnit::m_windowExtent, &WindowUnit::m_bindWindowExtent),
        WindowDownItem::U8(&WindowUnit::m_anchor)}});
} // namespace

CUnitFieldTable<CUnitWindow> CUnitWindow::Fields() { return kWindowFields; }
CUnitRecordLayout<CUnitWindow> CUnitWindow::Record() { return kWindowRecord; }
SDownloadLayout<CUnitWindow> CUnitWindow::Download() {
    return {WindowUnit::kDownloadTypeCode, EDownDynamic::Bound, kWindowDownload}; }

std::string CUnitWindow::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

void CUnitWindow::FoldConstantBindings()
{
    CUnitFields::FoldConstantBindings(); // the geometry; the own rows fold below, in this order
    // Must come before the window extent is settled, because FindWindow below searches with the
    // plain field.
    FoldIntBinding(m_bindWindowNumber, m_windowNumber);
    FoldIntBinding(m_bindAreaExtent, m_areaExtent);
    // A constant moves into the field, and an empty or missing source gives way to the numbered
    // window's size. On another code, such as VT_RUNTIME, the binding stays in place.
    int code = VT_NONE;
    const int32_t value = GetBindingInt(m_bindWindowExtent, &code);
    if (code == VT_INT) {
        m_windowExtent = value;
        m_bindWindowExtent.Clear();
    } else if (code == VT_NONE || code == VT_MISSING) {
        m_bindWindowExtent.Clear();
        // A window of 320 by 240 gives 320 for anchor 0 and 240 for other anchors. If none is
        // found, the stored extent stays, although the binding is already cleared.
        if (const CPic* window = FindWindow(m_windowNumber))
            m_windowExtent = m_anchor == 0 ? window->m_width : window->m_height;
    }
}

// Tries the far side first, then the near side. With size 200, extent 640 and gap 5, a unit
// spanning 100 to 150 gives after = -285, so the window starts at 155. A unit spanning 500 to 600
// gives after = 165 but before = -295, so it starts at 295.
int32_t CUnitWindow::Place(int32_t start, int32_t end, int32_t size, int32_t extent, int32_t gap, int32_t margin)
{
    const int64_t after = int64_t(end) + gap + size - extent; // overflow past the far edge
    const int64_t before = int64_t(size) + gap - start;       // overflow past the near edge
    if (after <= 0)
        return end + gap;
    if (before <= 0)
        return start - gap - size;
    // Neither side fits, so the side with the smaller overflow wins, and a tie goes to the far
    // edge. A unit spanning 150 to 500, with the numbers above, has before = 55 and after = 65:
    // the window starts at the near margin.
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
    // The parts of both axes are checked whatever the anchor, so a runtime y binding leaves even
    // an anchor 0 unit without a value. The first such part in this order decides the code
    // returned.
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
using WindowUnit = CUnitWindow;
constexpr SPagePair<WindowUnit, SPageWinposSetup> kWindowPages[] = {
    {&WindowUnit::m_areaExtent, &SPageWinposSetup::areaExtent},
    {&WindowUnit::m_windowExtent, &SPageWinposSetup::windowExtent},
    {&WindowUnit::m_anchor, &SPageWinposSetup::anchor,
     {[](const WindowUnit& u, SPageWinposSetup& s) { s.anchor = u.m_anchor; },
      [](WindowUnit& u, const SPageWinposSetup& s) {
          // A negative choice is ignored. A stored anchor of 5 counts as 1 here, so a page
          // answering 1 leaves the 5 alone, while 0 replaces it.
          if (s.anchor >= 0 && s.anchor != (u.m_anchor == 0 ? 0 : 1))
              u.m_anchor = uint8_t(s.anchor);
      }}},
    {&WindowUnit::m_windowNumber, &SPageWinposSetup::windowNumber},
};
} // namespace

CUnitPageExchange<CUnitWindow, SPageWinposSetup> CUnitWindow::Page() { return kWindowPages; }

// The page is filled from the unit before the sheet opens. The result is true whatever happens in
// the sheet, and the owner is null if the parent is no QObject.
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

/*
 * Implements a unit that spans the panel's width and shows a list of messages, each with a value,
 * a binding and a number of sub-units. The sub-units of all messages lie in one flat list, in
 * message order, and a message's share is found by counting through the earlier ones. Saving and
 * loading are written by hand and must stay in step. Property 0 is the scroll flag and property 1
 * + i is message i, a numbering that GetProperty, GetPropertyIndex and ListProperties share.
 */
#include "units/data/UnitHorse.h"

#include "model/PanelSettings.h"
#include "model/UnitDownloadContext.h"
#include "model/Wnd.h"
#include "model/UnitLoadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "platform/Dc.h"
#include "platform/PropertySheetService.h"
#include "units/data/DisplayPageSetups.h"
#include "units/data/DisplayUnitDraw.h"

#include <QObject>

CUnitHorse::CUnitHorse()
{
    m_x = 0;
    m_width = PanelSettings().g_PanelWidth;
}

std::string CUnitHorse::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

// LoadFromBuffer reads these items in the same order and widths, so a change here needs its twin
// there. The length setting survives a save only within 0 to 65535, the flag and the byte setting
// only within 0 to 255.
bool CUnitHorse::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnit::SaveToBuffer(w, ctx))
        return false;
    w.U16(kVersion);
    w.U8(uint8_t(m_scrollFlag));
    WriteBinding(w, m_bindScroll, ctx);
    w.U16(uint16_t(m_lengthSetting));
    w.U8(uint8_t(m_byteSetting));
    return AlarmMessages::Save(w, ctx, m_messages);
}

// Members are assigned as they are read, so a false return can leave the unit partly loaded. The
// reader's state is checked before the messages, which keeps a record that ended early from being
// taken further.
bool CUnitHorse::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnit::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // every version reads the same
    m_scrollFlag = r.U8();
    if (!ReadBinding(r, m_bindScroll, ctx))
        return false;
    m_lengthSetting = r.U16();
    m_byteSetting = r.U8();
    return r.Ok() && AlarmMessages::Load(r, ctx, *this, m_messages);
}

// Adds up the scroll binding and one binding per message, the same set that the dynamic form of
// the download writes.
int CUnitHorse::BindingBytes() const
{
    int bytes = GetBindingDownSize(m_bindScroll);
    for (const AlarmMessageItem& m : m_messages)
        bytes += GetBindingDownSize(*m.binding);
    return bytes;
}

namespace {
constexpr SDownloadItem<CUnitHorse> kDownloadWidths[] = {UnitDownItem<CUnitHorse>::Panel(&CUnitHorse::m_lengthSetting)};
} // namespace

// The span refers to an array with static lifetime, so it stays valid after the return.
std::span<const SDownloadItem<CUnitHorse>> CUnitHorse::DownloadWidths() { return kDownloadWidths; }

void CUnitHorse::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    // Counts one byte for each unbound binding. Three messages and the scroll flag make four
    // bindings, so a total of 4 means nothing is bound and gives 0; a larger total gives 255.
    m_dynamic = BindingBytes() == int(m_messages.size()) + 1 ? 0 : 255;
    const bool dynamic = m_dynamic == 255;
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    w.U8(uint8_t(m_scrollFlag));
    if (dynamic)
        ctx.Binding(w, m_bindScroll);
    ctx.Value(w, m_lengthSetting);
    w.U8(uint8_t(m_byteSetting));
    w.U16(uint16_t(m_messages.size()));
    // Each message's members follow on from where the previous one stopped.
    size_t member = 0;
    for (const AlarmMessageItem& m : m_messages) {
        w.U8(uint8_t(*m.value));
        if (dynamic)
            ctx.Binding(w, *m.binding);
        w.U16(uint16_t(m.unitCount));
        // `member` is not reset between messages: with unit counts 2 and 3 the first message sends
        // the widths of sub-units 0 and 1, the second those of 2, 3 and 4. The second test stops
        // at the end of the list.
        for (int i = 0; i < m.unitCount && member < m_subUnits.size(); ++i, ++member)
            ctx.Value(w, m_subUnits[member]->m_width);
    }
    // A static record's space still counts every binding; as a top-level
    // record its space then ends in zeros.
    if (!dynamic && ctx.RecordUnits().front() == this)
        ctx.CountOnly(w, size_t(BindingBytes()));
}

// Either output may be null when the caller does not want it. A negative index returns before the
// outputs are touched, while one past the last message sets them to null; both return false.
bool CUnitHorse::GetProperty(int index, void** valueField, CUnitBinding** binding)
{
    if (index < 0)
        return false;
    void* field = nullptr;
    CUnitBinding* bound = nullptr;
    if (index == 0) {
        field = &m_scrollFlag, bound = &m_bindScroll;
    } else if (size_t(index - 1) < m_messages.size()) {
        const AlarmMessageItem& m = m_messages[size_t(index - 1)];
        field = m.value.get(), bound = m.binding.get();
    }
    if (valueField)
        *valueField = field;
    if (binding)
        *binding = bound;
    return field != nullptr;
}

int CUnitHorse::GetPropertyIndex(const void* valueField) const
{
    if (valueField == &m_scrollFlag)
        return 0;
    const int i = AlarmMessages::IndexOfValue(m_messages, valueField);
    return i < 0 ? 0xFF : 1 + i;
}

void CUnitHorse::ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const
{
    names.push_back("Scroll");
    kinds.push_back(9);
    for (size_t i = 0; i < m_messages.size(); ++i) {
        names.push_back(AlarmMessages::PropertyName(i));
        kinds.push_back(9);
    }
}

// A binding that resolves to a value wins over the stored one, which is used as on or off only
// when the result is VT_NONE.
CUnitValue CUnitHorse::GetPropertyValue(int index)
{
    void* field = nullptr;
    CUnitBinding* binding = nullptr;
    if (!GetProperty(index, &field, &binding))
        return CUnitValue::None(VT_MISSING);
    CUnitValue bound = ResolveBinding(*binding);
    if (bound.Code() != VT_NONE)
        return bound;
    return CUnitValue::OnOff(*static_cast<int32_t*>(field));
}

void CUnitHorse::EndTrack(CWnd*, int, int y, int* trackMode)
{
    // A new unit takes just the y of the drag: x and width are fixed to the panel, and the height
    // comes from the type name's text, or stays as it was when no measuring function is set.
    if (trackMode && *trackMode == kTrackCreate) {
        m_x = 0;
        m_y = y;
        m_width = PanelSettings().g_PanelWidth;
        m_height = UnitServices().measureText ? UnitServices().measureText(GetTypeName()).height() : m_height;
    }
    CommitGeometry();
    if (trackMode)
        *trackMode = kTrackIdle;
}

void CUnitHorse::Draw(CDC* dc, bool)
{
    if (!dc || !m_display)
        return;
    if (m_messages.empty() || m_subUnits.empty()) {
        const int width = PanelSettings().g_PanelWidth;
        // Keeps the frame one pixel inside the unit at top and bottom: y 50 and height 20 give top
        // 51 and height 18.
        const int top = m_y + 1, height = m_height - 2;
        const COLORREF oldText = dc->SetTextColor(DisplayUnitDraw::ContrastColour());
        DisplayUnitDraw::CentredText(*dc, 0, top, width, height, GetTypeName());
        dc->SetTextColor(oldText);
        DisplayUnitDraw::DashedFrame(*dc, 0, top, width, height);
        return;
    }
    // The editor shows the first message alone, whose sub-units start at 0 in the flat list. A
    // negative count is raised to 0 first, since converted to size_t it would become huge.
    const size_t shown = size_t(std::max(m_messages.front().unitCount, 0));
    for (size_t i = 0; i < shown && i < m_subUnits.size(); ++i)
        m_subUnits[i]->Draw(dc, true);
}

SPropertySheetRequest CUnitHorse::SheetRequest(CWnd* parent)
{
    SPropertySheetRequest request;
    request.sheet = "CUnitHorse";
    request.caption = CCodePage::ToQString(GetTypeName());
    request.subject = this;
    request.owner = dynamic_cast<QObject*>(parent);
    auto page = std::make_shared<SPageHorsePositionSetup>();
    // Only y and height are offered, as x and width follow the panel.
    page->y = m_y;
    page->height = m_height;
    request.AddPage("CPageHorsePosition", page);
    return request;
}

bool CUnitHorse::ShowPropertyDialog(CWnd* parent)
{
    // The template's plug-in, else the message editor built into the
    // program, else the position page alone.
    if (m_templateCode != kNoTemplate && CUnit::ShowPropertyDialog(parent))
        return true;
    // Reached also when the template's dialog returns false, so a failed plug-in still leaves the
    // user an editor.
    if (AlarmMessages::ShowEditor(*this, parent))
        return true;
    CPropertySheetService::Show(SheetRequest(parent));
    return true;
}

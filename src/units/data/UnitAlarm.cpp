/*
 * Saves, sends, draws and edits a message bar with two bindable flags and a list of messages.
 * Properties 0 to 3 are fixed and message i stands at 4 + i, a numbering that the property methods
 * share and must change together. The saved record leaves the messages to AlarmMessages, while the
 * download record writes them itself in another field order and adds the flags. BindingBytes
 * decides whether that record is static or carries bindings.
 */
#include "units/data/UnitAlarm.h"

#include "model/UnitDownloadContext.h"
#include "model/Wnd.h"
#include "model/UnitLoadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "platform/PropertySheetService.h"
#include "units/data/DisplayUnitDraw.h"
#include "units/shapes/ShapeSheet.h"

#include <QObject>

std::string CUnitAlarm::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitAlarm::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnit::SaveToBuffer(w, ctx))
        return false;
    w.U16(kVersion);
    w.U32(uint32_t(m_settingA));
    w.U8(uint8_t(m_settingB));
    return AlarmMessages::Save(w, ctx, m_messages);
}

bool CUnitAlarm::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnit::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // every version reads the same
    m_settingA = int32_t(r.U32());
    m_settingB = r.U8();
    // A record that ends inside the fixed fields stops here with m_messages untouched, since Load
    // would clear the list first.
    return r.Ok() && AlarmMessages::Load(r, ctx, *this, m_messages);
}

int CUnitAlarm::BindingBytes() const
{
    int bytes = GetBindingDownSize(m_bindX) + GetBindingDownSize(m_bindY) + GetBindingDownSize(m_bindPrev) +
                GetBindingDownSize(m_bindNext);
    for (const AlarmMessageItem& m : m_messages)
        bytes += GetBindingDownSize(*m.binding);
    return bytes;
}

void CUnitAlarm::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    // One byte per binding in total means a static record (0): with three messages that is 3 + 4 =
    // 7. Any other sum makes it dynamic (255). This has to be settled before the fields are
    // written, because it decides whether bindings go between them.
    m_dynamic = BindingBytes() == int(m_messages.size()) + 4 ? 0 : 255;
    const bool dynamic = m_dynamic == 255;
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    ctx.BoundValue(w, m_x, m_bindX, m_dynamic);
    ctx.BoundValue(w, m_y, m_bindY, m_dynamic);
    ctx.Value(w, m_height);
    ctx.Value(w, m_width);
    // Only the low 16 bits go out, though the saved record holds 32: 65537 is sent as 1.
    w.U16(uint16_t(m_settingA));
    w.U8(uint8_t(m_settingB));
    w.U8(uint8_t(m_prevFlag));
    if (dynamic)
        ctx.Binding(w, m_bindPrev);
    w.U8(uint8_t(m_nextFlag));
    if (dynamic)
        ctx.Binding(w, m_bindNext);
    w.U16(uint16_t(m_messages.size()));
    for (const AlarmMessageItem& m : m_messages) {
        w.U8(uint8_t(*m.value));
        if (dynamic)
            ctx.Binding(w, *m.binding);
        w.U16(uint16_t(m.unitCount));
    }
    // A static record's space still counts every binding; as a top-level
    // record its space then ends in zeros.
    if (!dynamic && ctx.RecordUnits().front() == this)
        ctx.CountOnly(w, size_t(BindingBytes()));
}

void CUnitAlarm::ScaleAbout(int originX, int originY, double sx, double sy)
{
    // With the members taken out, the base finds no children to pass the scaling to. They go back
    // in the same order, which the messages' unit counts rely on.
    UnitList members = std::move(m_subUnits);
    m_subUnits.clear();
    CUnit::ScaleAbout(originX, originY, sx, sy);
    m_subUnits = std::move(members);
}

void CUnitAlarm::ApplyProportions(const QRect& parent)
{
    // The same detour as in ScaleAbout: the base fits this unit to the parent while its member
    // list is empty.
    UnitList members = std::move(m_subUnits);
    m_subUnits.clear();
    CUnit::ApplyProportions(parent);
    m_subUnits = std::move(members);
}

bool CUnitAlarm::GetProperty(int index, void** valueField, CUnitBinding** binding)
{
    // A negative index leaves the caller's pointers as they were, whereas one past the last
    // message sets them to null; both return false.
    if (index < 0)
        return false;
    void* field = nullptr;
    CUnitBinding* bound = nullptr;
    switch (index) {
    case 0: field = &m_x, bound = &m_bindX; break;
    case 1: field = &m_y, bound = &m_bindY; break;
    case 2: field = &m_prevFlag, bound = &m_bindPrev; break;
    case 3: field = &m_nextFlag, bound = &m_bindNext; break;
    default:
        // With two messages, index 5 reaches m_messages[1] and index 6 finds nothing.
        if (size_t(index - 4) < m_messages.size()) {
            const AlarmMessageItem& m = m_messages[size_t(index - 4)];
            field = m.value.get(), bound = m.binding.get();
        }
    }
    if (valueField)
        *valueField = field;
    if (binding)
        *binding = bound;
    return field != nullptr;
}

int CUnitAlarm::GetPropertyIndex(const void* valueField) const
{
    // The match is by address and not by content, so it works with the pointers GetProperty hands
    // out.
    if (valueField == &m_x)
        return 0;
    if (valueField == &m_y)
        return 1;
    if (valueField == &m_prevFlag)
        return 2;
    if (valueField == &m_nextFlag)
        return 3;
    const int i = AlarmMessages::IndexOfValue(m_messages, valueField);
    return i < 0 ? 0xFF : 4 + i;
}

void CUnitAlarm::ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const
{
    const SUnitServices& services = UnitServices();
    names.push_back(services.LoadString(111));
    kinds.push_back(1);
    names.push_back(services.LoadString(112));
    kinds.push_back(1);
    names.push_back("Enable Prev");
    kinds.push_back(9);
    names.push_back("Enable Next");
    kinds.push_back(9);
    for (size_t i = 0; i < m_messages.size(); ++i) {
        names.push_back(AlarmMessages::PropertyName(i));
        kinds.push_back(9);
    }
}

CUnitValue CUnitAlarm::GetPropertyValue(int index)
{
    if (index == 0 || index == 1)
        return CUnit::GetPropertyValue(index);
    if (index == 2 || index == 3)
        return CUnitValue::None(VT_RUNTIME);
    if (index >= 4 && size_t(index - 4) < m_messages.size())
        return CUnitValue::OnOff(1);
    // Negative indexes and those past the last message end here.
    return CUnitValue::None(VT_MISSING);
}

void CUnitAlarm::Draw(CDC* dc, bool)
{
    // The members are not drawn from here, only the bar's own frame.
    if (dc && m_display)
        DisplayUnitDraw::DashedFrame(*dc, m_x, m_y, m_width, m_height);
}

SPropertySheetRequest CUnitAlarm::SheetRequest(CWnd* parent)
{
    SPropertySheetRequest request;
    request.sheet = "CUnitAlarm";
    request.caption = CCodePage::ToQString(GetTypeName());
    request.subject = this;
    // The cast gives null when parent is null or no QObject, and the request then has no owner.
    request.owner = dynamic_cast<QObject*>(parent);
    request.AddPage("CPagePosStdCommon", PositionSetupOf(*this));
    return request;
}

// Each editor is tried only when the one before it did not open, and the result is true on every
// path.
bool CUnitAlarm::ShowPropertyDialog(CWnd* parent)
{
    // The template's plug-in, else the message editor built into the
    // program, else the position page alone.
    if (m_templateCode != kNoTemplate && CUnit::ShowPropertyDialog(parent))
        return true;
    if (AlarmMessages::ShowEditor(*this, parent))
        return true;
    CPropertySheetService::Show(SheetRequest(parent));
    return true;
}

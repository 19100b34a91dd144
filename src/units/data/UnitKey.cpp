/*
 * Implements a key unit that is either a touch area or one of the panel's own keys, and
 * m_touchArea decides which. Constant tables describe its properties, its project record and its
 * page, and the base class walks them; the methods here add what a table cannot say. Loading and
 * copying end with the same template step, compiling folds the key code and keeps the unit with
 * its child slots, and the download then writes one of two record shapes. The editing methods work
 * on the stored rectangle, whose extents may be negative.
 */
#include "units/data/UnitKey.h"

#include "model/AppServices.h"
#include "model/DownEncoders.h"
#include "model/PageColorCommonSetup.h"
#include "model/PagePosActCommonSetup.h"
#include "model/PageSubVarCommonSetup.h"
#include "model/PanelSettings.h"
#include "model/PreviewState.h"
#include "model/UnitAct.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitLoadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/Wnd.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "platform/GdiRect.h"
#include "platform/PropertySheetService.h"
#include "units/data/DataPageSetups.h"
#include "units/data/UnitAlter.h"

#include <QObject>

#include <algorithm>
#include <cstdlib>

namespace {
// Language strings and kinds of the six properties, in property order.
using KeyUnit = CUnitKey;
// The numbers 4 and 5 continue the four geometry rows that are joined in front, so the order of
// the join and these numbers must stay in step. The key code needs custom functions because its
// value depends on m_touchArea and its fold cuts it to a byte.
constexpr std::array<SUnitField<KeyUnit>, 2> kOwnFields = {{
    {4, 387, 9, &KeyUnit::m_keyState, &KeyUnit::m_bindKeyState, EFieldValue::Runtime, EFieldFold::None},
    {5, 145, 10, &KeyUnit::m_keyCode, &KeyUnit::m_bindKeyCode, EFieldValue::Custom, EFieldFold::Custom, nullptr,
        nullptr,
     [](KeyUnit& u, const SUnitField<KeyUnit>&) { return u.KeyCodeValue(); },
     [](KeyUnit& u, const SUnitField<KeyUnit>&) { u.FoldKeyCode(); }},
}};
constexpr auto kKeyFields = JoinFields(GeometryFields<KeyUnit>(141, 142, 143, 144, 1, 1), kOwnFields);

using KeyRecItem = RecordItem<KeyUnit>;
// The order and widths here are the stored format, for reading as well as writing. Both int fields
// travel as single bytes, so only 0 to 255 survives a save.
constexpr SRecordItem<KeyUnit> kKeyRecord[] = {
    KeyRecItem::Version(KeyUnit::kRecordVersion), KeyRecItem::U8(&KeyUnit::m_touchArea),
    KeyRecItem::U8(&KeyUnit::m_keyState), KeyRecItem::Binding(&KeyUnit::m_bindKeyState),
    KeyRecItem::U8(&KeyUnit::m_keyCode), KeyRecItem::Binding(&KeyUnit::m_bindKeyCode)};
} // namespace

CUnitFieldTable<CUnitKey> CUnitKey::Fields() { return kKeyFields; }
CUnitRecordLayout<CUnitKey> CUnitKey::Record() { return kKeyRecord; }

std::string CUnitKey::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

void CUnitKey::FinishCopy()
{
    // The base goes first so that the display flag it leaves behind does not undo the one set
    // here.
    CUnitLayouts::FinishCopy();
    if (m_templateCode != kNoTemplate)
        m_display = 1;
}

bool CUnitKey::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitLayouts::LoadFromBuffer(r, ctx))
        return false;
    // Tested after the base read, so that it sees the loaded template code. Draw paints nothing
    // while m_display is 0.
    if (m_templateCode != kNoTemplate)
        m_display = 1;
    return true;
}

void CUnitKey::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    if (m_touchArea != 0) {
        // Only bindings that this shape sends count: a touch area whose key code alone is bound
        // stays static. The flag is settled before the head is written, and the same value steers
        // each field after it.
        m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindX, &m_bindY, &m_bindHeight, &m_bindWidth});
        WriteDownloadHead(w, ctx, kTouchTypeCode);
        ctx.BoundValue(w, m_x, m_bindX, m_dynamic);
        ctx.BoundValue(w, m_y, m_bindY, m_dynamic);
        ctx.BoundValue(w, m_height, m_bindHeight, m_dynamic);
        ctx.BoundValue(w, m_width, m_bindWidth, m_dynamic);
        return;
    }
    // Height and width are not sent for a panel key, so their bindings have no say here.
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindX, &m_bindY, &m_bindKeyCode});
    WriteDownloadHead(w, ctx, kPanelKeyTypeCode);
    ctx.BoundValue(w, m_x, m_bindX, m_dynamic);
    ctx.BoundValue(w, m_y, m_bindY, m_dynamic);
    w.U8(uint8_t(m_keyCode));
    // The code byte goes out in both cases; the binding follows whenever the record is dynamic,
    // even if only x is bound, because the flag covers the whole record.
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindKeyCode);
}

bool CUnitKey::Simplify(std::unique_ptr<CUnit>& self)
{
    // The caller must pass the pointer that owns this unit; otherwise nothing is touched. Only the
    // children are simplified, in place, since a slot's position is its meaning.
    if (self.get() != this)
        return false;
    CUnitAlter::SimplifySlots(m_subUnits);
    return true;
}

bool CUnitKey::Flatten(std::unique_ptr<CUnit>& self, UnitList& out)
{
    if (self.get() != this)
        return false;
    CUnitAlter::SimplifySlots(m_subUnits);
    // The key goes into the list whole, with its children still inside, instead of being replaced
    // by them. Ownership moves to the list, so self must not be used as the key afterwards.
    out.push_back(std::move(self));
    return true;
}

void CUnitKey::FoldKeyCode()
{
    // Starting from VT_NONE means that a lookup which reports no code is handled as no value.
    int code = VT_NONE;
    const int32_t value = GetBindingInt(m_bindKeyCode, &code);
    if (code == VT_INT) {
        // A constant 300 is kept as 44 and -1 as 255. Any code not handled here leaves the binding
        // in place for the download.
        m_keyCode = value & 0xFF;
        m_bindKeyCode.Clear();
    } else if (code == VT_NONE || code == VT_MISSING) {
        // The binding goes but m_keyCode keeps its stored value, which then acts as the constant.
        m_bindKeyCode.Clear();
    }
}

CUnitValue CUnitKey::KeyCodeValue() const
{
    if (m_touchArea != 0)
        return CUnitValue::None(VT_NONE);
    // A bound value is returned as resolved, without the cut to a byte that FoldKeyCode makes. The
    // stored code stands in only for VT_NONE.
    CUnitValue v = ResolveBinding(m_bindKeyCode);
    if (v.Code() == VT_NONE)
        return CUnitValue::U8(uint8_t(m_keyCode));
    return v;
}

namespace {
using KeyUnit = CUnitKey;
// The page's kind is the inverse of m_touchArea; a plain copy would swap the two kinds of key.
constexpr SPagePair<KeyUnit, SPageKeySetup> kKeyPages[] = {
    {&KeyUnit::m_width, &SPageKeySetup::width},
    {&KeyUnit::m_height, &SPageKeySetup::height},
    {&KeyUnit::m_touchArea, &SPageKeySetup::kind, PageConvert::kInverted<KeyUnit, SPageKeySetup, &KeyUnit::m_touchArea,
        &SPageKeySetup::kind>},
    {&KeyUnit::m_keyCode, &SPageKeySetup::keyCode},
};
} // namespace

CUnitPageExchange<CUnitKey, SPageKeySetup> CUnitKey::Page() { return kKeyPages; }

bool CUnitKey::ShowPropertyDialog(CWnd* parent)
{
    // When the template's dialog declines, control falls through to the unit's own sheet.
    if (m_templateCode != kNoTemplate && CUnit::ShowPropertyDialog(parent))
        return true;
    SPropertySheetRequest request;
    request.sheet = "CUnitKey";
    request.caption = CCodePage::ToQString(UnitServices().LoadString(kCaptionId));
    request.subject = this;
    request.owner = dynamic_cast<QObject*>(parent);
    auto page = std::make_shared<SPageKeySetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    // A size is never negative, a record holds no geometry past its range
    // (the save would fail for every later change), and a touch area sends
    // its size in the panel's value width.
    long long low = 0, high = CUnitLoadContext::kMaxCoordinate;
    // An unknown panel range, or one wider than a record can hold, falls back to kMaxCoordinate.
    // The low bound found is not used, as sizes start at 0.
    if (!PanelValueRange(PanelSettings(), low, high) || high > CUnitLoadContext::kMaxCoordinate)
        high = CUnitLoadContext::kMaxCoordinate;
    page->SetLimit(&page->width, 0, high);
    page->SetLimit(&page->height, 0, high);
    request.AddPage("CPageKey", page);
    auto variables = std::make_shared<SPageSubVarCommonSetup>();
    variables->AddUnit(this);
    // The page is added only after the unit has been collected and found to have variables, so no
    // empty page appears; the colour page works likewise.
    if (variables->GetVarCount() > 0)
        request.AddPage("CPageSubVarCommon", variables);
    auto colours = std::make_shared<SPageColorCommonSetup>();
    colours->AddUnit(this);
    colours->SetColorTable(AppServices().GetPanelIniPath());
    if (colours->GetFloatColorCount() > 0)
        request.AddPage("CPageColorCommon", colours);
    request.AddPage("CPagePosActCommon", SPagePosActCommonSetup::Of(*this));
    CPropertySheetService::Show(request);
    return true;
}

int CUnitKey::GetCursorAt(int x, int y)
{
    // The corner cursors follow the drawn rectangle, whatever sign the
    // extents have.
    const QRect stored = FieldRect();
    const QRect r = GdiRect::Normalized(stored);
    // The base method reads the members, so they hold the normalized rectangle during the call: x
    // 100 with width -40 becomes x 60 with width 40. Nothing may return before they are put back.
    m_x = r.x(), m_y = r.y(), m_width = r.width(), m_height = r.height();
    const int cursor = CUnit::GetCursorAt(x, y);
    m_x = stored.x(), m_y = stored.y(), m_width = stored.width(), m_height = stored.height();
    return cursor;
}

void CUnitKey::EndTrack(CWnd* view, int x, int y, int* trackMode)
{
    // Creation is the only mode handled here. It sizes the key to its type name instead of by the
    // drag, then sets the mode to idle to end the placing.
    if (!trackMode || *trackMode != kTrackCreate) {
        CUnit::EndTrack(view, x, y, trackMode);
        return;
    }
    CUnitAct::SizeToTypeName(*this);
    *trackMode = kTrackIdle;
}

void CUnitKey::TrackResize(CWnd* view, QPoint from, QPoint to, int handle)
{
    if (m_lock)
        return;
    // Taken before the scaling changes the fields, so that the old outline is repainted too.
    const QRect before = GdiRect::Normalized(FieldRect());
    // The scaling is tested first, so it takes effect even without a view; only the repaint is
    // skipped.
    if (!CUnitAlter::ScaleByHandle(*this, from, to, handle) || !view)
        return;
    QRect dirty = GdiRect::Bounding(before, FieldRect());
    InflateByHandle(dirty);
    view->InvalidateRect(view->LogicalRectToClient(dirty), true);
}

void CUnitKey::Draw(CDC* dc, bool)
{
    if (!dc || !m_display)
        return;
    if (m_subUnits.empty()) {
        CUnitAct::DrawFramedLabel(*dc, *this);
        return;
    }
    // Slot 0 is the released look and slot 1 the pressed one. With a single child and the preview
    // on, nothing is drawn.
    const size_t shown = PreviewState().g_PreviewOnState != 0 ? 1 : 0;
    if (shown < m_subUnits.size())
        m_subUnits[shown]->Draw(dc, true);
}

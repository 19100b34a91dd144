/*
 * Treats a list of member units as one piece: drawing passes down the list, and a handle drag
 * becomes an anchor point and two scale factors. Flattening and simplifying take the owning
 * pointer, because the group may be replaced or deleted before they return. The picture conversion
 * paints the members into an image and derives a transparency mask from what stayed unpainted. The
 * pair methods link a member to a moving animation through named items and undo that link. The
 * free functions at the end gather an XY trend's companions by link id.
 */
#include "model/UnitGroup.h"

#include "model/Dib.h"
#include "model/PageColorCommonSetup.h"
#include "model/PagePosStdCommonSetup.h"
#include "model/PageSubVarCommonSetup.h"
#include "model/PanelSettings.h"
#include "model/PicCompanions.h"
#include "model/PictureUnit.h"
#include "model/UnitFactory.h"
#include "model/UnitItem.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitMath.h"
#include "model/UnitRecordLayout.h"
#include "model/UnitServices.h"
#include "model/Wnd.h"
#include "platform/CodePage.h"
#include "platform/Dc.h"
#include "platform/GdiRect.h"
#include "platform/PropertySheetService.h"

#include <QImage>
#include <QObject>

#include <algorithm>

namespace {
using GroupUnit = CUnitGroup;
constexpr auto kGroupFields = GeometryFields<GroupUnit>(
    111, 112, 132, 133, GroupUnit::kPositionKind, GroupUnit::kPositionKind);
} // namespace

CUnitFieldTable<CUnitGroup> CUnitGroup::Fields() { return kGroupFields; }

void CUnitGroup::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    // Worked out before the head is written, because the four values below are written according
    // to the same flag.
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindX, &m_bindY, &m_bindHeight, &m_bindWidth});
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    // Property order (x, y, height, width), not field order.
    ctx.BoundValue(w, m_x, m_bindX, m_dynamic);
    ctx.BoundValue(w, m_y, m_bindY, m_dynamic);
    ctx.BoundValue(w, m_height, m_bindHeight, m_dynamic);
    ctx.BoundValue(w, m_width, m_bindWidth, m_dynamic);
}

void CUnitGroup::FinishCopy()
{
    // The low 16 bits alone decide: a code of 0x00020044 gives 0x44, which is 68, so such a group
    // is shown.
    if ((m_templateCode & 0xFFFF) == kAlwaysShownTemplateType)
        m_display = 1;
}

bool CUnitGroup::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnit::LoadFromBuffer(r, ctx))
        return false;
    // Runs after the base reader, so a hidden state read from the record is overridden.
    if ((m_templateCode & 0xFFFF) == kAlwaysShownTemplateType)
        m_display = 1;
    return true;
}

std::string CUnitGroup::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

// The template's dialog first, then a moving-animation pair's other member;
// otherwise the group's own sheet: its variables (when it has any), its
// colour items (when it has any) and, always last, its position.
bool CUnitGroup::ShowPropertyDialog(CWnd* parent)
{
    if (m_templateCode != kNoTemplate && CUnit::ShowPropertyDialog(parent))
        return true;
    if (IsMoveAnimalPair()) {
        CUnit* first = m_subUnits.front().get();
        // If both members are animations, the first counts as the animation and the second one's
        // dialog opens.
        CUnit* other = first->GetTypeKey() == kMoveAnimalKey ? m_subUnits.back().get() : first;
        other->ShowPropertyDialog(parent);
        return true;
    }
    SPropertySheetRequest request;
    request.sheet = "CUnitGroup";
    request.caption = CCodePage::ToQString(UnitServices().LoadString(kSheetCaptionId));
    request.subject = this;
    // Gives a null owner when the parent is null or is no QObject.
    request.owner = dynamic_cast<QObject*>(parent);
    auto variables = std::make_shared<SPageSubVarCommonSetup>();
    variables->AddUnit(this);
    // The count depends on the unit added just above, so a group without variables gets no such
    // page.
    if (variables->GetVarCount() > 0)
        request.AddPage("CPageSubVarCommon", variables);
    // The colour page offers the open panel's colour table.
    auto colours = std::make_shared<SPageColorCommonSetup>();
    colours->AddUnit(this);
    if (colours->GetFloatColorCount() > 0)
        request.AddPage("CPageColorCommon", colours);
    auto position = std::make_shared<SPagePosStdCommonSetup>();
    UnitRecord::ToPage(*this, PositionPage(), *position);
    request.AddPage("CPagePosStdCommon", position);
    CPropertySheetService::Show(request);
    return true;
}

void CUnitGroup::TrackResize(CWnd* view, QPoint from, QPoint to, int handle)
{
    if (m_lock)
        return;
    // Taken before scaling, so that the repaint below also covers the place the group leaves.
    const QRect before = GdiRect::Normalized(FieldRect());
    // The factors are measured against the saved geometry, not the current one, so repeated calls
    // during one drag do not compound.
    const double savedW = m_savedWidth, savedH = m_savedHeight;
    // A zero extent divides as 1.
    const double sw = m_savedWidth == 0 ? 1 : savedW;
    const double sh = m_savedHeight == 0 ? 1 : savedH;
    const double dx = to.x() - from.x(), dy = to.y() - from.y();
    const int left = m_savedX, top = m_savedY;
    const int right = UnitMath::Trunc(static_cast<double>(m_savedX) + m_savedWidth);
    const int bottom = UnitMath::Trunc(static_cast<double>(m_savedY) + m_savedHeight);
    int ox = 0, oy = 0;
    double fx = 1, fy = 1;
    switch (handle) {
    case kHandleTopLeft:
        // The anchor is the opposite corner. Saved at (100, 50) with size 200 x 100 and dragged by
        // (20, 10), the group scales about (300, 150) with fx = 180 / 200 = 0.9 and fy = 90 / 100
        // = 0.9, which puts its left edge at 120.
        ox = right, oy = bottom, fx = (savedW - dx) / sw, fy = (savedH - dy) / sh;
        break;
    case kHandleTop:
        // With fx left at 1 the horizontal anchor has no effect; the same holds for oy on the side
        // handles.
        ox = right, oy = bottom, fy = (savedH - dy) / sh;
        break;
    case kHandleTopRight:
        ox = left, oy = bottom, fx = (savedW + dx) / sw, fy = (savedH - dy) / sh;
        break;
    case kHandleRight:
        ox = left, oy = top, fx = (savedW + dx) / sw;
        break;
    case kHandleBottomRight:
        ox = left, oy = top, fx = (savedW + dx) / sw, fy = (savedH + dy) / sh;
        break;
    case kHandleBottom:
        ox = left, oy = top, fy = (savedH + dy) / sh;
        break;
    case kHandleBottomLeft:
        ox = right, oy = top, fx = (savedW - dx) / sw, fy = (savedH + dy) / sh;
        break;
    case kHandleLeft:
        ox = right, oy = bottom, fx = (savedW - dx) / sw;
        break;
    default:
        return;
    }
    // A drag past the anchor makes a factor negative: width 200 with the left handle moved by 250
    // gives -50 / 200 = -0.25.
    ScaleAbout(ox, oy, fx, fy);
    // ScaleBy passes no view: the geometry then changes without a repaint.
    if (view) {
        QRect dirty = GdiRect::Bounding(before, FieldRect());
        InflateByHandle(dirty);
        view->InvalidateRect(view->LogicalRectToClient(dirty), true);
    }
}

void CUnitGroup::Draw(CDC* dc, bool flag)
{
    // A hidden group hides its members whatever their own display state.
    if (!m_display)
        return;
    for (auto& u : m_subUnits)
        u->Draw(dc, flag);
}

CUnit::UnitList CUnitGroup::FlattenMembers()
{
    // The list is moved to a local first, so members are handed over one by one while the group's
    // own list is already empty.
    UnitList members = std::move(m_subUnits);
    m_subUnits.clear();
    UnitList list;
    for (auto& m : members) {
        if (!m)
            continue;
        CUnit* member = m.get();
        // The member gets its own owning pointer and may move itself into the list, or append its
        // members and delete itself, so neither m nor member may be used after this call.
        member->Flatten(m, list);
    }
    return list;
}

bool CUnitGroup::Simplify(std::unique_ptr<CUnit>& self)
{
    if (self.get() != this)
        return false;
    UnitList list = FlattenMembers();
    if (list.empty()) {
        // No member field may be touched after this. False with a null pointer means nothing is
        // left, whereas the false above leaves the pointer as it was.
        self.reset(); // deletes this group
        return false;
    }
    if (list.size() == 1 && m_vars.empty()) {
        // The remaining unit already sits in the local list, so it survives the deletion of the
        // group. A group with variables is kept, since they would be deleted with it.
        self = std::move(list.front()); // the member stands for the group, which is deleted
        return true;
    }
    m_subUnits = std::move(list);
    return true;
}

bool CUnitGroup::Flatten(std::unique_ptr<CUnit>& self, UnitList& out)
{
    if (self.get() != this)
        return false;
    // Nothing can refer to the group as a whole when it has no named items and
    // its position is not bound: it dissolves into its members.
    const bool dissolve = m_items.empty() && !m_bindX.IsBound() && !m_bindY.IsBound();
    // Members are flattened whether or not this group dissolves. A plain group holding A and a
    // plain group of B and C yields A, B, C, in drawing order.
    UnitList list = FlattenMembers();
    if (dissolve && m_vars.empty()) {
        for (auto& u : list)
            out.push_back(std::move(u));
        self.reset(); // deletes this group
        return true;
    }
    m_subUnits = std::move(list);
    // Ownership passes to the output list and the caller's pointer becomes null; the group itself
    // lives on with its flattened members.
    out.push_back(std::move(self));
    return true;
}

std::unique_ptr<CUnit> CUnitGroup::ConvertToPicture() const
{
    std::unique_ptr<CUnit> unit = CreateUnitByKey(IPictureUnit::kTypeKey);
    // A second view of the object that unit owns; it is null if the factory returned nothing or
    // another class.
    auto* picture = dynamic_cast<IPictureUnit*>(unit.get());
    if (!picture)
        return nullptr;
    // R: the union of the members' rectangles.
    bool any = false;
    int left = 0, top = 0, right = 0, bottom = 0;
    for (const auto& m : m_subUnits) {
        QRect r;
        m->GetBoundRect(r);
        const int l = r.x(), t = r.y(), rr = GdiRect::Right(r), b = GdiRect::Bottom(r);
        // The first rectangle replaces the zeros. Otherwise a lone member at x = 100 would give
        // min(0, 100) = 0 and stretch the area to the screen's origin.
        if (!any) {
            left = l, top = t, right = rr, bottom = b;
            any = true;
        } else {
            left = std::min(left, l), top = std::min(top, t);
            right = std::max(right, rr), bottom = std::max(bottom, b);
        }
    }
    const QRect area = GdiRect::FromEdges(left, top, right, bottom);
    // Without members the edges stay 0, and the result is an empty picture rather than null.
    if (area.width() <= 0 || area.height() <= 0) {
        picture->TakePicture(area, {}, {}, {});
        return unit;
    }
    // A picture larger than a panel picture may be stays a group.
    if (area.width() > Dib::kMaxSide || area.height() > Dib::kMaxSide ||
        uint64_t(area.width()) * uint64_t(area.height()) > Dib::kMaxPixels)
        return nullptr;
    // The group draws itself at its screen position on the invalid colour,
    // which no unit draws: what stays of it is transparent. Only R is drawn,
    // so members beyond the screen's edges keep their pixels too.
    const uint32_t invalid = PanelSettings().g_InvalidColor;
    // The panel colour keeps red in its lowest byte: 0x00FF8000 becomes red 0, green 128, blue
    // 255.
    const QRgb hole = qRgb(int(invalid & 0xFF), int((invalid >> 8) & 0xFF), int((invalid >> 16) & 0xFF));
    QImage image(area.width(), area.height(), QImage::Format_RGB32);
    if (image.isNull())
        return nullptr;
    image.fill(hole);
    {
        // The inner block ends the device context before the image's pixels are read.
        CDC dc(&image);
        // Moves the area's corner to the image's origin: with the area at (100, 50), a point at
        // (120, 60) lands on pixel (20, 10).
        dc.SetViewportOrg(-area.x(), -area.y());
        const_cast<CUnitGroup*>(this)->Draw(&dc, false);
    }
    std::vector<uint8_t> header, bits;
    Dib::FromImage24(image, &header, &bits);
    std::vector<uint8_t> mask(Dib::MaskSize(image.width(), image.height()), 0);
    const size_t row = Dib::MaskRowBytes(image.width());
    bool holes = false;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // The comparison leaves out the top byte, which carries no colour in this image format.
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (hole & 0xFFFFFF)) {
                // The leftmost pixel of a byte is its highest bit: x = 10 sets 0x80 >> 2 = 0x20 in
                // byte 1 of the row.
                mask[size_t(y) * row + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
                holes = true;
            }
    }
    if (!holes)
        mask.clear();
    picture->TakePicture(area, std::move(header), std::move(bits), std::move(mask));
    return unit;
}

bool CUnitGroup::IsMoveAnimalPair() const
{
    // The size is tested first, so the two indexes are valid.
    return m_subUnits.size() == 2
           && (m_subUnits[0]->GetTypeKey() == kMoveAnimalKey || m_subUnits[1]->GetTypeKey() == kMoveAnimalKey);
}

bool CUnitGroup::ShowPairProperties(CWnd* parent)
{
    if (!IsMoveAnimalPair())
        return false;
    CUnit* animal = m_subUnits[0]->GetTypeKey() == kMoveAnimalKey ? m_subUnits[0].get() : m_subUnits[1].get();
    animal->ShowPropertyDialog(parent);
    return true;
}

bool CUnitGroup::MakeMoveAnimalPair()
{
    // The item list must be empty because the links below address the new items by fixed index;
    // this also stops a second call from adding them again.
    if (!IsMoveAnimalPair() || !m_items.empty())
        return false;
    const bool animalFirst = m_subUnits[0]->GetTypeKey() == kMoveAnimalKey;
    CUnit* animal = animalFirst ? m_subUnits[0].get() : m_subUnits[1].get();
    CUnit* picture = animalFirst ? m_subUnits[1].get() : m_subUnits[0].get();
    std::vector<std::string> names;
    std::vector<int> kinds;
    picture->ListProperties(names, kinds);
    if (kinds.size() < 2 || kinds[0] != kPositionKind || kinds[1] != kPositionKind)
        return false;
    void* startX = nullptr;
    void* startY = nullptr;
    // The last check before anything changes. The addresses point at the animation's own values,
    // which are read further down.
    if (!animal->GetProperty(0, &startX, nullptr) || !animal->GetProperty(1, &startY, nullptr) || !startX || !startY)
        return false;
    auto add = [this](const char* name, CUnit* unit, int index) {
        auto item = std::make_unique<CUnitItem>();
        item->name = name;
        item->kind = kPositionKind;
        CUnitRef ref;
        ref.kind = 1;
        ref.unit = unit;
        unit->GetProperty(index, &ref.valueField, nullptr);
        item->forwards.push_back(ref);
        AddItem(std::move(item));
    };
    // The order fixes the indexes: AnimalPosX is 0, AnimalPosY 1, PosX 2 and PosY 3.
    add("AnimalPosX", animal, 0);
    add("AnimalPosY", animal, 1);
    add("PosX", picture, 0);
    add("PosY", picture, 1);
    // Named items are numbered after the properties. With a count of 4, index 4 means AnimalPosX
    // and 5 means AnimalPosY, to which PosX and PosY are linked.
    const int count = GetPropertyCount();
    BindItemToUnit(2, this, count);
    BindItemToUnit(3, this, count + 1);
    // The member jumps to the path's first point, even when locked.
    const int32_t lock = picture->m_lock;
    picture->m_lock = 0;
    // Committed before the move so that it starts from the current position, and again afterwards
    // so that the new position becomes the saved one.
    picture->CommitGeometry();
    picture->TrackMove(nullptr, QPoint(picture->m_x, picture->m_y),
                       QPoint(*static_cast<int32_t*>(startX), *static_cast<int32_t*>(startY)));
    picture->CommitGeometry();
    picture->m_lock = lock;
    // The group takes the moved member's rectangle alone; the animation's extent does not count.
    m_x = picture->m_x;
    m_y = picture->m_y;
    m_width = picture->m_width;
    m_height = picture->m_height;
    CommitGeometry();
    return true;
}

void CUnitGroup::BreakMoveAnimalPair()
{
    if (!IsMoveAnimalPair())
        return;
    CUnit* picture = m_subUnits[0]->GetTypeKey() != kMoveAnimalKey ? m_subUnits[0].get() : m_subUnits[1].get();
    // The links came from the named items, so they are cut before those are deleted.
    picture->m_bindX.SetSource(nullptr);
    picture->m_bindY.SetSource(nullptr);
    m_items.clear();
}

bool CollectLinkedUnits(const CUnit* unit, const std::vector<CUnit*>& pickSaveUnits, std::vector<CUnit*>& out)
{
    if (!unit || CPicCompanions::TemplateType(*unit) != kXYTrendTemplateType)
        return false;
    // Emptied only once the type is accepted, which keeps the caller's list on a false return.
    out.clear();
    for (CUnit* u : pickSaveUnits)
        if (u && CPicCompanions::TemplateType(*u) == kXYTrendCompanionTemplateType && u->m_linkId == unit->m_linkId)
            out.push_back(u);
    return true;
}

bool CollectLinkedIds(const CUnit* unit, const std::vector<CUnit*>& units, int32_t* linkId,
                      std::vector<uint32_t>* ids)
{
    if (!unit || CPicCompanions::TemplateType(*unit) != kXYTrendTemplateType)
        return false;
    // Either output may be null when the caller does not want it.
    if (linkId)
        *linkId = unit->m_linkId;
    if (ids) {
        ids->clear();
        for (const CUnit* u : units)
            if (u && CPicCompanions::TemplateType(*u) == kXYTrendCompanionTemplateType && u->m_linkId == unit->m_linkId)
                ids->push_back(static_cast<uint32_t>(u->m_linkId2));
    }
    return true;
}

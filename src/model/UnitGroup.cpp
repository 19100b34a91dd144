#include "model/UnitGroup.h"

#include "model/PageColorCommonSetup.h"
#include "model/PagePosStdCommonSetup.h"
#include "model/PageSubVarCommonSetup.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitMath.h"
#include "model/UnitServices.h"
#include "model/Wnd.h"
#include "platform/CodePage.h"
#include "platform/GdiRect.h"
#include "platform/PropertySheetService.h"

#include <QObject>

namespace {
using U = CUnitGroup;
constexpr auto kFields = GeometryFields<U>(111, 112, 132, 133, U::kPositionKind, U::kPositionKind);
} // namespace

CUnitFieldTable<CUnitGroup> CUnitGroup::Fields() { return kFields; }

void CUnitGroup::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindX, &m_bindY, &m_bindHeight, &m_bindWidth});
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    // Property order (x, y, height, width), not field order.
    ctx.BoundValue(w, m_x, m_bindX, m_dynamic);
    ctx.BoundValue(w, m_y, m_bindY, m_dynamic);
    ctx.BoundValue(w, m_height, m_bindHeight, m_dynamic);
    ctx.BoundValue(w, m_width, m_bindWidth, m_dynamic);
}

bool CUnitGroup::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnit::LoadFromBuffer(r, ctx))
        return false;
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
        CUnit* other = first->GetTypeKey() == kMoveAnimalKey ? m_subUnits.back().get() : first;
        other->ShowPropertyDialog(parent);
        return true;
    }
    SPropertySheetRequest request;
    request.sheet = "CUnitGroup";
    request.caption = CCodePage::ToQString(UnitServices().LoadString(kSheetCaptionId));
    request.subject = this;
    request.owner = dynamic_cast<QObject*>(parent);
    auto variables = std::make_shared<SPageSubVarCommonSetup>();
    variables->AddUnit(this);
    if (variables->GetVarCount() > 0)
        request.AddPage("CPageSubVarCommon", variables);
    // The colour page offers the open panel's colour table.
    auto colours = std::make_shared<SPageColorCommonSetup>();
    colours->AddUnit(this);
    if (colours->GetFloatColorCount() > 0)
        request.AddPage("CPageColorCommon", colours);
    auto position = std::make_shared<SPagePosStdCommonSetup>();
    position->x = m_x;
    position->y = m_y;
    position->width = m_width;
    position->height = m_height;
    position->lock = m_lock;
    position->layoutModeZero = m_layoutMode == 0;
    request.AddPage("CPagePosStdCommon", position);
    CPropertySheetService::Show(request);
    return true;
}

void CUnitGroup::TrackResize(CWnd* view, QPoint from, QPoint to, int handle)
{
    if (m_lock)
        return;
    const QRect before = GdiRect::Normalized(FieldRect());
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
        ox = right, oy = bottom, fx = (savedW - dx) / sw, fy = (savedH - dy) / sh;
        break;
    case kHandleTop:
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
    ScaleAbout(ox, oy, fx, fy);
    if (view) {
        QRect dirty = GdiRect::Bounding(before, FieldRect());
        InflateByHandle(dirty);
        view->InvalidateRect(view->LogicalRectToClient(dirty), true);
    }
}

void CUnitGroup::Draw(CDC* dc, bool flag)
{
    if (!m_display)
        return;
    for (auto& u : m_subUnits)
        u->Draw(dc, flag);
}

CUnit::UnitList CUnitGroup::FlattenMembers()
{
    UnitList members = std::move(m_subUnits);
    m_subUnits.clear();
    UnitList list;
    for (auto& m : members) {
        if (!m)
            continue;
        CUnit* member = m.get();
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
        self.reset(); // deletes this group
        return false;
    }
    if (list.size() == 1 && m_vars.empty()) {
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
    UnitList list = FlattenMembers();
    if (dissolve && m_vars.empty()) {
        for (auto& u : list)
            out.push_back(std::move(u));
        self.reset(); // deletes this group
        return true;
    }
    m_subUnits = std::move(list);
    out.push_back(std::move(self));
    return true;
}

// Drawing the members into a picture needs the picture unit (CUnitMap) of
// the shape units; until it exists no group becomes a picture, and the
// compile keeps state groups as groups.
std::unique_ptr<CUnit> CUnitGroup::ConvertToPicture() const { return nullptr; }

bool CUnitGroup::IsMoveAnimalPair() const
{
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

bool CollectLinkedUnits(const CUnit* unit, const std::vector<CUnit*>& pickSaveUnits, std::vector<CUnit*>& out)
{
    if (!unit || unit->m_templateCode != kXYTrendTemplateCode)
        return false;
    out.clear();
    for (CUnit* u : pickSaveUnits)
        if (u && u->m_templateCode == kXYTrendCompanionTemplateCode && u->m_linkId == unit->m_linkId)
            out.push_back(u);
    return true;
}

bool CollectLinkedIds(const CUnit* unit, const std::vector<CUnit*>& units, int32_t* linkId,
                      std::vector<uint32_t>* ids)
{
    if (!unit || unit->m_templateCode != kXYTrendTemplateCode)
        return false;
    if (linkId)
        *linkId = unit->m_linkId;
    if (ids) {
        ids->clear();
        for (const CUnit* u : units)
            if (u && u->m_templateCode == kXYTrendCompanionTemplateCode && u->m_linkId == unit->m_linkId)
                ids->push_back(static_cast<uint32_t>(u->m_linkId2));
    }
    return true;
}

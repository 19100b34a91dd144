#include "units/shapes/UnitOrbitProgress.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/Wnd.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "platform/Dc.h"
#include "platform/PropertySheetService.h"
#include "units/shapes/ShapeSheet.h"

#include <QObject>

namespace {
using U = CUnitOrbitProgress;
constexpr SUnitField<U> kFields[] = {
    {0, 120, 1, &U::m_x, &U::m_bindX, EFieldValue::Raw, EFieldFold::Int},
    {1, 121, 1, &U::m_y, &U::m_bindY, EFieldValue::Raw, EFieldFold::Int},
};
} // namespace

CUnitFieldTable<CUnitOrbitProgress> CUnitOrbitProgress::Fields() { return kFields; }

bool CUnitOrbitProgress::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnit::SaveToBuffer(w, ctx))
        return false;
    w.U16(kVersion);
    w.U32(m_crColor3);
    w.U32(m_crColor2);
    w.U32(m_crColor1);
    w.U32(m_crColor4);
    w.I32(m_nStyle);
    return ctx.Ok();
}

bool CUnitOrbitProgress::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnit::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // the version changes nothing
    m_crColor3 = r.U32();
    m_crColor2 = r.U32();
    m_crColor1 = r.U32();
    m_crColor4 = r.U32();
    const int32_t style = r.I32();
    if (r.Ok() && (style < 0 || style >= kStyleCount)) {
        r.Fail("orbit progress style " + std::to_string(style) + " is not known");
        return false;
    }
    m_nStyle = style;
    return r.Ok();
}

void CUnitOrbitProgress::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = 255;
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    ctx.BoundValue(w, m_x, m_bindX, m_dynamic);
    ctx.BoundValue(w, m_y, m_bindY, m_dynamic);
    ctx.Value(w, m_width);
    ctx.Value(w, m_height);
    for (uint32_t c : {m_crColor2, m_crColor1, m_crColor3, m_crColor4})
        ctx.Color(w, c);
    w.U8(uint8_t(m_nStyle));
}

std::string CUnitOrbitProgress::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

std::string CUnitOrbitProgress::GetStyleName(int style)
{
    if (style < 0 || style >= kStyleCount)
        return {};
    return UnitServices().LoadString(kFirstStyleNameId + style);
}

void CUnitOrbitProgress::Draw(CDC* dc, bool)
{
    if (!dc || m_width <= 0 || m_height <= 0)
        return;
    const int saved = dc->SaveDC();
    dc->SelectObject(CPen(PS_SOLID, 1, m_crColor1));
    dc->SelectObject(CBrush(m_crColor2));
    dc->Rectangle(m_x, m_y, m_x + m_width, m_y + m_height);
    const int l = m_x + m_width / 4, t = m_y + m_height / 4;
    const int r = m_x + 3 * m_width / 4, b = m_y + 3 * m_height / 4;
    dc->SelectObject(CPen(PS_SOLID, 1, m_crColor3));
    dc->Polyline({QPoint(l, t), QPoint(r, t), QPoint(l, b), QPoint(r, b)});
    dc->RestoreDC(saved);
}

bool CUnitOrbitProgress::ShowPropertyDialog(CWnd* parent)
{
    if (m_templateCode != kNoTemplate && CUnit::ShowPropertyDialog(parent))
        return true;
    SPropertySheetRequest request;
    request.sheet = "CUnitOrbitProgress";
    request.caption = CCodePage::ToQString(UnitServices().LoadString(kTypeNameId));
    request.subject = this;
    request.owner = dynamic_cast<QObject*>(parent);
    request.AddPage("CPageOrbitProgress");
    request.AddPage("CPagePosStdCommon", PositionSetupOf(*this));
    CPropertySheetService::Show(request);
    return true;
}

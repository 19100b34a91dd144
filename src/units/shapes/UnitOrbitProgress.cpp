/*
 * Describes the circular progress unit mainly through constant tables for its properties, its
 * project record and its download record, which Fields, Record and Download hand to the class
 * templates it derives from. Row order in the two record tables is the order of the values in the
 * record. The rest serves the editor: looking up names, painting a placeholder and opening the
 * property sheet.
 */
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
using OrbitProgressUnit = CUnitOrbitProgress;
constexpr SUnitField<OrbitProgressUnit> kOrbitProgressFields[] = {
    {0, 120, 1, &OrbitProgressUnit::m_x, &OrbitProgressUnit::m_bindX, EFieldValue::Raw, EFieldFold::Int},
    {1, 121, 1, &OrbitProgressUnit::m_y, &OrbitProgressUnit::m_bindY, EFieldValue::Raw, EFieldFold::Int},
};

using OrbitProgressRecItem = RecordItem<OrbitProgressUnit>;
// Colours are stored as 3, 2, 1, 4 but downloaded as 2, 1, 3, 4, so reordering either table to
// match the other changes its format.
constexpr SRecordItem<OrbitProgressUnit> kOrbitProgressRecord[] = {
    OrbitProgressRecItem::Version(OrbitProgressUnit::kVersion),
    OrbitProgressRecItem::U32(&OrbitProgressUnit::m_crColor3),
    OrbitProgressRecItem::U32(&OrbitProgressUnit::m_crColor2),
    OrbitProgressRecItem::U32(&OrbitProgressUnit::m_crColor1),
    OrbitProgressRecItem::U32(&OrbitProgressUnit::m_crColor4),
    OrbitProgressRecItem::I32(&OrbitProgressUnit::m_nStyle).Check([](uint32_t style, CByteReader& r) {
        // The value arrives unsigned; the cast makes 0xFFFFFFFF read as -1, so it is refused just
        // like 7, while 0 to 6 pass.
        if (int32_t(style) >= 0 && int32_t(style) < OrbitProgressUnit::kStyleCount)
            return true;
        r.Fail("orbit progress style " + std::to_string(int32_t(style)) + " is not known");
        return false;
    })};
using OrbitProgressDownItem = UnitDownItem<OrbitProgressUnit>;
constexpr SDownloadItem<OrbitProgressUnit> kOrbitProgressDownload[] = {
    OrbitProgressDownItem::Panel(&OrbitProgressUnit::m_x, &OrbitProgressUnit::m_bindX),
    OrbitProgressDownItem::Panel(&OrbitProgressUnit::m_y, &OrbitProgressUnit::m_bindY),
    OrbitProgressDownItem::Panel(&OrbitProgressUnit::m_width),
    OrbitProgressDownItem::Panel(&OrbitProgressUnit::m_height),
    OrbitProgressDownItem::Color(&OrbitProgressUnit::m_crColor2),
    OrbitProgressDownItem::Color(&OrbitProgressUnit::m_crColor1),
    OrbitProgressDownItem::Color(&OrbitProgressUnit::m_crColor3),
    OrbitProgressDownItem::Color(&OrbitProgressUnit::m_crColor4),
    OrbitProgressDownItem::U8(&OrbitProgressUnit::m_nStyle)};
} // namespace

CUnitFieldTable<CUnitOrbitProgress> CUnitOrbitProgress::Fields() { return kOrbitProgressFields; }
CUnitRecordLayout<CUnitOrbitProgress> CUnitOrbitProgress::Record() { return kOrbitProgressRecord; }
SDownloadLayout<CUnitOrbitProgress> CUnitOrbitProgress::Download() {
    return {OrbitProgressUnit::kDownloadTypeCode, EDownDynamic::Always, kOrbitProgressDownload}; }

std::string CUnitOrbitProgress::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

std::string CUnitOrbitProgress::GetStyleName(int style)
{
    if (style < 0 || style >= kStyleCount)
        return {};
    // The names have consecutive ids, so style 6 loads 58128 + 6 = 58134.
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
    // Multiplying before dividing loses less to rounding: with m_x at 0, a width of 10 puts the
    // right edge at 7, where 3 * (10 / 4) would give 6.
    const int r = m_x + 3 * m_width / 4, b = m_y + 3 * m_height / 4;
    dc->SelectObject(CPen(PS_SOLID, 1, m_crColor3));
    // The second and third points join top right to bottom left, which makes the diagonal of the
    // Z.
    dc->Polyline({QPoint(l, t), QPoint(r, t), QPoint(l, b), QPoint(r, b)});
    dc->RestoreDC(saved);
}

bool CUnitOrbitProgress::ShowPropertyDialog(CWnd* parent)
{
    // With a template code the base class's dialog is tried first; the sheet below opens only if
    // that returns false or there is no template.
    if (m_templateCode != kNoTemplate && CUnit::ShowPropertyDialog(parent))
        return true;
    SPropertySheetRequest request;
    request.sheet = "CUnitOrbitProgress";
    request.caption = CCodePage::ToQString(UnitServices().LoadString(kTypeNameId));
    request.subject = this;
    // The owner is null when the parent is null or is not a QObject.
    request.owner = dynamic_cast<QObject*>(parent);
    request.AddPage("CPageOrbitProgress");
    request.AddPage("CPagePosStdCommon", PositionSetupOf(*this));
    CPropertySheetService::Show(request);
    return true;
}

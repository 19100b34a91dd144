/*
 * Gives the filled shapes their common property tables, the loading of their own record part and
 * their property sheet. LoadFilledOwnPart has to run after the base part is loaded, because a
 * version 1 record carries no fill style and relies on the one already in the unit. Sheets are
 * built in two steps: LineSheetRequest starts a request with the line page, then ShowFilledSheet
 * adds the other pages and shows it.
 */
#include "units/shapes/UnitPaint.h"

#include "model/AppServices.h"
#include "model/PageColorCommonSetup.h"
#include "model/PagePosStdCommonSetup.h"
#include "model/UnitLoadContext.h"
#include "model/UnitRecordLayout.h"
#include "model/UnitServices.h"
#include "model/Wnd.h"
#include "platform/ByteReader.h"
#include "platform/CodePage.h"
#include "platform/PropertySheetService.h"
#include "units/shapes/PageLineStyleSetup.h"
#include "units/shapes/PageRoundRectSetup.h"
#include "units/shapes/ShapeSheet.h"

#include <QObject>

#include <memory>

// The layout the rectangle, the ellipse and the round rectangle share: fill
// on as property 7, the current style's colour items from 8, the fill part of
// their old records and their property sheet.

namespace {
// Language strings.
constexpr int kNameFillOn = 162;

using PaintUnit = CUnitPaint;
constexpr std::array<SUnitField<PaintUnit>, 1> kFillOn = {{
    {PaintUnit::kFillOnIndex, kNameFillOn, 9, &PaintUnit::m_bFillOn, &PaintUnit::m_bindFillOn, EFieldValue::OnOff,
        EFieldFold::Int},
}};
constexpr auto kLineFields = PaintUnit::LineFields<PaintUnit>();
// The inner join puts the fill switch behind the line fields and the outer one appends the colour
// items, so 7 comes before 8 in the table.
constexpr auto kFilledFields =
    JoinFields(JoinFields(PaintUnit::LineFields<PaintUnit>(), kFillOn),
        PaintUnit::ColorItemFields<PaintUnit>(PaintUnit::kFirstColorItem));
constexpr int kFilledColorFillCheck = 137, kFilledColorFill = 138, kFilledColorLine = 139;
} // namespace

CUnitFieldTable<CUnitPaint> CUnitPaint::FilledFields() { return kFilledFields; }

CUnitFieldTable<CUnitPaint> CUnitPaint::Fields() { return kLineFields; }

bool CUnitPaint::LoadFilledOwnPart(CByteReader& r, CUnitLoadContext& ctx, bool keepFillOn, uint16_t maxVersion,
                                   int32_t* radius)
{
    const uint16_t version = r.U16();
    if (!r.Ok())
        return false;
    if (version == 1 || version == 2) {
        const uint8_t fillOn = r.U8();
        // The byte is consumed even when the caller keeps its own switch, because the fields
        // behind it are found only by position.
        if (!keepFillOn)
            m_bFillOn = fillOn;
        ReadBinding(r, m_bindFillOn, ctx);
        if (version == 2) {
            m_nFillStyle = r.U8();
            const uint8_t styleByte = r.U8();
            if (m_nFillStyle == FillMeek)
                m_nFill2 = styleByte;
            else if (m_nFillStyle == FillDot)
                m_crFill = styleByte;
        }
        // Colour and binding are present whatever the style, so both must be read. Only FillSolid
        // and FillMeek keep them; for FillDot the value taken from the style byte survives, so a
        // style byte of 5 leaves m_crFill at 5.
        const uint32_t colour = r.U32();
        if (m_nFillStyle == FillSolid || m_nFillStyle == FillMeek) {
            m_crFill = colour;
            ToPanelColor(m_crFill);
            ReadBinding(r, m_bindFillColor[0], ctx);
        } else {
            ReadBinding(r, m_rarelySet.Edit().droppedBinding, ctx);
        }
        return r.Ok();
    }
    if (version == 3)
        return true;
    // Accepted only from a caller that allows version 4 and passes a radius. The ellipse passes 3
    // and null, so such a record fails below.
    if (version == 4 && maxVersion >= 4 && radius) {
        *radius = r.I32();
        return r.Ok();
    }
    r.Fail("shape record own version " + std::to_string(version) + " is not known");
    return false;
}

SPropertySheetRequest CUnitPaint::LineSheetRequest(CWnd* parent, const char* sheetName, int captionId,
                                                  int shadePercent)
{
    SPropertySheetRequest request;
    request.sheet = sheetName;
    request.caption = CCodePage::ToQString(UnitServices().LoadString(captionId));
    request.subject = this;
    // The owner becomes null when parent is null or is not a QObject.
    request.owner = dynamic_cast<QObject*>(parent);
    auto lineStyle = std::make_shared<SPageLineStyleSetup>();
    lineStyle->lineWidth = uint8_t(m_nLineWidth);
    lineStyle->penStyle = m_nPenStyle;
    lineStyle->shadePercent = shadePercent;
    request.AddPage("CPageLineStyle", lineStyle);
    return request;
}

void CUnitPaint::ShowFilledSheet(CWnd* parent, int captionId, const char* sheetName, bool fillCheck, int32_t* radius)
{
    const SUnitServices& services = UnitServices();
    SPropertySheetRequest request = LineSheetRequest(parent, sheetName, captionId);
    // A null radius leaves the corner page out. Otherwise its value is copied into the page;
    // nothing here writes through the pointer.
    if (radius) {
        auto corners = std::make_shared<SPageRoundRectSetup>();
        corners->radius = *radius;
        request.AddPage("CPageRoundRect", corners);
    }
    auto colours = std::make_shared<SPageColorCommonSetup>();
    if (fillCheck) {
        colours->SetCheckBox(CCodePage::ToQString(services.LoadString(kFilledColorFillCheck)), 0, 1);
        colours->AppendCheck(&m_bFillOn, 1);
        colours->AddItem(CCodePage::ToQString(services.LoadString(kFilledColorFill)), &m_crFill, 1);
    }
    colours->AddItem(CCodePage::ToQString(services.LoadString(kFilledColorLine)), &m_crLineColor, 1);
    colours->SetColorTable(AppServices().GetPanelIniPath());
    request.AddPage("CPageColorCommon", colours);
    request.AddPage("CPageFill");
    request.AddPage("CPagePosStdCommon", PositionSetupOf(*this));
    CPropertySheetService::Show(request);
}

std::shared_ptr<SPagePosStdCommonSetup> PositionSetupOf(const CUnit& unit)
{
    auto position = std::make_shared<SPagePosStdCommonSetup>();
    UnitRecord::ToPage(unit, CUnit::PositionPage(), *position);
    return position;
}

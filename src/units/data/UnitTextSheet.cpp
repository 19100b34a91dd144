#include "units/data/UnitText.h"

#include "model/AppServices.h"
#include "model/PageColorCommonSetup.h"
#include "model/PageFontCommonExSetup.h"
#include "model/PagePosStdCommonSetup.h"
#include "model/UnitServices.h"
#include "model/Wnd.h"
#include "platform/CodePage.h"
#include "platform/PropertySheetService.h"
#include "platform/WinText.h"
#include "units/data/DataPageSetups.h"

#include <QObject>

// The text unit's property sheet: its data page, the font page with the
// effects, the colour page and the position page.
bool CUnitText::ShowPropertyDialog(CWnd* parent)
{
    if (m_templateCode != kNoTemplate && CUnit::ShowPropertyDialog(parent))
        return true;
    SPropertySheetRequest request;
    request.sheet = "CUnitText";
    request.caption = CCodePage::ToQString(UnitServices().LoadString(kTypeNameId));
    request.subject = this;
    request.owner = dynamic_cast<QObject*>(parent);

    auto data = std::make_shared<SPageTextDataSetup>();
    data->hAlign = m_hAlign;
    data->vAlign = m_vAlign;
    data->width = m_textWidth;
    data->decimals = m_decimals;
    data->kind = m_kind;
    data->format = m_format;
    data->leadingZeros = m_leadingZeros;
    data->systemFont = m_systemFont;
    data->displayMode = m_displayMode;
    data->timeFormat = m_timeFormat;
    if (m_kind == KindText)
        data->text = m_text;
    else if (m_format == 2)
        data->numberText = CWinText::Format("%f", m_doubleValue);
    else if (m_format == 3)
        data->numberText = CWinText::Format("%u", static_cast<unsigned>(m_intValue));
    else
        data->numberText = CWinText::Format("%d", m_intValue);
    request.AddPage("CPageTextData", std::move(data));

    auto font = std::make_shared<SPageFontCommonExSetup>();
    font->InitDlgText(this, 1);
    font->AddLogfont(&m_font);
    font->AddTextEffect(&m_effects);
    request.AddPage("CPageFontCommonEx", std::move(font));

    auto colours = std::make_shared<SPageColorCommonSetup>();
    colours->SetCheckBox(CCodePage::ToQString(UnitServices().LoadString(178)), 0, 0);
    colours->AppendCheck(&m_transparent, 1);
    colours->AddItem(CCodePage::ToQString(UnitServices().LoadString(136)), &m_backColor, 1);
    colours->AddItem(CCodePage::ToQString(UnitServices().LoadString(134)), &m_textColor, 1);
    colours->SetColorTable(AppServices().GetPanelIniPath());
    request.AddPage("CPageColorCommon", std::move(colours));

    auto position = std::make_shared<SPagePosStdCommonSetup>();
    position->x = m_x;
    position->y = m_y;
    position->width = m_width;
    position->height = m_height;
    position->lock = m_lock;
    position->layoutModeZero = m_layoutMode == 0;
    request.AddPage("CPagePosStdCommon", std::move(position));
    CPropertySheetService::Show(request);
    return true;
}

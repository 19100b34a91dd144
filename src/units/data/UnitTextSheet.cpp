#include "units/data/UnitText.h"

#include "model/AppServices.h"
#include "model/PageColorCommonSetup.h"
#include "model/PageFontCommonExSetup.h"
#include "model/PagePosStdCommonSetup.h"
#include "model/UnitRecordLayout.h"
#include "model/UnitServices.h"
#include "model/Wnd.h"
#include "platform/CodePage.h"
#include "platform/FloatText.h"
#include "platform/PropertySheetService.h"
#include "platform/WinText.h"
#include "units/data/DataPageSetups.h"

#include <QObject>

#include <algorithm>
#include <cstdlib>

namespace {

using TextUnit = CUnitText;

// The page shows the static text for the text kind and the number for any
// other kind; it stores the number for the number kind and the text for any
// other.
bool ShowsText(const TextUnit& u) { return u.m_kind == TextUnit::KindText; }
bool StoresNumber(const TextUnit& u) { return u.m_kind == TextUnit::KindNumber; }

// The number in its format: a float with six decimals where they read back
// as the same number, else in the shortest text that does; "%u" unsigned,
// else "%d"; back, read as atof for a float and atoi for the others.
constexpr SPageConvert<TextUnit, SPageTextDataSetup> kNumber = {
    [](const TextUnit& u, SPageTextDataSetup& s) {
        if (ShowsText(u))
            return;
        if (u.m_format == 2)
            s.numberText = CFloatText::SixDecimals(u.m_doubleValue);
        else if (u.m_format == 3)
            s.numberText = CWinText::Format("%u", static_cast<unsigned>(u.m_intValue));
        else
            s.numberText = CWinText::Format("%d", u.m_intValue);
    },
    [](TextUnit& u, const SPageTextDataSetup& s) {
        if (!StoresNumber(u))
            return;
        if (u.m_format == 2)
            u.m_doubleValue = std::atof(s.numberText.c_str());
        else
            u.m_intValue = std::atoi(s.numberText.c_str());
    },
};

// A display (a bound text) shows at most its width of the text typed.
constexpr SPageConvert<TextUnit, SPageTextDataSetup> kText = {
    [](const TextUnit& u, SPageTextDataSetup& s) {
        if (ShowsText(u))
            s.text = u.m_text;
    },
    [](TextUnit& u, const SPageTextDataSetup& s) {
        if (StoresNumber(u))
            return;
        std::string value = s.text;
        if (u.m_bindValue.IsBound() && value.size() > size_t(std::max(0, s.width)))
            value.resize(size_t(std::max(0, s.width)));
        u.m_text = std::move(value);
    },
};

// The width typed for a number or a display (the page refuses a width the
// record's byte cannot hold); a static text is as wide as the text just
// stored, held at the widest a byte says rather than wrapped.
constexpr SPageConvert<TextUnit, SPageTextDataSetup> kWidth = {
    [](const TextUnit& u, SPageTextDataSetup& s) { s.width = u.m_textWidth; },
    [](TextUnit& u, const SPageTextDataSetup& s) {
        if (StoresNumber(u) || u.m_bindValue.IsBound())
            u.m_textWidth = s.width;
        else
            u.m_textWidth = int32_t(std::min<size_t>(u.m_text.size(), 0xFF));
    },
};

// The decimals of a number (the page refuses what a byte cannot hold); a
// text keeps them.
constexpr SPageConvert<TextUnit, SPageTextDataSetup> kDecimals = {
    [](const TextUnit& u, SPageTextDataSetup& s) { s.decimals = u.m_decimals; },
    [](TextUnit& u, const SPageTextDataSetup& s) {
        if (StoresNumber(u))
            u.m_decimals = s.decimals;
    },
};

// The kind and the format come first: the value pairs read them.
constexpr SPagePair<TextUnit, SPageTextDataSetup> kTextPages[] = {
    {&TextUnit::m_kind, &SPageTextDataSetup::kind, PageConvert::kChosen<TextUnit, SPageTextDataSetup, &TextUnit::m_kind,
        &SPageTextDataSetup::kind>},
    {&TextUnit::m_format, &SPageTextDataSetup::format, PageConvert::kChosen<TextUnit, SPageTextDataSetup,
        &TextUnit::m_format, &SPageTextDataSetup::format>},
    {&TextUnit::m_hAlign, &SPageTextDataSetup::hAlign, PageConvert::kChosen<TextUnit, SPageTextDataSetup,
        &TextUnit::m_hAlign, &SPageTextDataSetup::hAlign>},
    {&TextUnit::m_vAlign, &SPageTextDataSetup::vAlign, PageConvert::kChosen<TextUnit, SPageTextDataSetup,
        &TextUnit::m_vAlign, &SPageTextDataSetup::vAlign>},
    {&TextUnit::m_systemFont, &SPageTextDataSetup::systemFont},
    {&TextUnit::m_displayMode, &SPageTextDataSetup::displayMode, PageConvert::kChosen<TextUnit, SPageTextDataSetup,
        &TextUnit::m_displayMode, &SPageTextDataSetup::displayMode>},
    {&TextUnit::m_timeFormat, &SPageTextDataSetup::timeFormat, PageConvert::kChosen<TextUnit, SPageTextDataSetup,
        &TextUnit::m_timeFormat, &SPageTextDataSetup::timeFormat>},
    {&TextUnit::m_leadingZeros, &SPageTextDataSetup::leadingZeros},
    {&TextUnit::m_intValue, &SPageTextDataSetup::numberText, kNumber},
    {&TextUnit::m_text, &SPageTextDataSetup::text, kText},
    {&TextUnit::m_textWidth, &SPageTextDataSetup::width, kWidth},
    {&TextUnit::m_decimals, &SPageTextDataSetup::decimals, kDecimals},
};

} // namespace

CUnitPageExchange<CUnitText, SPageTextDataSetup> CUnitText::Page() { return kTextPages; }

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
    UnitRecord::ToPage(*this, Page(), *data);
    request.AddPage("CPageTextData", std::move(data));

    auto font = std::make_shared<SPageFontCommonExSetup>();
    font->InitDlgText(this, 1);
    font->AddLogfont(&m_font);
    font->AddTextEffect(&EditEffects());
    request.AddPage("CPageFontCommonEx", std::move(font));

    auto colours = std::make_shared<SPageColorCommonSetup>();
    colours->SetCheckBox(CCodePage::ToQString(UnitServices().LoadString(178)), 0, 0);
    colours->AppendCheck(&m_transparent, 1);
    colours->AddItem(CCodePage::ToQString(UnitServices().LoadString(136)), &m_backColor, 1);
    colours->AddItem(CCodePage::ToQString(UnitServices().LoadString(134)), &m_textColor, 1);
    colours->SetColorTable(AppServices().GetPanelIniPath());
    request.AddPage("CPageColorCommon", std::move(colours));

    auto position = std::make_shared<SPagePosStdCommonSetup>();
    UnitRecord::ToPage(*this, PositionPage(), *position);
    request.AddPage("CPagePosStdCommon", std::move(position));
    CPropertySheetService::Show(request);
    return true;
}

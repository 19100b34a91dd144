#pragma once

#include "platform/PropertySheetRequest.h"

class CUnit;
struct SLogFont;
struct STextEffects;

// What a text gives the font page ("CPageFontCommonEx"): the text unit (for
// its preview), the font and the text effects, which the page edits in
// place when the sheet applies. The fields stay the unit's.
struct SPageFontCommonExSetup final : SPropertyPageSetup
{
    CUnit* text = nullptr;
    int flag = 0;
    SLogFont* font = nullptr;
    STextEffects* effects = nullptr;

    void InitDlgText(CUnit* unit, int withEffects)
    {
        text = unit;
        flag = withEffects;
    }
    void AddLogfont(SLogFont* logFont) { font = logFont; }
    void AddTextEffect(STextEffects* textEffects) { effects = textEffects; }
};

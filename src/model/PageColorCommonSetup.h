#pragma once

#include "platform/PropertySheetRequest.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class CUnit;

// What a unit gives the colour page ("CPageColorCommon") before its sheet
// runs: the panel whose colours it offers, colour items bound to the unit's
// COLORREF fields, one check box bound to an int field, or the unit itself,
// whose colour items (named items of kind 0) the page edits. The page writes
// into the fields only when the sheet applies; the fields stay the unit's.
struct SPageColorCommonSetup final : SPropertyPageSetup
{
    struct SItem
    {
        QString name;
        uint32_t* color = nullptr; // COLORREF 0x00BBGGRR
        int flag = 1;
    };
    struct SCheck
    {
        int* flag = nullptr;
        int value = 1; // stored when the box is checked; 0 when not
    };

    // The panel's hmi.ini path, or the panel's name ("\Panel\<series>\<model>",
    // relative to the program folder).
    std::string colorTable;
    std::vector<SItem> items;
    QString checkBoxText;
    std::vector<SCheck> checks;
    CUnit* unit = nullptr;

    void SetColorTable(std::string iniPathOrPanel) { colorTable = std::move(iniPathOrPanel); }
    void AddItem(QString name, uint32_t* color, int flag) { items.push_back({std::move(name), color, flag}); }
    void SetCheckBox(QString text, int, int) { checkBoxText = std::move(text); }
    void AppendCheck(int* flag, int value) { checks.push_back({flag, value}); }
    void AddUnit(CUnit* edited) { unit = edited; }
    // The colours the page offers to edit: the items added, or the colour
    // items of the unit. The page belongs in the sheet only when above 0.
    int GetFloatColorCount() const;
};

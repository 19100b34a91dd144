#pragma once

#include "platform/PropertySheetRequest.h"

#include <cstdint>
#include <string>
#include <vector>

class CUnit;

// What the gauge plug-ins' dialog edits in a gauge template, read from the
// template's named parts (GaugeParts.h) and written back into them, so the
// template stays an ordinary unit tree.
struct SGaugeTemplateValues
{
    struct SColor
    {
        std::string part; // a colour part's name, or "Ring1" .. "Ring4"
        int labelId = 0;  // language string of its label
        uint32_t color = 0;

        bool operator==(const SColor&) const = default;
    };

    bool hasRange = false;
    int32_t min = 0;
    int32_t max = 100;
    bool hasStep = false;
    int32_t step = 1;
    bool hasWriteChoice = false;
    bool writes = true;
    bool hasStyle = false;
    int32_t style = 0;
    std::vector<SColor> colors;

    bool operator==(const SGaugeTemplateValues&) const = default;
};

namespace GaugeTemplateEdit {

// The values of the template `root`; only what its parts hold is offered.
SGaugeTemplateValues Read(CUnit& root);

// Why `values` cannot be written (a language string id), 0 when they can:
// the maximum must lie above the minimum and the step must be at least 1.
int Check(const SGaugeTemplateValues& values);

// Writes `values` into the parts of `root`; fields that already hold them
// stay as they are. Nothing is written when Check refuses the values.
bool Apply(CUnit& root, const SGaugeTemplateValues& values);

// Gives every READ and WRITE part of `root` the address of `primary` (the
// part the address page edited); the clock's minute and second words follow
// the hour word at the next two addresses.
void SyncAddresses(CUnit& root, const CUnit& primary);

// The part whose address the dialog's address page edits: the first
// "Value" READ, or the clock's "Hour" word; null when the template reads
// nothing.
CUnit* AddressPart(CUnit& root);

} // namespace GaugeTemplateEdit

// The set-up of the gauge plug-ins' page ("CPageGaugeTemplate").
struct SPageGaugeTemplateSetup final : SPropertyPageSetup
{
    CUnit* root = nullptr;
    SGaugeTemplateValues values;
};

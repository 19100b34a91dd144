#pragma once

#include "model/AddressSpan.h"
#include "platform/PropertySheetRequest.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What a text template's dialog edits beyond the address, font, colour and
// position pages: the settings of the element, gathered from its named parts
// before the sheet runs and written back into them after each apply.
struct STextTemplateValues
{
    int32_t format = 0;     // number format: 0 decimal, 1 hexadecimal, 2 float, 3 unsigned
    int32_t digits = 0;     // characters of a number
    int32_t decimals = 0;   // digits after the point
    double lower = 0;       // limits of an entry, or of the normal range of a warning display
    double upper = 0;
    int32_t characters = 0; // characters of a string (two per word)
    int32_t words = 0;      // words of a data block display
    int32_t level = 0;      // user level a password input asks for (0 none, 1 to 9)
    int32_t timeFormat = 0; // date and time layout, 0 to 5
    int32_t selection = 0;  // what a clock setting sets
    std::string text;               // a static text
    std::vector<std::string> texts; // texts by a bit, by a value, or of an option list

    bool operator==(const STextTemplateValues&) const = default;
};

// The family page ("CPageTextTemplate"): which settings it shows, the values
// it edits in place, and what runs after it has written them (the plug-in
// writes them into the template's parts).
struct SPageTextTemplateSetup final : SPropertyPageSetup
{
    enum Section : unsigned {
        Number = 1u << 0,     // format, digits and decimals
        Limits = 1u << 1,     // lower and upper limit
        Text = 1u << 2,       // one text
        Texts = 1u << 3,      // a text per line
        Characters = 1u << 4, // string length
        Words = 1u << 5,      // number of words
        Level = 1u << 6,      // user level
        TimeFormat = 1u << 7, // date and time layout
        Selection = 1u << 8,  // clock part
    };

    unsigned sections = 0;
    int minTexts = 1; // lines the texts section keeps
    int maxTexts = 1;
    int limitsCaptionId = 0; // caption of the limits group
    STextTemplateValues* values = nullptr;
    std::function<void()> applied;
    // The words section's count, shared with the address page of the same
    // sheet: the page keeps it as the words box shows it, and refuses a
    // count changed past the room the address (as shown now) leaves.
    std::shared_ptr<SAddressSpan> wordsSpan;
    // Whether the template, given `values`, is still one a file keeps (its
    // rows added by more texts or words still within the largest geometry).
    // Asked on apply before a count that adds rows is taken; none: taken.
    std::function<bool(const STextTemplateValues& values)> fits;
};

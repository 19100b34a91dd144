#pragma once

#include "platform/PropertySheetRequest.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// What a chart template's plug-in gives its settings page
// ("CPageChartTemplate"): rows of numbers, check boxes and texts, each bound
// to a field of one of the template's parts. The page shows the fields as
// they stand and, when the sheet applies, writes back only what the user
// changed, so OK on an untouched page changes nothing.
struct SPageChartTemplateSetup final : SPropertyPageSetup
{
    struct SNumber
    {
        QString label;
        int32_t* field = nullptr;
        int32_t low = 0;
        int32_t high = 0;
        int onlyWith = -1; // a check row the number is kept only while it is checked
    };
    struct SCheck
    {
        QString label;
        int32_t* field = nullptr;
        int32_t on = 1;  // stored when the box gets checked
        int32_t off = 0; // stored when it gets cleared
    };
    struct SText
    {
        QString label;
        std::string* field = nullptr; // bytes of the code page
        int maxLength = 0;            // in bytes
    };

    QString caption;
    std::vector<SNumber> numbers;
    std::vector<SCheck> checks;
    std::vector<SText> texts;

    void AddNumber(QString label, int32_t* field, int32_t low, int32_t high, int onlyWith = -1)
    {
        numbers.push_back({std::move(label), field, low, high, onlyWith});
    }
    void AddCheck(QString label, int32_t* field, int32_t on = 1, int32_t off = 0)
    {
        checks.push_back({std::move(label), field, on, off});
    }
    void AddText(QString label, std::string* field, int maxLength) { texts.push_back({std::move(label), field, maxLength}); }
};

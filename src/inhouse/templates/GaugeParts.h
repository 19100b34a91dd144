#pragma once

#include "inhouse/templates/TemplateParts.h"
#include "model/Unit.h"

#include <array>
#include <functional>
#include <string_view>

// The named parts of the gauge templates (bar graphs, meters, sliders,
// progress displays, scales, clocks, marquee lamps and process pictures),
// shared by the library's builder (app/templates/GaugeTemplates.cpp) and the
// "Gauge", "Scale", "AnalogClock", "Marquee" and "Process" plug-ins. A part
// name may stand on several units of one template (the same address read in
// two places, the same colour on several shapes); the dialog edits them all.
namespace GaugeParts {

// READ units of the word or bit the element shows; all of one template carry
// the same address.
inline constexpr std::string_view kValue = "Value";
// WRITE units the element writes with (the slider's word, the valve's bit);
// they follow the address of the READ units.
inline constexpr std::string_view kWrite = "Write";

// The value range, kept in the arithmetic the panel runs: "Offset" actions
// subtract the minimum (their second operand), "Span" actions divide by
// maximum - minimum (their second operand), "AtMax" compares hold the
// maximum and "AtMin" compares the minimum (their second operands).
inline constexpr std::string_view kOffset = "Offset";
inline constexpr std::string_view kSpan = "Span";
inline constexpr std::string_view kAtMax = "AtMax";
inline constexpr std::string_view kAtMin = "AtMin";
// The slider's step: the second operand of its "Up" (add) and "Down"
// (subtract) actions.
inline constexpr std::string_view kUp = "Up";
inline constexpr std::string_view kDown = "Down";
// The valve's choice whether touching it writes the bit: an IF with a
// constant condition, alternative 0 the WRITE, alternative 1 nothing.
inline constexpr std::string_view kWriteChoice = "WriteChoice";
// The scale's end labels: texts showing the minimum and the maximum.
inline constexpr std::string_view kMinLabel = "MinLabel";
inline constexpr std::string_view kMaxLabel = "MaxLabel";
// The progress ring: its four colours and its style.
inline constexpr std::string_view kRing = "Ring";

// Colour parts: the main colour of every unit of that name (a block's
// colour, a filled shape's fill, an open arc's or a line's line colour, a
// level polygon's level colour, a text's text colour, a frame's fill).
struct SColorPart
{
    std::string_view name;
    int labelId; // language string of its label on the dialog
};
inline constexpr std::array<SColorPart, 11> kColorParts = {{
    {"Back", 61410},
    {"Bar", 61411},
    {"Needle", 61412},
    {"Knob", 61413},
    {"Ticks", 61414},
    {"Dial", 61415},
    {"Hands", 61416},
    {"On", 61417},
    {"Off", 61418},
    {"Labels", 61419},
    {"Body", 61420},
}};

// Every unit named `name` in the tree of `root` (the root itself, then its
// variables and members, depth first).
inline void ForEachPart(CUnit& root, std::string_view name, const std::function<void(CUnit&)>& visit)
{
    if (root.m_name == name)
        visit(root);
    for (const auto* list : {&root.m_vars, &root.m_subUnits})
        for (const auto& child : *list)
            if (child)
                ForEachPart(*child, name, visit);
}

} // namespace GaugeParts

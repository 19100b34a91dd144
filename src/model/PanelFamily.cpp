/*
 * Sorts panels into families by marks in their stored name: each family test hands its marks to
 * one shared search, so a mark counts wherever it stands in the name, folder parts included.
 */
#include "model/PanelFamily.h"

#include <algorithm>
#include <cctype>

bool PanelNameContains(std::string_view panelName, std::string_view upperMark)
{
    // Only the name is upper-cased; a mark holding lower-case letters can never match.
    std::string upper(panelName);
    // The cast matters: toupper is undefined for negative char values.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    return upper.find(upperMark) != std::string::npos;
}

bool IsCePanelName(std::string_view panelName)
{
    return PanelNameContains(panelName, "KV85");
}

bool IsUsbPanelName(std::string_view panelName)
{
    return PanelNameContains(panelName, "RF85") || PanelNameContains(panelName, "RD85")
           || PanelNameContains(panelName, "RE85");
}

bool HasNoPcSimulation(std::string_view panelName)
{
    return PanelNameContains(panelName, "RB") || PanelNameContains(panelName, "RC")
           || PanelNameContains(panelName, "RD");
}

#pragma once

#include <string>
#include <string_view>

// The panel families the transfer tells apart by the panel's stored name
// ("\Panel\KV85\KV85-C7"): the name upper-cased contains the family's mark.
bool PanelNameContains(std::string_view panelName, std::string_view upperMark);
// A Windows CE panel ("KV85"): a run-time from files, reached by the Windows CE protocol.
bool IsCePanelName(std::string_view panelName);
// The families with a USB link ("RF85", "RD85", "RE85").
bool IsUsbPanelName(std::string_view panelName);
// The series without a PC simulation ("RB", "RC", "RD").
bool HasNoPcSimulation(std::string_view panelName);

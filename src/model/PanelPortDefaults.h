#pragma once

#include "model/ComInfo.h"

#include <string>

// A panel port's default settings from the panel's hmi.ini (its series'
// Descript.ini answering for keys the model leaves out), section "panel",
// keys `prefix` ("Com1_" the slave port, "Com3_" the expansion port)
// followed by "StationNO" [0], "BaudRate" [9600], "DataBits" [8], "Parity"
// [2], "StopBits" [1], "WaitTime" [0], "IsSend" [1], "ExchangeWord" [0] and
// "RetryTime" [3]. The reserved field is 0; the receive time-out is `base`'s.
ComInfo PanelPortDefaults(const std::string& prefix, const std::string& hmiIni, const ComInfo& base);

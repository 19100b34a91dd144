/*
 * Builds a port's settings by copying `base` and then overwriting fields with values read from the
 * ini file, so a field not assigned here keeps what `base` holds.
 */
#include "model/PanelPortDefaults.h"

#include "model/AppServices.h"

ComInfo PanelPortDefaults(const std::string& prefix, const std::string& hmiIni, const ComInfo& base)
{
    IAppServices& host = AppServices();
    // Prefix "Com1_" and key "BaudRate" ask for "Com1_BaudRate".
    const auto read = [&](const char* key, int def) { return host.ReadIniInt("panel", prefix + key, def, hmiIni); };
    ComInfo c = base;
    // Narrowed to 16 bits: 65536 would become 0.
    c.StationNo = static_cast<uint16_t>(read("StationNO", 0));
    c.BaudRate = read("BaudRate", 9600);
    c.DataBits = read("DataBits", 8);
    c.Parity = read("Parity", 2);
    c.StopBits = read("StopBits", 1);
    c.WaitTime = static_cast<uint16_t>(read("WaitTime", 0));
    c.IsSend = read("IsSend", 1);
    c.ExchangeWord = read("ExchangeWord", 0);
    c.Retry = read("RetryTime", 3);
    c.Reserved = 0;
    return c;
}

/*
 * Moves the port settings to and from a fixed binary layout and fills them from a device's ini
 * file. Write and Read must keep the same field order and widths.
 */
#include "model/ComInfo.h"

#include "model/AppServices.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

void ComInfo::Write(CByteWriter& w) const
{
    // Four 32-bit, two 16-bit and five 32-bit fields make 16 + 4 + 20 = 40 bytes, which must stay
    // equal to kSize.
    w.I32(BaudRate);
    w.I32(DataBits);
    w.I32(Parity);
    w.I32(StopBits);
    w.U16(WaitTime);
    w.U16(StationNo);
    w.I32(IsSend);
    w.I32(ExchangeWord);
    w.I32(Retry);
    w.I32(Reserved);
    w.I32(RcvTimeOut);
}

bool ComInfo::Read(CByteReader& r)
{
    if (!r.CanHold(1, kSize))
        return false;
    // Reads into a local first, so a failed read leaves the object's old settings untouched.
    ComInfo c;
    c.BaudRate = r.I32();
    c.DataBits = r.I32();
    c.Parity = r.I32();
    c.StopBits = r.I32();
    c.WaitTime = r.U16();
    c.StationNo = r.U16();
    c.IsSend = r.I32();
    c.ExchangeWord = r.I32();
    c.Retry = r.I32();
    c.Reserved = r.I32();
    c.RcvTimeOut = r.I32();
    if (!r.Ok())
        return false;
    *this = c;
    return true;
}

ComInfo ComInfo::FromDeviceIni(const std::string& iniPath)
{
    IAppServices& host = AppServices();
    ComInfo c;
    c.BaudRate = host.ReadIniInt("Communication", "BaudRate", 0, iniPath);
    c.DataBits = host.ReadIniInt("Communication", "DataBits", 0, iniPath);
    c.Parity = host.ReadIniInt("Communication", "Parity", 0, iniPath);
    c.StopBits = host.ReadIniInt("Communication", "StopBits", 0, iniPath);
    // The cast keeps the low 16 bits: an ini value of 65537 becomes 1.
    c.WaitTime = static_cast<uint16_t>(host.ReadIniInt("Communication", "WaitTime", 0, iniPath));
    c.StationNo = static_cast<uint16_t>(host.ReadIniInt("StationNo", "DeviceDefaultStationNo", 0, iniPath));
    c.IsSend = host.ReadIniInt("Communication", "IsSend", 1, iniPath);
    c.ExchangeWord = host.ReadIniInt("Communication", "ExchangeWord", 0, iniPath);
    c.Retry = host.ReadIniInt("Communication", "Retry", 3, iniPath);
    c.Reserved = 0;
    c.RcvTimeOut = host.ReadIniInt("Communication", "RcvTimeOut", 1000, iniPath);
    return c;
}

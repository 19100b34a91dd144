#pragma once

#include "model/ComInfo.h"
#include "model/DeviceOut.h"

// A device on one of the panel's serial ports, with the port's
// communication settings.
class CDevicePLC : public CDeviceOut
{
public:
    virtual ComInfo* GetComInfo() { return &m_comInfo; }
    const ComInfo* GetComInfo() const { return &m_comInfo; }
    virtual ComInfo& CopyComInfo(ComInfo& out) const
    {
        out = m_comInfo;
        return out;
    }
    void SetComInfo(const ComInfo& info) { m_comInfo = info; }

    // The device record: i32 n (0 without a device, else the length of the
    // text "<name>\<folder>.ini" plus 1) and that text with a zero byte.
    void Save(CByteWriter& w) const override;
    // That text: the device's ini path below the program folder; empty
    // without a device.
    std::string RecordPath() const;
    // Reads a device record. n = 0 gives false and leaves the device as it
    // was (the reader then has read 4 bytes); otherwise loads the device the
    // text names. A record that runs past the data fails the reader.
    bool LoadFromBuffer(CByteReader& r) override;

private:
    ComInfo m_comInfo;
};

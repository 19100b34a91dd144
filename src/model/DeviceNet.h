#pragma once

#include "model/DeviceOut.h"

// A network (remote) device: a description with the net id (16 hexadecimal
// digits) and the net name it is reached by.
class CDeviceNet : public CDeviceOut
{
public:
    static constexpr size_t kNetIdSize = 17;
    static constexpr size_t kNetNameSize = 128;

    // Keeps at most 16 characters.
    void SetNetId(const std::string& id);
    // Keeps at most 127 characters.
    void SetNetName(const std::string& name);
    const std::string& GetNetId() const { return m_netId; }
    const std::string& GetNetName() const { return m_netName; }

    // 17 bytes of net id, 128 bytes of net name (each zero-padded), then the
    // description record.
    void Save(CByteWriter& w) const override;
    bool LoadFromBuffer(CByteReader& r) override;

private:
    std::string m_netId;
    std::string m_netName;
};

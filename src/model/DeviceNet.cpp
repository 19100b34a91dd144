/*
 * Keeps a network device's id and name, and stores them as two fixed-width fields ahead of the
 * base class's record. The setters and the loader cut both strings to one below the field width,
 * so Save pads with at least one zero and its subtraction cannot wrap.
 */
#include "model/DeviceNet.h"

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace {
std::string UpToZero(std::string s, size_t max)
{
    if (const size_t end = s.find('\0'); end != std::string::npos)
        s.resize(end);
    if (s.size() > max)
        s.resize(max);
    return s;
}
} // namespace

void CDeviceNet::SetNetId(const std::string& id)
{
    m_netId = UpToZero(id, kNetIdSize - 1);
}

void CDeviceNet::SetNetName(const std::string& name)
{
    m_netName = UpToZero(name, kNetNameSize - 1);
}

void CDeviceNet::Save(CByteWriter& w) const
{
    w.Bytes(m_netId);
    w.Fill(kNetIdSize - m_netId.size());
    w.Bytes(m_netName);
    w.Fill(kNetNameSize - m_netName.size());
    CDeviceOut::Save(w);
}

bool CDeviceNet::LoadFromBuffer(CByteReader& r)
{
    std::string id = r.String(kNetIdSize);
    std::string name = r.String(kNetNameSize);
    // Nothing is assigned before both fields are read, so a short record leaves the old id and
    // name.
    if (!r.Ok())
        return false;
    m_netId = UpToZero(id, kNetIdSize - 1);
    m_netName = UpToZero(name, kNetNameSize - 1);
    return CDeviceInfo::LoadFromBuffer(r);
}

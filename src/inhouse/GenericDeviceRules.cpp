/*
 * Reads a device's rules from its ini file and packs them into a block of bytes. FromIni fills the
 * general values and the list of areas, WriteBlock and Block write them out in a fixed order, and
 * FindArea looks an area up by type number.
 */
#include "inhouse/GenericDeviceRules.h"

#include "model/AppServices.h"
#include "platform/ByteWriter.h"
#include "platform/IniStore.h"

#include <algorithm>

namespace {
// Limits the value before narrowing it: 70000 becomes 65535, where a bare cast would give 4464.
uint16_t Clamp16(int v, int low)
{
    return static_cast<uint16_t>(std::clamp(v, low, 0xFFFF));
}
} // namespace

CGenericDeviceRules CGenericDeviceRules::FromIni(const std::string& iniPath)
{
    IAppServices& host = AppServices();
    CGenericDeviceRules rules;
    rules.modelCode = static_cast<uint16_t>(CIniStore::ReadInt(iniPath, "descript", "DeviceModelCode", 0));
    rules.protocol = static_cast<uint8_t>(host.ReadIniInt("GenericRules", "Protocol", 0, iniPath));
    rules.withStation = host.ReadIniInt("StationNo", "DeviceWithStationNo", 0, iniPath) != 0;
    rules.maxRunLength = Clamp16(host.ReadIniInt("GenericRules", "MaxRunLength", 32, iniPath), 1);
    rules.maxGap = Clamp16(host.ReadIniInt("GenericRules", "MaxGap", 0, iniPath), 0);

    // No more areas than the file and its defaults have sections for.
    const size_t sections =
        CIniStore::ReadSections(iniPath).size() + CIniStore::ReadSections(IAppServices::DescriptPath(iniPath)).size();
    // Keeps a huge "objectnum" from running the loop far past the sections present; a negative one
    // gives no areas.
    const int count = std::min(host.ReadIniInt("object", "objectnum", 0, iniPath),
                               static_cast<int>(std::min<size_t>(sections, 65536)));
    for (int i = 1; i <= count; ++i) {
        const std::string section = "object" + std::to_string(i);
        // A skipped section leaves no gap, so an area's index need not match its section number.
        if (host.ReadIniInt(section, "DescripNum", 0, iniPath) <= 0)
            continue;
        SArea area;
        area.typeNumber = static_cast<uint8_t>(host.ReadIniInt(section, "TypeNO", 0, iniPath));
        // A missing "CanAct" is stored as 255, the -1 narrowed to a byte.
        area.kind = static_cast<uint8_t>(host.ReadIniInt(section, "CanAct", -1, iniPath));
        area.bitLength = static_cast<uint16_t>(host.ReadIniInt(section, "BitLength", 0, iniPath));
        area.objectStep = static_cast<uint16_t>(host.ReadIniInt(section, "ObjNoIncrement", 1, iniPath));
        area.deviceCode = static_cast<uint16_t>(host.ReadIniInt(section, "DeviceCode", area.typeNumber, iniPath));
        rules.areas.push_back(area);
    }
    // WriteBlock stores the count in 16 bits, and 65536 areas would be written as 0.
    if (rules.areas.size() > 0xFFFF)
        rules.areas.resize(0xFFFF);
    return rules;
}

void CGenericDeviceRules::WriteBlock(CByteWriter& w) const
{
    // The fields up to the area count take 12 bytes and each area 8, so two areas make 28.
    w.U16(kFormatVersion);
    w.U16(modelCode);
    w.U8(protocol);
    w.U8(withStation ? 1 : 0);
    w.U16(maxRunLength);
    w.U16(maxGap);
    w.U16(static_cast<uint16_t>(areas.size()));
    for (const SArea& a : areas) {
        w.U8(a.typeNumber);
        w.U8(a.kind);
        w.U16(a.bitLength);
        w.U16(a.objectStep);
        w.U16(a.deviceCode);
    }
}

std::vector<uint8_t> CGenericDeviceRules::Block() const
{
    CByteWriter w;
    WriteBlock(w);
    return w.Take();
}

const CGenericDeviceRules::SArea* CGenericDeviceRules::FindArea(int typeNumber) const
{
    // With duplicate type numbers the first area wins. The pointer holds only while `areas` is
    // unchanged.
    for (const SArea& a : areas)
        if (a.typeNumber == typeNumber)
            return &a;
    return nullptr;
}

/*
 * Turns a description name into a loaded set of address objects and answers questions about them.
 * Load first empties the old state, has AcceptName check the name, then reads the station range,
 * the objects and the display name; LoadFromBuffer ends in the same Load, and Save writes the
 * record it reads. The object list owns its entries, and the lookups, FixUnitAddress and the macro
 * header all depend on its order, which is that of the ini file.
 */
#include "model/DeviceInfo.h"

#include "model/AppServices.h"
#include "model/DeviceAddress.h"
#include "model/DeviceObject.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/HostPath.h"
#include "platform/IniReadScope.h"
#include "platform/IniStore.h"
#include "platform/TextCompare.h"

#include <algorithm>

namespace {

// Changes ASCII letters alone, independent of the locale; other bytes pass through untouched.
std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

} // namespace

CDeviceInfo::CDeviceInfo() = default;
CDeviceInfo::~CDeviceInfo() = default;

std::string CDeviceInfo::GetDirName() const
{
    const size_t cut = m_name.find_last_of('\\');
    // For "\Device\Xyz" this gives "Xyz"; a name without a backslash is returned whole.
    return cut == std::string::npos ? m_name : m_name.substr(cut + 1);
}

std::string CDeviceInfo::HostPathOfName(const std::string& name) const
{
    if (name.empty())
        return {};
    return AppServices().ProgramFile(name);
}

std::string CDeviceInfo::HostPathInFolder(const std::string& file) const
{
    // Without this check an empty name would yield "\" plus the file, a path directly below the
    // program folder.
    if (m_name.empty())
        return {};
    return HostPathOfName(m_name + "\\" + file);
}

bool CDeviceInfo::AcceptName(const std::string& name)
{
    // Cleared before the checks, so a refused name leaves no earlier name behind, and an accepted
    // one leaves no earlier error.
    m_name.clear();
    m_loadError.clear();
    if (name.empty())
        return true;
    // A name comes from a project file or an ini value: it must name a folder
    // inside the installation's own panel or device folder, nothing outside.
    const std::vector<std::string> parts = CHostPath::Components(name);
    const bool drive = name.size() >= 2 && name[1] == ':';
    const bool parent = std::any_of(parts.begin(), parts.end(), [](const std::string& p) { return p == ".."; });
    const bool colon = std::any_of(parts.begin(), parts.end(),
                                   [](const std::string& p) { return p.find(':') != std::string::npos; });
    // At least two components are needed: the root folder, compared without regard to case, and a
    // folder below it. "\Device\Xyz" passes for a device, while "\Device" alone, "\Device\..\Xyz"
    // and a name starting with two backslashes are refused.
    if (drive || parent || colon || parts.size() < 2 || !EqualNoCase(parts[0], GetRootFolder())
        || name.rfind("\\\\", 0) == 0) {
        m_loadError = "the name \"" + name + "\" does not lie inside the installation's " + GetRootFolder() + " folder";
        return false;
    }
    m_name = name;
    return true;
}

// Reads through CIniStore rather than the application's ini functions, and cuts the value to 259
// bytes. Without a description the result is empty.
std::string CDeviceInfo::ReadDirect(const std::string& section, const std::string& key) const
{
    const std::string path = GetIniPath();
    if (path.empty())
        return {};
    std::string value = CIniStore::ReadString(path, section, key, "");
    if (value.size() > 259)
        value.resize(259);
    return value;
}

bool CDeviceInfo::Load(const std::string& name)
{
    const CIniReadScope iniReads;
    // The old description goes before the name is judged, so after a refusal there are no objects
    // and the station values are 0. Object pointers obtained before a Load are invalid after it.
    RemoveAllObjects();
    m_displayName.clear();
    m_defaultStation = m_minStation = m_maxStation = 0;
    m_withStation = 0;
    if (!AcceptName(name))
        return false;
    if (m_name.empty())
        return true;

    IAppServices& host = AppServices();
    const std::string notePath = host.ProgramFile(host.GetLanguageName() + "\\Note.ini");
    const std::string iniPath = GetIniPath();
    std::string base = iniPath.substr(iniPath.find_last_of('/') + 1);
    // A path ending in "/Xyz.ini" leaves "Xyz", which makes the symbol section "Xyz_Symbol".
    if (const size_t dot = base.find_last_of('.'); dot != std::string::npos)
        base.resize(dot);
    const std::string symbolSection = base + "_Symbol";

    m_withStation = host.ReadIniInt("StationNo", "DeviceWithStationNo", 0, iniPath);
    m_defaultStation = host.ReadIniInt("StationNo", "DeviceDefaultStationNo", 0, iniPath);
    m_minStation = host.ReadIniInt("StationNo", "DeviceMinStationNo", 0, iniPath);
    m_maxStation = host.ReadIniInt("StationNo", "DeviceMaxStationNo", 0, iniPath);

    // Every object has a section of its own in the ini file or its defaults,
    // so no count beyond the sections there are can name a real object.
    const int count = host.ReadIniInt("object", "objectnum", 0, iniPath);
    const size_t sections =
        CIniStore::ReadSections(iniPath).size() + CIniStore::ReadSections(IAppServices::DescriptPath(iniPath)).size();
    // An objectnum of 5000 in a description with 40 sections in both files together makes 40
    // attempts; a zero or negative count makes none.
    const int limit = static_cast<int>(std::min<size_t>(sections, 65536));
    for (int i = 0; i < std::min(count, limit); ++i) {
        auto object = std::make_unique<CDeviceObject>();
        // An object that fails to load is skipped while i goes on, so a list position can be lower
        // than the object's number in the ini file.
        if (object->Load(i, symbolSection, notePath, iniPath))
            m_objects.push_back(std::move(object));
    }

    // The key is the folder name in capitals; a missing entry leaves the display name empty.
    std::string display = CIniStore::ReadString(host.ProgramFile("custom.dat"), GetCustomSection(),
                                                Upper(GetDirName()), "");
    if (display.size() > 259)
        display.resize(259);
    m_displayName = display;
    return true;
}

bool CDeviceInfo::LoadFromBuffer(CByteReader& r)
{
    const int32_t n = r.I32();
    if (!r.Ok())
        return false;
    // Tested before the cast to unsigned, where a negative length would become an enormous one.
    if (n < 0) {
        r.Fail("description record with a negative name length");
        return false;
    }
    // Checks that the data can supply n bytes before the text is read.
    if (!r.CanHold(static_cast<uint64_t>(n), 1))
        return false;
    const std::string name = r.TextField(static_cast<size_t>(n));
    if (!r.Ok())
        return false;
    return Load(name);
}

void CDeviceInfo::Save(CByteWriter& w) const
{
    // The length includes the closing zero byte: the 11 characters of "\Device\Xyz" are written as
    // 12. An empty name is written as length 1 and the zero byte.
    w.I32(static_cast<int32_t>(m_name.size() + 1));
    w.Bytes(m_name);
    w.U8(0);
}

std::vector<CDeviceObject*> CDeviceInfo::ListObjects(uint16_t kind) const
{
    const bool userMode = AppServices().GetUserMode() != 0;
    std::vector<CDeviceObject*> out;
    for (const auto& object : m_objects) {
        if (object->GetKind() != kind)
            continue;
        // The panel's system control words are offered only to the user
        // mode; the comparison is exact, as the installation spells it.
        if (object->GetSymbol() == "PCW" && !userMode)
            continue;
        out.push_back(object.get());
    }
    return out;
}

// Compares identity, not content: an equal object belonging to another device gives -1.
int CDeviceInfo::HasObject(const CDeviceObject* object) const
{
    for (size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i].get() == object)
            return static_cast<int>(i);
    return -1;
}

// List order decides when several objects share a kind and type number: the first one wins.
CDeviceObject* CDeviceInfo::FindObject(uint16_t kind, int typeNumber) const
{
    for (const auto& object : m_objects)
        if (object->GetKind() == kind && object->GetTypeNumber() == typeNumber)
            return object.get();
    return nullptr;
}

void CDeviceInfo::RemoveAllObjects()
{
    m_objects.clear();
}

bool CDeviceInfo::FixUnitAddress(IDeviceAddress& address, int flags) const
{
    // The objects of the address's kind are the candidates; unless flag 2 is
    // set, those of the address's own object type come first when there are
    // any. Of the chosen group, the first one that accepts the address's
    // data type is taken, else the group's first one. A unit's every
    // variable comes here as it is read: no lists are made.
    const uint16_t kind = address.GetUnitType();
    const uint8_t dataType = address.GetDataType();
    const bool sameTypeFirst = !(flags & 2);
    const int objectType = address.GetObjectType();
    const CDeviceObject* first = nullptr;
    const CDeviceObject* firstAccepting = nullptr;
    const CDeviceObject* firstSame = nullptr;
    const CDeviceObject* firstSameAccepting = nullptr;
    for (const auto& object : m_objects) {
        if (object->GetKind() != kind)
            continue;
        // With flag 2 set this stays false, so firstSame remains null and the choice below falls
        // to the whole kind.
        const bool same = sameTypeFirst && object->GetTypeNumber() == objectType;
        if (!first)
            first = object.get();
        if (same && !firstSame)
            firstSame = object.get();
        // The data type is tested just while an accepting slot can still be filled. The second
        // half keeps looking for a same-type object after one of another type has accepted.
        if ((!firstAccepting || (same && !firstSameAccepting)) && object->AcceptsDataType(dataType)) {
            if (!firstAccepting)
                firstAccepting = object.get();
            if (same && !firstSameAccepting)
                firstSameAccepting = object.get();
        }
    }
    if (!first)
        return false;

    // An object of the address's own type keeps priority even when it refuses the data type:
    // chosen is then null although another type may accept, and the data type is changed below
    // instead of the object type.
    const CDeviceObject* chosen = firstSame ? firstSameAccepting : firstAccepting;
    if (!chosen) {
        // The group's first, with the object's first data type when the
        // address's own is not accepted (unchanged when it accepts none).
        chosen = firstSame ? firstSame : first;
        // A result of 0 means the object accepts no data type, and the address keeps its own.
        if (const uint8_t type = chosen->FirstAcceptedDataType())
            address.SetDataType(type);
    }
    address.SetObjectType(static_cast<uint8_t>(chosen->GetTypeNumber()));
    chosen->ApplyToAddress(address, flags);

    // Flag 1 forces the default station; otherwise a station inside the range, both ends included,
    // is kept. This runs after ApplyToAddress, so it judges the station the address has by then.
    if (flags & 1)
        address.SetStationNO(m_defaultStation);
    else if (address.GetStationNO() < m_minStation || address.GetStationNO() > m_maxStation)
        address.SetStationNO(m_defaultStation);
    return true;
}

void CDeviceInfo::AppendKindEnum(std::string& out, const std::string& device, const char* kindName,
                                 const std::vector<const CDeviceObject*>& group) const
{
    if (group.empty())
        return;
    out += "enum " + device + "_" + kindName + " {\r\n";
    for (size_t i = 0; i < group.size(); ++i) {
        const CDeviceObject* object = group[i];
        std::string symbol = object->GetSymbol();
        std::replace(symbol.begin(), symbol.end(), '.', '_');
        // Such objects are named by their position within the group, so the name shifts when an
        // object is added before them; the value stays the type number.
        if (symbol.empty() || object->HasNoteSymbol())
            symbol = std::to_string(i);
        // For device "XYZ", kind "BIT", symbol "d.b" and type number 3 the line reads "XYZ_BIT_D_B
        // = 3", with a comma unless it is the last.
        out += "\t" + device + "_" + kindName + "_" + Upper(symbol) + " = " + std::to_string(object->GetTypeNumber())
               + (i + 1 < group.size() ? "," : "") + "\r\n";
    }
    out += "};\r\n";
}

bool CDeviceInfo::BuildMacroHeader(std::string& out) const
{
    if (m_objects.empty())
        return false;
    std::vector<const CDeviceObject*> groups[3];
    // Kinds 0, 1 and 2 index the three groups; objects of higher kinds get no enum, and the test
    // keeps them from indexing past the array.
    for (const auto& object : m_objects)
        if (object->GetKind() < 3)
            groups[object->GetKind()].push_back(object.get());
    const std::string device = Upper(GetDirName());
    const std::string guard = device + "_H";
    out += "#ifndef " + guard + "\r\n";
    out += "#define " + guard + "\r\n";
    // A kind without objects adds nothing, so the header can consist of the guard lines alone.
    AppendKindEnum(out, device, "BIT", groups[0]);
    AppendKindEnum(out, device, "REG", groups[1]);
    AppendKindEnum(out, device, "REGS", groups[2]);
    out += "#endif\r\n";
    return true;
}

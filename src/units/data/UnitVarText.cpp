/*
 * Renders an address as display text and as macro call symbols, and keeps a default address in a
 * section of an ini file. The text side takes symbols and number formats from the addressed device
 * area, so without an area its texts are empty or fall back to plain numbers. The ini side stores
 * the device's model code beside the address; loading compares it with the present device's code
 * and refits the address only when the two differ. Bindings are neither printed nor stored.
 */
#include "units/data/UnitVar.h"

#include "model/DeviceConfig.h"
#include "model/DeviceField.h"
#include "model/DeviceObject.h"
#include "platform/AppFolders.h"
#include "platform/IniFile.h"
#include "platform/IniStore.h"
#include "platform/WinText.h"

#include <cctype>
#include <utility>

// The texts of a variable: the address text, the macro argument symbols, and
// the default address kept in the user's option file.

namespace {

std::string Upper(std::string text)
{
    // toupper is undefined for negative values other than EOF, so a byte above 127 has to pass
    // through unsigned char first.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A device area's symbol as a C identifier part: '.' becomes '_', capitals.
std::string SymbolIdentifier(const std::string& symbol)
{
    std::string out = Upper(symbol);
    for (char& c : out)
        if (c == '.')
            c = '_';
    return out;
}

std::string OptionPath(const std::string& given)
{
    return given.empty() ? CAppFolders::DataPath("Option.dat") : given;
}

} // namespace

std::string CUnitVar::FormatAddress() const
{
    const CDeviceObject* object = GetDeviceObject();
    if (!object)
        return {};
    // A component the address does not have is formatted as 0.
    const int first = m_addr.SegValue.empty() ? 0 : int(m_addr.SegValue[0]);
    const int second = m_addr.SegValue.size() > 1 ? int(m_addr.SegValue[1]) : 0;
    return object->FormatAddress(first, second);
}

SVarMacroSymbols CUnitVar::GetMacroSymbols() const
{
    SVarMacroSymbols out;
    CDeviceConfig& config = DeviceConfig();
    // IsOut alone decides this, as ComNO is no reliable mark of the panel: its -1 reads back from
    // a project record as 255.
    const bool panel = m_addr.IsOut == 0;

    if (panel) {
        out.port = "HMI_LOCAL_MCH";
    } else {
        switch (m_addr.ComNO) {
        case 0:
            out.port = "DOWNLOAD";
            break;
        case 1:
            out.port = "PLC";
            break;
        default: {
            // Network ports count from the first network number. If that is 3, port 2 is the
            // expansion port and ports 3 and 4 become Net1 and Net2; if it is 2, port 2 itself is
            // Net1.
            const int firstNet = config.NetComNO(0);
            if (m_addr.ComNO == 2 && firstNet == 3)
                out.port = "EXPAND";
            else
                out.port = CWinText::Format("Net%d", m_addr.ComNO - firstNet + 1);
            break;
        }
        }
    }

    const CDeviceObject* object = GetDeviceObject();
    const std::string symbol = object ? SymbolIdentifier(object->GetSymbol()) : std::string();
    // A panel area without a symbol leaves the object text empty; there is no fallback to the area
    // number as there is for external devices.
    if (panel) {
        if (!symbol.empty())
            out.object = "TYPE_" + symbol;
    } else {
        const CDeviceInfo* device = GetDevice();
        // The name is built from the device's directory, the variable kind and the area. With
        // directory "abc", kind VAR_KIND_REG and symbol "d.x" it is "ABC_REG_D_X"; with no symbol
        // and area number 7 it is "ABC_REG_7". Without a device the directory part is empty.
        const std::string file = device ? Upper(device->GetDirName()) : std::string();
        switch (m_addr.UnitType) {
        case VAR_KIND_BIT:
            out.object = file + "_BIT_";
            break;
        case VAR_KIND_REG:
            out.object = file + "_REG_";
            break;
        case VAR_KIND_REGS:
            out.object = file + "_REGS_";
            break;
        default:
            break;
        }
        // Note.ini symbols are display texts, not names the device's macro
        // header declares: such areas go by their number.
        if (symbol.empty() || (object && object->HasNoteSymbol()))
            out.object += std::to_string(m_addr.ObjectType);
        else
            out.object += symbol;
    }

    const CDeviceField* first = object ? object->GetField1() : nullptr;
    const CDeviceField* second = object ? object->GetField2() : nullptr;
    const int part0 = m_addr.SegValue.empty() ? 0 : int(m_addr.SegValue[0]);
    out.address = first ? first->FormatNumber(part0) : std::string();
    // A one-component address gives "0", since the argument must still be filled. With two
    // components the text follows the area's second field and is empty if the area has none.
    if (m_addr.SegValue.size() > 1)
        out.subAddress = second ? second->FormatNumber(int(m_addr.SegValue[1])) : std::string();
    else
        out.subAddress = "0";

    switch (m_addr.DataType) {
    case TYPE_BIT:
        out.dataType = "TYPE_BIT";
        break;
    case TYPE_BYTE:
        out.dataType = "TYPE_BYTE";
        break;
    case TYPE_WORD:
        out.dataType = "TYPE_WORD";
        break;
    case TYPE_DWORD:
        out.dataType = "TYPE_DWORD";
        break;
    case TYPE_REGS:
        out.dataType = "TYPE_REGS";
        break;
    case TYPE_BYTE_3:
        out.dataType = "TYPE_BYTE_3";
        break;
    default:
        // A type outside the list goes out as its bare number in lowercase hexadecimal, so 26
        // becomes "1a".
        out.dataType = CWinText::Format("%x", unsigned(m_addr.DataType));
        break;
    }
    return out;
}

int CUnitVar::GetDeviceModelCode(int port)
{
    const CDeviceOut* device = DeviceConfig().DeviceOfNumber(port);
    // No device, an unused one, no ini path and a missing key all end in the same -1, so callers
    // cannot tell these cases apart.
    if (!device || !device->IsUsed())
        return -1;
    const std::string ini = device->GetIniPath();
    return ini.empty() ? -1 : CIniStore::ReadInt(ini, "descript", "DeviceModelCode", -1);
}

bool CUnitVar::SaveDefaultAddress(const std::string& section, const std::string& optionPath) const
{
    const std::string path = OptionPath(optionPath);
    const VarAddress& a = m_addr;
    // Only component 0 is kept; a sub-address is not part of the stored default.
    const uint32_t part0 = a.SegValue.empty() ? 0 : a.SegValue[0];
    const std::pair<const char*, std::string> keys[] = {
        {"UnitType", std::to_string(a.UnitType)},
        {"ComNO", std::to_string(a.ComNO)},
        {"ObjectType", std::to_string(a.ObjectType)},
        {"DataType", std::to_string(a.DataType)},
        {"VirStaNO", std::to_string(a.VirStaNO)},
        {"StationNO", std::to_string(a.StationNO)},
        {"RegNumber", std::to_string(a.RegNumber)},
        {"SegValue", std::to_string(part0)},
        {"IsOut", std::to_string(a.IsOut)},
        {"DeviceType", std::to_string(GetDeviceModelCode(a.ComNO))},
    };
    bool ok = true;
    // The write stands before "&& ok" so that it runs for each key even after an earlier one
    // failed; swapped, the first failure would skip the rest.
    for (const auto& [key, value] : keys)
        ok = CIniStore::WriteString(path, section, key, value) && ok;
    return ok;
}

bool CUnitVar::LoadDefaultAddress(const std::string& section, const std::string& optionPath)
{
    const std::shared_ptr<const CIniFile> ini = CIniStore::Get(OptionPath(optionPath));
    // This is a reference into the object that ini holds, so ini has to stay alive until the last
    // GetInt.
    const CIniFile& file = *ini; // missing keys take their defaults
    VarAddress& a = m_addr;
    // Replaces the value without changing the number of components; a second component keeps its
    // present value here.
    if (!a.SegValue.empty())
        a.SegValue[0] = static_cast<uint32_t>(file.GetInt(section, "SegValue", 0));
    a.ComNO = file.GetInt(section, "ComNO", 1);
    a.ObjectType = static_cast<uint8_t>(file.GetInt(section, "ObjectType", 7));
    a.DataType = static_cast<uint8_t>(file.GetInt(section, "DataType", 1));
    a.VirStaNO = file.GetInt(section, "VirStaNO", 0);
    a.StationNO = file.GetInt(section, "StationNO", 1);
    a.RegNumber = file.GetInt(section, "RegNumber", 0);
    a.IsOut = file.GetInt(section, "IsOut", 1);
    a.UnitType = static_cast<uint8_t>(file.GetInt(section, "UnitType", 0));
    const int deviceType = file.GetInt(section, "DeviceType", -1);
    // The port's device changed model since the address was kept.
    if (deviceType != GetDeviceModelCode(a.ComNO))
        FixDeviceAddress(0);
    // An absent section is no failure: the address then holds the defaults above, such as port 1,
    // station 1 and area 7, unless the refit changed them.
    return true;
}

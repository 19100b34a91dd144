/*
 * Loads the user's link choices from two option files, holds them as plain values and carries them
 * into SLinkSettings. Read looks each key up in the user's file first and the installation's
 * second; ReadCurrent only finds the two paths for it. Lists and paths are not split or trimmed
 * until ApplyTo. Write stores the same five keys, with the USB ids in a form that ParseUsbId reads
 * back.
 */
#include "transfer/LinkOptions.h"

#include "platform/AppFolders.h"
#include "platform/HostPath.h"
#include "platform/IniStore.h"
#include "platform/OptionFile.h"
#include "transfer/LinkSettings.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* Section = "Link";

std::string Trimmed(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

// The user's value, else the installation's, else `def`.
std::string Value(const std::string& user, const std::string& installed, const char* key, const std::string& def)
{
    // The installation's value serves as the default for the read from the user's file, so a key
    // missing there falls back one level at a time. An empty path skips its file.
    const std::string fallback = installed.empty() ? def : CIniStore::ReadString(installed, Section, key, def);
    return user.empty() ? fallback : CIniStore::ReadString(user, Section, key, fallback);
}

uint16_t UsbId(const std::string& user, const std::string& installed, const char* key)
{
    uint16_t id = 0;
    // The default "0" is itself a valid id, so a key missing from both files gives 0 here and
    // needs no second lookup.
    if (SLinkOptions::ParseUsbId(Value(user, installed, key, "0"), id))
        return id;
    // A value the user typed by hand that is no id: the installation's.
    if (!installed.empty() && SLinkOptions::ParseUsbId(CIniStore::ReadString(installed, Section, key, "0"), id))
        return id;
    return 0;
}

} // namespace

SLinkOptions SLinkOptions::Read(const std::string& optionFile, const std::string& installedOptionFile)
{
    SLinkOptions o;
    o.serialPorts = Value(optionFile, installedOptionFile, "SerialPorts", "");
    o.usbVendorId = UsbId(optionFile, installedOptionFile, "UsbVendorId");
    o.usbProductId = UsbId(optionFile, installedOptionFile, "UsbProductId");
    o.ceDevicePath = Value(optionFile, installedOptionFile, "CeDevice", "");
    o.usbSocket = Value(optionFile, installedOptionFile, "UsbSocket", "");
    return o;
}

SLinkOptions SLinkOptions::ReadCurrent()
{
    const CHostPath::SResult installed = CHostPath::Find(CAppFolders::ProgramDir(), "option.dat");
    // With no installation file found, the empty path makes Value use the built-in defaults.
    return Read(COptionFile::Path(), installed.Ok() ? installed.path : std::string());
}

bool SLinkOptions::Write(const std::string& optionFile, std::string* error) const
{
    if (optionFile.empty()) {
        if (error)
            *error = "no option file";
        return false;
    }
    // The chain stops at the first write that fails, so the keys after it are not attempted and
    // `error` is that write's.
    return CIniStore::WriteString(optionFile, Section, "SerialPorts", serialPorts, error)
        && CIniStore::WriteString(optionFile, Section, "UsbVendorId", UsbIdText(usbVendorId), error)
        && CIniStore::WriteString(optionFile, Section, "UsbProductId", UsbIdText(usbProductId), error)
        && CIniStore::WriteString(optionFile, Section, "CeDevice", ceDevicePath, error)
        && CIniStore::WriteString(optionFile, Section, "UsbSocket", usbSocket, error);
}

void SLinkOptions::ApplyTo(SLinkSettings& settings) const
{
    // Cleared first, so applying options again replaces the earlier list and does not add to it.
    settings.extraSerialPaths.clear();
    size_t start = 0;
    // With "a; b" the pieces are "a" and " b", trimmed to "b"; `start` then becomes 5, past the
    // size of 4, and the loop ends. Empty pieces, as in "a;;b", are dropped.
    while (start <= serialPorts.size()) {
        size_t end = serialPorts.find(';', start);
        if (end == std::string::npos)
            end = serialPorts.size();
        const std::string path = Trimmed(serialPorts.substr(start, end - start));
        if (!path.empty())
            settings.extraSerialPaths.push_back(path);
        start = end + 1;
    }
    settings.usbVendorId = usbVendorId;
    settings.usbProductId = usbProductId;
    settings.usbSocketPath = usbSocket;
    const std::string ce = Trimmed(ceDevicePath);
    if (!ce.empty())
        settings.ceDevicePath = ce;
}

bool SLinkOptions::ParseUsbId(const std::string& text, uint16_t& id)
{
    const std::string t = Trimmed(text);
    if (t.empty())
        return false;
    const bool hex = t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
    const size_t digits = hex ? 2 : 0;
    // At most six digits keeps the number within 32 bits for strtoul; the range check below still
    // refuses "0x12345" (74565).
    if (t.size() - digits > 6)
        return false;
    // Checked digit by digit because strtoul would accept a sign and stop silently at trailing
    // text. A bare "0x" counts as decimal and fails on the 'x'.
    for (size_t i = digits; i < t.size(); ++i)
        if (hex ? !std::isxdigit(static_cast<unsigned char>(t[i])) : !std::isdigit(static_cast<unsigned char>(t[i])))
            return false;
    const unsigned long value = std::strtoul(t.c_str() + digits, nullptr, hex ? 16 : 10);
    if (value > 0xFFFF)
        return false;
    id = static_cast<uint16_t>(value);
    return true;
}

std::string SLinkOptions::UsbIdText(uint16_t id)
{
    // Six characters and the terminating zero fit: 8137 gives "0x1FC9".
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", id);
    return text;
}

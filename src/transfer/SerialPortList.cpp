/*
 * Turns the serial devices in the configured device folder, together with the extra and mapped
 * paths of the settings, into the port names offered to the user, and turns such a name back into
 * a path. EnumComPorts gathers and orders the paths, drops repeats and swaps a path for its mapped
 * name; ResolvePortPath undoes that swap. Everything works from the settings passed in, and
 * nothing is kept between calls.
 */
#include "transfer/SerialPortList.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "transfer/LinkSettings.h"

namespace fs = std::filesystem;

namespace {

bool SameNameNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Orders "ttyS2" before "ttyS10": the prefix, then the number.
bool NaturalLess(const std::string& a, const std::string& b)
{
    // Splits off the trailing digits: "ttyS10" gives ("ttyS", 10) and "ttyS2" gives ("ttyS", 2),
    // so equal prefixes compare by number. A name without digits gets -1 and sorts before its
    // numbered siblings. At most nine digits are converted, which keeps std::stol in range.
    auto split = [](const std::string& s) {
        size_t i = s.size();
        while (i > 0 && std::isdigit(static_cast<unsigned char>(s[i - 1])))
            --i;
        const std::string digits = s.substr(i);
        return std::make_pair(s.substr(0, i), digits.empty() ? -1L : std::stol(digits.substr(0, 9)));
    };
    return split(a) < split(b);
}

bool StartsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

// The 8250 driver registers ttyS0..ttyS31 whether or not a UART is there;
// the ones without hardware hang off the "platform" bus. Listing them would
// cost a failed probe each.
bool HasSerialHardware(const std::string& sysClassTty, const std::string& name)
{
    std::error_code ec;
    const fs::path device = fs::path(sysClassTty) / name / "device";
    if (!fs::exists(device, ec))
        return false;
    const fs::path subsystem = fs::read_symlink(device / "subsystem", ec);
    // A subsystem link that cannot be read proves nothing about the hardware, so the port stays
    // listed.
    if (ec)
        return true;
    return subsystem.filename() != "platform";
}

} // namespace

std::string FirstSerialPort(const SLinkSettings& settings)
{
    std::vector<std::string> ports;
    if (!EnumComPorts(ports, settings) || ports.empty())
        return {};
    return ports.front();
}

bool IsUnmappedComName(const std::string& port, const SLinkSettings& settings)
{
    // At least one digit must follow the prefix, and nothing else: "com7" goes on to the map
    // check, "COM" and "COM1x" do not.
    if (port.size() < 4 || !SameNameNoCase(port.substr(0, 3), "COM")
        || port.find_first_not_of("0123456789", 3) != std::string::npos)
        return false;
    for (const auto& mapped : settings.comPortMap)
        if (SameNameNoCase(mapped.first, port))
            return false;
    return true;
}

std::string ResolvePortPath(const std::string& port, const SLinkSettings& settings)
{
    for (const auto& [name, path] : settings.comPortMap)
        if (SameNameNoCase(name, port))
            return path;
    return port;
}

bool EnumComPorts(std::vector<std::string>& ports, const SLinkSettings& settings)
{
    std::error_code ec;
    fs::directory_iterator it(settings.deviceDir, ec);
    if (ec)
        return false;
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        if (StartsWith(name, "ttyUSB") || StartsWith(name, "ttyACM")
            || (StartsWith(name, "ttyS") && HasSerialHardware(settings.sysClassTtyDir, name)))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), NaturalLess);

    std::vector<std::string> paths;
    for (const std::string& name : names)
        paths.push_back((fs::path(settings.deviceDir) / name).string());
    // These paths follow the sorted devices and are not sorted among them. One that does not exist
    // now, or cannot be checked, is left out.
    for (const std::string& extra : settings.extraSerialPaths)
        if (fs::exists(extra, ec))
            paths.push_back(extra);
    for (const auto& mapped : settings.comPortMap)
        if (fs::exists(mapped.second, ec))
            paths.push_back(mapped.second);

    // Repeats are found by path text, so a device that is both discovered and mapped appears once,
    // at its earlier place.
    std::vector<std::string> seen;
    for (const std::string& path : paths) {
        if (std::find(seen.begin(), seen.end(), path) != seen.end())
            continue;
        seen.push_back(path);
        std::string name = path;
        for (const auto& [portName, portPath] : settings.comPortMap)
            if (portPath == path) {
                name = portName;
                break;
            }
        ports.push_back(name);
    }
    return true;
}

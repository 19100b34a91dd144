#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Where the links are on this machine. Filled by the application from the
// user's settings; tests fill it directly.
struct SLinkSettings
{
    // Serial devices offered besides the system's own (/dev/ttyS*, ttyUSB*, ttyACM*).
    std::vector<std::string> extraSerialPaths;
    // Port names such as "COM3" (as projects and the option file store them)
    // mapped to device paths. A name without a mapping is taken as a path.
    std::vector<std::pair<std::string, std::string>> comPortMap;
    // Folders the system's serial devices are listed from.
    std::string deviceDir = "/dev";
    std::string sysClassTtyDir = "/sys/class/tty";

    // The USB link of the panel families that have one: bulk pipes of one
    // device. Pipe 1 goes to the panel, pipe 0 comes from it. A vendor id of 0
    // means no USB device is configured.
    uint16_t usbVendorId = 0;
    uint16_t usbProductId = 0;
    int usbInterface = 0;
    uint8_t usbEndpointOut = 0x02;
    uint8_t usbEndpointIn = 0x82;
    // When set, the USB link talks to a panel simulator listening on this
    // local packet socket instead of a USB device.
    std::string usbSocketPath;

    // The serial device a Windows CE panel appears as when it is plugged in by USB.
    std::string ceDevicePath = "/dev/ttyUSB0";

    // Called when discovery found the panel on another port than the
    // remembered one; the application writes it to the user's option file.
    std::function<void(const std::string&)> saveDefaultComPort;
};

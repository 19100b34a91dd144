#pragma once

#include <cstdint>
#include <string>

struct SLinkSettings;

// Where this machine's panel links are, as the user chooses them in the
// options: section "Link" of the user's option file. They stand in for what
// the system's device list gave: serial devices besides the system's own,
// the ids of the USB panel's device and the device a Windows CE panel plugged
// in by USB appears as. A key the user's file does not have takes the
// installation's option file's value (the defaults a new user starts from).
struct SLinkOptions
{
    // Further serial devices, separated by ';' ("SerialPorts").
    std::string serialPorts;
    // The USB panel's device ("UsbVendorId", "UsbProductId"; hexadecimal
    // with "0x", or decimal). A vendor id of 0: no USB device is looked for.
    uint16_t usbVendorId = 0;
    uint16_t usbProductId = 0;
    // The Windows CE panel's USB serial device ("CeDevice").
    std::string ceDevicePath;
    // A simulated USB panel's socket ("UsbSocket"); empty: none, USB panels
    // are reached on the USB device.
    std::string usbSocket;

    // The user's choices (the installation's where the user made none);
    // paths empty: the built-in defaults.
    static SLinkOptions Read(const std::string& optionFile, const std::string& installedOptionFile);
    // The user's option file and the installation's, as the program finds them.
    static SLinkOptions ReadCurrent();
    // Writes the shown keys to the user's option file.
    bool Write(const std::string& optionFile, std::string* error = nullptr) const;
    // Into the links' settings: extra serial paths, USB ids or socket, the
    // Windows CE device (an empty path keeps the built-in one).
    void ApplyTo(SLinkSettings& settings) const;

    // An id typed as hexadecimal with "0x" ("0x1FC9") or as a decimal
    // number; false for anything else and for numbers above 0xFFFF.
    static bool ParseUsbId(const std::string& text, uint16_t& id);
    // "0x1FC9".
    static std::string UsbIdText(uint16_t id);
};

#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "transfer/ByteLink.h"
#include "transfer/SerialPort.h"
#include "transfer/UsbLink.h"

class IUsbTransferLibrary;

// The one serial port and the one USB link of the program, and the switch
// between them: the USB link while the panel family can use USB and discovery
// chose it (g_UsbCapable and g_UsbInUse), else the serial port.
class CLinkSwitch
{
public:
    CLinkSwitch();
    ~CLinkSwitch();
    CLinkSwitch(const CLinkSwitch&) = delete;
    CLinkSwitch& operator=(const CLinkSwitch&) = delete;

    CSerialPort& Serial() { return m_serial; }
    // The USB link, with its library made from the settings on first use and
    // made again when the settings changed since (a library a test gave
    // stays).
    CUsbLink& Usb();
    // Replaces the USB transfer library (a simulated panel's socket in tests).
    void SetUsbLibrary(std::unique_ptr<IUsbTransferLibrary> library);

    // The link the transfer state selects.
    CByteLink& Active();
    bool UsbSelected() const;
    // Ends a waiting read on the serial port and on the USB link; safe from
    // any thread.
    void CancelRead();
    // Closes the port and forgets the USB library (program start state).
    void Reset();

private:
    void SetUsbLibraryLocked(std::unique_ptr<IUsbTransferLibrary> library);

    CSerialPort m_serial;
    CUsbLink m_usb;
    // Guards the library against a cancel from the user-interface thread
    // while the worker replaces it.
    std::mutex m_usbMutex;
    std::unique_ptr<IUsbTransferLibrary> m_usbLibrary;
    // What the library was made from; empty when a test gave it.
    std::string m_usbMadeFrom;
};

CLinkSwitch& Links();

// The link switch as the protocols use it. A serial port name is resolved
// through the settings' port map ("COM3" -> a device path).
bool OpenLink(const std::string& port, uint32_t baud, int readTimeoutMs);
void CloseLink();
void SetLinkTimeout(int ms);
void DrainLink();
size_t LinkWrite(std::span<const uint8_t> data);
size_t LinkRead(std::span<uint8_t> buffer);

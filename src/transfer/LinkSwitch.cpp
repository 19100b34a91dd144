/*
 * Keeps one serial port and one USB link and sends the protocols' open, read, write and close
 * calls to whichever the transfer state selects. The selection is evaluated anew on each call, so
 * a link has to be closed before the USB flags change, or CloseLink acts on the other one. The USB
 * library is owned here while m_usb works through a plain pointer to it, which makes the order of
 * replacement matter.
 */
#include "transfer/LinkSwitch.h"

#include "transfer/LibusbTransfer.h"
#include "transfer/SerialPortList.h"
#include "transfer/SocketPairUsbTransfer.h"
#include "transfer/TransferState.h"

CLinkSwitch::CLinkSwitch() = default;

CLinkSwitch::~CLinkSwitch()
{
    // m_usbLibrary is destroyed before m_usb, as members go in reverse order of declaration, so
    // the link must let go of its pointer first.
    m_serial.Close();
    m_usb.SetLibrary(nullptr);
}

namespace {

// The settings a USB library is made from, as one text to compare.
std::string UsbSettingsKey(const SLinkSettings& s)
{
    // The prefixes keep the two kinds apart. Vendor 8137 with the other defaults gives "usb 8137:0
    // 0 2 130"; with a socket path set, changed ids do not alter the key.
    return s.usbSocketPath.empty()
        ? "usb " + std::to_string(s.usbVendorId) + ":" + std::to_string(s.usbProductId) + " "
            + std::to_string(s.usbInterface) + " " + std::to_string(s.usbEndpointOut) + " "
            + std::to_string(s.usbEndpointIn)
        : "socket " + s.usbSocketPath;
}

} // namespace

CUsbLink& CLinkSwitch::Usb()
{
    const SLinkSettings& s = Transfer().settings;
    const std::string key = UsbSettingsKey(s);
    // Made again for other settings, and for a device that went away (a
    // panel switched off and on again is a new device behind the same settings).
    const bool stale = m_usbLibrary && !m_usbMadeFrom.empty() && (m_usbMadeFrom != key || m_usbLibrary->Gone());
    if (!m_usbLibrary || stale) {
        std::unique_ptr<IUsbTransferLibrary> library;
        if (!s.usbSocketPath.empty()) {
            // If the connection fails, `library` stays null and the next call to Usb tries again,
            // although the key is stored.
            const int fd = CSocketPairUsbTransfer::ConnectTo(s.usbSocketPath);
            if (fd >= 0)
                library = std::make_unique<CSocketPairUsbTransfer>(fd);
        } else {
            library = std::make_unique<CLibusbTransfer>(s.usbVendorId, s.usbProductId, s.usbInterface,
                                                        s.usbEndpointOut, s.usbEndpointIn);
        }
        // Taken only for the swap, so CancelRead need not wait while the new library is being
        // made.
        std::lock_guard lock(m_usbMutex);
        SetUsbLibraryLocked(std::move(library));
        m_usbMadeFrom = key;
    }
    return m_usb;
}

void CLinkSwitch::SetUsbLibrary(std::unique_ptr<IUsbTransferLibrary> library)
{
    std::lock_guard lock(m_usbMutex);
    SetUsbLibraryLocked(std::move(library));
    m_usbMadeFrom.clear();
}

void CLinkSwitch::SetUsbLibraryLocked(std::unique_ptr<IUsbTransferLibrary> library)
{
    // The caller holds m_usbMutex. The link is pointed at the new library before the assignment
    // below destroys the old one; the other way round it would briefly hold a dangling pointer.
    m_usb.SetLibrary(library.get());
    m_usbLibrary = std::move(library);
    m_usb.Restart(Transfer().timing.usbTransferTimeoutMs);
}

void CLinkSwitch::CancelRead()
{
    m_serial.CancelRead();
    // The lock keeps the library alive during the cancel call.
    std::lock_guard lock(m_usbMutex);
    if (m_usbLibrary)
        m_usbLibrary->CancelPendingRead();
}

bool CLinkSwitch::UsbSelected() const
{
    const STransferState& t = Transfer();
    return t.g_UsbCapable && t.g_UsbInUse;
}

CByteLink& CLinkSwitch::Active()
{
    if (UsbSelected())
        return Usb();
    return m_serial;
}

void CLinkSwitch::Reset()
{
    m_serial.Close();
    std::lock_guard lock(m_usbMutex);
    m_usb.SetLibrary(nullptr);
    m_usbLibrary.reset();
    m_usbMadeFrom.clear();
    // Uses the default timing and not the current one, to match the program start state.
    m_usb.Restart(STransferTiming{}.usbTransferTimeoutMs);
}

CLinkSwitch& Links()
{
    static CLinkSwitch links;
    return links;
}

bool OpenLink(const std::string& port, uint32_t baud, int readTimeoutMs)
{
    CLinkSwitch& links = Links();
    if (links.UsbSelected())
        return links.Usb().Open(port, baud, readTimeoutMs);
    // The serial port gets the current timing before each open; the USB branch takes the port name
    // unresolved.
    links.Serial().SetTiming(Transfer().timing);
    return links.Serial().Open(ResolvePortPath(port, Transfer().settings), baud, readTimeoutMs);
}

void CloseLink()
{
    Links().Active().Close();
}

void SetLinkTimeout(int ms)
{
    Links().Active().SetTimeout(ms);
}

void DrainLink()
{
    Links().Active().Drain();
}

size_t LinkWrite(std::span<const uint8_t> data)
{
    return Links().Active().Write(data);
}

size_t LinkRead(std::span<uint8_t> buffer)
{
    return Links().Active().Read(buffer);
}

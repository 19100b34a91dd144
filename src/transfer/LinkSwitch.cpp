#include "transfer/LinkSwitch.h"

#include "transfer/LibusbTransfer.h"
#include "transfer/SerialPortList.h"
#include "transfer/SocketPairUsbTransfer.h"
#include "transfer/TransferState.h"

CLinkSwitch::CLinkSwitch() = default;

CLinkSwitch::~CLinkSwitch()
{
    m_serial.Close();
    m_usb.SetLibrary(nullptr);
}

CUsbLink& CLinkSwitch::Usb()
{
    if (!m_usbLibrary) {
        const SLinkSettings& s = Transfer().settings;
        if (!s.usbSocketPath.empty()) {
            const int fd = CSocketPairUsbTransfer::ConnectTo(s.usbSocketPath);
            if (fd >= 0)
                m_usbLibrary = std::make_unique<CSocketPairUsbTransfer>(fd);
        } else {
            m_usbLibrary = std::make_unique<CLibusbTransfer>(s.usbVendorId, s.usbProductId, s.usbInterface,
                                                             s.usbEndpointOut, s.usbEndpointIn);
        }
        m_usb.SetLibrary(m_usbLibrary.get());
        m_usb.Restart(Transfer().timing.usbTransferTimeoutMs);
    }
    return m_usb;
}

void CLinkSwitch::SetUsbLibrary(std::unique_ptr<IUsbTransferLibrary> library)
{
    m_usbLibrary = std::move(library);
    m_usb.SetLibrary(m_usbLibrary.get());
    m_usb.Restart(Transfer().timing.usbTransferTimeoutMs);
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
    m_usb.SetLibrary(nullptr);
    m_usbLibrary.reset();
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

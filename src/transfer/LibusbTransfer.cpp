/*
 * Moves bytes between the program and the panel's USB device over libusb bulk transfers. Reads,
 * writes and pipe resets open the device on demand through EnsureOpen, and losing the device drops
 * the handle so that a later call opens it again. Only the cancel flag is atomic, so calls that
 * use the handle must not overlap. The flag stays set until ClearCancel, and until then each read
 * fails; writes do not look at it.
 */
#include "transfer/LibusbTransfer.h"

#include <libusb.h>

#include <algorithm>
#include <chrono>

CLibusbTransfer::CLibusbTransfer(uint16_t vendorId, uint16_t productId, int interfaceNumber, uint8_t endpointOut,
                                 uint8_t endpointIn)
    : m_vendorId(vendorId), m_productId(productId), m_interface(interfaceNumber), m_endpointOut(endpointOut),
      m_endpointIn(endpointIn)
{
    // Without a context EnsureOpen fails, so transfers return -1 instead of reaching libusb.
    if (libusb_init(&m_context) != 0)
        m_context = nullptr;
}

CLibusbTransfer::~CLibusbTransfer()
{
    // The handle belongs to the context and must be closed before libusb_exit.
    CloseDevice();
    if (m_context)
        libusb_exit(m_context);
}

bool CLibusbTransfer::EnsureOpen()
{
    if (m_handle)
        return true;
    if (!m_context || m_vendorId == 0)
        return false;
    m_handle = libusb_open_device_with_vid_pid(m_context, m_vendorId, m_productId);
    if (!m_handle)
        return false;
    // Lets libusb detach a kernel driver at the claim and give the interface back at release. The
    // result is ignored because some platforms do not support this; the claim decides.
    libusb_set_auto_detach_kernel_driver(m_handle, 1);
    // A failed claim closes the device again, so a handle that is kept also owns the interface.
    if (libusb_claim_interface(m_handle, m_interface) != 0) {
        libusb_close(m_handle);
        m_handle = nullptr;
        return false;
    }
    return true;
}

void CLibusbTransfer::CloseDevice()
{
    if (!m_handle)
        return;
    libusb_release_interface(m_handle, m_interface);
    libusb_close(m_handle);
    m_handle = nullptr;
}

uint8_t CLibusbTransfer::Endpoint(int pipe) const
{
    if (pipe == 0)
        return m_endpointIn;
    if (pipe == 1)
        return m_endpointOut;
    return 0;
}

int CLibusbTransfer::Transfer(uint8_t endpoint, uint8_t* buffer, int length, int timeoutMs)
{
    if (endpoint == 0 || buffer == nullptr || length < 0 || !EnsureOpen())
        return -1;
    const bool in = (endpoint & LIBUSB_ENDPOINT_IN) != 0;
    if (!in) {
        int transferred = 0;
        // A timeout of 0 means no limit to libusb, so a write with `timeoutMs` of 0 or less waits
        // until it ends.
        const int rc = libusb_bulk_transfer(m_handle, endpoint, buffer, length, &transferred,
                                            static_cast<unsigned>(timeoutMs > 0 ? timeoutMs : 0));
        if (rc == LIBUSB_ERROR_NO_DEVICE)
            CloseDevice();
        return rc == 0 ? transferred : -1;
    }
    // A read waits in slices and looks at the cancel flag between them; the
    // bytes of full packets that came in a slice stay, and the transfer goes
    // on behind them until a short packet ends it.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 1));
    int done = 0;
    for (;;) {
        if (m_cancelled)
            return -1;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return -1;
        int transferred = 0;
        // Each slice gets the smaller of the time left and SliceMs: a 250 ms read waits about 100,
        // 100 and 50 ms. It writes behind the bytes already received.
        const int rc = libusb_bulk_transfer(m_handle, endpoint, buffer + done, length - done, &transferred,
                                            static_cast<unsigned>(std::min<long long>(left, SliceMs)));
        done += transferred;
        if (rc == 0)
            return done;
        if (rc == LIBUSB_ERROR_NO_DEVICE) {
            // Unplugged: open it afresh on the next call.
            CloseDevice();
            return -1;
        }
        // Only a timeout with room left in the buffer leads to another slice; other errors end the
        // read.
        if (rc != LIBUSB_ERROR_TIMEOUT || done >= length)
            return -1;
    }
}

bool CLibusbTransfer::IsAttached(uint16_t vendorId, uint16_t productId)
{
    if (vendorId == 0)
        return false;
    libusb_context* context = nullptr;
    if (libusb_init(&context) != 0)
        return false;
    bool found = false;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context, &list);
    for (ssize_t i = 0; i < count && !found; ++i) {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(list[i], &descriptor) == 0)
            found = descriptor.idVendor == vendorId && descriptor.idProduct == productId;
    }
    // A negative count means that no list was made. The 1 also drops the references to the listed
    // devices.
    if (count >= 0)
        libusb_free_device_list(list, 1);
    libusb_exit(context);
    return found;
}

int CLibusbTransfer::LPC2400_ReadData(int pipe, uint8_t* buffer, int length, int timeoutMs)
{
    if (pipe != 0)
        return -1;
    return Transfer(Endpoint(pipe), buffer, length, timeoutMs);
}

int CLibusbTransfer::LPC2400_WriteData(int pipe, const uint8_t* buffer, int length, int timeoutMs)
{
    if (pipe != 1)
        return -1;
    // libusb takes a non-const buffer for both directions; an OUT transfer only reads it.
    return Transfer(Endpoint(pipe), const_cast<uint8_t*>(buffer), length, timeoutMs);
}

int CLibusbTransfer::LPC2400_ResetPipe(int pipe)
{
    const uint8_t endpoint = Endpoint(pipe);
    if (endpoint == 0 || !EnsureOpen())
        return -1;
    const int rc = libusb_clear_halt(m_handle, endpoint);
    // The handle of an unplugged device is useless, so it is dropped here as in Transfer.
    if (rc == LIBUSB_ERROR_NO_DEVICE)
        CloseDevice();
    return rc == 0 ? 0 : -1;
}

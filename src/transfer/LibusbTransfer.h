#pragma once

#include "transfer/UsbTransferLibrary.h"

#include <atomic>

struct libusb_context;
struct libusb_device_handle;

// The USB transfer library on libusb: the panel's device found by vendor and
// product id, opened on first use and again after it was unplugged.
class CLibusbTransfer final : public IUsbTransferLibrary
{
public:
    CLibusbTransfer(uint16_t vendorId, uint16_t productId, int interfaceNumber, uint8_t endpointOut,
                    uint8_t endpointIn);
    ~CLibusbTransfer() override;
    CLibusbTransfer(const CLibusbTransfer&) = delete;
    CLibusbTransfer& operator=(const CLibusbTransfer&) = delete;

    int LPC2400_ReadData(int pipe, uint8_t* buffer, int length, int timeoutMs) override;
    int LPC2400_WriteData(int pipe, const uint8_t* buffer, int length, int timeoutMs) override;
    int LPC2400_ResetPipe(int pipe) override;
    // A read waits in slices, so that a cancel ends it within one slice.
    void CancelPendingRead() override { m_cancelled = true; }
    void ClearCancel() override { m_cancelled = false; }

    uint16_t VendorId() const { return m_vendorId; }
    uint16_t ProductId() const { return m_productId; }
    // Whether a device with these ids is plugged in (nothing is opened).
    static bool IsAttached(uint16_t vendorId, uint16_t productId);
    // The longest wait of one slice of a read.
    static constexpr int SliceMs = 100;

private:
    bool EnsureOpen();
    void CloseDevice();
    // The endpoint of a pipe, 0 for a pipe the panel does not have.
    uint8_t Endpoint(int pipe) const;
    int Transfer(uint8_t endpoint, uint8_t* buffer, int length, int timeoutMs);

    libusb_context* m_context = nullptr;
    libusb_device_handle* m_handle = nullptr;
    uint16_t m_vendorId;
    uint16_t m_productId;
    int m_interface;
    uint8_t m_endpointOut;
    uint8_t m_endpointIn;
    std::atomic<bool> m_cancelled{false};
};

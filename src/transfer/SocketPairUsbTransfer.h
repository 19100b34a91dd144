#pragma once

#include <string>

#include "transfer/UsbTransferLibrary.h"

// The USB transfer library over a local packet socket (SOCK_SEQPACKET), for a
// simulated panel: one message is one transfer, as on the USB pipes, and a
// message longer than the reader's buffer fails the read like a USB overflow.
// Both pipes share the one socket.
class CSocketPairUsbTransfer final : public IUsbTransferLibrary
{
public:
    // Takes ownership of a connected packet socket.
    explicit CSocketPairUsbTransfer(int fd);
    ~CSocketPairUsbTransfer() override;
    CSocketPairUsbTransfer(const CSocketPairUsbTransfer&) = delete;
    CSocketPairUsbTransfer& operator=(const CSocketPairUsbTransfer&) = delete;

    // Connects to a simulator listening on a local socket path; -1 when none.
    static int ConnectTo(const std::string& path);

    int LPC2400_ReadData(int pipe, uint8_t* buffer, int length, int timeoutMs) override;
    int LPC2400_WriteData(int pipe, const uint8_t* buffer, int length, int timeoutMs) override;
    int LPC2400_ResetPipe(int pipe) override;
    void CancelPendingRead() override;
    void ClearCancel() override;
    bool Gone() const override;

private:
    int m_fd;
    // Signalled by CancelPendingRead; every wait polls it beside the socket.
    int m_cancelFd;
};

#pragma once

#include <cstdint>

// The USB transfer library of the panels with a USB port: bulk transfers on
// two pipes of the panel's USB device. Pipe 1 carries packets to the panel,
// pipe 0 packets from it. One call is one transfer.
class IUsbTransferLibrary
{
public:
    virtual ~IUsbTransferLibrary() = default;

    // Bytes received in one transfer, or -1 on failure (time-out, no device,
    // a transfer longer than the buffer).
    virtual int LPC2400_ReadData(int pipe, uint8_t* buffer, int length, int timeoutMs) = 0;
    // Bytes sent, or -1 on failure.
    virtual int LPC2400_WriteData(int pipe, const uint8_t* buffer, int length, int timeoutMs) = 0;
    // -1 on failure, anything else on success.
    virtual int LPC2400_ResetPipe(int pipe) = 0;

    // From another thread: ends a read that is waiting, at once, and makes
    // reads fail at once until ClearCancel. Libraries whose reads cannot be
    // ended early ignore it.
    virtual void CancelPendingRead() {}
    virtual void ClearCancel() {}
    // False once the device went away for good (its end of the link was
    // closed: a panel switched off or unplugged); the link is then made
    // anew for the next transfer.
    virtual bool Gone() const { return false; }
};

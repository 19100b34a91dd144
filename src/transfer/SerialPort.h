#pragma once

#include <atomic>

#include <termios.h>

#include "transfer/ByteLink.h"
#include "transfer/TransferTiming.h"

// A serial port driven through termios: 8 data bits, even parity checked,
// one stop bit, no flow control, raw bytes, opened exclusively. A read waits
// for all the bytes asked or for its total time-out (so much per byte plus
// the constant), whichever comes first, and Cancel ends it at once.
class CSerialPort final : public CByteLink
{
public:
    CSerialPort();
    ~CSerialPort() override;
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    void SetTiming(const STransferTiming& timing) { m_timing = timing; }

    bool Open(const std::string& path, uint32_t baud, int readTimeoutMs) override;
    void Close() override;
    void SetTimeout(int ms) override { m_readTimeoutMs = ms; }
    void Drain() override;
    size_t Write(std::span<const uint8_t> data) override;
    size_t Read(std::span<uint8_t> buffer) override;
    void CancelRead() override;

    // The panel's line settings applied to `base`: raw 8 data bits, even
    // parity checked, one stop bit, no flow control, no waiting in the driver.
    static termios PanelLineSettings(termios base, speed_t speed);

    bool IsOpen() const { return m_open; }
    size_t GetInputCount() const;
    int ReadTimeout() const { return m_readTimeoutMs; }
    // Why the last Open failed.
    const std::string& Error() const { return m_error; }

private:
    void ClearCancel();

    int m_fd = -1;
    // Written by CancelRead from the user-interface thread; every wait of a
    // read polls it beside the port.
    int m_cancelFd = -1;
    std::atomic<bool> m_open{false};
    int m_readTimeoutMs = 2000;
    STransferTiming m_timing;
    std::string m_error;
};

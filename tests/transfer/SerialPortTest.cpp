/*
 * Exercises the serial port class against a pseudo-terminal, with no hardware. The port under test
 * opens the slave side by its path, while the test writes and reads panel bytes on the master
 * side. The tests cover line settings, transparent transfer of bytes, time-outs, purging of old
 * input, exclusive opening, failed opens and cancelling a read from another thread. A port must be
 * open before it transfers anything; on a closed one, reads and writes give a count of zero.
 */
#include <gtest/gtest.h>

#include <numeric>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "transfer/SerialPort.h"
#include "transfer/LinkTestSupport.h"

namespace {

// A bare pseudo-terminal pair: the test plays the panel on the master side.
class PtyPair
{
public:
    PtyPair()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) {
            char name[128];
            // The path is set only after every step has succeeded, so an empty path tells the
            // fixture that there is no usable pair.
            if (::ptsname_r(master, name, sizeof name) == 0)
                path = name;
        }
        // Keep one slave descriptor open so the pair never hangs up.
        if (!path.empty())
            keep = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    ~PtyPair()
    {
        if (keep >= 0)
            ::close(keep);
        if (master >= 0)
            ::close(master);
    }
    // Collects up to n bytes and returns fewer after ten seconds of silence or a read error, so a
    // lost byte shows up as a failed comparison and not as a hang.
    Bytes ReadMaster(size_t n)
    {
        Bytes got;
        while (got.size() < n) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0)
                break;
            uint8_t buf[512];
            // The read is capped at what is still wanted, so bytes beyond n stay queued for the
            // next call.
            const ssize_t r = ::read(master, buf, std::min(sizeof buf, n - got.size()));
            if (r <= 0)
                break;
            got.insert(got.end(), buf, buf + r);
        }
        return got;
    }
    void WriteMaster(const Bytes& b) { ASSERT_EQ(::write(master, b.data(), b.size()), static_cast<ssize_t>(b.size())); }

    int master = -1;
    int keep = -1;
    std::string path;
};

class SerialPort : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(pty.path.empty());
        // The shortened timing is in place before any test opens the port.
        port.SetTiming(STransferTiming{}.Scaled(1, 10));
    }
    PtyPair pty;
    // Declared after the pair, so it is destroyed first and the port goes while the terminal still
    // exists.
    CSerialPort port;
};

TEST(SerialPortSettings, PanelLineSettings)
{
    termios cooked{};
    // The input settings start out opposite to what the panel needs: for example CS7, PARODD and
    // CSTOPB are set while PARENB and CLOCAL are clear. Each check below therefore proves a change
    // and not a default.
    cooked.c_iflag = ICRNL | IXON | IGNPAR | ISTRIP;
    cooked.c_oflag = OPOST | ONLCR;
    cooked.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
    cooked.c_cflag = CS7 | PARODD | CSTOPB | CRTSCTS;
    const termios tio = CSerialPort::PanelLineSettings(cooked, B115200);
    EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B115200));
    EXPECT_EQ(::cfgetispeed(&tio), static_cast<speed_t>(B115200));
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_TRUE(tio.c_cflag & PARENB) << "parity on";
    EXPECT_FALSE(tio.c_cflag & PARODD) << "even parity";
    EXPECT_FALSE(tio.c_cflag & CSTOPB) << "one stop bit";
    EXPECT_FALSE(tio.c_cflag & CRTSCTS) << "no hardware flow control";
    EXPECT_TRUE(tio.c_cflag & CLOCAL) << "modem lines ignored";
    EXPECT_TRUE(tio.c_iflag & INPCK) << "parity checked";
    EXPECT_FALSE(tio.c_iflag & (IXON | IXOFF | IXANY)) << "no XON/XOFF";
    EXPECT_FALSE(tio.c_iflag & (IGNPAR | PARMRK | ISTRIP | ICRNL)) << "bytes kept as they came";
    EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO | ISIG)) << "raw input";
    EXPECT_FALSE(tio.c_oflag & OPOST) << "raw output";
    // With both at zero, a read returns at once with whatever has arrived, so waiting for the
    // time-out cannot be left to the terminal driver.
    EXPECT_EQ(tio.c_cc[VMIN], 0);
    EXPECT_EQ(tio.c_cc[VTIME], 0);
}

TEST_F(SerialPort, OpenAppliesTheLineSettings)
{
    ASSERT_TRUE(port.Open(pty.path, 115200, 200)) << port.Error();
    termios tio{};
    // The settings belong to the terminal and not to a descriptor, so the pair's own descriptor
    // shows what the port has applied.
    ASSERT_EQ(::tcgetattr(pty.keep, &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B115200));
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(tio.c_oflag & OPOST);
    // Opened again at the other rate (as the probe does).
    port.Close();
    ASSERT_TRUE(port.Open(pty.path, 57600, 200)) << port.Error();
    ASSERT_EQ(::tcgetattr(pty.keep, &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B57600));
}

TEST_F(SerialPort, EveryByteValuePassesUnchangedBothWays)
{
    ASSERT_TRUE(port.Open(pty.path, 57600, 2000)) << port.Error();
    Bytes all(256);
    // The values run from 0 to 255, including 0x0D, 0x11 and 0x13, which a line left in cooked
    // mode would translate or swallow as flow control.
    std::iota(all.begin(), all.end(), uint8_t{0});
    EXPECT_EQ(port.Write(all), 256u);
    EXPECT_EQ(pty.ReadMaster(256), all);
    pty.WriteMaster(all);
    Bytes back(256);
    EXPECT_EQ(port.Read(back), 256u);
    EXPECT_EQ(back, all);
}

TEST_F(SerialPort, SilentLineGivesAShortCount)
{
    ASSERT_TRUE(port.Open(pty.path, 57600, 50));
    pty.WriteMaster({1, 2, 3});
    Bytes buffer(10, 0);
    // Three of the ten bytes arrive and the time-out ends the wait, so the count is 3. The next
    // read finds nothing and gives 0.
    EXPECT_EQ(port.Read(buffer), 3u);
    EXPECT_EQ(port.Read(buffer), 0u);
}

TEST_F(SerialPort, WritePurgesAStaleReply)
{
    ASSERT_TRUE(port.Open(pty.path, 57600, 50));
    pty.WriteMaster({0xA5, 0x02, 0xFD, 0x5A});
    // Let the stale bytes reach the port's input queue.
    for (int i = 0; i < 1000 && port.GetInputCount() < 4; ++i)
        ::usleep(1000);
    ASSERT_EQ(port.GetInputCount(), 4u);
    EXPECT_EQ(port.Write(Bytes{0x01}), 1u);
    // Write throws away waiting input before it sends. Otherwise a late answer to an earlier
    // request would be taken for the answer to this one.
    EXPECT_EQ(port.GetInputCount(), 0u);
    Bytes buffer(4);
    EXPECT_EQ(port.Read(buffer), 0u);
}

TEST_F(SerialPort, DrainDiscardsWaitingInput)
{
    ASSERT_TRUE(port.Open(pty.path, 57600, 50));
    pty.WriteMaster({9, 9, 9});
    // Waits up to about a second for the bytes to arrive, as a drain before that would have
    // nothing to discard.
    for (int i = 0; i < 1000 && port.GetInputCount() < 3; ++i)
        ::usleep(1000);
    port.Drain();
    EXPECT_EQ(port.GetInputCount(), 0u);
}

TEST_F(SerialPort, OpenedExclusively)
{
    ASSERT_TRUE(port.Open(pty.path, 57600, 50));
    CSerialPort second;
    // The pair's own slave descriptor was opened earlier and does not hinder the first open, but a
    // second port is turned away with an error text until the first one closes.
    EXPECT_FALSE(second.Open(pty.path, 57600, 50));
    EXPECT_FALSE(second.Error().empty());
    port.Close();
    EXPECT_TRUE(second.Open(pty.path, 57600, 50)) << "free again once closed: " << second.Error();
}

TEST_F(SerialPort, OpenFailuresLeaveNothingOpen)
{
    EXPECT_FALSE(port.Open("/nonexistent/ttyS99", 57600, 50));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.Open(pty.path, 12345, 50)) << "not a baud rate of the panels";
    EXPECT_FALSE(port.IsOpen());
    // This path can be opened but is no terminal, so the failure comes after the open and the
    // descriptor must be given back.
    EXPECT_FALSE(port.Open("/dev/null", 57600, 50)) << "not a serial device";
    EXPECT_FALSE(port.IsOpen());
    Bytes buffer(4);
    EXPECT_EQ(port.Read(buffer), 0u);
    EXPECT_EQ(port.Write(buffer), 0u);
    EXPECT_EQ(port.GetInputCount(), 0u);
}

TEST_F(SerialPort, CancelEndsAWaitingRead)
{
    // The read time-out is ten minutes, so only the cancel can end the read within HangLimit.
    ASSERT_TRUE(port.Open(pty.path, 57600, 600000));
    auto reader = std::async(std::launch::async, [&] {
        Bytes buffer(4);
        return port.Read(buffer);
    });
    // The read must be waiting before the cancel, or the cancel would only
    // have hit the idle port; a cancel signal that arrives first also ends it.
    ::usleep(50000);
    port.CancelRead();
    ASSERT_EQ(reader.wait_for(HangLimit), std::future_status::ready);
    EXPECT_EQ(reader.get(), 0u);
}

TEST_F(SerialPort, StaleCancelIsForgottenByTheDrain)
{
    ASSERT_TRUE(port.Open(pty.path, 57600, 2000));
    port.CancelRead();
    // A cancel is remembered until the drain. Without the drain it could end the next read early.
    // The drain also has to come before the panel's bytes, which it would discard.
    port.Drain();
    pty.WriteMaster({1, 2, 3, 4});
    Bytes buffer(4);
    EXPECT_EQ(port.Read(buffer), 4u);
}

TEST_F(SerialPort, CancelOnAClosedPortIsHarmless)
{
    port.CancelRead();
    ASSERT_TRUE(port.Open(pty.path, 57600, 2000));
    pty.WriteMaster({1, 2});
    Bytes buffer(2);
    EXPECT_EQ(port.Read(buffer), 2u) << "a cancel before the open does not reach the new link";
}

} // namespace

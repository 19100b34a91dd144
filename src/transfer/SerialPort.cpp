#include "transfer/SerialPort.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

bool SpeedFor(uint32_t baud, speed_t* speed)
{
    switch (baud) {
    case 9600: *speed = B9600; return true;
    case 19200: *speed = B19200; return true;
    case 38400: *speed = B38400; return true;
    case 57600: *speed = B57600; return true;
    case 115200: *speed = B115200; return true;
    case 230400: *speed = B230400; return true;
    default: return false;
    }
}

int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(left);
}

bool IsPseudoTerminal(int fd)
{
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    // Unix98 pseudo-terminal slaves use majors 136 to 143.
    const unsigned m = major(st.st_rdev);
    return m >= 136 && m <= 143;
}

} // namespace

termios CSerialPort::PanelLineSettings(termios tio, speed_t speed)
{
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | PARENB | CREAD | CLOCAL;
    // Parity is checked; bad bytes are kept as they came (no replacement,
    // no marking), the protocol's checksum rejects the frame.
    tio.c_iflag &= ~(IXON | IXOFF | IXANY | IGNPAR | PARMRK | ISTRIP);
    tio.c_iflag |= INPCK;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    return tio;
}

CSerialPort::CSerialPort()
{
    m_cancelFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

CSerialPort::~CSerialPort()
{
    Close();
    if (m_cancelFd >= 0)
        ::close(m_cancelFd);
}

bool CSerialPort::Open(const std::string& path, uint32_t baud, int readTimeoutMs)
{
    Close();
    m_error.clear();
    speed_t speed;
    if (!SpeedFor(baud, &speed)) {
        m_error = "unsupported baud rate " + std::to_string(baud);
        return false;
    }
    if (m_cancelFd < 0) {
        m_error = "no cancel event";
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_error = path + ": " + std::strerror(errno);
        return false;
    }
    auto fail = [&](const char* what) {
        m_error = path + ": " + what + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    };
    // Not shared: a second program talking to the panel at the same time
    // would garble both conversations. TIOCEXCL keeps other opens out; the
    // lock also holds against processes that may bypass it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return fail("in use");
    if (::ioctl(fd, TIOCEXCL) != 0)
        return fail("exclusive mode");

    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        return fail("not a serial device");
    tio = PanelLineSettings(tio, speed);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        // A pseudo-terminal (a simulated panel) carries no parity bit and
        // refuses to be asked for one; a real port must take it.
        if (errno != EINVAL || !IsPseudoTerminal(fd))
            return fail("line settings");
        tio.c_cflag &= ~PARENB;
        tio.c_iflag &= ~INPCK;
        if (::tcsetattr(fd, TCSANOW, &tio) != 0)
            return fail("line settings");
    }
    // DTR and RTS stay low: the panel uses no handshake lines. Devices without
    // modem lines refuse the call, which does not matter.
    int lines = TIOCM_DTR | TIOCM_RTS;
    (void)::ioctl(fd, TIOCMBIC, &lines);

    m_fd = fd;
    m_readTimeoutMs = readTimeoutMs;
    ClearCancel();
    m_open = true;
    return true;
}

void CSerialPort::Close()
{
    if (m_fd < 0)
        return;
    m_open = false;
    // Leave exclusive mode so that the next open of the device is not refused
    // while something else still holds it.
    (void)::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
}

void CSerialPort::ClearCancel()
{
    uint64_t value;
    while (::read(m_cancelFd, &value, sizeof value) > 0) {
    }
}

size_t CSerialPort::GetInputCount() const
{
    if (m_fd < 0)
        return 0;
    int n = 0;
    if (::ioctl(m_fd, FIONREAD, &n) != 0 || n < 0)
        return 0;
    return static_cast<size_t>(n);
}

void CSerialPort::Drain()
{
    if (m_fd < 0)
        return;
    // A cancel signalled while no read was waiting must not cut the next
    // read short; the protocol checks its link-alive flag after draining.
    ClearCancel();
    uint8_t scratch[1024];
    while (::read(m_fd, scratch, sizeof scratch) > 0) {
    }
}

size_t CSerialPort::Write(std::span<const uint8_t> data)
{
    if (m_fd < 0 || data.empty())
        return 0;
    // A stale reply still in the queues would be read as the answer to this request.
    ::tcflush(m_fd, TCIOFLUSH);
    const auto deadline = Clock::now()
        + std::chrono::milliseconds(static_cast<long long>(m_timing.serialWritePerByteMs) * data.size()
                                    + m_timing.serialWriteConstantMs);
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(m_fd, data.data() + done, data.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            break;
        const int left = RemainingMs(deadline);
        if (left == 0)
            break;
        pollfd p{m_fd, POLLOUT, 0};
        if (::poll(&p, 1, left) < 0 && errno != EINTR)
            break;
    }
    return done;
}

size_t CSerialPort::Read(std::span<uint8_t> buffer)
{
    if (m_fd < 0 || buffer.empty())
        return 0;
    // The whole read is bounded by the port's total time-out, however long a
    // command has set it: the panel may erase flash for several seconds
    // before it answers, and no shorter per-read limit may cut that wait.
    const long long totalMs = static_cast<long long>(m_timing.serialReadPerByteMs) * buffer.size() + m_readTimeoutMs;
    const auto deadline = Clock::now() + std::chrono::milliseconds(totalMs);
    size_t got = 0;
    while (got < buffer.size()) {
        const ssize_t n = ::read(m_fd, buffer.data() + got, buffer.size() - got);
        if (n > 0) {
            got += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            break;
        const int left = RemainingMs(deadline);
        if (left == 0)
            break;
        pollfd p[2] = {{m_fd, POLLIN, 0}, {m_cancelFd, POLLIN, 0}};
        const int r = ::poll(p, 2, left);
        if (r < 0 && errno != EINTR)
            break;
        if (p[1].revents & POLLIN) {
            // Cancelled: the unfinished read is abandoned and gives nothing.
            ClearCancel();
            return 0;
        }
        if ((p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) && !(p[0].revents & POLLIN))
            break;
    }
    return got;
}

void CSerialPort::CancelRead()
{
    if (!m_open || m_cancelFd < 0)
        return;
    const uint64_t one = 1;
    (void)!::write(m_cancelFd, &one, sizeof one);
}

/*
 * Carries USB-style transfers over one packet socket: pipe 0 reads, pipe 1 writes, and each
 * message is one transfer. A read waits on the socket and on an event descriptor together, so
 * CancelPendingRead can end it from another thread. The event stays signalled, failing each later
 * read, until ClearCancel drains it. Failures and time-outs alike come back as -1.
 */
#include "transfer/SocketPairUsbTransfer.h"

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

CSocketPairUsbTransfer::CSocketPairUsbTransfer(int fd)
    : m_fd(fd), m_cancelFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

CSocketPairUsbTransfer::~CSocketPairUsbTransfer()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_cancelFd >= 0)
        ::close(m_cancelFd);
}

void CSocketPairUsbTransfer::CancelPendingRead()
{
    const uint64_t one = 1;
    if (m_cancelFd >= 0)
        (void)!::write(m_cancelFd, &one, sizeof one);
}

// Reading an eventfd sets its counter to zero, so several cancels are cleared at once. The
// descriptor is non-blocking: the next read fails and ends the loop instead of waiting.
void CSocketPairUsbTransfer::ClearCancel()
{
    uint64_t value;
    while (m_cancelFd >= 0 && ::read(m_cancelFd, &value, sizeof value) > 0) {
    }
}

bool CSocketPairUsbTransfer::Gone() const
{
    if (m_fd < 0)
        return true;
    // A peer that closed its end leaves the socket hung up (readable with
    // nothing more to read once its last packets were taken).
    pollfd p{m_fd, POLLIN | POLLRDHUP, 0};
    // The zero time-out makes this a look at the present state, never a wait.
    if (::poll(&p, 1, 0) <= 0)
        return false;
    return (p.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) != 0;
}

int CSocketPairUsbTransfer::ConnectTo(const std::string& path)
{
    sockaddr_un addr{};
    // A path that fills sun_path is refused too, because the zeroed byte after the copied text is
    // its terminator.
    if (path.empty() || path.size() >= sizeof addr.sun_path)
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int CSocketPairUsbTransfer::LPC2400_ReadData(int pipe, uint8_t* buffer, int length, int timeoutMs)
{
    if (pipe != 0 || m_fd < 0 || buffer == nullptr || length < 0)
        return -1;
    pollfd p[2] = {{m_fd, POLLIN, 0}, {m_cancelFd, POLLIN, 0}};
    int r;
    do {
        // Without an event descriptor only the socket is polled, and the second entry's revents
        // keeps its initial 0. If both are ready, the cancel wins and the message stays queued in
        // the socket.
        r = ::poll(p, m_cancelFd >= 0 ? 2 : 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    // A cancel ends the wait; the event stays signalled until ClearCancel.
    if (r <= 0 || (p[1].revents & POLLIN) || !(p[0].revents & POLLIN))
        return -1;
    // MSG_TRUNC reports the whole message length: a message that does not
    // fit is a failed transfer, not a silently shortened one.
    const ssize_t n = ::recv(m_fd, buffer, static_cast<size_t>(length), MSG_TRUNC);
    if (n <= 0 || n > length)
        return -1;
    return static_cast<int>(n);
}

int CSocketPairUsbTransfer::LPC2400_WriteData(int pipe, const uint8_t* buffer, int length, int timeoutMs)
{
    if (pipe != 1 || m_fd < 0 || buffer == nullptr || length < 0)
        return -1;
    pollfd p{m_fd, POLLOUT, 0};
    int r;
    do {
        r = ::poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    if (r <= 0 || !(p.revents & POLLOUT))
        return -1;
    // MSG_NOSIGNAL makes a write to a closed peer return an error here instead of raising SIGPIPE,
    // which by default ends the process.
    const ssize_t n = ::send(m_fd, buffer, static_cast<size_t>(length), MSG_NOSIGNAL);
    return n < 0 ? -1 : static_cast<int>(n);
}

int CSocketPairUsbTransfer::LPC2400_ResetPipe(int pipe)
{
    return (m_fd >= 0 && (pipe == 0 || pipe == 1)) ? 0 : -1;
}

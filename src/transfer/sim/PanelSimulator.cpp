/*
 * Plays the panel's side of a transfer: it takes the host's requests from a pseudo-terminal or a
 * packet socket, answers them and records what arrived. One of the opening methods picks the wire,
 * and Start then runs a thread that polls it. Serial bytes pass through m_stream and packets
 * through ReadPacket; both end in HandleRequest, which applies a planned fault, gets the answer,
 * logs the request and sends the reply. m_mutex guards the faults, the request log and the
 * received data between that thread and callers, but not the descriptors, so the wire must be
 * opened before Start.
 */
#include "transfer/sim/PanelSimulator.h"
#include "transfer/sim/PanelMemory.h"
#include "transfer/sim/PanelRequestStream.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include "transfer/CeProtocol.h"
#include "transfer/PanelFrame.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace {

// How long the serial line must stay quiet before a block request whose
// length the panel cannot know in advance (the last, shorter block) is taken
// as complete.
constexpr int QuietGapMs = 10;
// The biggest store the simulated panel keeps for one kind of data.
constexpr size_t MaxStore = 64u << 20;
constexpr size_t UsbFirstPacket = 64;
// WireBlock hands this size to the request stream, which takes a serial data request as complete
// at once only when it carries exactly this many data bytes.
constexpr size_t SerialBlock = 256;
constexpr size_t UsbBlock = 2048;

// Blocks may come in any order, because the store grows to the end of each one and gaps are filled
// with zeros. 256 bytes at offset 512 in an empty store give 768 bytes, the first 512 of them
// zero. A block that would pass MaxStore is dropped without a sign to the caller, which still
// acknowledges its offset.
void StoreAt(std::vector<uint8_t>& store, uint32_t offset, const uint8_t* data, size_t n)
{
    if (static_cast<size_t>(offset) + n > MaxStore)
        return;
    if (store.size() < offset + n)
        store.resize(offset + n);
    std::copy_n(data, n, store.begin() + offset);
}

std::vector<uint8_t> U32Bytes(uint32_t v)
{
    CByteWriter w;
    w.U32(v);
    return w.Take();
}

// A speed outside this list gives 0, which HandleRequest treats as different from any answer rate
// that is set.
uint32_t BaudOf(speed_t speed)
{
    switch (speed) {
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    default: return 0;
    }
}

// Written for the non-blocking pseudo-terminal, where a full buffer gives EAGAIN and one write may
// take only part of the data. Each wait for room lasts at most a second, and the limit starts anew
// after progress. On false, some of the bytes may already be out.
bool WriteAll(int fd, const uint8_t* data, size_t n)
{
    size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(fd, data + done, n - done);
        if (w > 0) {
            done += static_cast<size_t>(w);
            continue;
        }
        if (w < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 1000) <= 0)
            return false;
    }
    return true;
}

} // namespace

CPanelSimulator::CPanelSimulator(Kind kind)
    : m_kind(kind)
    , m_stream(kind == Kind::WindowsCe)
{
    // The descriptor lets Stop wake a thread that sleeps in poll. If it could not be created,
    // Start does nothing, since such a thread could not be ended.
    m_stopFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

CPanelSimulator::~CPanelSimulator()
{
    // The thread must have ended before the descriptors close, because it polls and reads them.
    Stop();
    for (int fd : {m_wireFd, m_slaveFd, m_listenFd, m_stopFd})
        if (fd >= 0)
            ::close(fd);
}

bool CPanelSimulator::OpenPty()
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        m_error = std::string("no pseudo-terminal: ") + std::strerror(errno);
        if (master >= 0)
            ::close(master);
        return false;
    }
    char name[128];
    if (::ptsname_r(master, name, sizeof name) != 0) {
        m_error = "no pseudo-terminal name";
        ::close(master);
        return false;
    }
    // The panel talks on the master side, but this end stays open too. HostBaud reads the host's
    // line settings through it, and it keeps the master from reporting a hang-up whenever the host
    // closes its own end.
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        m_error = std::string(name) + ": " + std::strerror(errno);
        ::close(master);
        return false;
    }
    // Raw from the start, so nothing the panel sends is echoed or translated
    // before the host has set its own line settings.
    termios tio{};
    if (::tcgetattr(slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    // The members are set only once every step has worked, so a failed call changes nothing but
    // m_error. The master is non-blocking because ReadSerial reads until nothing is left.
    m_wireFd = master;
    m_slaveFd = slave;
    m_ptyPath = name;
    m_wire = Wire::Serial;
    return true;
}

// The returned descriptor is the host's end and belongs to the caller; the destructor closes only
// the panel's end. SOCK_SEQPACKET keeps message bounds, so one receive gives one request.
int CPanelSimulator::OpenSocketPair()
{
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0) {
        m_error = std::string("no socket pair: ") + std::strerror(errno);
        return -1;
    }
    m_wireFd = fds[0];
    m_wire = Wire::Packets;
    return fds[1];
}

bool CPanelSimulator::ListenSocket(const std::string& path)
{
    sockaddr_un addr{};
    // The path needs room for a closing zero, which the zeroed `addr` supplies. On Linux, where
    // sun_path has 108 bytes, 107 characters are the most that fit.
    if (path.empty() || path.size() >= sizeof addr.sun_path) {
        m_error = "socket path too long";
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_error = std::string("no socket: ") + std::strerror(errno);
        return false;
    }
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size());
    ::unlink(path.c_str());
    // A socket file left at this path would make bind fail, hence the unlink before it. The
    // connection itself is accepted later, in Run.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 1) != 0) {
        m_error = path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_wire = Wire::Listening;
    return true;
}

void CPanelSimulator::Start()
{
    if (m_thread.joinable() || m_stopFd < 0)
        return;
    uint64_t v;
    // Stop leaves a count in the event descriptor, since Run only polls it. Without this drain a
    // restarted thread would see it and return at once. The descriptor is non-blocking, so the
    // loop ends when the count is gone.
    while (::read(m_stopFd, &v, sizeof v) > 0) {
    }
    m_thread = std::thread([this] { Run(); });
}

// Returns only when the thread has finished the request it is working on, including a delay
// fault's sleep. After the join Start can run a new thread, and a second Stop has nothing to do.
void CPanelSimulator::Stop()
{
    if (!m_thread.joinable())
        return;
    const uint64_t one = 1;
    (void)!::write(m_stopFd, &one, sizeof one);
    m_thread.join();
}

void CPanelSimulator::AddFault(const Fault& fault)
{
    std::lock_guard lock(m_mutex);
    m_faults.push_back(fault);
}

// The file is one model byte, then for each frame a 32-bit length and the frame itself. Frames go
// straight to AnswerNormal on the caller's thread, so faults and the baud rate play no part and no
// reply is sent. It stops at the first bad frame, and what the earlier ones changed stays: if
// frame 3 fails, frames 1 and 2 remain stored.
bool CPanelSimulator::Replay(const std::vector<uint8_t>& file)
{
    m_error.clear();
    if (m_kind != Kind::Normal) {
        m_error = "only a normal panel's download file can be replayed";
        return false;
    }
    CByteReader r(file);
    r.U8(); // the panel model code
    if (!r.Ok() || r.Remaining() == 0) {
        m_error = "the download file holds no frames";
        return false;
    }
    for (size_t index = 1; r.Remaining() > 0; ++index) {
        const std::string which = "frame " + std::to_string(index);
        const uint32_t n = r.U32();
        if (!r.Ok() || !r.CanHold(n, 1)) {
            m_error = which + ": the file ends inside it";
            return false;
        }
        const std::vector<uint8_t> frame = r.ByteRun(n);
        // This check must precede the use of frame[1] below, because a length of zero gives an
        // empty frame.
        if (!CPanelRequestStream::ValidNormalFrame(frame.data(), frame.size())) {
            m_error = which + " is not a well-formed request";
            return false;
        }
        char command[8];
        std::snprintf(command, sizeof command, "0x%02X", frame[1]);
        // Blocks are measured by the larger packet size, so a file with serial-sized blocks passes
        // as well.
        if (!CPanelRequestStream::HasRequestLength(frame, UsbBlock)) {
            m_error = which + " (command " + command + ") is no request of its command's length";
            return false;
        }
        {
            // The lock is held only for this push, because AnswerNormal locks m_mutex itself.
            std::lock_guard lock(m_mutex);
            m_requests.push_back(frame);
        }
        if (!AnswerNormal(frame)) {
            m_error = which + " (command " + command + ") is refused by the panel";
            return false;
        }
    }
    m_requestArrived.notify_all();
    return true;
}

void CPanelSimulator::ClearFaults()
{
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

std::vector<std::vector<uint8_t>> CPanelSimulator::Requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

// Counts from the request log, which also holds requests that were refused or whose reply was
// dropped. The command is the second byte of a normal frame, behind the start byte, and the first
// byte of a Windows CE request.
size_t CPanelSimulator::CountRequests(uint8_t command) const
{
    std::lock_guard lock(m_mutex);
    const size_t at = m_kind == Kind::Normal ? 1 : 0;
    return static_cast<size_t>(std::count_if(m_requests.begin(), m_requests.end(), [&](const auto& r) {
        return r.size() > at && r[at] == command;
    }));
}

CPanelSimulator::Received CPanelSimulator::Contents() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

// `count` is compared with the whole log, not with arrivals since the call, so earlier requests
// can satisfy it at once. A request is logged before its reply goes out, so the host may not have
// the answer yet when this returns true.
bool CPanelSimulator::WaitForRequests(size_t count, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(m_mutex);
    return m_requestArrived.wait_for(lock, limit, [&] { return m_requests.size() >= count; });
}

// Both ends of the pseudo-terminal's slave share one set of line settings, so what the host sets
// on its descriptor can be read from ours. The result is 0 without a pseudo-terminal.
uint32_t CPanelSimulator::HostBaud() const
{
    if (m_slaveFd < 0)
        return 0;
    termios tio{};
    if (::tcgetattr(m_slaveFd, &tio) != 0)
        return 0;
    return BaudOf(::cfgetospeed(&tio));
}

size_t CPanelSimulator::WireBlock() const
{
    return m_wire == Wire::Serial ? SerialBlock : UsbBlock;
}

void CPanelSimulator::Run()
{
    bool waitingForQuiet = false;
    for (;;) {
        // The set is rebuilt on every pass because m_wireFd changes when a host connects or goes
        // away. The stop descriptor is always entry 0.
        pollfd fds[3];
        nfds_t n = 0;
        fds[n++] = {m_stopFd, POLLIN, 0};
        const int wireIndex = m_wireFd >= 0 ? static_cast<int>(n) : -1;
        if (m_wireFd >= 0)
            fds[n++] = {m_wireFd, POLLIN, 0};
        const int listenIndex = m_listenFd >= 0 ? static_cast<int>(n) : -1;
        if (m_listenFd >= 0)
            fds[n++] = {m_listenFd, POLLIN, 0};
        // The short timeout applies only while an unfinished block may be waiting; otherwise the
        // thread sleeps until something happens.
        const int r = ::poll(fds, n, waitingForQuiet ? QuietGapMs : -1);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents & POLLIN)
            return;
        if (listenIndex >= 0 && (fds[listenIndex].revents & POLLIN)) {
            const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                // A new connection takes the place of the current one. The pass ends here because
                // the poll results still refer to the old descriptor.
                if (m_wireFd >= 0)
                    ::close(m_wireFd);
                m_wireFd = fd;
            }
            continue;
        }
        // Any event counts, not just POLLIN, so that a hang-up reaches ReadPacket, which closes
        // the descriptor.
        const bool wireReady = wireIndex >= 0 && fds[wireIndex].revents != 0;
        if (m_wire == Wire::Serial) {
            if (wireReady)
                ReadSerial(false);
            // Take also runs when poll timed out, and r == 0 then tells it the line is quiet. A
            // last block of 100 bytes on the 256-byte line first returns true; if nothing arrives
            // within 10 ms, the next call hands it over.
            waitingForQuiet = m_stream.Take(r == 0, WireBlock(),
                                            [this](const std::vector<uint8_t>& request) { HandleRequest(request); });
        } else if (wireReady) {
            ReadPacket(m_wireFd);
        }
    }
}

// Only collects bytes until the non-blocking read has no more; Run lets m_stream cut them into
// requests afterwards.
void CPanelSimulator::ReadSerial(bool /*quiet*/)
{
    uint8_t buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_wireFd, buf, sizeof buf);
        if (n <= 0)
            return;
        m_stream.Append(buf, size_t(n));
    }
}

void CPanelSimulator::ReadPacket(int fd)
{
    std::vector<uint8_t> packet(8192);
    // With MSG_TRUNC the result is the packet's real length even if the buffer was too small, so a
    // packet above 8192 bytes is recognised and dropped below instead of being handled cut short.
    const ssize_t n = ::recv(fd, packet.data(), packet.size(), MSG_TRUNC | MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        // The host end went away: wait for the next connection (listening) or stop reading.
        ::close(m_wireFd);
        m_wireFd = -1;
        return;
    }
    if (n < 2 || static_cast<size_t>(n) > packet.size())
        return;
    packet.resize(static_cast<size_t>(n));
    CByteReader r(packet);
    // The length field counts its own two bytes: a frame of 10 bytes comes with the value 12. A
    // packet that disagrees gets no answer, and neither does one with a bad checksum.
    const uint16_t total = r.U16();
    if (total != packet.size())
        return;
    std::vector<uint8_t> frame(packet.begin() + 2, packet.end());
    if (m_kind == Kind::Normal && !CPanelRequestStream::ValidNormalFrame(frame.data(), frame.size()))
        return;
    if (m_kind == Kind::WindowsCe && !CPanelRequestStream::ValidCeRequest(frame.data(), frame.size()))
        return;
    HandleRequest(frame);
}

// Faults are tried in the order they were added, and the first one that is due wins. A negative
// command matches every request and a negative count never runs out. `after` lets matching
// requests pass first: with after = 2 and count = 1 the third match is hit. A request passed over
// by one fault goes on to the next in the list, so it can count down several. The result is a
// copy, usable after the lock is released.
std::optional<CPanelSimulator::Fault> CPanelSimulator::TakeFault(uint8_t command)
{
    std::lock_guard lock(m_mutex);
    for (Fault& f : m_faults) {
        if (f.count == 0 || (f.command >= 0 && f.command != command))
            continue;
        if (f.after > 0) {
            --f.after;
            continue;
        }
        if (f.count > 0)
            --f.count;
        return f;
    }
    return std::nullopt;
}

// The request is answered before it is logged, and logged before the reply is sent. A dropped or
// corrupted reply therefore still leaves its effect on the panel, as when an answer is lost on the
// line, while a refused request never reaches the answering code and changes nothing.
void CPanelSimulator::HandleRequest(const std::vector<uint8_t>& request)
{
    // A panel at another baud rate sees only garbled bytes.
    const uint32_t answerBaud = m_answerBaud;
    // A request at the wrong rate is neither logged nor counted against a fault. An answer rate of
    // 0 turns the comparison off.
    if (m_wire == Wire::Serial && answerBaud != 0 && HostBaud() != answerBaud)
        return;
    const uint8_t command = m_kind == Kind::Normal ? request[1] : request[0];
    if (m_logToStdout) {
        std::string line = "<-";
        char hex[4];
        for (uint8_t b : request) {
            std::snprintf(hex, sizeof hex, " %02X", b);
            line += hex;
        }
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    const std::optional<Fault> fault = TakeFault(command);
    std::optional<std::vector<uint8_t>> reply;
    if (fault && fault->type == FaultType::Refuse) {
        if (m_kind == Kind::Normal) {
            reply = BuildPanelFrame(PanelFrame::Refusal, std::vector<uint8_t>{fault->error});
        } else {
            CByteWriter w;
            w.U8(CeCommand::ErrorReply);
            w.U32(fault->ceError);
            // The checksum covers everything written so far, so it has to be added last.
            w.U8(FrameChecksum(w.Buffer()));
            reply = w.Take();
        }
    } else {
        reply = m_kind == Kind::Normal ? AnswerNormal(request) : AnswerCe(request);
    }
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
    }
    m_requestArrived.notify_all();
    // A command the panel does not know gets silence, though it is in the log and may have used up
    // a fault.
    if (!reply)
        return;
    if (fault) {
        switch (fault->type) {
        case FaultType::DropReply:
            return;
        case FaultType::CorruptChecksum:
            // The checksum is the last byte of a Windows CE reply, but in a normal frame the end
            // byte follows it. Flipping all its bits makes it differ from the right value whatever
            // that was.
            reply->at(reply->size() - (m_kind == Kind::Normal ? 2 : 1)) ^= 0xFF;
            break;
        case FaultType::Delay:
            // This holds up the whole panel thread, so no other request is read in the meantime.
            std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
            break;
        case FaultType::Refuse:
            break;
        case FaultType::Flood: {
            // Noise as a disturbed line brings it: bytes of every value,
            // frame marks among them, in one burst before the reply.
            std::vector<uint8_t> noise(fault->floodBytes);
            // The fixed start value gives the same noise on every run, so a failure can be
            // repeated. The top byte is used because the low bits of such a generator repeat after
            // short cycles.
            uint32_t state = 0x2545F491u;
            for (uint8_t& b : noise) {
                state = state * 1664525u + 1013904223u;
                b = static_cast<uint8_t>(state >> 24);
            }
            SendReply(std::move(noise));
            break;
        }
        }
    }
    SendReply(std::move(*reply));
}

// Expects a frame that passed ValidNormalFrame. It holds m_mutex to the end, so callers must not
// hold it and the methods called from here must not take it. No value means no reply; otherwise
// the reply carries the request's own command.
std::optional<std::vector<uint8_t>> CPanelSimulator::AnswerNormal(const std::vector<uint8_t>& frame)
{
    const uint8_t command = frame[1];
    CByteReader in(frame.data() + 2, frame.size() - PanelFrame::Overhead);
    std::vector<uint8_t> out;
    std::lock_guard lock(m_mutex);
    Received& got = m_received;
    switch (command) {
    case PanelCommand::EndPictureData: {
        // A whole project image replaces what the panel held: an upload
        // gives back its source (or finds none). Bytes that are no whole
        // image leave the memory as it was.
        std::string why;
        // TakeImage erases the content it is given when it fails, so it works on a separate one.
        // Only the three source fields are copied over, which leaves the layouts and device
        // information in m_content alone.
        CPanelSimulator::Content taken;
        if (CPanelMemory::TakeImage(got.pictureData, got.pictureImageLength, taken, &why)) {
            m_content.sourceInfo = taken.sourceInfo;
            m_content.source = std::move(taken.source);
            m_content.password = taken.password;
            KeepMemory();
        } else if (m_logToStdout) {
            std::printf("the picture data is no whole project image (%s): the panel's memory stays\n", why.c_str());
        }
        break;
    }
    case PanelCommand::Connect:
    case PanelCommand::End:
    case PanelCommand::DownloadStart:
    case PanelCommand::UploadEnd:
    case PanelCommand::BeginMacroBinary:
    case PanelCommand::EndMacroBinary:
    case PanelCommand::DataComplete:
    case PanelCommand::BeginProjectFiles:
    case PanelCommand::EndProjectFiles:
        break;
    case PanelCommand::MemoryLayout: {
        CByteWriter w;
        const PanelMemoryLayout& m = m_content.memoryLayout;
        w.U32(m.imageBase);
        w.U8(m.flags);
        w.U32(m.imageArea);
        w.U32(m.dataArea);
        w.U32(m.flashBlock);
        out = w.Take();
        break;
    }
    case PanelCommand::DeviceInfo:
        // The single payload byte must be 1; with any other value the request stays unanswered.
        if (in.U8() != 0x01)
            return std::nullopt;
        out.assign(m_content.deviceInfo.begin(), m_content.deviceInfo.end());
        break;
    case PanelCommand::PanelInfo:
        if (in.U8() != 0x01)
            return std::nullopt;
        out.assign(m_content.panelInfo.begin(), m_content.panelInfo.end());
        break;
    case PanelCommand::BeginHmiImage:
        got.hmiLength = in.U32();
        // Each begin request empties its store, so a shorter download does not keep the tail of a
        // longer one before it. The announced length is only recorded, not enforced.
        got.hmiImage.clear();
        break;
    case PanelCommand::BeginDriverImage:
        got.driverLength = in.U32();
        got.driverImage.clear();
        break;
    case PanelCommand::BeginPictureData:
        // Skips the first of the 13 payload bytes; three 32-bit values follow.
        in.U8();
        got.pictureImageLength = in.U32();
        got.pictureTransferLength = in.U32();
        got.pictureDataArea = in.U32();
        got.pictureData.clear();
        break;
    case PanelCommand::HmiImageData:
    case PanelCommand::DriverImageData:
    case PanelCommand::PictureData:
    case PanelCommand::MacroBinaryData:
    case PanelCommand::RegisterData: {
        // The five block commands share one form, an offset followed by data, and are acknowledged
        // by sending the offset back. Register writes are kept as a list in order of arrival, so
        // repeated writes to one offset all stay visible; the others merge into their store.
        const uint32_t offset = in.U32();
        const std::vector<uint8_t> data = in.ByteRun(in.Remaining());
        if (command == PanelCommand::RegisterData)
            got.registerWrites.emplace_back(offset, data);
        else
            StoreAt(command == PanelCommand::HmiImageData      ? got.hmiImage
                    : command == PanelCommand::DriverImageData ? got.driverImage
                    : command == PanelCommand::PictureData     ? got.pictureData
                                                               : got.macroBinary,
                    offset, data.data(), data.size());
        out = U32Bytes(offset);
        break;
    }
    case PanelCommand::ProjectFileData: {
        const uint32_t offset = in.U32();
        const uint16_t length = in.U16();
        const std::vector<uint8_t> data = in.ByteRun(length);
        // Fails when the frame holds fewer bytes than its length field says, before anything is
        // stored.
        if (!in.Ok())
            return std::nullopt;
        StoreAt(got.projectFiles, offset, data.data(), data.size());
        out = U32Bytes(offset);
        break;
    }
    case PanelCommand::RegisterSegment: {
        const uint32_t first = in.U32();
        const uint32_t count = in.U32();
        got.registerSegments.emplace_back(first, count);
        break;
    }
    case PanelCommand::SourceInfo:
        out.assign(m_content.sourceInfo.begin(), m_content.sourceInfo.end());
        break;
    case PanelCommand::UploadPassword: {
        const uint32_t password = in.U32();
        got.passwords.push_back(password);
        out.push_back(password == m_content.password ? 1 : 0);
        break;
    }
    case PanelCommand::SourceData: {
        const uint32_t offset = in.U32();
        // A block size set in the content takes precedence over the wire's. The reply always has a
        // full block, padded with zeros past the end: for a source of 300 bytes, offset 256 with a
        // block of 256 gives 44 source bytes and 212 zeros.
        const size_t block = m_content.sourceBlock ? m_content.sourceBlock : WireBlock();
        out = U32Bytes(offset);
        for (size_t i = 0; i < block; ++i) {
            const size_t at = static_cast<size_t>(offset) + i;
            out.push_back(at < m_content.source.size() ? m_content.source[at] : 0);
        }
        break;
    }
    case PanelCommand::MacroLayout: {
        CByteWriter w;
        const PanelMacroLayout& m = m_content.macroLayout;
        for (uint32_t v : {m.flashBase, m.flashSize, m.ramBase, m.ramSize, m.macroTable})
            w.U32(v);
        out = w.Take();
        break;
    }
    default:
        return std::nullopt;
    }
    return BuildPanelFrame(command, out);
}

// Needs at least a command and a checksum, which ValidCeRequest ensures; the reader covers what
// lies between. Like AnswerNormal it locks m_mutex itself. Replies have no frame marks, just a
// reply code, its data and the checksum.
std::optional<std::vector<uint8_t>> CPanelSimulator::AnswerCe(const std::vector<uint8_t>& request)
{
    CByteReader in(request.data() + 1, request.size() - 2);
    CByteWriter w;
    std::lock_guard lock(m_mutex);
    Received& got = m_received;
    switch (request[0]) {
    case CeCommand::Handshake:
    case CeCommand::End:
        w.U8(0x81);
        break;
    case CeCommand::Start:
    case CeCommand::CloseFile:
        w.U8(0x82);
        break;
    case CeCommand::Info:
        w.U8(0x87);
        w.Bytes(m_content.ceInfo.data(), m_content.ceInfo.size());
        break;
    case CeCommand::FileInfo: {
        const std::string name = in.String(in.Remaining() - 1);
        // Only this request carries a file name. BeginFile, FileData and EndFile act on the name
        // queried last, so a query in mid-transfer would redirect the blocks after it.
        got.ceFileQueries.push_back(name);
        const auto it = m_content.ceFileVersions.find(name);
        w.U8(0x91);
        // A file the content does not list is reported with version 0.
        w.U32(it == m_content.ceFileVersions.end() ? 0 : it->second);
        w.Fill(32);
        break;
    }
    case CeCommand::BeginFile:
        got.ceFileSize = in.U32();
        if (!got.ceFileQueries.empty())
            got.ceFiles[got.ceFileQueries.back()].clear();
        w.U8(0x93);
        break;
    case CeCommand::FileData: {
        const uint32_t offset = in.U32();
        const std::vector<uint8_t> data = in.ByteRun(in.Remaining());
        if (!got.ceFileQueries.empty())
            StoreAt(got.ceFiles[got.ceFileQueries.back()], offset, data.data(), data.size());
        w.U8(0x94);
        w.U32(offset);
        break;
    }
    case CeCommand::EndFile:
        // The whole file replaces the panel's copy.
        if (!m_memoryDir.empty() && !got.ceFileQueries.empty()) {
            const std::string& name = got.ceFileQueries.back();
            std::string why;
            // A file that cannot be written is reported on stderr only; the host still gets the
            // normal reply, and the bytes stay in the received data.
            if (!CPanelMemory::SaveCeFile(m_memoryDir, name, got.ceFiles[name], &why))
                std::fprintf(stderr, "panelsim: the file %s is not kept: %s\n", name.c_str(), why.c_str());
            else if (m_logToStdout) {
                std::printf("panel file kept: %s\n", name.c_str());
                std::fflush(stdout);
            }
        }
        w.U8(0x95);
        break;
    default:
        return std::nullopt;
    }
    w.U8(FrameChecksum(w.Buffer()));
    return w.Take();
}

// Call it before Start, because it changes m_content without the lock. The folder is remembered
// even when loading fails, so later downloads are still saved there.
bool CPanelSimulator::SetMemoryDir(const std::string& dir)
{
    m_memoryDir = dir;
    return CPanelMemory::Load(dir, m_content, &m_error);
}

// Runs with m_mutex already held by AnswerNormal, so it must not lock. Without a folder the memory
// lasts only as long as this object. A failed save does not change the reply to the host.
void CPanelSimulator::KeepMemory()
{
    if (m_memoryDir.empty())
        return;
    std::string why;
    if (!CPanelMemory::Save(m_memoryDir, m_content, &why)) {
        std::fprintf(stderr, "panelsim: the panel's memory is not kept: %s\n", why.c_str());
        return;
    }
    if (m_logToStdout) {
        std::printf("panel memory kept in %s: project source of %zu bytes\n",
                    CPanelMemory::FilePath(m_memoryDir).c_str(), m_content.source.size());
        std::fflush(stdout);
    }
}

// On a packet wire the reply gets a 16-bit length that counts itself. A reply of 100 bytes becomes
// a packet of 102, sent as messages of 64 and 38 bytes, which the host has to join; up to 62 bytes
// fit in one message. MSG_NOSIGNAL turns a vanished host into an error return instead of a SIGPIPE
// that would end the process.
void CPanelSimulator::SendReply(std::vector<uint8_t> bytes)
{
    if (m_wireFd < 0)
        return;
    if (m_wire == Wire::Serial) {
        WriteAll(m_wireFd, bytes.data(), bytes.size());
        return;
    }
    CByteWriter w;
    w.U16(static_cast<uint16_t>(bytes.size() + 2));
    w.Bytes(bytes.data(), bytes.size());
    const std::vector<uint8_t>& packet = w.Buffer();
    // A long packet leaves the device as a first 64-byte bulk packet and the rest.
    const size_t first = std::min(packet.size(), UsbFirstPacket);
    ::send(m_wireFd, packet.data(), first, MSG_NOSIGNAL);
    if (packet.size() > first)
        ::send(m_wireFd, packet.data() + first, packet.size() - first, MSG_NOSIGNAL);
}

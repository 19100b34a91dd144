#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "compile/PanelMemoryLayout.h"
#include "transfer/sim/PanelRequestStream.h"

// A simulated panel that speaks the panel side of the transfer protocols:
// a normal panel (framed requests) or a Windows CE panel, over a
// pseudo-terminal (as a serial port) or over a packet socket (as the USB
// link). It keeps every request it received and what the requests carried,
// and injects faults on request. Runs on its own thread; the panelsim tool
// and the tests both drive it.
class CPanelSimulator
{
public:
    enum class Kind { Normal, WindowsCe };

    enum class FaultType {
        DropReply,       // the request arrives, no reply leaves
        CorruptChecksum, // the reply's checksum byte is inverted
        Delay,           // the reply leaves after delayMs
        Refuse,          // a refusal frame (normal) or an error reply 0xC1 (Windows CE)
        Flood            // floodBytes of noise leave before the reply
    };

    struct Fault
    {
        FaultType type = FaultType::DropReply;
        int command = -1;       // the request's command byte; -1 matches any
        int count = 1;          // requests it applies to; -1 for all
        int after = 0;          // matching requests answered as usual before it applies
        uint8_t error = 0x03;   // refusal error byte of a normal panel
        uint32_t ceError = 2;   // Windows error code of a Windows CE error reply
        int delayMs = 0;
        size_t floodBytes = 65536;
    };

    // What the panel answers with. Set before Start.
    struct Content
    {
        std::array<uint8_t, 44> panelInfo{};
        std::array<uint8_t, 124> deviceInfo{};
        PanelMemoryLayout memoryLayout{0x718A0000, 0, 0x6760000, 0x7A0200, 0x1000};
        PanelMacroLayout macroLayout{0x00080000, 0x00020000, 0x40000000, 0x00008000, 0x000A0000};
        std::array<uint8_t, 9> sourceInfo{};
        std::vector<uint8_t> source;
        uint32_t password = 0;
        // Data bytes per source block; 0 takes the wire's (256 serial, 2048 USB).
        uint32_t sourceBlock = 0;
        // Windows CE: the 40 data bytes of the information reply, and the
        // panel's version of each file by name.
        std::array<uint8_t, 40> ceInfo{};
        std::map<std::string, uint32_t> ceFileVersions;
    };

    // What the requests carried.
    struct Received
    {
        uint32_t hmiLength = 0;
        std::vector<uint8_t> hmiImage;
        uint32_t driverLength = 0;
        std::vector<uint8_t> driverImage;
        uint32_t pictureImageLength = 0;
        uint32_t pictureTransferLength = 0;
        uint32_t pictureDataArea = 0;
        std::vector<uint8_t> pictureData;
        std::vector<uint8_t> macroBinary;
        std::vector<uint8_t> projectFiles;
        std::vector<std::pair<uint32_t, std::vector<uint8_t>>> registerWrites;
        std::vector<std::pair<uint32_t, uint32_t>> registerSegments;
        std::vector<uint32_t> passwords;
        std::vector<std::string> ceFileQueries;
        std::map<std::string, std::vector<uint8_t>> ceFiles;
        uint32_t ceFileSize = 0;
    };

    explicit CPanelSimulator(Kind kind = Kind::Normal);
    ~CPanelSimulator();
    CPanelSimulator(const CPanelSimulator&) = delete;
    CPanelSimulator& operator=(const CPanelSimulator&) = delete;

    // Serial wire: a pseudo-terminal pair; the host opens PtyPath().
    bool OpenPty();
    const std::string& PtyPath() const { return m_ptyPath; }
    // USB wire: a packet socket pair; returns the host's end (the caller owns it), -1 on failure.
    int OpenSocketPair();
    // USB wire for another process: listens on a local socket path.
    bool ListenSocket(const std::string& path);
    const std::string& Error() const { return m_error; }

    Content& PanelContent() { return m_content; }

    void Start();
    void Stop();

    void AddFault(const Fault& fault);
    void ClearFaults();
    // Only requests sent at this baud rate are understood (0: any). A serial
    // wire only.
    void SetAnswerBaud(uint32_t baud) { m_answerBaud = baud; }
    // Echo each request to standard output (the tool's log).
    void SetLogToStdout(bool on) { m_logToStdout = on; }
    // Keeps the panel's memory (what an upload gives back) in this folder:
    // what an earlier run kept there is read now, and every download that
    // changes it writes it again; a Windows CE panel keeps each file it
    // received there (CPanelMemory::CeFilesDir). False with the reason in
    // Error() when the kept memory cannot be read. Set before Start.
    bool SetMemoryDir(const std::string& dir);

    // A normal panel's download file (the panel model code byte, then each
    // frame after its 32-bit length) taken as if its frames had come over
    // the wire, without a wire: every frame must be a well-formed request of
    // its command's length that the panel answers. False with the reason in
    // Error() at the first that is not.
    bool Replay(const std::vector<uint8_t>& file);

    // Every well-formed request received, in order, as it came on the wire
    // (the frame, without the USB packet header).
    std::vector<std::vector<uint8_t>> Requests() const;
    size_t CountRequests(uint8_t command) const;
    Received Contents() const;
    // Waits until at least `count` requests arrived; false after `limit`.
    bool WaitForRequests(size_t count, std::chrono::milliseconds limit) const;
    // The baud rate the host has set on the pseudo-terminal (0 when unknown).
    uint32_t HostBaud() const;

private:
    enum class Wire { None, Serial, Packets, Listening };

    void Run();
    void ReadSerial(bool quiet);
    void ReadPacket(int fd);
    void HandleRequest(const std::vector<uint8_t>& request);
    std::optional<std::vector<uint8_t>> AnswerNormal(const std::vector<uint8_t>& frame);
    std::optional<std::vector<uint8_t>> AnswerCe(const std::vector<uint8_t>& request);
    std::optional<Fault> TakeFault(uint8_t command);
    void SendReply(std::vector<uint8_t> bytes);
    void KeepMemory();
    size_t WireBlock() const;

    Kind m_kind;
    Wire m_wire = Wire::None;
    int m_wireFd = -1;       // pty master or the simulator's socket end
    int m_slaveFd = -1;      // held open so the pty never hangs up between host opens
    int m_listenFd = -1;
    int m_stopFd = -1;
    std::string m_ptyPath;
    std::string m_error;
    std::atomic<uint32_t> m_answerBaud{0};
    bool m_logToStdout = false;
    std::string m_memoryDir;

    std::thread m_thread;
    CPanelRequestStream m_stream;   // the serial line's bytes, taken as requests
    Content m_content;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_requestArrived;
    std::vector<Fault> m_faults;
    std::vector<std::vector<uint8_t>> m_requests;
    Received m_received;
};

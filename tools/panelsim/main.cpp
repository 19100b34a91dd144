// panelsim: a simulated panel on a pseudo-terminal (as a serial port) or on a
// local packet socket (as the USB link), for trying transfers without a panel.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <signal.h>

#include "transfer/sim/PanelSimulator.h"

namespace {

void Usage()
{
    std::fprintf(stderr,
                 "usage: panelsim [--ce] [--usb-socket PATH] [--baud RATE] [--model CODE] [--version V]\n"
                 "                [--drop CMD[:N]] [--corrupt CMD[:N]] [--delay CMD:MS[:N]] [--refuse CMD:ERR[:N]]\n"
                 "       panelsim --replay FILE\n"
                 "  --replay takes a download file's frames as a panel would and ends: 0 when the panel\n"
                 "  answers every one, 1 (with the reason) at the first it does not.\n"
                 "  Without --usb-socket the panel listens on a new pseudo-terminal whose path is printed.\n"
                 "  CMD is a command byte in hex (or 'any'); N how many requests the fault hits (-1 all).\n"
                 "  Each request received is printed as hex. Ends on Ctrl-C.\n");
}

std::vector<std::string> Split(const std::string& s)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t colon = s.find(':', start);
        parts.push_back(s.substr(start, colon - start));
        if (colon == std::string::npos)
            return parts;
        start = colon + 1;
    }
}

bool ParseFault(CPanelSimulator::FaultType type, const std::string& arg, CPanelSimulator::Fault& fault)
{
    const std::vector<std::string> parts = Split(arg);
    fault = {};
    fault.type = type;
    fault.command = parts[0] == "any" ? -1 : static_cast<int>(std::strtol(parts[0].c_str(), nullptr, 16));
    size_t next = 1;
    if (type == CPanelSimulator::FaultType::Delay || type == CPanelSimulator::FaultType::Refuse) {
        if (parts.size() < 2)
            return false;
        const long value = std::strtol(parts[1].c_str(), nullptr, 0);
        fault.delayMs = static_cast<int>(value);
        fault.error = static_cast<uint8_t>(value);
        fault.ceError = static_cast<uint32_t>(value);
        next = 2;
    }
    fault.count = parts.size() > next ? std::atoi(parts[next].c_str()) : -1;
    return true;
}

// Takes a download file's frames as a normal panel would.
int Replay(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        std::fprintf(stderr, "panelsim: cannot open %s\n", path.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError) {
        std::fprintf(stderr, "panelsim: cannot read %s\n", path.c_str());
        return 1;
    }
    CPanelSimulator sim;
    if (!sim.Replay(bytes)) {
        std::fprintf(stderr, "panelsim: %s: %s\n", path.c_str(), sim.Error().c_str());
        return 1;
    }
    const CPanelSimulator::Received got = sim.Contents();
    std::printf("%zu requests replayed\n", sim.Requests().size());
    std::printf("picture data: %zu bytes, macro image: %zu bytes, project files: %zu bytes\n",
                got.pictureData.size(), got.macroBinary.size(), got.projectFiles.size());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    bool ce = false;
    std::string usbSocket;
    uint32_t baud = 0;
    int model = 1;
    int version = 24;
    std::vector<CPanelSimulator::Fault> faults;
    std::string replay;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        CPanelSimulator::Fault fault;
        bool ok = true;
        if (arg == "--ce")
            ce = true;
        else if (arg == "--replay")
            replay = value();
        else if (arg == "--usb-socket")
            usbSocket = value();
        else if (arg == "--baud")
            baud = static_cast<uint32_t>(std::atoi(value().c_str()));
        else if (arg == "--model")
            model = std::atoi(value().c_str());
        else if (arg == "--version")
            version = std::atoi(value().c_str());
        else if (arg == "--drop")
            ok = ParseFault(CPanelSimulator::FaultType::DropReply, value(), fault), faults.push_back(fault);
        else if (arg == "--corrupt")
            ok = ParseFault(CPanelSimulator::FaultType::CorruptChecksum, value(), fault), faults.push_back(fault);
        else if (arg == "--delay")
            ok = ParseFault(CPanelSimulator::FaultType::Delay, value(), fault), faults.push_back(fault);
        else if (arg == "--refuse")
            ok = ParseFault(CPanelSimulator::FaultType::Refuse, value(), fault), faults.push_back(fault);
        else {
            Usage();
            return arg == "--help" ? 0 : 2;
        }
        if (!ok) {
            Usage();
            return 2;
        }
    }

    if (!replay.empty())
        return Replay(replay);

    CPanelSimulator sim(ce ? CPanelSimulator::Kind::WindowsCe : CPanelSimulator::Kind::Normal);
    CPanelSimulator::Content& content = sim.PanelContent();
    content.panelInfo[0] = static_cast<uint8_t>(model);
    content.panelInfo[16] = static_cast<uint8_t>(version);
    content.ceInfo[8 + 9] = static_cast<uint8_t>(model);
    for (const auto& f : faults)
        sim.AddFault(f);
    sim.SetAnswerBaud(baud);
    sim.SetLogToStdout(true);

    if (!usbSocket.empty()) {
        if (!sim.ListenSocket(usbSocket)) {
            std::fprintf(stderr, "panelsim: %s\n", sim.Error().c_str());
            return 1;
        }
        std::printf("usb socket: %s\n", usbSocket.c_str());
    } else {
        if (!sim.OpenPty()) {
            std::fprintf(stderr, "panelsim: %s\n", sim.Error().c_str());
            return 1;
        }
        std::printf("serial port: %s\n", sim.PtyPath().c_str());
    }
    std::fflush(stdout);

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    sim.Start();
    int signal = 0;
    sigwait(&stopSignals, &signal);
    sim.Stop();
    std::printf("%zu requests received\n", sim.Requests().size());
    return 0;
}

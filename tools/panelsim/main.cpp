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

} // namespace

int main(int argc, char** argv)
{
    bool ce = false;
    std::string usbSocket;
    uint32_t baud = 0;
    int model = 1;
    int version = 24;
    std::vector<CPanelSimulator::Fault> faults;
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

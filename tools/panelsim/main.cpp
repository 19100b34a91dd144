// panelsim: a simulated panel on a pseudo-terminal (as a serial port) or on a
// local packet socket (as the USB link), for trying transfers without a panel.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <signal.h>

#include "InstalledPanel.h"
#include "platform/AppFolders.h"
#include "transfer/sim/PanelSimulator.h"

namespace {

// Only prints; the caller picks the exit code, 0 for --help and 2 for a wrong command line.
void Usage()
{
    std::fprintf(stderr,
                 "usage: panelsim [--model NAME|CODE] [--install DIR] [--ce] [--usb-socket PATH] [--baud RATE]\n"
                 "                [--version V] [--driver N] [--driver-version V] [--hardware V] [--text TEXT]\n"
                 "                [--memory DIR]\n"
                 "                [--drop CMD[:N]] [--corrupt CMD[:N]] [--delay CMD:MS[:N]] [--refuse CMD:ERR[:N]]\n"
                 "                [--flood CMD[:BYTES[:N]]]\n"
                 "       panelsim --replay FILE\n"
                 "  --model names an installed panel model by its folder name (TK30-S5) or its model code\n"
                 "  (31); the panel answers as that model with the versions the installation's panel files\n"
                 "  name, so a download of a project for it goes through: give the project's model. A\n"
                 "  Windows CE model answers as a Windows CE panel (--ce). Without --model the panel is the\n"
                 "  installation's one model for its link (USB, Windows CE) when there is only one, else\n"
                 "  model code 1, which takes no download. --install names the installation (default: the\n"
                 "  program's). --version (default 24), --driver, --driver-version, --hardware and --text\n"
                 "  set what the panel reports instead. A code no installed model has answers without\n"
                 "  versions.\n"
                 "  A normal panel keeps the project source that a download with source brings, and an\n"
                 "  upload gets it back; --memory keeps it in DIR between runs, as the panel's flash does.\n"
                 "  A Windows CE panel keeps there, below DIR/CeFiles, each file it received as it came.\n"
                 "  --replay takes a download file's frames as a panel would and ends: 0 when the panel\n"
                 "  answers every one, 1 (with the reason) at the first it does not.\n"
                 "  --usb-socket makes the panel a USB panel listening on the socket PATH. Without it the\n"
                 "  panel listens on a new pseudo-terminal whose path is printed. The editor reaches the\n"
                 "  panel once that path is entered, with a screen window open, under View > Editor Options,\n"
                 "  page \"Simulation and links\", field \"Simulated USB panel socket\" (a USB panel; empty it\n"
                 "  again to use the USB device), \"Windows CE device\" (a Windows CE panel) or \"Further\n"
                 "  serial ports\" (any other panel).\n"
                 "  CMD is a command byte in hex (or 'any'); N how many requests the fault hits (-1 all).\n"
                 "  --flood sends BYTES of noise (default 65536) before the reply, once unless N is given.\n"
                 "  Each request received is printed as hex. Ends on Ctrl-C.\n");
}

// Cuts at every colon and keeps empty parts, so "10::3" gives "10", "" and "3". The result has at
// least one part, even for an empty string, which lets ParseFault read parts[0] without a check.
std::vector<std::string> Split(const std::string& s)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t colon = s.find(':', start);
        // At the last part `colon` is npos, and the oversized count makes substr take the rest of
        // the string.
        parts.push_back(s.substr(start, colon - start));
        if (colon == std::string::npos)
            return parts;
        start = colon + 1;
    }
}

// Turns the text after a fault option into a fault, replacing whatever `fault` held. False means
// that a delay or a refusal came without its value.
bool ParseFault(CPanelSimulator::FaultType type, const std::string& arg, CPanelSimulator::Fault& fault)
{
    const std::vector<std::string> parts = Split(arg);
    fault = {};
    fault.type = type;
    // The command is read as hex with or without a leading 0x, so "10" means 16; -1 stands for any
    // command.
    fault.command = parts[0] == "any" ? -1 : static_cast<int>(std::strtol(parts[0].c_str(), nullptr, 16));
    // Index of the part that holds the count. It moves to 2 for the types that have a value
    // between the command and the count.
    size_t next = 1;
    if (type == CPanelSimulator::FaultType::Flood) {
        // CMD[:BYTES[:N]]: once unless N says otherwise.
        if (parts.size() > 1 && !parts[1].empty())
            fault.floodBytes = static_cast<size_t>(std::strtoul(parts[1].c_str(), nullptr, 0));
        // A flood differs from the other faults in hitting one request by default. "10::3" keeps
        // the default number of bytes, because its middle part is empty, and hits three requests.
        fault.count = parts.size() > 2 ? std::atoi(parts[2].c_str()) : 1;
        return true;
    }
    if (type == CPanelSimulator::FaultType::Delay || type == CPanelSimulator::FaultType::Refuse) {
        if (parts.size() < 2)
            return false;
        // Base 0 accepts decimal and 0x notation alike. The number goes into all three fields, and
        // the fault's type and the kind of panel decide which one counts; the kind is not settled
        // yet, as the model may still make it Windows CE. For 0x102, `error` keeps the low byte 2
        // while `ceError` holds 258.
        const long value = std::strtol(parts[1].c_str(), nullptr, 0);
        fault.delayMs = static_cast<int>(value);
        fault.error = static_cast<uint8_t>(value);
        fault.ceError = static_cast<uint32_t>(value);
        next = 2;
    }
    // "10:2" as a drop and "10:500:2" as a delay both hit two requests; without a count the fault
    // hits all of them.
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
    // fread returns 0 at the end of the file and on an error alike, so the loop cannot tell them
    // apart and ferror is asked afterwards.
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    // Asked before fclose, after which the stream may no longer be used.
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError) {
        std::fprintf(stderr, "panelsim: cannot read %s\n", path.c_str());
        return 1;
    }
    // The frames go straight into a simulator that opens no port and is not started; it stops at
    // the first frame it does not accept and Error() gives the reason.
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
    std::string model;
    std::string install;
    CInstalledPanel::SOverrides overrides;
    std::vector<CPanelSimulator::Fault> faults;
    std::string replay;
    std::string memory;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the current option and moves `i` past it, so the loop does not
        // read it as an option. An option at the end of the line without its value ends the
        // program with 2.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        // Made anew for each argument, so nothing carries over from one fault option to the next.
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
            model = value();
        else if (arg == "--install")
            install = value();
        else if (arg == "--memory")
            memory = value();
        else if (arg == "--version")
            overrides.panelVersion = std::atoi(value().c_str());
        else if (arg == "--driver")
            overrides.driver = std::atoi(value().c_str());
        else if (arg == "--driver-version")
            overrides.driverVersion = std::atoi(value().c_str());
        else if (arg == "--hardware")
            overrides.hardware = std::atoi(value().c_str());
        else if (arg == "--text")
            overrides.text = value();
        else if (arg == "--drop")
            ok = ParseFault(CPanelSimulator::FaultType::DropReply, value(), fault), faults.push_back(fault);
        else if (arg == "--corrupt")
            ok = ParseFault(CPanelSimulator::FaultType::CorruptChecksum, value(), fault), faults.push_back(fault);
        else if (arg == "--delay")
            ok = ParseFault(CPanelSimulator::FaultType::Delay, value(), fault), faults.push_back(fault);
        else if (arg == "--refuse")
            ok = ParseFault(CPanelSimulator::FaultType::Refuse, value(), fault), faults.push_back(fault);
        else if (arg == "--flood")
            ok = ParseFault(CPanelSimulator::FaultType::Flood, value(), fault), faults.push_back(fault);
        else {
            Usage();
            return arg == "--help" ? 0 : 2;
        }
        // The fault options add their fault to the list before this check; a malformed one is
        // never used, because the program ends here.
        if (!ok) {
            Usage();
            return 2;
        }
    }

    // Handled before the installation is looked at, so a replay needs neither an installed model
    // nor a port.
    if (!replay.empty())
        return Replay(replay);

    // The installed model the panel answers as; a bare code no model has
    // answers with that code and no versions. Without a model the one model
    // the installation has for the panel's link is taken: a panel of no
    // installed model takes no download, and nothing else would tell the
    // user why.
    const std::string programDir = install.empty() ? CAppFolders::ProgramDir() : install;
    using ELink = CInstalledPanel::ELink;
    // This order matters when both options are given: --ce decides which models fit, although the
    // panel then still listens on the socket.
    const ELink link = ce ? ELink::WindowsCe : !usbSocket.empty() ? ELink::Usb : ELink::Serial;
    // Filled only without --model. The list is needed again at the end, to name the models the
    // user can choose from.
    const std::vector<std::string> fitting =
        model.empty() ? CInstalledPanel::ModelNames(programDir, link) : std::vector<std::string>{};
    // With two or more fitting models none is picked, and the panel falls back to code 1.
    const bool onlyFit = model.empty() && fitting.size() == 1;
    if (onlyFit)
        model = fitting.front();
    CInstalledPanel installed;
    std::string error;
    // When Find fails it leaves its reason in `error`, which is printed below either as the
    // failure or beside a bare code.
    const bool known = !model.empty() && installed.Find(programDir, model, error);
    // An unknown "31" goes on as a bare code, while an unknown "TK30" ends the program.
    const bool codeOnly = !known && !model.empty() && model.find_first_not_of("0123456789") == std::string::npos;
    if (!model.empty() && !known && !codeOnly) {
        std::fprintf(stderr, "panelsim: %s\n", error.c_str());
        return 2;
    }
    // The model's family overrides a missing --ce. This has to be settled before the simulator is
    // made, since its kind is fixed in the constructor call.
    if (known && installed.IsWindowsCe())
        ce = true;
    // A stop asked for as soon as the port's line is read ends the panel as
    // any stop does (its memory kept, its socket removed): the signals wait
    // for sigwait from before the line is printed, in every thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A new thread inherits the mask of the thread that starts it, so the signals are blocked
    // before the simulator exists and can start any.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    CPanelSimulator sim(ce ? CPanelSimulator::Kind::WindowsCe : CPanelSimulator::Kind::Normal);
    // A reference into the simulator: what is written through it is what the panel answers with,
    // so it is filled before Start.
    CPanelSimulator::Content& content = sim.PanelContent();
    if (known) {
        installed.Fill(content, overrides);
    } else {
        // Both replies get the code, whichever kind of panel was made. The casts keep the low
        // byte, so --model 300 answers as 44.
        const int code = model.empty() ? 1 : std::atoi(model.c_str());
        content.panelInfo[0] = static_cast<uint8_t>(code);
        content.panelInfo[1] = static_cast<uint8_t>(overrides.driver.value_or(0));
        content.panelInfo[16] = static_cast<uint8_t>(overrides.panelVersion.value_or(24));
        content.panelInfo[43] = static_cast<uint8_t>(overrides.driverVersion.value_or(0));
        content.ceInfo[8] = static_cast<uint8_t>(overrides.hardware.value_or(0));
        content.ceInfo[8 + 9] = static_cast<uint8_t>(code);
    }
    for (const auto& f : faults)
        sim.AddFault(f);
    sim.SetAnswerBaud(baud);
    sim.SetLogToStdout(true);
    // The memory folder is set before the port opens, so a folder that cannot be used ends the
    // program before any path is printed.
    if (!memory.empty() && !sim.SetMemoryDir(memory)) {
        std::fprintf(stderr, "panelsim: %s\n", sim.Error().c_str());
        return 1;
    }

    // The path stays last on the line, after the one ": "; before it, the
    // field of the editor's options that takes it for this kind of panel.
    // The options are reached from a screen window's View menu.
    auto printWhere = [](const char* what, const char* field, const std::string& path) {
        std::printf("%s (enter it, with a screen window open, under View > Editor Options, page "
                    "\"Simulation and links\", field \"%s\"): %s\n",
                    what, field, path.c_str());
    };
    // The socket option alone decides how the panel is reached; the kind of panel only changes the
    // wording for a pseudo-terminal.
    if (!usbSocket.empty()) {
        if (!sim.ListenSocket(usbSocket)) {
            std::fprintf(stderr, "panelsim: %s\n", sim.Error().c_str());
            return 1;
        }
        printWhere("usb socket", "Simulated USB panel socket", usbSocket);
    } else {
        // The system picks the terminal's name, so PtyPath is asked only after the terminal is
        // open.
        if (!sim.OpenPty()) {
            std::fprintf(stderr, "panelsim: %s\n", sim.Error().c_str());
            return 1;
        }
        if (ce)
            printWhere("Windows CE device", "Windows CE device", sim.PtyPath());
        else
            printWhere("serial port", "Further serial ports", sim.PtyPath());
    }
    if (known) {
        std::printf("%s%s\n", installed.Describe(content).c_str(),
                    onlyFit ? ", the installation's one model for this link (--model names another)" : "");
    } else if (codeOnly) {
        // The text in `error` is the one from Find and lists the installed models with their
        // codes.
        std::printf("panel: model code %s, which no installed model has: %s\n", model.c_str(), error.c_str());
    } else {
        // Here `fitting` is empty or has at least two names, because a single one would have
        // become the model. Three names are joined as "A, B or C"; with none, the bracket is left
        // out.
        std::string names;
        for (size_t i = 0; i < fitting.size(); ++i)
            names += (i == 0 ? "" : i + 1 == fitting.size() ? " or " : ", ") + fitting[i];
        std::printf("panel: model code 1, which no installed model has, so a download to it is refused: start "
                    "panelsim with --model and the project's model%s\n",
                    names.empty() ? "" : (" (" + names + ")").c_str());
    }
    // Into a pipe or file stdout is buffered in blocks; without the flush a script waiting for the
    // path would not see it while the panel runs.
    std::fflush(stdout);

    sim.Start();
    int signal = 0;
    // Waits until one of the two signals arrives. As they are blocked, they do not kill the
    // process but stay pending, even if sent before this call, and the shutdown below runs in
    // normal code rather than in a signal handler.
    sigwait(&stopSignals, &signal);
    // Stopped before the requests are counted, so the number printed is the final one.
    sim.Stop();
    std::printf("%zu requests received\n", sim.Requests().size());
    return 0;
}

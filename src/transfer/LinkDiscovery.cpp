#include "transfer/LinkDiscovery.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>
#include <vector>

#include "transfer/CeProtocol.h"
#include "transfer/LinkSwitch.h"
#include "transfer/PanelCommands.h"
#include "transfer/SerialPortList.h"
#include "transfer/TransferResults.h"
#include "transfer/TransferState.h"
#include "transfer/TransferStrings.h"

using namespace DownloadResults;

namespace {

constexpr int ProbeAttempts = 3;
constexpr uint32_t FirstBaud = 57600;
constexpr uint32_t SecondBaud = 115200;
constexpr uint32_t UsbBlock = 2048;
constexpr uint32_t SerialBlock = 256;

void Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// One request with a single try: a silent port must not cost three.
DownloadResult ProbeRequest()
{
    STransferState& state = Transfer();
    state.g_SendRetries = 1;
    DownloadResult result;
    if (state.g_TransferIsDownload) {
        result = SendConnect();
    } else {
        SourceInfo info{};
        result = QuerySourceInfo(info);
    }
    state.g_SendRetries = 3;
    return result;
}

bool OpenOrReport(const std::string& port, const std::string& shown, uint32_t baud)
{
    if (OpenLink(port, baud, Transfer().timing.readTimeoutMs))
        return true;
    SetStatusText(TransferText(TransferStrings::PortNotOpened) + shown + " !");
    Pause(Transfer().timing.openFailPauseMs);
    return false;
}

bool SamePortName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsFinal(DownloadResult r)
{
    return r == Done || r == Cancelled;
}

// The probe of one listed or remembered port: the normal panel's probe
// unless only a Windows CE panel can be there, then the Windows CE handshake.
DownloadResult ProbePort(const std::string& port)
{
    STransferState& state = Transfer();
    DownloadResult result = NoReply;
    if (state.g_UsbCapable || !state.g_CePanel) {
        result = ProbeSerialPanel(port);
        if (IsFinal(result))
            state.g_CePanel = 0;
    }
    if (state.g_CePanel) {
        result = CeHandshake(port, port, state.timing.readTimeoutMs);
        if (IsFinal(result))
            state.g_UsbCapable = 0;
    }
    return result;
}

} // namespace

DownloadResult ProbeSerialPanel(const std::string& port)
{
    STransferState& state = Transfer();
    // A port name that stands for a device is shown with the device the
    // link talks to.
    const std::string path = Links().UsbSelected() ? port : ResolvePortPath(port, state.settings);
    const std::string shown = path == port ? port : port + " (" + path + ")";
    SetStatusText(TransferText(TransferStrings::TryingPort) + shown + "...");
    for (int attempt = 0; attempt < ProbeAttempts; ++attempt) {
        if (!OpenOrReport(port, shown, FirstBaud))
            return NoPort;
        DownloadResult result = ProbeRequest();
        if (result == NoReply) {
            // Newer panels talk at the higher rate only.
            CloseLink();
            if (!OpenOrReport(port, shown, SecondBaud))
                return NoPort;
            result = ProbeRequest();
        }
        if (result == Done) {
            if (state.g_TransferIsDownload) {
                Pause(state.timing.connectSettleMs);
                PanelInfo info{};
                result = QueryPanelInfo(info);
                if (result != Done) {
                    CloseLink();
                    return result;
                }
            }
            state.g_LinkPort = shown;
            SetStatusText(PanelFoundText(shown));
            return Done;
        }
        CloseLink();
        if (result != NoReply)
            return result;
    }
    return NoReply;
}

DownloadResult OpenPanelLink()
{
    STransferState& state = Transfer();
    state.g_LinkPort.clear();
    if (state.g_UsbCapable) {
        state.g_UsbInUse = 1;
        state.g_BlockLength = UsbBlock;
        Links().Usb().ResetPipes();
        const DownloadResult result = ProbeSerialPanel(UsbPortName);
        if (IsFinal(result)) {
            state.g_CePanel = 0;
            return result;
        }
        state.g_BlockLength = SerialBlock;
        state.g_UsbInUse = 0;
    }
    if (state.g_CePanel) {
        const DownloadResult result = CeHandshake(state.settings.ceDevicePath, UsbPortName, state.timing.readTimeoutMs);
        if (IsFinal(result)) {
            // The Windows CE device is a serial device: the switch must take
            // the serial port for it.
            state.g_UsbCapable = 0;
            return result;
        }
    }
    state.g_BlockLength = SerialBlock;
    std::vector<std::string> ports;
    if (!EnumComPorts(ports, state.settings))
        return NoPort;

    // The remembered port first, when there is one.
    const std::string remembered = state.g_DefaultComPort;
    DownloadResult result = NoPort;
    if (!remembered.empty()) {
        result = ProbePort(remembered);
        if (IsFinal(result))
            return result;
    }
    for (const std::string& port : ports) {
        // Port names are matched without regard to case, as they are resolved.
        if (SamePortName(port, remembered))
            continue;
        result = ProbePort(port);
        if (result == Done) {
            state.g_DefaultComPort = port;
            if (state.settings.saveDefaultComPort)
                state.settings.saveDefaultComPort(port);
            return result;
        }
        if (result == Cancelled)
            return result;
    }
    return result;
}

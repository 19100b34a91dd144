#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "transfer/LinkDiscovery.h"
#include "transfer/LinkTestSupport.h"
#include "transfer/PanelFrame.h"
#include "transfer/SocketPairUsbTransfer.h"

using namespace DownloadResults;

namespace {

CPanelSimulator::Fault Always(CPanelSimulator::FaultType type, int command = -1, uint8_t error = 0x03)
{
    CPanelSimulator::Fault f;
    f.type = type;
    f.command = command;
    f.count = -1;
    f.error = error;
    return f;
}

class LinkDiscovery : public LinkTest
{
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        ASSERT_TRUE(noDevices.isValid());
        // No system serial devices: only the ports a test lists are there.
        Transfer().settings.deviceDir = noDevices.path().toStdString();
        Transfer().settings.ceDevicePath = "/nonexistent/wceusbsh001";
        Transfer().settings.saveDefaultComPort = [this](const std::string& port) { saved.push_back(port); };
    }

    void StartOnPty(CPanelSimulator& sim)
    {
        ASSERT_TRUE(sim.OpenPty()) << sim.Error();
        sim.Start();
    }

    QTemporaryDir noDevices;
    std::vector<std::string> saved;
};

TEST_F(LinkDiscovery, TriesUsbThenCeDeviceThenRememberedThenListedPorts)
{
    CPanelSimulator panel;
    StartOnPty(panel);
    Transfer().g_UsbCapable = 1;
    Transfer().g_CePanel = 1;
    UseScriptedUsb(); // a USB link on which nothing answers
    Transfer().g_UsbInUse = 0;
    Transfer().settings.extraSerialPaths = {panel.PtyPath()};
    // A port remembered from another machine.
    Transfer().g_DefaultComPort = "COM1";

    EXPECT_EQ(OpenPanelLink(), Done);

    const std::string listed = panel.PtyPath();
    EXPECT_EQ(dialog.Statuses(), (std::vector<std::string>{
                                     "<57719>USB...",            // the USB link
                                     "<57719>USB (/nonexistent/wceusbsh001)...", // the Windows CE device
                                     "<57720>USB (/nonexistent/wceusbsh001) !",
                                     "<57719>COM1...", "<57720>COM1 !", // remembered, as a normal panel
                                     "<57719>COM1...", "<57720>COM1 !", // and as a Windows CE panel
                                     "<57719>" + listed + "...", "<57721>" + listed + "."}));
    EXPECT_EQ(Transfer().g_LinkPort, listed);
    // USB: both pipes reset first; three attempts of a connect at each baud
    // rate, the receive pipe reset again after each silent reply.
    EXPECT_EQ(usbLog->resets, (std::vector<int>{1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(usbLog->written, std::vector<Bytes>(6, Bytes{0xA5, 0x01, 0xFE, 0x5A}));
    // The panel found on the listed port is a normal panel on the serial port.
    EXPECT_EQ(Transfer().g_CePanel, 0);
    EXPECT_EQ(Transfer().g_UsbInUse, 0);
    EXPECT_EQ(Transfer().g_BlockLength, 256u);
    EXPECT_TRUE(Links().Serial().IsOpen());
    EXPECT_EQ(panel.Requests(),
              (std::vector<Bytes>{{0xA5, 0x01, 0xFE, 0x5A}, {0xA5, 0x19, 0x01, 0xE5, 0x5A}}));
    EXPECT_EQ(Transfer().g_DefaultComPort, listed);
    EXPECT_EQ(saved, (std::vector<std::string>{listed}));
}

// No remembered port: the listed ports alone are tried, none named twice.
TEST_F(LinkDiscovery, WithoutARememberedPortTheListedPortsAreTried)
{
    CPanelSimulator panel;
    StartOnPty(panel);
    Transfer().settings.extraSerialPaths = {panel.PtyPath()};
    Transfer().g_DefaultComPort.clear();
    EXPECT_EQ(OpenPanelLink(), Done);
    const std::string listed = panel.PtyPath();
    EXPECT_EQ(dialog.Statuses(), (std::vector<std::string>{"<57719>" + listed + "...", "<57721>" + listed + "."}));
    EXPECT_EQ(Transfer().g_DefaultComPort, listed);
}

TEST_F(LinkDiscovery, PanelOnTheUsbLink)
{
    CPanelSimulator panel;
    const int hostEnd = panel.OpenSocketPair();
    ASSERT_GE(hostEnd, 0);
    panel.Start();
    Links().SetUsbLibrary(std::make_unique<CSocketPairUsbTransfer>(hostEnd));
    Transfer().g_UsbCapable = 1;
    Transfer().g_CePanel = 1;

    EXPECT_EQ(OpenPanelLink(), Done);
    EXPECT_EQ(Transfer().g_UsbInUse, 1);
    EXPECT_EQ(Transfer().g_BlockLength, 2048u);
    EXPECT_EQ(Transfer().g_CePanel, 0);
    EXPECT_EQ(panel.Requests(),
              (std::vector<Bytes>{{0xA5, 0x01, 0xFE, 0x5A}, {0xA5, 0x19, 0x01, 0xE5, 0x5A}}));
    EXPECT_TRUE(saved.empty());
}

TEST_F(LinkDiscovery, WindowsCePanelOnItsUsbSerialDevice)
{
    CPanelSimulator panel(CPanelSimulator::Kind::WindowsCe);
    StartOnPty(panel);
    Transfer().settings.ceDevicePath = panel.PtyPath();
    Transfer().g_UsbCapable = 1;
    Transfer().g_CePanel = 1;
    UseScriptedUsb();
    Transfer().g_UsbInUse = 0;

    EXPECT_EQ(OpenPanelLink(), Done);
    // The device is driven through the serial port object.
    EXPECT_EQ(Transfer().g_UsbCapable, 0);
    EXPECT_FALSE(Links().UsbSelected());
    EXPECT_TRUE(Links().Serial().IsOpen());
    EXPECT_EQ(panel.Requests(), (std::vector<Bytes>{{0x01, 0xFE}}));
    const auto statuses = dialog.Statuses();
    EXPECT_EQ(statuses.back(), "<57721>USB (" + panel.PtyPath() + ").");
}

TEST_F(LinkDiscovery, PanelThatAnswersOnlyAt115200)
{
    CPanelSimulator panel;
    panel.SetAnswerBaud(115200);
    StartOnPty(panel);
    Transfer().settings.comPortMap = {{"COM4", panel.PtyPath()}};
    Transfer().g_DefaultComPort = "COM4";

    EXPECT_EQ(OpenPanelLink(), Done);
    EXPECT_EQ(panel.HostBaud(), 115200u) << "the port stays open at the higher rate";
    EXPECT_TRUE(Links().Serial().IsOpen());
    // The connect at 57600 was garbage to the panel; the one at 115200 was
    // understood, then the information request.
    EXPECT_EQ(panel.Requests(),
              (std::vector<Bytes>{{0xA5, 0x01, 0xFE, 0x5A}, {0xA5, 0x19, 0x01, 0xE5, 0x5A}}));
    EXPECT_TRUE(saved.empty()) << "the remembered port is not written again";
}

TEST_F(LinkDiscovery, RememberedPortProbedOnceAndRefusalMovesOn)
{
    CPanelSimulator refusing;
    refusing.AddFault(Always(CPanelSimulator::FaultType::Refuse));
    StartOnPty(refusing);
    CPanelSimulator panel;
    StartOnPty(panel);
    // The remembered port is also in the list, under the same name.
    Transfer().settings.comPortMap = {{"COM3", refusing.PtyPath()}, {"COM5", panel.PtyPath()}};
    Transfer().g_DefaultComPort = "COM3";

    EXPECT_EQ(OpenPanelLink(), Done);
    EXPECT_EQ(refusing.Requests().size(), 1u) << "a refusal ends that port's probe at once";
    EXPECT_EQ(Transfer().g_DefaultComPort, "COM5");
    EXPECT_EQ(saved, (std::vector<std::string>{"COM5"}));
}

TEST_F(LinkDiscovery, RememberedPortAnsweringEndsTheSearch)
{
    CPanelSimulator remembered;
    StartOnPty(remembered);
    CPanelSimulator other;
    StartOnPty(other);
    Transfer().settings.comPortMap = {{"COM2", remembered.PtyPath()}};
    Transfer().settings.extraSerialPaths = {other.PtyPath()};
    Transfer().g_DefaultComPort = "com2"; // port names match without regard to case

    EXPECT_EQ(OpenPanelLink(), Done);
    EXPECT_EQ(remembered.Requests().size(), 2u);
    EXPECT_TRUE(other.Requests().empty());
    EXPECT_TRUE(saved.empty());
}

TEST_F(LinkDiscovery, UploadProbesWithTheSourceInformationRequest)
{
    CPanelSimulator panel;
    StartOnPty(panel);
    Transfer().g_TransferIsDownload = 0;
    Transfer().settings.extraSerialPaths = {panel.PtyPath()};

    EXPECT_EQ(OpenPanelLink(), Done);
    EXPECT_EQ(panel.Requests(), (std::vector<Bytes>{{0xA5, 0x36, 0xC9, 0x5A}}));
}

TEST_F(LinkDiscovery, FailedInformationRequestClosesThePortAndMovesOn)
{
    CPanelSimulator broken;
    broken.AddFault(Always(CPanelSimulator::FaultType::Refuse, PanelCommand::PanelInfo, 0x04));
    StartOnPty(broken);
    Transfer().settings.extraSerialPaths = {broken.PtyPath()};

    EXPECT_EQ(OpenPanelLink(), 132);
    EXPECT_FALSE(Links().Serial().IsOpen());
    EXPECT_EQ(broken.CountRequests(PanelCommand::PanelInfo), 1u);
    EXPECT_TRUE(saved.empty());
}

TEST_F(LinkDiscovery, SilentPortTriedThreeAttemptsAtBothRates)
{
    CPanelSimulator silent;
    silent.AddFault(Always(CPanelSimulator::FaultType::DropReply));
    StartOnPty(silent);
    Transfer().settings.comPortMap = {{"COM1", silent.PtyPath()}};
    Transfer().timing.readTimeoutMs = 20;

    EXPECT_EQ(OpenPanelLink(), NoReply);
    // The simulator reads on a thread of its own: the last attempt can
    // still be on its way to it when the search gives up.
    EXPECT_TRUE(silent.WaitForRequests(6, std::chrono::seconds(10)));
    EXPECT_EQ(silent.CountRequests(PanelCommand::Connect), 6u);
    EXPECT_FALSE(Links().Serial().IsOpen());
}

TEST_F(LinkDiscovery, NoPortListGivesNoPort)
{
    Transfer().settings.deviceDir = "/nonexistent/dev";
    EXPECT_EQ(OpenPanelLink(), NoPort);
}

TEST_F(LinkDiscovery, CancelStopsTheSearch)
{
    CPanelSimulator panel;
    StartOnPty(panel);
    Transfer().settings.extraSerialPaths = {panel.PtyPath()};
    Transfer().g_DefaultComPort = panel.PtyPath();
    Transfer().g_LinkAlive = 0;
    EXPECT_EQ(OpenPanelLink(), Cancelled);
    EXPECT_TRUE(panel.Requests().empty());
    EXPECT_FALSE(Links().Serial().IsOpen());
}

} // namespace

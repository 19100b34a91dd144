/*
 * Checks which serial ports are offered to the user and how a chosen name becomes a device path.
 * The fixture builds a small device folder and a sysfs folder in a temporary directory and points
 * the link settings at them, so the ports of the machine running the test play no part. The tests
 * fill these folders and the settings' port map, then call EnumComPorts or ResolvePortPath with
 * those settings.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "transfer/LinkSettings.h"
#include "transfer/SerialPortList.h"

namespace {

class SerialPortList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkpath("dev");
        QDir(root.path()).mkpath("sys");
        settings.deviceDir = Path("dev");
        settings.sysClassTtyDir = Path("sys");
    }
    std::string Path(const QString& relative) const { return QDir(root.path()).filePath(relative).toStdString(); }
    void Device(const QString& name)
    {
        // An empty regular file is enough for a device here, since the list goes by name and
        // existence.
        QFile f(QDir(root.path()).filePath("dev/" + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A ttyS entry in the sysfs stand-in, on the given bus.
    void Uart(const QString& name, const QString& bus)
    {
        QDir sys(QDir(root.path()).filePath("sys"));
        sys.mkpath(name + "/device");
        sys.mkpath("bus/" + bus);
        // The bus folder is empty, so the bus is told only by where the link leads:
        // ttyS0/device/subsystem points to bus/pnp.
        ASSERT_TRUE(QFile::link(sys.filePath("bus/" + bus), sys.filePath(name + "/device/subsystem")));
    }

    QTemporaryDir root;
    SLinkSettings settings;
};

TEST_F(SerialPortList, SystemDevicesInNaturalOrderThenExtras)
{
    for (const char* name : {"ttyS0", "ttyS1", "ttyS10", "ttyS2", "ttyUSB10", "ttyUSB2", "ttyACM0", "tty0", "ttyprintk",
                             "console", "ttyS3"})
        Device(name);
    Uart("ttyS0", "pnp");
    Uart("ttyS1", "platform"); // registered by the driver, no UART behind it
    Uart("ttyS2", "pci");
    Uart("ttyS10", "pnp");
    // ttyS3 has no sysfs entry at all: not listed.
    Device("extra0");
    settings.extraSerialPaths = {Path("dev/extra0"), Path("dev/missing")};
    // A mapped device appears under its COM name in the place of its path, so COM3 stands where
    // ttyUSB2 would. COM9 is left out because its target does not exist.
    settings.comPortMap = {{"COM3", Path("dev/ttyUSB2")}, {"COM9", Path("dev/gone")}};

    // The entry already present shows that the function appends and does not clear the list.
    std::vector<std::string> ports{"kept"};
    ASSERT_TRUE(EnumComPorts(ports, settings));
    // Numbers are compared as numbers: ttyS2 comes before ttyS10, and COM3 (ttyUSB2) before
    // ttyUSB10. The platform-bus ttyS1, the missing extra path and names such as console are
    // dropped.
    EXPECT_EQ(ports, (std::vector<std::string>{"kept", Path("dev/ttyACM0"), Path("dev/ttyS0"), Path("dev/ttyS2"),
                                               Path("dev/ttyS10"), "COM3", Path("dev/ttyUSB10"),
                                               Path("dev/extra0")}));
}

TEST_F(SerialPortList, MappedPathOutsideTheDeviceFolderIsListedOnce)
{
    Device("ttyUSB0");
    QFile link(QDir(root.path()).filePath("by-id"));
    ASSERT_TRUE(link.open(QIODevice::WriteOnly));
    // Both names lead to one path, and only the first is listed, after the devices found in the
    // folder.
    settings.comPortMap = {{"COM1", Path("by-id")}, {"COM2", Path("by-id")}};
    std::vector<std::string> ports;
    ASSERT_TRUE(EnumComPorts(ports, settings));
    EXPECT_EQ(ports, (std::vector<std::string>{Path("dev/ttyUSB0"), "COM1"}));
}

TEST_F(SerialPortList, UnreadableDeviceFolderIsNoList)
{
    settings.deviceDir = Path("nothing-here");
    std::vector<std::string> ports;
    EXPECT_FALSE(EnumComPorts(ports, settings));
}

TEST_F(SerialPortList, PortNamesResolvedThroughTheMap)
{
    settings.comPortMap = {{"COM3", "/dev/ttyUSB0"}, {"COM10", "/dev/ttyACM1"}};
    EXPECT_EQ(ResolvePortPath("COM3", settings), "/dev/ttyUSB0");
    // The lookup ignores case, so com10 finds COM10. A name without a mapping comes back
    // unchanged.
    EXPECT_EQ(ResolvePortPath("com10", settings), "/dev/ttyACM1");
    EXPECT_EQ(ResolvePortPath("COM1", settings), "COM1") << "no mapping: taken as a path, which will not open";
    EXPECT_EQ(ResolvePortPath("/dev/ttyS0", settings), "/dev/ttyS0");
}

} // namespace

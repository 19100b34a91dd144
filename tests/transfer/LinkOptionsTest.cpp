/*
 * Checks the link options on their way from text to use: USB ids are parsed and formatted, options
 * are read from a user file layered over an installed one, written back, and applied to the link
 * settings. The file tests work on real files in a temporary directory, and each read there starts
 * from what the steps before it left on disk.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/IniStore.h"
#include "transfer/LinkOptions.h"
#include "transfer/LinkSettings.h"

namespace {

TEST(LinkOptions, UsbIdsAsTypedAndAsShown)
{
    // Hex needs its 0x or 0X prefix, so "1fc9" is refused, while plain digits are decimal. Both
    // forms must fit 16 bits: 65535 passes, 65536 does not.
    const struct
    {
        const char* text;
        bool ok;
        uint16_t id;
    } cases[] = {
        {"0x1FC9", true, 0x1FC9}, {"0X00ff", true, 0xFF}, {" 0x12 ", true, 0x12}, {"4660", true, 4660},
        {"65535", true, 0xFFFF},  {"0", true, 0},         {"65536", false, 0},    {"0x10000", false, 0},
        {"", false, 0},           {"0x", false, 0},       {"1fc9", false, 0},     {"-1", false, 0},
        {"0x12g", false, 0},      {"99999999999", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // No row expects 0x7777, so a parsed 0 can be told from an id that was never written.
        uint16_t id = 0x7777;
        EXPECT_EQ(SLinkOptions::ParseUsbId(c.text, id), c.ok);
        EXPECT_EQ(id, c.ok ? c.id : 0x7777) << "a refused text leaves the id alone";
    }
    EXPECT_EQ(SLinkOptions::UsbIdText(0x1FC9), "0x1FC9");
    EXPECT_EQ(SLinkOptions::UsbIdText(0x000A), "0x000A");
}

// The user's option file first, the installation's where the user has no
// key (or a value that is no id), and what is written reads back.
TEST(LinkOptions, UserFileOverInstallationAndBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto write = [&](const char* name, const QByteArray& text) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        return dir.filePath(name).toStdString();
    };
    const std::string installed = write("installed.dat", "[Link]\nUsbVendorId=0x1FC9\nUsbProductId=0x2400\n");
    const std::string user = write("user.dat", "[software]\nDefaultComPort=COM1\n");

    SLinkOptions o = SLinkOptions::Read(user, installed);
    EXPECT_EQ(o.usbVendorId, 0x1FC9);
    EXPECT_EQ(o.usbProductId, 0x2400);
    EXPECT_EQ(o.serialPorts, "");
    EXPECT_EQ(o.ceDevicePath, "");

    write("user.dat", "[Link]\nUsbVendorId=banana\nUsbProductId=4660\nSerialPorts=/dev/a\n");
    // The file was rewritten directly, not through the store, so the store is cleared before the
    // second read.
    CIniStore::Clear();
    o = SLinkOptions::Read(user, installed);
    EXPECT_EQ(o.usbVendorId, 0x1FC9);
    // The fallback works key by key: the user's 4660 beats the installed 0x2400 although the
    // vendor id beside it was refused.
    EXPECT_EQ(o.usbProductId, 4660);
    EXPECT_EQ(o.serialPorts, "/dev/a");

    o.usbVendorId = 0x0483;
    o.serialPorts = "/dev/ttyAMA0; /dev/rfcomm0";
    o.ceDevicePath = "/dev/ttyUSB3";
    o.usbSocket = "/run/user/1000/panel.usb";
    ASSERT_TRUE(o.Write(user));
    const SLinkOptions back = SLinkOptions::Read(user, installed);
    EXPECT_EQ(back.usbVendorId, 0x0483);
    EXPECT_EQ(back.usbProductId, 4660);
    EXPECT_EQ(back.serialPorts, o.serialPorts);
    EXPECT_EQ(back.ceDevicePath, "/dev/ttyUSB3");
    EXPECT_EQ(back.usbSocket, o.usbSocket);

    const SLinkOptions none = SLinkOptions::Read("", "");
    EXPECT_EQ(none.usbVendorId, 0);
    EXPECT_FALSE(SLinkOptions{}.Write(""));
}

TEST(LinkOptions, IntoTheLinkSettings)
{
    SLinkSettings s;
    // An old entry is put in first to show that applying replaces the list instead of adding to
    // it.
    s.extraSerialPaths = {"/dev/old"};
    const std::string builtIn = s.ceDevicePath;
    SLinkOptions o;
    // Splitting at the semicolons gives four pieces; trimming leaves two of them empty, and those
    // are dropped.
    o.serialPorts = " /dev/ttyAMA0 ;; /dev/rfcomm0; ";
    o.usbVendorId = 0x1FC9;
    o.usbProductId = 0x2400;
    o.ApplyTo(s);
    EXPECT_EQ(s.extraSerialPaths, (std::vector<std::string>{"/dev/ttyAMA0", "/dev/rfcomm0"}));
    EXPECT_EQ(s.usbVendorId, 0x1FC9);
    EXPECT_EQ(s.usbProductId, 0x2400);
    EXPECT_EQ(s.ceDevicePath, builtIn) << "no device chosen keeps the built-in one";
    o.ceDevicePath = " /dev/ttyUSB2 ";
    o.ApplyTo(s);
    EXPECT_EQ(s.ceDevicePath, "/dev/ttyUSB2");
}

} // namespace

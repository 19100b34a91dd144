/*
 * Checks the loading of devices and panels from ini files and what is built on the loaded areas:
 * address texts, the macro header, repair of addresses, saved records and port numbers. A test
 * first writes ini files into a temporary installation and then loads a device by its backslash
 * name, which selects a folder inside that installation. The record tests save a device, read the
 * bytes back, and cut them short to see the reader report failure. The port tests share one device
 * configuration and switch the expansion port setting, so the order of their steps matters.
 */
#include "DeviceTestSupport.h"

#include "app/PanelIniLoader.h"
#include "model/DeviceField.h"
#include "model/DeviceObject.h"
#include "model/PanelSettings.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "support/ProgramState.h"

namespace {

// Device "Abc" (tests/fixtures/devices/Abc.ini): a bit area, a word area
// accepting Word and DWord, a bit of a word with two parts, an area without
// parts (left out), a register block, an area whose symbol comes from
// Note.ini and a second word area.
void WriteAbc(CTempInstall& install)
{
    install.Write("Device/Abc/Abc.ini", FixtureText("devices/Abc.ini"));
    // Both entries are fallbacks: the device's own file gives a highest station of 31, which beats
    // the 99 here, while object 6 has no step of its own and takes the 4.
    install.Write("Device/Descript.ini", "[StationNo]\nDeviceMaxStationNo=99\n[object6]\nObjNoIncrement=4\n");
    install.Write("English/Note.ini", "[Abc_Symbol]\nobject6=AI\nobject2=NotUsed\n");
    install.Write("custom.dat", "[Device_Name]\nABC=The Abc device\n[Panel_Model_Name]\nM1=Model one\n");
}

std::vector<std::string> Symbols(const CDeviceInfo& d)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < d.GetObjectCount(); ++i)
        out.push_back(d.GetObjectAt(i)->GetSymbol());
    return out;
}

} // namespace

class DeviceInfo : public CProgramStateTest
{
protected:
    CTempInstall m_install;
};

TEST_F(DeviceInfo, LoadsStationsObjectsAndNames)
{
    WriteAbc(m_install);
    CDevicePLC dev;
    ASSERT_TRUE(dev.Load("\\Device\\Abc"));
    EXPECT_EQ(dev.GetName(), "\\Device\\Abc");
    EXPECT_EQ(dev.GetDirName(), "Abc");
    EXPECT_EQ(dev.GetDisplayName(), "The Abc device");
    EXPECT_EQ(dev.IsWithStation(), 1);
    EXPECT_EQ(dev.GetDefaultStation(), 2);
    EXPECT_EQ(dev.GetMinStation(), 1);
    EXPECT_EQ(dev.GetMaxStation(), 31);
    // The symbol D appears twice, for a word area and a register block, so a symbol alone does not
    // identify an area; FindObject takes kind and number.
    EXPECT_EQ(Symbols(dev), (std::vector<std::string>{"X", "D", "D.B", "D", "AI", "W"}));

    const CDeviceObject* ai = dev.FindObject(1, 11);
    ASSERT_NE(ai, nullptr);
    EXPECT_TRUE(ai->HasNoteSymbol());
    EXPECT_EQ(ai->GetObjStep(), 4) << "a key missing from the ini file comes from Descript.ini";
    EXPECT_FALSE(dev.FindObject(1, 7)->HasNoteSymbol());
    EXPECT_EQ(dev.FindObject(1, 9), nullptr) << "an area without parts is left out";
    EXPECT_EQ(dev.FindObject(0, 7), nullptr) << "kind and number must both match";
    const CDeviceObject* db = dev.FindObject(0, 8);
    ASSERT_NE(db, nullptr);
    ASSERT_NE(db->GetField2(), nullptr);
    EXPECT_EQ(db->GetField(2), nullptr);
    EXPECT_EQ(db->FormatAddress(12, 5), "D.B12.5");
    // Each area prints in its own base: 8 becomes 10 in octal here, and 255 becomes ff in the
    // register block below.
    EXPECT_EQ(dev.FindObject(0, 0)->FormatAddress(8, 0), "X10");
    EXPECT_EQ(dev.FindObject(2, 10)->FormatAddress(255, 0), "Dff");
    EXPECT_EQ(dev.HasObject(db), 2);
    EXPECT_EQ(dev.HasObject(nullptr), -1);

    const auto types = dev.FindObject(1, 7)->DataTypeItems();
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].first, "Word");
    EXPECT_EQ(types[1].first, "DWord");
    EXPECT_EQ(types[1].second, 8);
}

TEST_F(DeviceInfo, MissingIniGivesNoObjectsAndDescriptStations)
{
    m_install.Write("Device/Descript.ini", "[StationNo]\nDeviceMaxStationNo=99\n");
    CDevicePLC dev;
    // A missing ini file is no load error: the device is empty, its station limit comes from
    // Descript.ini, and FixUnitAddress has no area to offer.
    EXPECT_TRUE(dev.Load("\\Device\\Nothing"));
    EXPECT_EQ(dev.GetObjectCount(), 0u);
    EXPECT_EQ(dev.GetMaxStation(), 99);
    EXPECT_EQ(dev.GetDefaultStation(), 0);
    CFakeAddress a;
    EXPECT_FALSE(dev.FixUnitAddress(a, 3));
}

TEST_F(DeviceInfo, EmptyNameIsNoDevice)
{
    WriteAbc(m_install);
    CDevicePLC dev;
    ASSERT_TRUE(dev.Load("\\Device\\Abc"));
    // The empty name succeeds and clears what the first Load left behind.
    EXPECT_TRUE(dev.Load(""));
    EXPECT_EQ(dev.GetObjectCount(), 0u);
    EXPECT_EQ(dev.GetDisplayName(), "");
    EXPECT_EQ(dev.GetIniPath(), "");
    EXPECT_FALSE(dev.IsUsed());
}

TEST_F(DeviceInfo, NamesOutsideTheirFolderAreRefused)
{
    WriteAbc(m_install);
    m_install.Write("Panel/S/M1/hmi.ini", "[object]\nobjectnum=0\n");
    m_install.Write("secret/secret.ini", "[object]\nobjectnum=1\n");
    // The folder named secret exists and holds an ini file, so its rows fail because of the name,
    // not because nothing is found. A PLC name must lie below Device and a panel name below Panel;
    // the Device folder itself is no device.
    const struct {
        const char* name;
        bool panel;
        bool ok;
    } cases[] = {
        {"\\Device\\Abc", false, true},
        {"\\device\\ABC", false, true},
        {"\\Device\\..\\secret", false, false},
        {"\\Device\\Abc\\..\\..\\secret", false, false},
        {"..\\secret", false, false},
        {"\\secret", false, false},
        {"C:\\Device\\Abc", false, false},
        {"\\\\server\\Device\\Abc", false, false},
        {"\\Device", false, false},
        {"\\Panel\\S\\M1", false, false},
        {"\\Panel\\S\\M1", true, true},
        {"\\Panel\\..\\Device\\Abc", true, false},
        {"\\Device\\Abc", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDevicePanel panel;
        CDevicePLC plc;
        CDeviceInfo& dev = c.panel ? static_cast<CDeviceInfo&>(panel) : plc;
        EXPECT_EQ(dev.Load(c.name), c.ok);
        if (c.ok) {
            EXPECT_EQ(dev.GetName(), c.name);
            EXPECT_TRUE(dev.LoadError().empty());
        } else {
            EXPECT_EQ(dev.GetName(), "");
            EXPECT_EQ(dev.GetObjectCount(), 0u);
            EXPECT_FALSE(dev.LoadError().empty());
        }
    }
}

TEST_F(DeviceInfo, HugeObjectCountDoesNotDriveTheLoop)
{
    // Only object1 has a section. The loop must not go on through the other numbers up to two
    // billion, or the test would take far too long.
    m_install.Write("Device/Big/Big.ini",
                  "[object]\nobjectnum=2000000000\n[object1]\nCanAct=1\nDescripNum=1\n[object1Descrip1]\nMaxNumber=5\n");
    CDevicePLC dev;
    ASSERT_TRUE(dev.Load("\\Device\\Big"));
    EXPECT_EQ(dev.GetObjectCount(), 1u);
}

TEST_F(DeviceInfo, ObjectListsHideSystemWordsOutsideUserMode)
{
    m_install.Write("Panel/S/M1/hmi.ini", R"([object]
objectnum=3
[object1]
CanAct=1
IDSymbol=PSW
DescripNum=1
[object2]
CanAct=1
IDSymbol=PCW
TypeNO=5
DescripNum=1
[object3]
CanAct=1
IDSymbol=pcw
TypeNO=6
DescripNum=1
)");
    CDevicePanel panel;
    ASSERT_TRUE(panel.Load("\\Panel\\S\\M1"));
    // Asks the panel anew on each call, so the change of user mode below takes effect without
    // another Load.
    auto names = [&] {
        std::vector<std::string> out;
        for (const CDeviceObject* o : panel.ListObjects(1))
            out.push_back(o->GetSymbol());
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"PSW", "pcw"}));
    CTempInstall::SetUserMode(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"PSW", "PCW", "pcw"}));
    EXPECT_TRUE(panel.ListObjects(0).empty());
}

TEST_F(DeviceInfo, MacroHeader)
{
    WriteAbc(m_install);
    CDevicePLC dev;
    ASSERT_TRUE(dev.Load("\\Device\\Abc"));
    std::string header = "// before\r\n";
    ASSERT_TRUE(dev.BuildMacroHeader(header));
    // The text is added after what the string already holds, with one enum for each of the kinds
    // 0, 1 and 2 and the area numbers as values. The dot of D.B becomes an underscore to make a
    // valid C name, and the area with its symbol from Note.ini gets a 1 in place of AI.
    EXPECT_EQ(header, "// before\r\n"
                      "#ifndef ABC_H\r\n"
                      "#define ABC_H\r\n"
                      "enum ABC_BIT {\r\n"
                      "\tABC_BIT_X = 0,\r\n"
                      "\tABC_BIT_D_B = 8\r\n"
                      "};\r\n"
                      "enum ABC_REG {\r\n"
                      "\tABC_REG_D = 7,\r\n"
                      "\tABC_REG_1 = 11,\r\n"
                      "\tABC_REG_W = 12\r\n"
                      "};\r\n"
                      "enum ABC_REGS {\r\n"
                      "\tABC_REGS_D = 10\r\n"
                      "};\r\n"
                      "#endif\r\n");
    CDevicePLC none;
    std::string empty;
    EXPECT_FALSE(none.BuildMacroHeader(empty));
    EXPECT_EQ(empty, "");
}

TEST_F(DeviceInfo, FixUnitAddress)
{
    WriteAbc(m_install);
    CDevicePLC dev;
    ASSERT_TRUE(dev.Load("\\Device\\Abc"));

    struct Case {
        const char* what;
        CFakeAddress in;
        // Bit 0 resets the station to the default 2. Bit 1 picks the first area that accepts the
        // data type and resets the parts to their defaults: with 3, area 12 with type 8 becomes
        // area 7, station 2, part 0.
        int flags;
        bool ok;
        uint8_t objectType, dataType;
        int32_t station;
        std::vector<uint32_t> parts;
        int dropped;
    };
    auto addr = [](uint8_t unit, uint8_t obj, uint8_t data, int32_t station, std::vector<uint32_t> parts) {
        CFakeAddress a;
        a.unitType = unit;
        a.objectType = obj;
        a.dataType = data;
        a.station = station;
        a.parts = std::move(parts);
        return a;
    };
    // Without flags only what doesn't fit is changed. A known area stays and the type gives way:
    // area 7 with type 2 gets type 4. An unknown area 99 with type 2 moves to area 12, which
    // accepts it; with type 16, which no area of the kind accepts, it moves to the first area of
    // that kind and its type 4. A part out of range takes its default, so 11 becomes 3.
    std::vector<Case> cases = {
        {"kept as it is", addr(1, 7, 8, 5, {500}), 0, true, 7, 8, 5, {500}, 0},
        {"type not accepted keeps the object", addr(1, 7, 2, 5, {500}), 0, true, 7, 4, 5, {500}, 0},
        {"unknown number takes first accepting", addr(1, 99, 2, 5, {5}), 0, true, 12, 2, 5, {5}, 0},
        {"unknown number nothing accepts", addr(1, 99, 16, 5, {5}), 0, true, 7, 4, 5, {5}, 0},
        {"out of range part takes default", addr(1, 12, 2, 5, {11}), 0, true, 12, 2, 5, {3}, 0},
        {"station out of range", addr(1, 7, 4, 40, {1}), 0, true, 7, 4, 2, {1}, 0},
        {"station reset", addr(1, 7, 4, 5, {1}), 1, true, 7, 4, 2, {1}, 0},
        {"reset takes defaults", addr(1, 12, 2, 5, {9}), 2, true, 12, 2, 5, {3}, 0},
        {"reset first accepting", addr(1, 12, 8, 5, {9}), 3, true, 7, 8, 2, {0}, 0},
        {"to two parts", addr(0, 8, 1, 5, {12}), 0, true, 8, 1, 5, {12, 0}, 0},
        {"two parts to one", addr(0, 0, 1, 5, {12, 3}), 0, true, 0, 1, 5, {12}, 1},
        {"sub part out of range", addr(0, 8, 1, 5, {12, 16}), 0, true, 8, 1, 5, {12, 0}, 0},
        {"no area of that kind", addr(3, 0, 1, 5, {1}), 3, false, 0, 1, 5, {1}, 0},
    };
    // Taken by plain reference because FixUnitAddress changes the address in place, and the checks
    // read the result from it.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // On false the address must be as it was, even with both flags set, as the kind 3 row
        // shows.
        EXPECT_EQ(dev.FixUnitAddress(c.in, c.flags), c.ok);
        EXPECT_EQ(c.in.objectType, c.objectType);
        EXPECT_EQ(c.in.dataType, c.dataType);
        EXPECT_EQ(c.in.station, c.station);
        EXPECT_EQ(c.in.parts, c.parts);
        EXPECT_EQ(c.in.dropped, c.dropped);
    }
}

TEST_F(DeviceInfo, DescriptionRecordRoundTripAndTruncation)
{
    WriteAbc(m_install);
    m_install.Write("Panel/S/M1/hmi.ini", "[object]\nobjectnum=0\n");
    CDevicePanel panel;
    ASSERT_TRUE(panel.Load("\\Panel\\S\\M1"));
    CByteWriter w;
    panel.Save(w);
    const std::string name = "\\Panel\\S\\M1";
    // The record is a 4-byte length, low byte first, then the text and a zero that the length
    // counts: 11 characters give 12, 0, 0, 0. The cast to one byte holds only for names shorter
    // than 255 characters.
    std::vector<uint8_t> expect = {uint8_t(name.size() + 1), 0, 0, 0};
    expect.insert(expect.end(), name.begin(), name.end());
    expect.push_back(0);
    EXPECT_EQ(w.Buffer(), expect);

    CDevicePanel back;
    CByteReader r(expect);
    EXPECT_TRUE(back.LoadFromBuffer(r));
    EXPECT_EQ(back.GetName(), name);
    EXPECT_EQ(back.GetDisplayName(), "Model one");
    EXPECT_TRUE(r.AtEnd());

    for (size_t cut = 0; cut < expect.size(); ++cut) {
        SCOPED_TRACE(cut);
        const std::vector<uint8_t> part(expect.begin(), expect.begin() + cut);
        CByteReader pr(part);
        CDevicePanel p;
        EXPECT_FALSE(p.LoadFromBuffer(pr));
        EXPECT_FALSE(pr.Ok());
    }
    // Read as a signed 32-bit number this length is -1; it must be refused, not used as a size.
    const std::vector<uint8_t> negative = {0xFF, 0xFF, 0xFF, 0xFF};
    CByteReader nr(negative);
    EXPECT_FALSE(back.LoadFromBuffer(nr));
    EXPECT_FALSE(nr.Ok());

    // Length and text fit together here, so only the name can cause the refusal, which leaves the
    // panel without a name.
    std::vector<uint8_t> escape = {0, 0, 0, 0};
    const std::string evil = "\\Panel\\..\\..\\etc";
    escape[0] = uint8_t(evil.size() + 1);
    escape.insert(escape.end(), evil.begin(), evil.end());
    escape.push_back(0);
    CByteReader er(escape);
    EXPECT_FALSE(back.LoadFromBuffer(er)) << "a name from a file that leaves the panel folder is refused";
    EXPECT_EQ(back.GetName(), "");
}

class DevicePanel : public CProgramStateTest
{
protected:
    CTempInstall m_install;
};

TEST_F(DevicePanel, RA943UsesTheRA941Description)
{
    m_install.Write("Panel/R/RA941/hmi.ini", "[object]\nobjectnum=1\n[object1]\nCanAct=0\nDescripNum=1\n");
    for (const char* name : {"\\Panel\\R\\RA943", "\\Panel\\R\\ra943", "\\Panel\\R\\Ra943"}) {
        SCOPED_TRACE(name);
        CDevicePanel panel;
        ASSERT_TRUE(panel.Load(name));
        EXPECT_NE(panel.GetName().find("941"), std::string::npos);
        EXPECT_EQ(panel.GetObjectCount(), 1u);
    }
}

TEST_F(DevicePanel, SetsItsAreaSizes)
{
    m_install.Write("Panel/S/M1/hmi.ini", R"([object]
objectnum=3
[object1]
CanAct=0
TypeNO=0
DescripNum=1
[object2]
CanAct=1
TypeNO=1
DescripNum=1
[object3]
CanAct=2
TypeNO=2
DescripNum=1
)");
    CDevicePanel panel;
    ASSERT_TRUE(panel.Load("\\Panel\\S\\M1"));
    // Each setter reaches the areas of one kind: bit 0, word 1, register block 2. The ini gives no
    // MaxNumber, so the values checked come from the setters.
    panel.SetBitMaxNumber(1023);
    panel.SetRegMaxNumber(2047);
    panel.SetRegsMaxNumber(99);
    EXPECT_EQ(panel.FindObject(0, 0)->GetField1()->GetMax(), 1023);
    EXPECT_EQ(panel.FindObject(1, 1)->GetField1()->GetMax(), 2047);
    EXPECT_EQ(panel.FindObject(2, 2)->GetField1()->GetMax(), 99);
}

// The device records and the port numbering, with device "Abc" installed.
class CAbcInstallTest : public CProgramStateTest
{
protected:
    // Members are built before the constructor body runs, so m_install is ready here although it
    // is declared further down.
    CAbcInstallTest() { WriteAbc(m_install); }

    CTempInstall m_install;
};

class DevicePLC : public CAbcInstallTest
{
};

class DeviceNet : public CAbcInstallTest
{
};

class DeviceConfigPorts : public CAbcInstallTest
{
};

TEST_F(DevicePLC, DeviceRecord)
{
    CDevicePLC dev;
    ASSERT_TRUE(dev.Load("\\Device\\Abc"));
    CByteWriter w;
    dev.Save(w);
    // Unlike a panel, a PLC saves the path of its ini file, 19 characters plus the zero; reading
    // it back cuts the file name off again to get the device name.
    const std::string text = "\\Device\\Abc\\Abc.ini";
    std::vector<uint8_t> expect = {uint8_t(text.size() + 1), 0, 0, 0};
    expect.insert(expect.end(), text.begin(), text.end());
    expect.push_back(0);
    EXPECT_EQ(w.Buffer(), expect);

    CDevicePLC back;
    CByteReader r(expect);
    ASSERT_TRUE(back.LoadFromBuffer(r));
    EXPECT_EQ(back.GetName(), "\\Device\\Abc");
    EXPECT_EQ(back.GetObjectCount(), dev.GetObjectCount());

    // n = 0: false after 4 bytes, the device untouched.
    const std::vector<uint8_t> none = {0, 0, 0, 0, 0xAA};
    CByteReader nr(none);
    EXPECT_FALSE(back.LoadFromBuffer(nr));
    // A zero length is no read error, so the reader stays good and the byte 0xAA is left for the
    // next read.
    EXPECT_TRUE(nr.Ok());
    EXPECT_EQ(nr.Pos(), 4u);
    EXPECT_EQ(back.GetName(), "\\Device\\Abc");

    CDevicePLC empty;
    CByteWriter ew;
    empty.Save(ew);
    EXPECT_EQ(ew.Buffer(), (std::vector<uint8_t>{0, 0, 0, 0}));

    for (size_t cut = 1; cut < expect.size(); ++cut) {
        SCOPED_TRACE(cut);
        const std::vector<uint8_t> part(expect.begin(), expect.begin() + cut);
        CByteReader pr(part);
        CDevicePLC p;
        EXPECT_FALSE(p.LoadFromBuffer(pr));
        EXPECT_FALSE(pr.Ok());
    }
}

TEST_F(DeviceNet, NetworkDeviceRecord)
{
    CDeviceNet net;
    ASSERT_TRUE(net.Load("\\Device\\Abc"));
    net.SetNetId("0123456789abcdefEXTRA");
    net.SetNetName(std::string(200, 'n'));
    // Both texts are cut to fit fixed fields of 17 and 128 bytes with room for a closing zero,
    // hence 16 and 127 characters.
    EXPECT_EQ(net.GetNetId(), "0123456789abcdef");
    EXPECT_EQ(net.GetNetName().size(), 127u);

    CByteWriter w;
    net.Save(w);
    const std::vector<uint8_t>& bytes = w.Buffer();
    const std::string name = "\\Device\\Abc";
    // The length of the name thus stands at 17 + 128 = 145. The name itself is the device folder,
    // without the ini file that a PLC record carries.
    ASSERT_EQ(bytes.size(), 17 + 128 + 4 + name.size() + 1);
    EXPECT_EQ(bytes[16], 0);
    EXPECT_EQ(bytes[17], 'n');
    EXPECT_EQ(bytes[17 + 127], 0);
    EXPECT_EQ(bytes[145], name.size() + 1);

    CDeviceNet back;
    CByteReader r(bytes);
    ASSERT_TRUE(back.LoadFromBuffer(r));
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(back.GetNetId(), net.GetNetId());
    EXPECT_EQ(back.GetNetName(), net.GetNetName());
    EXPECT_EQ(back.GetName(), name);
    CByteWriter again;
    back.Save(again);
    EXPECT_EQ(again.Buffer(), bytes);

    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + cut);
        CByteReader pr(part);
        CDeviceNet p;
        EXPECT_FALSE(p.LoadFromBuffer(pr));
        EXPECT_FALSE(pr.Ok());
    }
}

TEST_F(DeviceConfigPorts, PortsInTheAddressAndFixedNumbering)
{
    CDeviceConfig& config = DeviceConfig();
    ASSERT_NE(config.AddNetDevice("0000000000000001", "first", "\\Device\\Abc"), nullptr);
    ASSERT_NE(config.AddNetDevice("0000000000000002", "second", "\\Device\\Abc"), nullptr);
    std::string error;
    EXPECT_EQ(config.AddNetDevice("1", "bad", "\\Device\\..\\x", &error), nullptr);
    EXPECT_FALSE(error.empty());
    // The refused third device must not leave an entry behind, and the indexes used below need
    // two.
    ASSERT_EQ(config.g_NetDevices.size(), 2u);

    // Port -1 is the panel, 0 the slave and 1 the main device. The network devices follow from 2,
    // or from 3 once the expansion device takes 2, so a port number has a meaning only together
    // with this setting.
    PanelSettings().g_HasExpansionPort = false;
    EXPECT_EQ(config.DeviceOfComNO(-1), &config.g_Panel);
    EXPECT_EQ(config.DeviceOfComNO(0), &config.g_SlaveDevice);
    EXPECT_EQ(config.DeviceOfComNO(1), &config.g_MainDevice);
    EXPECT_EQ(config.DeviceOfComNO(2), config.g_NetDevices[0].get());
    EXPECT_EQ(config.DeviceOfComNO(3), config.g_NetDevices[1].get());
    EXPECT_EQ(config.DeviceOfComNO(4), nullptr);
    EXPECT_EQ(config.GetExpandDevice(), nullptr);
    EXPECT_EQ(config.NetComNO(0), 2);

    PanelSettings().g_HasExpansionPort = true;
    EXPECT_EQ(config.DeviceOfComNO(2), &config.g_ExpandDevice);
    EXPECT_EQ(config.DeviceOfComNO(3), config.g_NetDevices[0].get());
    EXPECT_EQ(config.GetExpandDevice(), &config.g_ExpandDevice);
    EXPECT_EQ(config.NetComNO(1), 4);

    // Here -1 finds nothing, while DeviceOfComNO answers it with the panel.
    EXPECT_EQ(config.DeviceOfNumber(2), &config.g_ExpandDevice);
    EXPECT_EQ(config.DeviceOfNumber(3), config.g_NetDevices[0].get());
    EXPECT_EQ(config.DeviceOfNumber(5), nullptr);
    EXPECT_EQ(config.DeviceOfNumber(-1), nullptr);

    // Asking for more than there are removes the two that exist. The result lists their ports,
    // last first, counted with the expansion port on.
    EXPECT_EQ(config.RemoveLastNetDevices(5), (std::vector<int>{4, 3}));
    EXPECT_TRUE(config.g_NetDevices.empty());
}

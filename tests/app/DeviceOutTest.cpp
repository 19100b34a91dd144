/*
 * Checks how a device builds its poll table through its download library. Addresses are first
 * collected as frames by station and area, FrameForm then turns them into runs, and the frame
 * size, the table and the references of DownUnit are taken after that. Other tests cover which
 * library file is chosen, what is written when a library cannot be loaded, the paths of ini and
 * firmware files, and the communication settings record.
 */
#include "DeviceTestSupport.h"

#include "inhouse/GenericDownloadLibrary.h"
#include "model/DeviceLibraryRegistry.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "support/ProgramState.h"

namespace {

const char* const kPlcIni = R"([descript]
SpecInfoDll=\Device\KvGenSpec.dll
DownLoadDll=\Device\KvGenDown.dll
%EMU%
[GenericRules]
MaxRunLength=8
[object]
objectnum=1
[object1]
CanAct=1
TypeNO=7
BitLength=16
CanSelectType =4
DescripNum=1
[object1Descrip1]
MaxNumber=999
)";

std::string PlcIni(const std::string& emulatorLines = "")
{
    std::string s = kPlcIni;
    // The 5 is the length of the marker. The marker must stay in kPlcIni, since replace throws
    // when find has found nothing.
    s.replace(s.find("%EMU%"), 5, emulatorLines);
    return s;
}

// Size pass and writer agree, and the table is what WriteFrames wrote.
std::vector<uint8_t> Table(const CDeviceOut& dev)
{
    CByteWriter counter = CByteWriter::Counter();
    dev.WriteFrames(counter);
    CByteWriter w;
    dev.WriteFrames(w);
    EXPECT_EQ(counter.Size(), w.Size());
    EXPECT_EQ(int(w.Size()), dev.GetPollTableSize());
    // The 2 bytes are the item count in front of the frames.
    EXPECT_EQ(int(w.Size()), 2 + dev.GetFramesSize());
    return w.Take();
}

} // namespace

class DeviceOut : public CProgramStateTest
{
protected:
    CTempInstall m_install;
};

TEST_F(DeviceOut, PollTableThroughTheGenericLibrary)
{
    m_install.Write("Device/Plc/Plc.ini", PlcIni());
    CDevicePLC dev;
    ASSERT_TRUE(dev.Load("\\Device\\Plc"));
    ASSERT_TRUE(dev.LoadDeviceLibraries(1));
    EXPECT_TRUE(dev.IsDownloadLibraryLoaded());
    EXPECT_TRUE(dev.IsSpecLibraryLoaded());

    CDeviceFrame* a = dev.AddAddressToFrames(0, 1, 7);
    // FrameForm has to turn 12, 10, 11 into one run that starts at 10 and has 3 addresses.
    a->addresses = {{12, 0}, {10, 0}, {11, 0}};
    CDeviceFrame* b = dev.AddAddressToFrames(0, 2, 7);
    b->addresses = {{300, 0}};
    EXPECT_EQ(dev.AddAddressToFrames(0, 1, 7), a) << "same station and area: the same frame";
    ASSERT_EQ(dev.Frames().Entries().size(), 1u);
    ASSERT_EQ(dev.Frames().Entries()[0].stations.size(), 2u);
    EXPECT_EQ(dev.Frames().Entries()[0].stations[1].station, 2) << "a new station goes to the end";

    dev.FrameForm();
    // Two items of 9 bytes each; the 2-byte count is not part of this size.
    EXPECT_EQ(dev.GetFramesSize(), 18);
    // Numbers of two bytes have the low byte first, so 300 = 0x012C is written 2C 01.
    const std::vector<uint8_t> expect = {
        2, 0,                                 // two items
        0, 1, 7, 10, 0, 3, 0, 16, 0,          // station 1, D10..D12
        0, 2, 7, 0x2C, 0x01, 1, 0, 16, 0,     // station 2, D300
    };
    EXPECT_EQ(Table(dev), expect);

    CByteWriter ref;
    // A reference is the index of the item and the offset in its run: D300 gives item 1, offset 0,
    // and D11 in the run from D10 gives item 0, offset 1.
    dev.DownUnit(ref, 0, 2, 7, 300, 0xFFFF);
    dev.DownUnit(ref, 0, 1, 7, 11, 0xFFFF);
    EXPECT_EQ(ref.Buffer(), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 1, 0}));

    std::vector<uint8_t> rules;
    EXPECT_TRUE(dev.DownRules(rules));
    EXPECT_FALSE(rules.empty());
    EXPECT_TRUE(dev.DeleteData());
    EXPECT_TRUE(dev.FreeSpecLibrary());
    EXPECT_FALSE(dev.IsSpecLibraryLoaded());
    EXPECT_FALSE(dev.FreeSpecLibrary());

    dev.ClearFrames();
    EXPECT_TRUE(dev.Frames().Empty());
    EXPECT_EQ(Table(dev), (std::vector<uint8_t>{0, 0}));
    dev.FreeDownloadLibrary();
    EXPECT_FALSE(dev.IsDownloadLibraryLoaded());
}

TEST_F(DeviceOut, ADeviceWhoseLibraryCannotBeLoadedHasAnEmptyPollTable)
{
    std::string ini = PlcIni();
    ini.replace(ini.find("KvGenDown"), 9, "Missing");
    ini.replace(ini.find("KvGenSpec"), 9, "AlsoMissing");
    m_install.Write("Device/Plc/Plc.ini", ini);
    CDevicePLC dev;
    ASSERT_TRUE(dev.Load("\\Device\\Plc"));
    // Loading still reports success; the two queries below are what tells that a library is
    // missing.
    EXPECT_TRUE(dev.LoadDeviceLibraries(1));
    EXPECT_FALSE(dev.IsDownloadLibraryLoaded());
    EXPECT_FALSE(dev.IsSpecLibraryLoaded());

    dev.AddAddressToFrames(0, 1, 7)->addresses = {{10, 0}, {11, 0}};
    dev.FrameForm();
    EXPECT_EQ(dev.GetFramesSize(), 0);
    EXPECT_EQ(Table(dev), (std::vector<uint8_t>{0, 0}));

    CByteWriter ref;
    dev.DownUnit(ref, 0, 1, 7, 10, 0xFFFF);
    EXPECT_EQ(ref.Buffer(), (std::vector<uint8_t>{0, 0, 0, 0})) << "the record keeps its 4 bytes";
    // Filled beforehand, so the empty result shows that DownRules clears it on failure.
    std::vector<uint8_t> rules{1, 2};
    EXPECT_FALSE(dev.DownRules(rules));
    EXPECT_TRUE(rules.empty());
    EXPECT_FALSE(dev.DeleteData());
}

TEST_F(DeviceOut, LibraryFilesByBuildAndDefaults)
{
    m_install.Write("Device/Plc/Plc.ini", PlcIni("EmluatorDownLoadDll=\\Device\\EmuDown.dll\n"));
    m_install.Write("Device/Bare/Bare.ini", "[object]\nobjectnum=0\n");
    CDevicePLC plc;
    ASSERT_TRUE(plc.Load("\\Device\\Plc"));
    // The first argument chooses the download or the spec library, the second the emulator key,
    // which gives way to the plain key if absent.
    EXPECT_EQ(plc.ResolveLibraryFile(true, false), "\\Device\\KvGenDown.dll");
    EXPECT_EQ(plc.ResolveLibraryFile(true, true), "\\Device\\EmuDown.dll");
    EXPECT_EQ(plc.ResolveLibraryFile(false, true), "\\Device\\KvGenSpec.dll") << "no emulator key: the panel key";
    CDevicePLC bare;
    ASSERT_TRUE(bare.Load("\\Device\\Bare"));
    EXPECT_EQ(bare.ResolveLibraryFile(true, false), "\\Device\\Bare\\DevDown.dll");
    EXPECT_EQ(bare.ResolveLibraryFile(false, false), "\\Device\\Bare\\DevSpec.dll");

    // The PC simulation build picks the emulator's library.
    int created = 0;
    CDeviceLibraryRegistry::RegisterDownloadLibrary("EmuDown", [&created] {
        ++created;
        return std::make_unique<CGenericDownloadLibrary>();
    });
    // 3 is bit 0 for the download library plus bit 1 for the simulation, so the factory registered
    // for EmuDown must run once.
    ASSERT_TRUE(plc.LoadDeviceLibraries(3));
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(plc.IsDownloadLibraryLoaded());
    plc.FreeDownloadLibrary();
    ASSERT_TRUE(plc.LoadDeviceLibraries(0));
    EXPECT_FALSE(plc.IsDownloadLibraryLoaded()) << "flags bit 0 clear: no download library";
    EXPECT_TRUE(plc.IsSpecLibraryLoaded());

    CDevicePLC none;
    EXPECT_FALSE(none.LoadDeviceLibraries(1));
}

TEST_F(DeviceOut, IniAndFirmwarePaths)
{
    m_install.Write("Device/Plc/Plc.ini", PlcIni());
    m_install.Write("Device/Fw/Fw.ini", "[descript]\nFirmwareName=Core\n");
    CDevicePLC plc;
    ASSERT_TRUE(plc.Load("\\device\\PLC"));
    EXPECT_EQ(plc.GetIniPath(), m_install.Root() + "/Device/Plc/Plc.ini") << "found without regard to case";
    // The ini path takes its spelling from the disk, this one from the name passed to Load, unless
    // FirmwareName gives another.
    EXPECT_EQ(plc.GetSysFile(), m_install.Root() + "/PLC/PLC.sys");
    CDevicePLC fw;
    ASSERT_TRUE(fw.Load("\\Device\\Fw"));
    EXPECT_EQ(fw.GetSysFile(), m_install.Root() + "/Core/Core.sys");
}

TEST(ComInfo, RecordAndDeviceDefaults)
{
    CTempInstall install;
    // Retry is missing in the device file below, so it is taken from here.
    install.Write("Device/Descript.ini", "[Communication]\nRetry=5\n");
    const std::string ini = install.Write("Device/Plc/Plc.ini",
                                          "[Communication]\nBaudRate=19200\nDataBits=7\nParity=1\nStopBits=2\n"
                                          "WaitTime=70000\n[StationNo]\nDeviceDefaultStationNo=9\n");
    const ComInfo c = ComInfo::FromDeviceIni(ini);
    EXPECT_EQ(c.BaudRate, 19200);
    EXPECT_EQ(c.DataBits, 7);
    EXPECT_EQ(c.Parity, 1);
    EXPECT_EQ(c.StopBits, 2);
    // The field has 16 bits: 70000 - 65536 leaves 4464, whose low byte 0x70 is checked at offset
    // 16 of the record.
    EXPECT_EQ(c.WaitTime, uint16_t(70000));
    EXPECT_EQ(c.StationNo, 9);
    EXPECT_EQ(c.IsSend, 1);
    EXPECT_EQ(c.ExchangeWord, 0);
    EXPECT_EQ(c.Retry, 5);
    EXPECT_EQ(c.RcvTimeOut, 1000);

    CByteWriter w;
    c.Write(w);
    ASSERT_EQ(w.Size(), ComInfo::kSize);
    const std::vector<uint8_t>& b = w.Buffer();
    // 19200 is 0x4B00, low byte first; the 1000 of RcvTimeOut is 0x03E8 at offset 36.
    EXPECT_EQ(b[0], 0x00);
    EXPECT_EQ(b[1], 0x4B);
    EXPECT_EQ(b[16], uint8_t(70000 & 0xFF));
    EXPECT_EQ(b[18], 9);
    EXPECT_EQ(b[28], 5);
    EXPECT_EQ(b[36], 0xE8);
    EXPECT_EQ(b[37], 0x03);
    ComInfo back;
    CByteReader r(b);
    ASSERT_TRUE(back.Read(r));
    EXPECT_EQ(back, c);
    const std::vector<uint8_t> shortData(b.begin(), b.end() - 1);
    CByteReader sr(shortData);
    // With one byte too few, Read must fail and leave the fields at their initial values.
    ComInfo untouched;
    EXPECT_FALSE(untouched.Read(sr));
    EXPECT_EQ(untouched, ComInfo{});
}

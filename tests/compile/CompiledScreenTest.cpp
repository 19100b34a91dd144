#include "model/DownloadTestUnits.h"
#include "units/data/VarTestSupport.h"

#include "model/CountedOnlyScope.h"
#include "model/DeviceConfig.h"
#include "model/DeviceOut.h"
#include "model/Pic.h"
#include "model/PollDevices.h"
#include "model/TreeNode.h"
#include "model/UnitCompileContext.h"
#include "model/UnitRecord.h"
#include "platform/ByteWriter.h"
#include "units/actions/UnitActAnimalRotate.h"
#include "units/actions/UnitActComsend.h"
#include "units/data/UnitAlarm.h"
#include "units/data/UnitHorse.h"
#include "units/data/UnitKey.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace testunits;

namespace {

using ByteVec = std::vector<uint8_t>;

PanelFormat Panel(int colorBits, int coordBits = 16)
{
    PanelFormat f;
    f.g_ColorBits = colorBits;
    f.g_CoordBits = coordBits;
    f.g_PanelPalette = {0x000000, 0xFFFFFF};
    f.g_PaletteValues = {0x10, 0x11};
    return f;
}

// Device objects of their own, so no installation is needed where the tables
// stay empty.
struct Devices
{
    CDevicePLC slave, main, expand;
    CDeviceNet net1, net2;

    SPollDevices Poll(bool expansion)
    {
        SPollDevices d;
        d.slave = &slave;
        d.main = &main;
        d.hasExpansionPort = expansion;
        if (expansion)
            d.expand = &expand;
        d.net = {&net1, &net2};
        return d;
    }
};

TEST(CompiledScreen, EmptyScreenIsColourCountAndEmptyTables)
{
    struct Case
    {
        int colorBits;
        bool expansion;
        bool pcSimulation;
        ByteVec expect;
    };
    const Case cases[] = {
        {8, false, false, {0x11, 0, 0, 0, 0, 0, 0}},
        {16, true, false, {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}},
        {24, false, true, {0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {32, true, true, {0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // A depth the encoder writes as 16 bits: the size follows the encoder.
        {12, false, false, {0xFF, 0xFF, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colorBits << " bits, expansion " << c.expansion << ", PC "
                                        << c.pcSimulation);
        PanelFormat f = Panel(c.colorBits);
        f.g_RedLength = f.g_GreenLength = f.g_BlueLength = 4;
        for (int i = 0; i < 16; ++i) {
            f.redLevelTable.push_back(uint8_t(i * 17));
            f.greenLevelTable.push_back(uint8_t(i * 17));
            f.blueLevelTable.push_back(uint8_t(i * 17));
        }
        f.BuildLevelLookups();
        CUnitCompileContext ctx(f);
        Devices devices;
        ctx.pollDevices = devices.Poll(c.expansion);
        ctx.g_PcSimulationBuild = c.pcSimulation;
        CPic screen;
        screen.m_background = 0xFFFFFF;
        const int size = screen.GetCompiledSize(ctx);
        const ByteVec bytes = screen.CompileToBuffer(ctx);
        EXPECT_EQ(size, int(bytes.size()));
        if (c.colorBits != 16 && c.colorBits != 12) {
            EXPECT_EQ(bytes, c.expect);
        } else {
            ASSERT_EQ(bytes.size(), c.expect.size());
            EXPECT_EQ(ByteVec(bytes.begin() + 2, bytes.end()), ByteVec(c.expect.begin() + 2, c.expect.end()));
        }
    }
}

// The screens of a compile are written one after another through one
// buffer: a small screen after a large one gets its own bytes only, held in
// a block of their size, as it does compiled alone.
TEST(CompiledScreen, AScreenAfterALargerOneHasItsOwnBytesOnly)
{
    CUnitCompileContext ctx(Panel(8, 8));
    Devices devices;
    ctx.pollDevices = devices.Poll(false);
    CPic large, small;
    for (int i = 0; i < 300; ++i)
        large.AddUnit(MakeBox(i % 7, 1, 2, 3));
    small.m_background = 0xFFFFFF;
    small.AddUnit(MakeBox(4, 5, 6, 7));

    const ByteVec largeBytes = large.CompileToBuffer(ctx);
    const ByteVec smallBytes = small.CompileToBuffer(ctx);
    EXPECT_EQ(largeBytes.size(), size_t(large.GetCompiledSize(ctx)));
    EXPECT_EQ(smallBytes.size(), size_t(small.GetCompiledSize(ctx)));
    EXPECT_EQ(largeBytes.capacity(), largeBytes.size());
    EXPECT_EQ(smallBytes.capacity(), smallBytes.size());

    CUnitCompileContext alone(Panel(8, 8));
    alone.pollDevices = devices.Poll(false);
    EXPECT_EQ(smallBytes, small.CompileToBuffer(alone));
    EXPECT_EQ(largeBytes, large.CompileToBuffer(ctx));
}

TEST(CompiledScreen, HiddenUnitsComeFirstAndEveryEntryHasItsOwnIndexes)
{
    CUnitCompileContext ctx(Panel(8, 8));
    Devices devices;
    ctx.pollDevices = devices.Poll(false);
    CPic screen;
    screen.m_background = 0x000000;
    screen.AddUnit(MakeBox(1, 0, 0, 0));
    auto hidden = MakeBox(2, 0, 0, 0);
    hidden->m_flags = CUnit::kFlagHidden | CUnit::kFlagCopyXToVariable;
    hidden->m_bindY.variable = hidden->AddVariable(std::make_unique<DlVar>());
    screen.AddUnit(std::move(hidden));
    screen.AddUnit(MakeBox(3, 0, 0, 0));

    const ByteVec bytes = screen.CompileToBuffer(ctx);
    const ByteVec expect{
        0x10, 0x03, 0x00,                                             // black, three units
        0x02, 0x00, kBoxCode, 0xFF, 0x00, 0x00, 0x01, 0x00,           // U2: two units, one variable
        kDlVarCode, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x02, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,   // x, y bound to index 1, h, w
        0x01, 0x00, kBoxCode, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, // U1
        0x01, 0x00, kBoxCode, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, // U3
        0x00, 0x00, 0x00, 0x00,                                       // slave and main tables
    };
    EXPECT_EQ(bytes, expect);
    EXPECT_EQ(screen.GetCompiledSize(ctx), int(bytes.size()));
}

// A tree node gives its screen's compiled size; a folder and an empty leaf 0.
TEST(CompiledScreen, TreeNodeGivesItsScreensCompiledSize)
{
    CUnitCompileContext ctx(Panel(8, 8));
    Devices devices;
    ctx.pollDevices = devices.Poll(false);
    auto screen = std::make_unique<CPic>();
    screen->AddUnit(MakeBox(1, 0, 0, 0));
    const int expect = screen->GetCompiledSize(ctx);
    ASSERT_GT(expect, 0);

    CTreeNode folder;
    EXPECT_EQ(folder.GetCompiledSize(ctx), 0);
    CTreeNode* leaf = folder.AddChild(std::make_unique<CTreeNode>());
    EXPECT_EQ(leaf->GetCompiledSize(ctx), 0);
    leaf->SetScreen(std::move(screen));
    EXPECT_EQ(leaf->GetCompiledSize(ctx), expect);
    EXPECT_EQ(folder.GetCompiledSize(ctx), 0);
}

// A unit whose record writes fewer bytes than its size pass counts (the
// bytes it declares through CountOnly, as a few action kinds do): the entry
// keeps its size and the missing bytes are 0.
class ShortWriter : public DlBox
{
public:
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override
    {
        w.U8(kBoxCode);
        w.U8(0);
        ctx.CountOnly(w, 2);
    }
};

TEST(CompiledScreen, AnEntryIsAlwaysTwoPlusTheRecordSize)
{
    CUnitCompileContext ctx(Panel(8));
    Devices devices;
    ctx.pollDevices = devices.Poll(false);
    CPic screen;
    screen.AddUnit(std::make_unique<ShortWriter>());
    const ByteVec bytes = screen.CompileToBuffer(ctx);
    EXPECT_EQ(bytes, (ByteVec{0x11, 0x01, 0x00, 0x01, 0x00, kBoxCode, 0x00, 0x00, 0x00, 0, 0, 0, 0}));
    EXPECT_EQ(screen.GetCompiledSize(ctx), int(bytes.size()));
}

// The compiled screen as its entries should be: each the unit count and
// the record written alone with its unit indexes in place, padded with
// zeros to 2 + the size the size pass measured, which is what was written
// plus what the record counts without writing.
ByteVec EntriesAsMeasured(const CPic& screen, CUnitCompileContext& ctx)
{
    ByteVec expect{0x10, uint8_t(screen.m_units.size()), 0x00};
    for (const auto& unit : screen.m_units) {
        const size_t size = 2 + size_t(unit->GetDownloadSize(ctx));
        CByteWriter entry;
        entry.U16(unit->GetUnitCount());
        CUnitDownloadContext record(ctx);
        CCountedOnlyScope countedOnly(record);
        unit->WriteDownloadRecord(entry, record);
        record.ResolveIndexFixups(entry);
        ByteVec bytes = entry.Take();
        EXPECT_EQ(bytes.size() + countedOnly.Bytes(), size) << "measured and written agree";
        bytes.resize(size, 0);
        expect.insert(expect.end(), bytes.begin(), bytes.end());
    }
    expect.insert(expect.end(), {0, 0, 0, 0});
    return expect;
}

// The compiled screen writes each record once, straight into the screen's
// bytes, and adds the zeros of what the record counts without writing. Each
// entry is what the size pass and a record of its own made of it: the unit
// count, the record with its unit indexes in place, zeros up to 2 + the
// counted size. The static alarm bar and marquee count their bindings as a
// top-level record only; the static send and animation actions count theirs
// wherever they are.
TEST(CompiledScreen, EachEntryIsTheRecordWrittenOnceInItsCountedSize)
{
    CUnitCompileContext ctx(Panel(8, 8));
    Devices devices;
    ctx.pollDevices = devices.Poll(false);
    CPic screen;
    screen.m_background = 0x000000;
    screen.AddUnit(std::make_unique<CUnitAlarm>());
    screen.AddUnit(std::make_unique<CUnitHorse>());
    screen.AddUnit(std::make_unique<CUnitActComsend>());
    screen.AddUnit(std::make_unique<CUnitActAnimalRotate>());
    auto key = std::make_unique<CUnitKey>();
    key->AddSubUnit(std::make_unique<CUnitHorse>());
    key->AddSubUnit(std::make_unique<CUnitActComsend>());
    key->AddSubUnit(std::make_unique<CUnitActAnimalRotate>());
    screen.AddUnit(std::move(key));
    auto bound = MakeBox(4, 0, 0, 0);
    bound->m_bindY.variable = bound->AddVariable(std::make_unique<DlVar>());
    screen.AddUnit(std::move(bound));

    const ByteVec expect = EntriesAsMeasured(screen, ctx);
    EXPECT_EQ(screen.CompileToBuffer(ctx), expect);
}

// The send action and the marquee hold values a user may type past what
// their records carry (a port past a byte, a send text past the 255 bytes a
// download carries or in a double-byte code page, a length and a message
// value past their widths): whatever they hold, what the size pass measures
// is what the record's entry holds, and the project record's size is the
// bytes written.
TEST(CompiledScreen, MeasuredSizesAreTheBytesWrittenForValuesPastTheirWidths)
{
    CUnitCompileContext ctx(Panel(8, 8));
    Devices devices;
    ctx.pollDevices = devices.Poll(false);
    CPic screen;
    screen.m_background = 0x000000;
    std::string chinese;
    for (int i = 0; i < 200; ++i)
        chinese += "\xCB\xAE";
    const struct
    {
        int32_t port;
        std::string text;
    } sends[] = {
        {256, std::string(300, 'x')},
        {-1, "0x1FF,0x,0xZZ," + std::string(254, 'y') + ",0x01,0x02"},
        {INT32_MIN, chinese},
        {INT32_MAX, std::string(CUnitActComsend::kMaxText, 'q')},
        {2, "a,,b,"},
    };
    auto key = std::make_unique<CUnitKey>();
    for (const auto& c : sends) {
        for (bool onScreen : {true, false}) {
            auto send = std::make_unique<CUnitActComsend>();
            send->m_operand = c.port;
            send->m_sendText = c.text;
            EXPECT_EQ(size_t(send->GetSaveSize()), CUnitRecord::ToBytes(*send).size());
            if (onScreen)
                screen.AddUnit(std::move(send));
            else
                key->AddSubUnit(std::move(send));
        }
    }
    auto marquee = [](int32_t value) {
        auto horse = std::make_unique<CUnitHorse>();
        horse->m_lengthSetting = value;
        horse->m_byteSetting = value;
        horse->m_scrollFlag = value;
        for (int w : {11, 30000})
            horse->AddSubUnit(std::make_unique<DlBox>())->m_width = w;
        horse->m_messages.emplace_back();
        *horse->m_messages.back().value = value;
        horse->m_messages.back().unitCount = 2;
        return horse;
    };
    for (int32_t value : {256, -1, 65536, INT32_MIN}) {
        std::unique_ptr<CUnitHorse> horse = marquee(value);
        std::string error;
        const std::vector<uint8_t> record = CUnitRecord::ToBytes(*horse, &error);
        EXPECT_FALSE(record.empty()) << error;
        EXPECT_EQ(size_t(horse->GetSaveSize()), record.size());
        screen.AddUnit(std::move(horse));
        key->AddSubUnit(marquee(value));
    }
    screen.AddUnit(std::move(key));

    const ByteVec expect = EntriesAsMeasured(screen, ctx);
    EXPECT_EQ(screen.CompileToBuffer(ctx), expect);
    EXPECT_EQ(screen.GetCompiledSize(ctx), int(expect.size()));
}

// ---- poll tables -------------------------------------------------------------------

// The variable test installation plus a device "Gd" that names the generic
// libraries, on the slave port; "Dv" (main port) names no library this
// program carries, so its download library fails to load.
class PollTables : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string gd = FixtureText("small/Device/Dv/Dv.ini");
        gd.replace(gd.find("[descript]\n"), 11,
                   "[descript]\nSpecInfoDll=\\Device\\KvGenSpec.dll\nDownLoadDll=\\Device\\KvGenDown.dll\n");
        gd += "[GenericRules]\nMaxRunLength=64\n";
        m_install.Write("Device/Gd/Gd.ini", gd);
        ASSERT_TRUE(DeviceConfig().g_SlaveDevice.Load("\\Device\\Gd"));
        ASSERT_TRUE(DeviceConfig().g_SlaveDevice.LoadDeviceLibraries(1));
        ASSERT_TRUE(DeviceConfig().g_SlaveDevice.IsDownloadLibraryLoaded());
        DeviceConfig().g_MainDevice.LoadDeviceLibraries(1);
        ASSERT_FALSE(DeviceConfig().g_MainDevice.IsDownloadLibraryLoaded());
        m_ctx.SetPanel(Panel(8));
        m_ctx.pollDevices = SPollDevices::Of(DeviceConfig(), false);
    }

    CUnitVarRead* Read(int comNo, uint8_t unitType, uint8_t objectType, uint8_t dataType,
                       std::vector<uint32_t> parts, int station = 2)
    {
        auto v = std::make_unique<CUnitVarRead>();
        vartest::SetAddress(*v, 1, comNo, unitType, objectType, dataType, std::move(parts), station);
        return static_cast<CUnitVarRead*>(m_screen.AddUnit(std::move(v)));
    }

    static std::vector<SPollAddress> Addresses(const CDeviceOut& d, int station, int objectType)
    {
        const CDeviceFrame* f = d.Frames().Find(0, station, objectType);
        return f ? f->addresses : std::vector<SPollAddress>{};
    }

    vartest::CVarInstall m_install;
    CUnitCompileContext m_ctx;
    CPic m_screen;
};

TEST_F(PollTables, AddressPairsFollowTheVariablesWidth)
{
    Read(0, VAR_KIND_REG, 7, TYPE_DWORD, {100});     // 32 bits of 16-bit registers
    Read(0, VAR_KIND_BIT, 8, TYPE_BIT, {200, 3});    // one bit of a word
    Read(0, VAR_KIND_REG, 7, TYPE_WORD, {100});      // already there
    m_screen.BuildPollTables(m_ctx);

    std::vector<SPollAddress> words;
    for (uint16_t w : {100, 101})
        for (uint16_t s = 0; s < 16; ++s)
            words.push_back({w, s});
    EXPECT_EQ(Addresses(DeviceConfig().g_SlaveDevice, 2, 7), words);
    EXPECT_EQ(Addresses(DeviceConfig().g_SlaveDevice, 2, 8), (std::vector<SPollAddress>{{200, 3}}));
}

TEST_F(PollTables, VariablesAreSortedByPortStationObjectAndAddress)
{
    Read(1, VAR_KIND_REG, 7, TYPE_WORD, {5}, 3);
    Read(1, VAR_KIND_REG, 7, TYPE_WORD, {9}, 2);
    Read(0, VAR_KIND_REG, 7, TYPE_WORD, {7}, 4);
    CUnitVarRead* a = Read(1, VAR_KIND_REG, 7, TYPE_WORD, {1}, 2);
    std::vector<CUnitVar*> sorted;
    m_screen.CollectPollVariables(sorted);
    ASSERT_EQ(sorted.size(), 4u);
    EXPECT_EQ(sorted[0]->m_addr.ComNO, 0);
    EXPECT_EQ(sorted[1], a);
    EXPECT_EQ(sorted[2]->m_addr.SegValue[0], 9u);
    EXPECT_EQ(sorted[3]->m_addr.StationNO, 3);

    m_screen.BuildPollTables(m_ctx);
    const auto& stations = DeviceConfig().g_MainDevice.Frames().Entries().at(0).stations;
    ASSERT_EQ(stations.size(), 2u);
    EXPECT_EQ(stations[0].station, 2) << "station 2 reaches the device first";
    EXPECT_EQ(stations[1].station, 3);
}

TEST_F(PollTables, SizeEqualsBytesAlsoForADeviceWhoseLibraryFailed)
{
    Read(0, VAR_KIND_REG, 7, TYPE_WORD, {12});
    Read(0, VAR_KIND_REG, 7, TYPE_WORD, {10});
    Read(0, VAR_KIND_REG, 7, TYPE_WORD, {11});
    Read(1, VAR_KIND_REG, 7, TYPE_WORD, {1});  // the main device's library failed
    const int size = m_screen.GetCompiledSize(m_ctx);
    const ByteVec bytes = m_screen.CompileToBuffer(m_ctx);
    ASSERT_EQ(size, int(bytes.size()));
    // The tables at the end: the slave's one frame item, then the main
    // device's empty table.
    const ByteVec tail(bytes.end() - 13, bytes.end());
    EXPECT_EQ(tail, (ByteVec{1, 0, 0, 2, 7, 10, 0, 3, 0, 16, 0, 0, 0}));
    // Written tables leave no frames behind for the next screen.
    EXPECT_TRUE(DeviceConfig().g_SlaveDevice.Frames().Empty());
    EXPECT_TRUE(DeviceConfig().g_MainDevice.Frames().Empty());
    // A second compile of the same screen gives the same bytes.
    EXPECT_EQ(m_screen.CompileToBuffer(m_ctx), bytes);
}

TEST_F(PollTables, NetworkDevicesAreOnlyPolledInAPcSimulationBuild)
{
    std::string error;
    CDeviceNet* net = DeviceConfig().AddNetDevice("1", "net", "\\Device\\Gd", &error);
    ASSERT_NE(net, nullptr) << error;
    ASSERT_TRUE(net->LoadDeviceLibraries(1));
    Read(2, VAR_KIND_REG, 7, TYPE_WORD, {40});
    for (bool pc : {false, true}) {
        SCOPED_TRACE(pc);
        m_ctx.pollDevices = SPollDevices::Of(DeviceConfig(), false);
        m_ctx.g_PcSimulationBuild = pc;
        m_screen.BuildPollTables(m_ctx);
        EXPECT_EQ(Addresses(*net, 2, 7).size(), pc ? 16u : 0u);
        const int size = m_screen.GetCompiledSize(m_ctx);
        const ByteVec bytes = m_screen.CompileToBuffer(m_ctx);
        EXPECT_EQ(size, int(bytes.size()));
        if (pc) {
            EXPECT_EQ(ByteVec(bytes.end() - 11, bytes.end()), (ByteVec{1, 0, 0, 2, 7, 40, 0, 1, 0, 16, 0}));
        }
        EXPECT_TRUE(net->Frames().Empty());
    }
}

TEST(PollDevices, PortsMapToTheirDevices)
{
    Devices d;
    for (bool expansion : {false, true}) {
        SCOPED_TRACE(expansion);
        const SPollDevices p = d.Poll(expansion);
        EXPECT_EQ(p.DeviceOfPort(0), &d.slave);
        EXPECT_EQ(p.DeviceOfPort(1), &d.main);
        EXPECT_EQ(p.DeviceOfPort(2), expansion ? static_cast<CDeviceOut*>(&d.expand) : &d.net1);
        EXPECT_EQ(p.DeviceOfPort(expansion ? 4 : 3), &d.net2);
        EXPECT_EQ(p.DeviceOfPort(expansion ? 5 : 4), nullptr);
        EXPECT_EQ(p.DeviceOfPort(-1), nullptr);
        EXPECT_EQ(p.TableDevices(false).size(), expansion ? 3u : 2u);
        EXPECT_EQ(p.TableDevices(true).size(), expansion ? 5u : 4u);
    }
}

} // namespace

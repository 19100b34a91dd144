/*
 * Checks how system settings reach the open project: the byte form of the settings block, the
 * memory layout applied from an edited block, device and panel changes loaded from ini files, and
 * units carried from one communication screen to another. Each test starts from an empty project
 * in an install of its own and reads the outcome through global accessors such as
 * ProjectSettings() and DeviceConfig(). Calls made on logged units gather in one static list,
 * which is cleared around each test. Several tests run their cases in sequence on the same state,
 * so the order of their tables matters.
 */
#include "app/SystemSettings.h"

#include "app/ProjectTestSupport.h"
#include "model/DeviceField.h"
#include "model/DeviceObject.h"
#include "model/ScreenTestSupport.h"
#include "platform/ByteReader.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

namespace {

using screentest::CallLog;

class SystemSettingsTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        // Two panels of known size, 640x480 and 320x240, give the scale test exact factors of 2
        // and one half.
        m_install.Write("Panel/S/P2/hmi.ini", "[Generate]\nwidth=640\nheight=480\ncolorlength=16\n");
        m_install.Write("Panel/S/P3/hmi.ini", "[Generate]\nwidth=320\nheight=240\ncolorlength=16\n");
        projtest::MakeEmptyProject();
        // Cleared after the project is made, so that only calls the test itself causes are
        // compared.
        CallLog::Calls().clear();
    }
    void TearDown() override
    {
        CallLog::Calls().clear();
        CProgramStateTest::TearDown();
    }
    std::string Ini(const std::string& relative) const { return m_install.Root() + "/" + relative; }
    // A unit that records the calls made on it; its name leads each entry, as in "u DeviceRemoved
    // 1 3".
    static std::unique_ptr<CUnit> Logged(const char* name)
    {
        auto unit = std::make_unique<CallLog>();
        unit->m_name = name;
        return unit;
    }

    projtest::CProjectInstall m_install;
};

TEST_F(SystemSettingsTest, BlockByteForm)
{
    SPanelSettingsBlock block;
    block.sysHeadWord = 0x11223344;
    // Nine distinct values, 100 to 108, so that a shifted or swapped word shows up.
    for (size_t i = 0; i < 9; ++i)
        block.sysParamWords[i] = uint32_t(100 + i);
    block.sysShortA = 0x5566;
    block.sysShortB = 0x7788;
    block.multiPanelMode = 2;
    block.slavePort.BaudRate = 9600;
    block.mainPort.BaudRate = 19200;
    block.expandPort.RcvTimeOut = 77;
    block.memory = {512, 100, 28, 2, 64};
    block.scalingMode = 3;
    const std::vector<uint8_t> bytes = block.ToBytes();
    ASSERT_EQ(bytes.size(), SPanelSettingsBlock::kSize);
    CByteReader r(bytes);
    struct SField
    {
        size_t offset;
        uint32_t value;
    };
    // Offsets follow from the field sizes: nine words from 4 end at 40, two shorts take 40 to 43,
    // and the three ports lie 40 bytes apart from 48, which puts the memory layout at 168. The
    // last port's 77 at 164 is the word just before it.
    const SField u32s[] = {{0, 0x11223344}, {4, 100},  {36, 108},  {44, 2},   {48, 9600}, {88, 19200},
                           {164, 77},       {168, 512}, {172, 100}, {176, 28}, {180, 2},   {184, 64},
                           {188, 0},        {208, 0},   {212, 3}};
    for (const SField& f : u32s) {
        SCOPED_TRACE(f.offset);
        r.Seek(f.offset);
        EXPECT_EQ(r.U32(), f.value);
    }
    // One seek serves both shorts: the first read moves the reader on to 42.
    r.Seek(40);
    EXPECT_EQ(r.U16(), 0x5566);
    EXPECT_EQ(r.U16(), 0x7788);

    SPanelSettingsBlock back;
    ASSERT_TRUE(back.FromBytes(bytes));
    EXPECT_EQ(back.ToBytes(), bytes);
    EXPECT_EQ(back.expandPort, block.expandPort);
    // Bytes one short of the full size are refused, and the block still equals a default one, so a
    // failed read leaves nothing half filled.
    SPanelSettingsBlock untouched;
    EXPECT_FALSE(untouched.FromBytes(std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)));
    EXPECT_EQ(untouched.ToBytes(), SPanelSettingsBlock().ToBytes());
}

TEST_F(SystemSettingsTest, MemoryLayoutResizesThePfwWordTableAndSetsTheLimits)
{
    struct SCase
    {
        uint32_t from, to;
    };
    // The table shrinks, grows and stays: 1024 to 512 keeps the values 1 to 512, while 512 to 1024
    // keeps all 512 and adds 512 zeros.
    for (const SCase c : {SCase{1024, 512}, SCase{512, 1024}, SCase{16, 16}}) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        SProjectSettings& s = ProjectSettings();
        s.MemoryLayout.PFW_Number = c.from;
        s.PfwWordTable.resize(c.from);
        for (size_t i = 0; i < c.from; ++i)
            s.PfwWordTable[i] = uint16_t(i + 1);
        SPanelSettingsBlock block = CSystemSettings::FillBlock(0);
        // The block points at the project's own table and holds no copy, so the contents compared
        // below are those of the project's vector.
        EXPECT_EQ(block.pfwWordTable, &s.PfwWordTable);
        block.memory.PFW_Number = c.to;
        block.memory.PSW_Visible = 90;
        block.memory.PSW_Invisible = 10;
        block.memory.PSB_Size = 32;
        block.sysShortB = 9;
        CSystemSettings::ApplyWords(block);
        ASSERT_EQ(s.PfwWordTable.size(), size_t(c.to));
        for (size_t i = 0; i < c.to; ++i)
            ASSERT_EQ(s.PfwWordTable[i], i < c.from ? i + 1 : 0) << i;
        EXPECT_EQ(s.MemoryLayout, block.memory);
        EXPECT_EQ(s.g_SysShortB, 9);
        // The panel's word and bit areas end where the layout says.
        const CDevicePanel& panel = DeviceConfig().g_Panel;
        for (size_t i = 0; i < panel.GetObjectCount(); ++i) {
            const CDeviceObject* object = panel.GetObjectAt(i);
            // With 90 visible and 10 invisible words, type 1 must end at 99; with a bit size of
            // 32, the other type let through here must end at 31. Limits are the last valid
            // address, one below the count.
            if (object->GetTypeNumber() <= 1 && object->GetField1()) {
                EXPECT_EQ(object->GetField1()->GetUpperLimit(), object->GetTypeNumber() == 1 ? 99 : 31);
            }
        }
    }
}

TEST_F(SystemSettingsTest, DevicesLoadAndUnitsRefitOnlyWhereTheSystemSays)
{
    // A node without a screen comes first, so the walk over the units has to pass it to reach the
    // logged one.
    ProjectNodes().ScreenFolder->AddChild(std::make_unique<CTreeNode>());
    auto leaf = std::make_unique<CTreeNode>();
    leaf->SetScreen(std::make_unique<CPic>());
    leaf->m_pic->AddUnit(Logged("u"));
    ProjectNodes().ScreenFolder->AddChild(std::move(leaf));
    CDeviceConfig& devices = DeviceConfig();
    const std::string dv = devices.g_MainDevice.GetIniPath();
    const std::string bt = Ini("Device/Bt/Bt.ini");
    ComInfo settings;
    settings.BaudRate = 4800;

    struct SCase
    {
        const char* name;
        int port;
        std::string before, after;
        const char* expectedName;
        std::vector<std::string> calls;
    };
    // Units hear of a removed device only when there was one before and its path differs from the
    // new one. An empty path before, or the same path twice, logs nothing. The second number of
    // each logged call is the port: 0 slave, 1 main, 2 expansion.
    const SCase cases[] = {
        {"main, same path", 1, dv, dv, "\\Device\\Dv", {}},
        {"main, another device", 1, dv, bt, "\\Device\\Bt", {"u DeviceRemoved 1 3"}},
        {"slave, none before", 0, "", dv, "\\Device\\Dv", {}},
        {"slave, another device", 0, dv, bt, "\\Device\\Bt", {"u DeviceRemoved 0 3"}},
        {"expansion, taken away", 2, "", "", "", {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CallLog::Calls().clear();
        std::string error;
        ASSERT_TRUE(CSystemSettings::ApplyDevice(c.port, c.before, c.after, settings, &error)) << error;
        CDevicePLC& device = c.port == 0 ? devices.g_SlaveDevice
                                         : c.port == 1 ? devices.g_MainDevice : devices.g_ExpandDevice;
        EXPECT_EQ(device.GetName(), c.expectedName);
        // The port settings are taken over in every case, even when the path stays the same or the
        // device is taken away.
        EXPECT_EQ(device.GetComInfo()->BaudRate, 4800);
        EXPECT_EQ(CallLog::Calls(), c.calls);
    }
    std::string error;
    // A device that cannot be loaded leaves the one set by the second case in place and gives a
    // reason.
    EXPECT_FALSE(CSystemSettings::ApplyDevice(1, bt, "/elsewhere/X/X.ini", settings, &error));
    EXPECT_EQ(devices.g_MainDevice.GetName(), "\\Device\\Bt");
    EXPECT_FALSE(error.empty());
}

TEST_F(SystemSettingsTest, PanelChangeIsTestedWithoutLetterCaseAndScalesByTheNewSize)
{
    const std::string p1 = DeviceConfig().g_Panel.GetIniPath();
    std::string upper = p1;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    // Only letter case differs, so this is the same panel and no change.
    EXPECT_FALSE(CSystemSettings::IsPanelChange(p1, upper));
    EXPECT_TRUE(CSystemSettings::IsPanelChange(p1, Ini("Panel/S/P2/hmi.ini")));

    struct SCase
    {
        const char* panel;
        double sx, sy;
        int width;
    };
    // The scale is new size over current size, so the order counts: 640 over the starting 320
    // gives 2, then 320 over the 640 just loaded gives 0.5.
    for (const SCase c : {SCase{"Panel/S/P2/hmi.ini", 2.0, 2.0, 640}, SCase{"Panel/S/P3/hmi.ini", 0.5, 0.5, 320}}) {
        SCOPED_TRACE(c.panel);
        CSystemSettings::SScale scale;
        std::string error;
        ASSERT_TRUE(CSystemSettings::LoadNewPanel(Ini(c.panel), scale, &error)) << error;
        EXPECT_DOUBLE_EQ(scale.sx, c.sx);
        EXPECT_DOUBLE_EQ(scale.sy, c.sy);
        EXPECT_EQ(PanelSettings().g_PanelWidth, c.width);
    }
    EXPECT_EQ(DeviceConfig().g_Panel.GetName(), "\\Panel\\S\\P3");
    CSystemSettings::SScale scale;
    // A failed load keeps the current panel; the error argument may be left out.
    EXPECT_FALSE(CSystemSettings::LoadNewPanel("/nowhere/hmi.ini", scale));
    EXPECT_EQ(DeviceConfig().g_Panel.GetName(), "\\Panel\\S\\P3");
}

TEST_F(SystemSettingsTest, UserUnitsOfTheCommunicationScreenMoveToTheNewOne)
{
    // Builds a folder with one screen numbered 0xffff, the number by which the communication
    // screen is found.
    auto screenWith = [](COwnerList<CUnit> units) {
        auto folder = std::make_unique<CTreeNode>();
        auto leaf = std::make_unique<CTreeNode>();
        leaf->SetScreen(std::make_unique<CPic>());
        leaf->m_pic->m_number = 0xffff;
        for (auto& u : units)
            leaf->m_pic->AddUnit(std::move(u));
        folder->AddChild(std::move(leaf));
        return folder;
    };
    COwnerList<CUnit> old;
    old.push_back(screentest::Rect(50, 60, 5, 5));
    old.back()->m_name = "mine";
    old.back()->CommitGeometry();
    old.push_back(screentest::Rect(0, 0, 5, 5));
    // The system's own unit is known by its whole name, whatever the letter case. The next one,
    // with a 2 at the end, therefore counts as the user's.
    old.back()->m_name = "Call_Commu_NG_Window";
    old.push_back(screentest::Rect(70, 80, 5, 5));
    old.back()->m_name = "call_commu_ng_window2";
    auto oldFolder = screenWith(std::move(old));

    COwnerList<CUnit> fresh;
    fresh.push_back(screentest::Rect(1, 1, 1, 1));
    fresh.back()->m_name = "template decoration";
    fresh.push_back(screentest::Rect(2, 2, 1, 1));
    fresh.back()->m_name = "CALL_COMMU_NG_WINDOW";
    auto newFolder = screenWith(std::move(fresh));

    COwnerList<CUnit> taken = CSystemSettings::TakeUserUnits(oldFolder.get());
    ASSERT_EQ(taken.size(), 2u);
    // The old screen ends up empty: the system's unit is dropped there and not handed back with
    // the two user units.
    EXPECT_TRUE(oldFolder->m_children[0]->m_pic->m_units.empty());
    CSystemSettings::PutUserUnits(newFolder.get(), std::move(taken));
    const auto& units = newFolder->m_children[0]->m_pic->m_units;
    ASSERT_EQ(units.size(), 3u);
    // Of the new screen's units only the system's own stays; the decoration is removed and the
    // user's units follow in their old order.
    EXPECT_EQ(units[0]->m_name, "CALL_COMMU_NG_WINDOW");
    EXPECT_EQ(units[1]->m_name, "mine");
    EXPECT_EQ(units[2]->m_name, "call_commu_ng_window2");
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(QPoint(units[i]->m_x, units[i]->m_y), QPoint(10, 10));
        // The saved position must move along with the current one, both for the unit whose
        // geometry was committed before and for the one where it was not.
        EXPECT_EQ(units[i]->m_savedX, 10);
    }
    // No screen 0xffff: the units go.
    CTreeNode empty;
    COwnerList<CUnit> more;
    more.push_back(screentest::Rect(1, 1, 1, 1));
    CSystemSettings::PutUserUnits(&empty, std::move(more));
    // A null folder is accepted as well.
    CSystemSettings::PutUserUnits(nullptr, {});
}

} // namespace

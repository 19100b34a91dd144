/*
 * Tests the address that READ and WRITE variables share: how it is set up, stored, fitted to the
 * configured devices, compared, copied and shown as text. IsOut and ComNO choose the device,
 * UnitType and ObjectType the area in it, and SegValue holds the components, with one entry in
 * IndexBindings for each. Most tests fill an address with SetAddress, then send it through the
 * record writer and reader or change the devices under it, and look at what remains. DeviceConfig
 * and PanelSettings are shared state, so other devices have to be loaded before the call under
 * test, in some tests within an installation made for each case.
 */
#include "VarTestSupport.h"

#include "model/DeviceObject.h"
#include "platform/AppFolders.h"
#include "platform/ByteReader.h"
#include "platform/PropertySheetRecorder.h"

#include <gtest/gtest.h>

using namespace vartest;
using testunits::ByteBuilder;

namespace {

// The CUnit part of a record of a unit without children, names or bindings,
// as data version 8 writes it.
ByteBuilder UnitPart(uint32_t key)
{
    // The size of this part also tells other tests where the address part of a written record
    // starts, so it has to stay as long as what the writer produces.
    ByteBuilder b;
    b.u32(key).u16(8).u16(0).u16(0).u32(0);
    b.u8(1).i32(0).i32(-1).u8(0).i32(20).i32(10).i32(5).i32(6).i32(0).i32(0);
    b.u8(1).u8(0).u8(1).dbl(0).dbl(0).dbl(0).dbl(0);
    // Four empty bindings, each stored as a pair of -1 values.
    for (int i = 0; i < 4; ++i)
        b.i32(-1).i32(-1);
    return b;
}

std::unique_ptr<CUnitVarRead> ReadRecord(const std::vector<uint8_t>& bytes, std::string* error = nullptr)
{
    // The result is null when the reader refuses the bytes, and error then holds the reason. It is
    // null as well if the record holds another class than a READ.
    std::unique_ptr<CUnit> unit = CUnitRecord::FromBytes(bytes, VarUnitFactory, error);
    return std::unique_ptr<CUnitVarRead>(dynamic_cast<CUnitVarRead*>(unit.release()));
}

} // namespace

class UnitVar : public CVarInstallTest
{
};

TEST_F(UnitVar, NewVariableAddressesTheMainDeviceOrElseThePanel)
{
    {
        // SetAddress is not called, so the values below come from the constructor and from the
        // device on the main port.
        CUnitVarRead v;
        EXPECT_EQ(v.m_addr.IsOut, 1);
        EXPECT_EQ(v.m_addr.ComNO, 1);
        EXPECT_EQ(v.m_addr.UnitType, VAR_KIND_BIT);
        EXPECT_EQ(v.m_addr.ObjectType, 0) << "the first bit area of the device";
        EXPECT_EQ(v.m_addr.StationNO, 2) << "mode 3 takes the device's default station";
        EXPECT_EQ(v.m_addr.SegValue, std::vector<uint32_t>{0});
        EXPECT_EQ(v.m_addr.IndexBindings.size(), 1u);
        EXPECT_EQ(v.GetDevice(), &DeviceConfig().g_MainDevice);
        EXPECT_EQ(v.FormatAddress(), v.GetDeviceObject()->FormatAddress(0, 0));
    }
    {
        // An installation of its own, on purpose: no device on any port.
        CTempInstall empty;
        // The constructor looks at the devices present at that moment, so the variable has to be
        // made after the empty installation.
        CUnitVarWrite v;
        EXPECT_EQ(v.m_addr.IsOut, 0) << "no device on the main port: the panel's own registers";
        EXPECT_EQ(v.m_addr.ComNO, -1);
        // Looking up the area and formatting the address both have to cope with an area that is
        // not found: one gives null, the other an empty text.
        EXPECT_EQ(v.GetDeviceObject(), nullptr);
        EXPECT_EQ(v.FormatAddress(), "");
    }
}

TEST_F(UnitVar, RecordRoundTripKeepsEveryFieldAndBinding)
{
    CUnitVarRead v;
    // The numbers set here differ from those of a new variable, so a field lost on the way shows
    // up. 70000 also needs more than 16 bits.
    SetAddress(v, 1, 1, VAR_KIND_BIT, 8, TYPE_BIT, {12, 5}, 7);
    v.m_addr.VirStaNO = 3;
    v.m_addr.RegNumber = 70000;
    // The order of adding matters: the index variable becomes m_vars[0] and the station variable
    // m_vars[1], and the checks after loading rely on that.
    auto* index = static_cast<CUnitVarRead*>(v.AddVariable(std::make_unique<CUnitVarRead>()));
    v.m_addr.IndexBindings[1].variable = index;
    auto* station = static_cast<CUnitVarRead*>(v.AddVariable(std::make_unique<CUnitVarRead>()));
    v.m_addr.StationBinding.variable = station;

    const std::vector<uint8_t> first = CUnitRecord::ToBytes(v);
    EXPECT_EQ(size_t(v.GetSaveSize()), first.size());
    auto back = Reload<CUnitVarRead>(v);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_addr.SegValue, (std::vector<uint32_t>{12, 5}));
    EXPECT_EQ(back->m_addr.ObjectType, 8);
    EXPECT_EQ(back->m_addr.StationNO, 7);
    EXPECT_EQ(back->m_addr.VirStaNO, 3);
    EXPECT_EQ(back->m_addr.RegNumber, 70000);
    ASSERT_EQ(back->m_vars.size(), 2u);
    // Component 0 was never bound; a binding loaded into the wrong slot would show here.
    EXPECT_EQ(back->m_addr.IndexBindings[0].variable, nullptr);
    EXPECT_EQ(back->m_addr.IndexBindings[1].variable, back->m_vars[0].get());
    EXPECT_EQ(back->m_addr.StationBinding.variable, back->m_vars[1].get());
    EXPECT_EQ(CUnitRecord::ToBytes(*back), first) << "write, read, write gives the same bytes";
}

// The address part of the record, field by field from its layout.
TEST_F(UnitVar, HandBuiltRecordsOfEveryVersion)
{
    struct Case
    {
        int version;
        std::vector<uint32_t> wantParts;
        int wantComNo, wantRegNumber, wantVirSta;
    };
    // The register count has one byte before version 4, hence 200 there and 70000 from then on.
    // VirStaNO arrives with version 5, and older records leave it at 0.
    const Case cases[] = {
        {0, {12, 5}, 1, 200, 0}, {1, {12, 5}, 1, 200, 0},  {2, {12, 5}, 1, 200, 0},
        {3, {12, 5}, 1, 200, 0}, {4, {12, 5}, 1, 70000, 0}, {5, {12, 5}, 1, 70000, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ByteBuilder b = UnitPart(CUnitVarRead::kTypeKey);
        // IsOut and UnitType follow the version. The port byte exists from version 3 on; older
        // records have none and still load with port 1.
        b.u16(c.version).u8(1).u8(VAR_KIND_BIT);
        if (c.version >= 3)
            b.u8(1);
        // Object 8 and a count of two components, which are 16 bits wide in versions 0 and 1 and
        // 32 bits wide from version 2 on.
        b.u8(8).u8(2);
        for (uint32_t p : {12u, 5u})
            c.version >= 2 ? b.u32(p) : b.u16(p);
        // The binding count comes first, then an empty binding for each component. Data type,
        // station 3 and the empty station binding follow.
        b.u8(2).i32(-1).i32(-1).i32(-1).i32(-1);
        b.u8(TYPE_BIT).u8(3).i32(-1).i32(-1);
        c.version >= 4 ? b.i32(70000) : b.u8(200);
        if (c.version >= 5)
            b.u8(4);
        std::string error;
        auto v = ReadRecord(b.b, &error);
        ASSERT_TRUE(v) << error;
        EXPECT_EQ(v->m_addr.SegValue, c.wantParts);
        EXPECT_EQ(v->m_addr.ComNO, c.wantComNo);
        EXPECT_EQ(v->m_addr.RegNumber, c.wantRegNumber);
        EXPECT_EQ(v->m_addr.VirStaNO, c.wantVirSta);
        EXPECT_EQ(v->m_addr.StationNO, 3);

        // Written back as version 5 with 32-bit components.
        const std::vector<uint8_t> again = CUnitRecord::ToBytes(*v);
        const size_t at = UnitPart(CUnitVarRead::kTypeKey).b.size();
        // Two bytes of version and four single bytes put the component count at offset 6. The
        // components start at 7 and 11, so the second one ends at offset 14.
        ASSERT_GT(again.size(), at + 14);
        EXPECT_EQ(again[at], 5);
        EXPECT_EQ(again[at + 4], 1) << "ComNO";
        EXPECT_EQ(again[at + 6], 2) << "component count";
        EXPECT_EQ(again[at + 7], 12);
        EXPECT_EQ(again[at + 11], 5) << "components are 4 bytes wide";
    }
}

TEST_F(UnitVar, PanelAddressComesBackAsPort255AndStaysOnThePanel)
{
    CUnitVarRead v;
    SetAddress(v, 0, -1, VAR_KIND_REG, 1, TYPE_WORD, {100});
    auto back = Reload<CUnitVarRead>(v);
    ASSERT_TRUE(back);
    // The port is stored in one byte, so -1 comes back as 255. IsOut is 0 in both forms, and that
    // is what keeps the address on the panel.
    EXPECT_EQ(back->m_addr.ComNO, 255);
    EXPECT_EQ(back->m_addr.IsOut, 0);
    EXPECT_EQ(back->GetDevice(), &DeviceConfig().g_Panel);
    EXPECT_EQ(back->m_addr.ObjectType, 1);
    EXPECT_EQ(back->m_addr.SegValue, std::vector<uint32_t>{100});
    // Still the same address as the one made here, for comparing and
    // replacing; two external ports stay apart.
    CUnitVarRead fresh;
    // Taking over the loaded station leaves the port, -1 against 255, as the difference that the
    // comparison has to overlook.
    SetAddress(fresh, 0, -1, VAR_KIND_REG, 1, TYPE_WORD, {100}, back->m_addr.StationNO);
    EXPECT_EQ(back->IsSameAddress(&fresh, ADDR_ALL_MASK), 1);
    EXPECT_EQ(fresh.IsSameAddress(back.get(), ADDR_REPLACE_MASK), 1);
    CUnitVarRead other;
    SetAddress(other, 1, 1, VAR_KIND_REG, 1, TYPE_WORD, {100});
    CUnitVarRead slave;
    SetAddress(slave, 1, 0, VAR_KIND_REG, 1, TYPE_WORD, {100});
    // The port bit is tested alone here: ports 1 and 0 must not be treated as equal in the way -1
    // and 255 are.
    EXPECT_EQ(other.IsSameAddress(&slave, ADDR_COMNO), 0);
}

TEST_F(UnitVar, TruncatedOrDamagedRecordsAreRefused)
{
    CUnitVarWrite v;
    SetAddress(v, 1, 1, VAR_KIND_BIT, 8, TYPE_BIT, {1, 2});
    v.m_valueText = "12";
    const std::vector<uint8_t> good = CUnitRecord::ToBytes(v);
    // Cuts the record at each possible length from 0 to one byte short, so the reader has to
    // notice the end of the data wherever it falls.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
        std::string error;
        EXPECT_EQ(CUnitRecord::FromBytes(cut, VarUnitFactory, &error), nullptr) << n;
        EXPECT_FALSE(error.empty()) << n;
    }

    const size_t at = UnitPart(CUnitVarWrite::kTypeKey).b.size();
    const size_t components = at + 6; // version, IsOut, UnitType, ComNO, ObjectType
    struct Damage
    {
        const char* what;
        size_t offset;
        uint8_t value;
    };
    // The counts 0 and 3 lie just outside the one or two components used by the other records. The
    // binding count stands behind the component count and two components of 4 bytes. The record
    // ends with a 4-byte length, 3 bytes for "12" and its zero, and an 8-byte binding, so the last
    // offset hits the high byte of the length and makes it 0x7F000003.
    const Damage damages[] = {
        {"no component", components, 0},
        {"three components", components, 3},
        {"fewer bindings than components", components + 1 + 8, 1},
        {"a huge value text", good.size() - 8 - 3 - 4 + 3, 0x7F},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        // Starting from the good record each time keeps the damage to a single byte.
        std::vector<uint8_t> bad = good;
        bad[d.offset] = d.value;
        std::string error;
        EXPECT_EQ(CUnitRecord::FromBytes(bad, VarUnitFactory, &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

// A loaded two-part address whose area has one field drops its second
// component while the record is still being read; the reference queued
// for that binding (a variable, or a link to another unit's property) must
// land harmlessly: nothing is written into the dropped binding, and nothing
// it would have made is left behind.
TEST_F(UnitVar, FittingWhileLoadingDropsAComponentSafely)
{
    // The records are made while the area still has two fields, so they have to be written before
    // the device is loaded again below.
    std::vector<std::vector<uint8_t>> records;
    for (const bool linked : {false, true}) {
        CUnitVarRead v;
        SetAddress(v, 1, 1, VAR_KIND_BIT, 8, TYPE_BIT, {1, 2});
        CUnit* child = v.AddVariable(std::make_unique<CUnitVarRead>());
        CUnitBinding& second = v.m_addr.IndexBindings[1];
        // SetSource makes the binding refer to property 1 of the child instead of taking the child
        // as its variable, which gives the second kind of queued reference.
        if (linked) {
            second.SetSource(child);
            second.SetPropertyIndex(1);
        } else {
            second.variable = child;
        }
        records.push_back(CUnitRecord::ToBytes(v));
        ASSERT_FALSE(records.back().empty());
    }

    // From here on the main device has the areas of Bt, whose bit area is object 3 with one field,
    // so both stored records are one component too long for it.
    m_install.Write("Device/Dv/Dv.ini", FixtureText("small/Device/Bt/Bt.ini"));
    CIniStore::Clear(); // on purpose: the rewritten ini is read again
    ASSERT_TRUE(DeviceConfig().g_MainDevice.Load("\\Device\\Dv"));
    for (const std::vector<uint8_t>& bytes : records) {
        auto back = ReadRecord(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->m_addr.ObjectType, 3);
        EXPECT_EQ(back->m_addr.SegValue.size(), 1u);
        ASSERT_EQ(back->m_addr.IndexBindings.size(), 1u);
        EXPECT_TRUE(back->m_addr.IndexBindings[0].IsEmpty());
        EXPECT_FALSE(back->m_addr.IndexBindings[0].HasLinkRecord());
        // Grown again, the second component starts empty.
        back->AddSubPart();
        ASSERT_EQ(back->m_addr.IndexBindings.size(), 2u);
        EXPECT_TRUE(back->m_addr.IndexBindings[1].IsEmpty());
        EXPECT_FALSE(back->m_addr.IndexBindings[1].HasLinkRecord());
    }
}

// ---- fitting and removal --------------------------------------------------------------

TEST_F(UnitVar, FittingFallsBackFromSlaveToMainToPanel)
{
    struct Case
    {
        const char* what;
        const char* slave;
        const char* main;
        bool expansion;
        int comNo;
        uint8_t unitType;
        int wantIsOut, wantComNo;
    };
    // An address on port 0 tries the slave device, then the main device, then the panel. The other
    // ports go straight to the panel: in the case past the list the main device is Dv, which has
    // word registers, and the panel is taken all the same. The meaning of port 2 depends on the
    // expansion setting. With it, port 2 is the expansion device and network device 0 is port 3;
    // without it, network device 0 is port 2.
    const Case cases[] = {
        {"slave device holds it", "\\Device\\Dv", "\\Device\\Bt", false, 0, VAR_KIND_REG, 1, 0},
        {"no slave device: main port", "", "\\Device\\Dv", false, 0, VAR_KIND_REG, 1, 1},
        {"slave cannot, main cannot: panel", "\\Device\\Bt", "\\Device\\Bt", false, 0, VAR_KIND_REG, 0, -1},
        {"main cannot: panel", "", "\\Device\\Bt", false, 1, VAR_KIND_REG, 0, -1},
        {"main holds bits", "", "\\Device\\Bt", false, 1, VAR_KIND_BIT, 1, 1},
        {"expansion port", "", "\\Device\\Bt", true, 2, VAR_KIND_REG, 0, -1},
        {"network port past the list", "", "\\Device\\Dv", false, 2, VAR_KIND_REG, 0, -1},
        {"network device 0 without expansion", "", "\\Device\\Bt", false, 2, VAR_KIND_BIT, 1, 2},
        {"network device 0 with expansion", "", "\\Device\\Bt", true, 3, VAR_KIND_BIT, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case loads its own devices: a fresh installation per case.
        CVarInstall install;
        PanelSettings().g_HasExpansionPort = c.expansion;
        ASSERT_TRUE(DeviceConfig().g_SlaveDevice.Load(c.slave));
        ASSERT_TRUE(DeviceConfig().g_MainDevice.Load(c.main));
        // The device is present even where the setting is off, so fitting has to go by the setting
        // and not by whether a device is loaded.
        ASSERT_TRUE(DeviceConfig().g_ExpandDevice.Load("\\Device\\Dv"));
        if (c.expansion) {
            // Dv could hold the word address, so the expansion case needs Bt here to reach the
            // panel.
            ASSERT_TRUE(DeviceConfig().g_ExpandDevice.Load("\\Device\\Bt"));
        }
        ASSERT_TRUE(DeviceConfig().AddNetDevice("0011223344556677", "net", "\\Device\\Dv"));
        // This goes by the text of the case: if "past" disappeared from it, the network device
        // would stay in the list and port 2 would find it.
        if (std::string(c.what).find("past") != std::string::npos)
            DeviceConfig().g_NetDevices.clear();
        CUnitVarRead v;
        SetAddress(v, 1, c.comNo, c.unitType, 0, TYPE_WORD, {0});
        // Mode 0 keeps station and component where they are in range, so the outcome turns on the
        // device alone.
        v.FixDeviceAddress(0);
        EXPECT_EQ(v.m_addr.IsOut, c.wantIsOut);
        EXPECT_EQ(v.m_addr.ComNO, c.wantComNo);
        if (c.wantIsOut == 0) {
            EXPECT_EQ(v.GetDevice(), &DeviceConfig().g_Panel);
        }
    }
}

TEST_F(UnitVar, FittingKeepsValuesInRangeOrResetsThemByMode)
{
    struct Case
    {
        int mode;
        int station;
        uint32_t part;
        int wantStation;
        uint32_t wantPart;
    };
    // Mode 1 resets the station to the default 2, mode 2 resets the component to 0, and mode 3
    // does both. Mode 0 replaces just what is out of range: station 40 becomes 2 and component
    // 2000 becomes 0, while station 5 and component 300 stay.
    const Case cases[] = {
        {0, 5, 300, 5, 300}, {0, 40, 300, 2, 300}, {0, 5, 2000, 5, 0},
        {1, 5, 300, 2, 300}, {2, 5, 300, 5, 0},   {3, 5, 300, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CUnitVarRead v;
        SetAddress(v, 1, 1, VAR_KIND_REG, 7, TYPE_WORD, {c.part}, c.station);
        v.FixDeviceAddress(c.mode);
        EXPECT_EQ(v.m_addr.StationNO, c.wantStation);
        EXPECT_EQ(v.m_addr.SegValue[0], c.wantPart);
    }
}

TEST_F(UnitVar, DeviceRemovalMovesAddressesToTheMainPortThenToThePanel)
{
    struct Case
    {
        const char* what;
        int comNo;
        int removed;
        const char* mainAfter;
        int wantIsOut, wantComNo;
    };
    // Removal treats the slave port differently from fitting: the address moves to port 1 even if
    // the main device cannot hold it, and does not go on to the panel. An address on the removed
    // main port goes to the panel unless the new main device can hold it. In the last case the
    // removed port is not the one of the variable, so nothing changes although the main port is
    // empty by then.
    const Case cases[] = {
        {"slave removed: to the main port", 0, 0, "\\Device\\Dv", 1, 1},
        {"slave removed, main cannot hold it: stays on port 1", 0, 0, "\\Device\\Bt", 1, 1},
        {"main removed: to the panel", 1, 1, "", 0, -1},
        {"main replaced by one that holds it", 1, 1, "\\Device\\Dv", 1, 1},
        {"main replaced by one that cannot", 1, 1, "\\Device\\Bt", 0, -1},
        {"another device removed: untouched", 0, 1, "", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case loads its own devices: a fresh installation per case.
        CVarInstall install;
        ASSERT_TRUE(DeviceConfig().g_SlaveDevice.Load("\\Device\\Dv"));
        CUnitVarRead v;
        // The address is set while the old devices are still in place, as it would be in a project
        // that is being edited.
        SetAddress(v, 1, c.comNo, VAR_KIND_REG, 7, TYPE_WORD, {10});
        // The removed device leaves the configuration before the units hear.
        if (c.removed == 0) {
            ASSERT_TRUE(DeviceConfig().g_SlaveDevice.Load(""));
        }
        ASSERT_TRUE(DeviceConfig().g_MainDevice.Load(c.mainAfter));
        v.DeviceRemoved(c.removed, 3);
        EXPECT_EQ(v.m_addr.IsOut, c.wantIsOut);
        EXPECT_EQ(v.m_addr.ComNO, c.wantComNo);
    }
}

TEST_F(UnitVar, DeviceRemovalReachesVariablesOfChildren)
{
    testunits::TestRect parent;
    auto* v = static_cast<CUnitVarRead*>(parent.AddVariable(std::make_unique<CUnitVarRead>()));
    SetAddress(*v, 1, 1, VAR_KIND_REG, 7, TYPE_WORD, {10});
    ASSERT_TRUE(DeviceConfig().g_MainDevice.Load(""));
    // The call goes to the parent, which has to pass it on to the variables it owns.
    parent.DeviceRemoved(1, 3);
    EXPECT_EQ(v->m_addr.IsOut, 0);
}

// ---- addresses --------------------------------------------------------------------------

TEST_F(UnitVar, IncrementAddressStepsTheSubAddressThenTheRegister)
{
    struct Case
    {
        uint8_t object;
        std::vector<uint32_t> from, to;
    };
    // Area 8 has 16 sub-addresses, so 14 steps to 15, and 15 wraps to 0 and carries into the first
    // component. Area 7 has a single component, which just counts up.
    const Case cases[] = {
        {8, {5, 14}, {5, 15}}, {8, {5, 15}, {6, 0}}, {7, {5}, {6}},
        // An address whose area is missing has a sub-address count of 0.
        {99, {5, 3}, {6, 0}},
    };
    for (const Case& c : cases) {
        CUnitVarRead v;
        SetAddress(v, 1, 1, c.object == 7 ? VAR_KIND_REG : VAR_KIND_BIT, c.object, TYPE_BIT, c.from);
        v.IncrementAddress();
        EXPECT_EQ(v.m_addr.SegValue, c.to);
    }
}

TEST_F(UnitVar, SizesAndAreaSettings)
{
    struct Case
    {
        uint8_t unitType, object, dataType;
        int regNumber;
        int bits;
        uint16_t subCount;
    };
    // A single bit has size 1 whatever its data type says. A single register takes its size from
    // the data type, and the block type gives 0 there. With the block kinds the count decides: 4
    // registers of 16 bits make 64, and 9 bits make 9. The sub-address count comes from the area,
    // 16 for object 8 and 0 for the others here.
    const Case cases[] = {
        {VAR_KIND_BIT, 0, TYPE_WORD, 1, 1, 0},     {VAR_KIND_REG, 7, TYPE_BYTE, 1, 8, 0},
        {VAR_KIND_REG, 7, TYPE_WORD, 1, 16, 0},    {VAR_KIND_REG, 7, TYPE_DWORD, 1, 32, 0},
        {VAR_KIND_REG, 7, TYPE_BYTE_3, 1, 24, 0},  {VAR_KIND_REG, 7, TYPE_REGS, 1, 0, 0},
        {VAR_KIND_REGS, 10, TYPE_REGS, 4, 64, 0},  {VAR_KIND_BITS, 0, TYPE_BIT, 9, 9, 0},
        {VAR_KIND_BIT, 8, TYPE_BIT, 1, 1, 16},
    };
    for (const Case& c : cases) {
        CUnitVarRead v;
        SetAddress(v, 1, 1, c.unitType, c.object, c.dataType, {0});
        v.m_addr.RegNumber = c.regNumber;
        EXPECT_EQ(v.GetBitSize(), c.bits) << int(c.unitType) << "/" << int(c.dataType);
        EXPECT_EQ(v.GetSubAddressCount(), c.subCount);
    }
}

TEST_F(UnitVar, SetLocalRegisterMakesAPanelBlock)
{
    CUnitVarRead v;
    // The new variable starts on the main device. This one call moves it to the panel and makes it
    // a block of six registers from 300 on.
    v.SetLocalRegister(300);
    EXPECT_EQ(v.m_addr.IsOut, 0);
    EXPECT_EQ(v.m_addr.UnitType, VAR_KIND_REGS);
    EXPECT_EQ(v.m_addr.ObjectType, 6);
    EXPECT_EQ(v.m_addr.SegValue[0], 300u);
    EXPECT_EQ(v.m_addr.RegNumber, 6);
    EXPECT_EQ(v.GetRegisterBitLength(), 16);
}

TEST_F(UnitVar, ComparisonByMask)
{
    // The steps below change a and b in place, so each comparison builds on the ones before it. A
    // step put in between has to leave the state that the next one expects.
    CUnitVarRead a, b;
    SetAddress(a, 1, 1, VAR_KIND_REG, 7, TYPE_WORD, {10});
    SetAddress(b, 1, 1, VAR_KIND_REG, 7, TYPE_DWORD, {10});
    EXPECT_EQ(a.IsSameAddress(&b, ADDR_REPLACE_MASK), 1) << "the replace mask ignores the data type";
    EXPECT_EQ(a.IsSameAddress(&b, ADDR_ALL_MASK), 0);
    b.m_addr.DataType = TYPE_WORD;
    // With equal data types the register count is the difference left. It is ignored while both
    // are single registers and counts as soon as both are blocks.
    b.m_addr.RegNumber = 9;
    EXPECT_EQ(a.IsSameAddress(&b, ADDR_ALL_MASK), 1) << "RegNumber counts only for register blocks";
    a.m_addr.UnitType = b.m_addr.UnitType = VAR_KIND_REGS;
    EXPECT_EQ(a.IsSameAddress(&b, ADDR_ALL_MASK), 0);
    EXPECT_EQ(a.IsSameAddress(&b, ADDR_ALL_MASK & ~ADDR_REGNUMBER), 1);
    // The first components are equal and the additional one is 0, yet the addresses do not match.
    b.m_addr.SegValue = {10, 0};
    EXPECT_EQ(a.IsSameAddress(&b, ADDR_SEGVALUE), 0) << "component counts differ";

    CUnitVarWrite w;
    SetAddress(w, 1, 1, VAR_KIND_REG, 7, TYPE_WORD, {10});
    // Takes back the block kind and evens out the count, which leaves the class, READ against
    // WRITE, as the difference between a and w.
    a.m_addr.UnitType = VAR_KIND_REG;
    a.m_addr.RegNumber = w.m_addr.RegNumber;
    EXPECT_EQ(a.IsSameAddress(&w, ADDR_REPLACE_MASK), 1);
    EXPECT_EQ(a.IsSameAddress(&w, ADDR_ALL_MASK), 0) << "bit 0x200 compares the unit type key";
}

TEST_F(UnitVar, CopyAddressKeepsOneBindingPerComponent)
{
    CUnitVarRead a, b;
    SetAddress(a, 1, 1, VAR_KIND_REG, 7, TYPE_WORD, {10});
    // b has one component more than a, so the copy has to lengthen the bindings along with the
    // values. A record with fewer bindings than components is refused on loading.
    SetAddress(b, 0, -1, VAR_KIND_BIT, 8, TYPE_BIT, {3, 4}, 9);
    a.CopyAddress(&b, ADDR_ALL_MASK);
    EXPECT_EQ(a.m_addr.SegValue, (std::vector<uint32_t>{3, 4}));
    EXPECT_EQ(a.m_addr.IndexBindings.size(), 2u);
    EXPECT_EQ(a.m_addr.IsOut, 0);
    EXPECT_EQ(a.m_addr.StationNO, 9);
    EXPECT_EQ(a.GetPropertyCount(), 3);
    CUnitBinding* binding = nullptr;
    // Property 2 is the second component, as the station comes first. A caller that wants just the
    // binding may pass null for the field.
    EXPECT_TRUE(a.GetProperty(2, nullptr, &binding));
    EXPECT_NE(binding, nullptr);
}

TEST_F(UnitVar, ReplaceVariableCopiesOnlyMatchingAddresses)
{
    testunits::TestRect parent;
    auto* hit = static_cast<CUnitVarRead*>(parent.AddVariable(std::make_unique<CUnitVarRead>()));
    auto* miss = static_cast<CUnitVarRead*>(parent.AddVariable(std::make_unique<CUnitVarRead>()));
    SetAddress(*hit, 1, 1, VAR_KIND_REG, 7, TYPE_DWORD, {10});
    SetAddress(*miss, 1, 1, VAR_KIND_REG, 7, TYPE_WORD, {11});
    CUnitVarRead from, to;
    SetAddress(from, 1, 1, VAR_KIND_REG, 7, TYPE_WORD, {10});
    SetAddress(to, 1, 1, VAR_KIND_REG, 7, TYPE_BYTE, {20});
    // hit matches although it is a double word and from is a word: the data type counts neither in
    // the search nor in the copy, so the byte type of to is not taken over either. miss is at
    // register 11 instead of 10 and stays as it is.
    parent.ReplaceVariable(&from, &to);
    EXPECT_EQ(hit->m_addr.SegValue[0], 20u);
    EXPECT_EQ(hit->m_addr.DataType, TYPE_DWORD) << "the data type is not replaced";
    EXPECT_EQ(miss->m_addr.SegValue[0], 11u);
}

TEST_F(UnitVar, CopyFromDeepCopiesIndexVariables)
{
    CUnitVarRead source;
    SetAddress(source, 1, 1, VAR_KIND_BIT, 8, TYPE_BIT, {1, 2});
    source.m_x = 4;
    source.m_width = 30;
    auto* bound = static_cast<CUnitVarRead*>(source.AddVariable(std::make_unique<CUnitVarRead>()));
    // The 77 marks this variable, so the copy's own index variable can be recognised as made from
    // it and not as a new one with default values.
    bound->m_addr.SegValue[0] = 77;
    source.m_addr.IndexBindings[1].variable = bound;

    CUnitVarRead copy;
    // The target starts with an index variable of its own. CopyFrom has to remove it, or m_vars
    // would hold two variables afterwards.
    copy.m_addr.IndexBindings[0].variable = copy.AddVariable(std::make_unique<CUnitVarRead>());
    copy.CopyFrom(&source);
    EXPECT_EQ(copy.m_x, 4);
    EXPECT_EQ(copy.m_savedWidth, 30);
    EXPECT_EQ(copy.m_addr.SegValue, (std::vector<uint32_t>{1, 2}));
    ASSERT_EQ(copy.m_vars.size(), 1u) << "the old index variable went with its binding";
    EXPECT_EQ(copy.m_addr.IndexBindings[0].variable, nullptr);
    // The new binding has to lead to a variable owned by copy. If it still pointed to bound, it
    // would dangle as soon as source was destroyed.
    ASSERT_EQ(copy.m_addr.IndexBindings[1].variable, copy.m_vars[0].get());
    EXPECT_NE(copy.m_vars[0].get(), bound);
    EXPECT_EQ(static_cast<CUnitVarRead*>(copy.m_vars[0].get())->m_addr.SegValue[0], 77u);
}

// ---- properties ---------------------------------------------------------------------------

TEST_F(UnitVar, PropertiesAreStationThenComponents)
{
    // Id 189 supplies the station name. The other ids return a pattern, into which the component
    // number is put, counted from 1.
    UnitServices().loadString = [](int id) { return id == 189 ? std::string("Station") : std::string("Part %d"); };
    CUnitVarRead v;
    SetAddress(v, 1, 1, VAR_KIND_BIT, 8, TYPE_BIT, {7, 3}, 5);
    EXPECT_EQ(v.GetPropertyCount(), 3);
    std::vector<std::string> names;
    std::vector<int> kinds;
    v.ListProperties(names, kinds);
    EXPECT_EQ(names, (std::vector<std::string>{"Station", "Part 1", "Part 2"}));
    EXPECT_EQ(kinds, (std::vector<int>{10, 10, 10}));

    void* field = nullptr;
    ASSERT_TRUE(v.GetProperty(2, &field, nullptr));
    // GetPropertyIndex goes by the address of the field. A member that is no property, such as
    // m_x, gives 0xFF and not a negative number.
    EXPECT_EQ(v.GetPropertyIndex(field), 2);
    EXPECT_EQ(v.GetPropertyIndex(&v.m_addr.StationNO), 0);
    EXPECT_EQ(v.GetPropertyIndex(&v.m_x), 0xFF);
    // Two components make 0 to 2 the valid indexes. For index 3 GetProperty returns false, and
    // GetPropertyValue gives a value of type VT_MISSING.
    EXPECT_FALSE(v.GetProperty(3, &field, nullptr));

    EXPECT_EQ(v.GetPropertyValue(0).Type(), VT_INT);
    EXPECT_EQ(v.GetPropertyValue(0).Bits32(), 5u);
    const CUnitValue part = v.GetPropertyValue(2);
    // The type says 16 bits, but the block has four bytes, so the size must not be worked out from
    // the type.
    EXPECT_EQ(part.Type(), VT_U16);
    EXPECT_EQ(part.Block().size(), 4u);
    EXPECT_EQ(part.Bits32(), 3u);
    EXPECT_EQ(v.GetPropertyValue(3).Type(), VT_MISSING);

    testunits::TestVar* source = static_cast<testunits::TestVar*>(v.AddVariable(std::make_unique<testunits::TestVar>()));
    source->value = CUnitValue::Int(44);
    v.m_addr.StationBinding.variable = source;
    // The value of the bound variable takes the place of the stored station 5.
    EXPECT_EQ(v.GetPropertyValue(0).Bits32(), 44u);
}

TEST_F(UnitVar, FoldingStoresConstantsAndKeepsRunTimeValues)
{
    CUnitVarRead v;
    SetAddress(v, 1, 1, VAR_KIND_BIT, 8, TYPE_BIT, {1, 2});
    auto* constant = static_cast<testunits::TestVar*>(v.AddVariable(std::make_unique<testunits::TestVar>()));
    constant->value = CUnitValue::Int(9);
    // No value is set here: a new TestVar already answers that its value is known only at run
    // time.
    auto* runtime = static_cast<testunits::TestVar*>(v.AddVariable(std::make_unique<testunits::TestVar>()));
    auto* none = static_cast<testunits::TestVar*>(v.AddVariable(std::make_unique<testunits::TestVar>()));
    none->value = CUnitValue::None(VT_NONE);
    v.m_addr.StationBinding.variable = constant;
    v.m_addr.IndexBindings[0].variable = runtime;
    v.m_addr.IndexBindings[1].variable = none;
    // Shows the three outcomes side by side. The constant 9 goes into StationNO and the binding is
    // dropped, the run-time binding stays, and the source without a value loses its binding while
    // the component keeps its stored 2.
    v.FoldConstantBindings();
    EXPECT_EQ(v.m_addr.StationNO, 9);
    EXPECT_TRUE(v.m_addr.StationBinding.IsEmpty());
    EXPECT_EQ(v.m_addr.IndexBindings[0].variable, runtime) << "type 17 stays bound";
    EXPECT_TRUE(v.m_addr.IndexBindings[1].IsEmpty());
    EXPECT_EQ(v.m_addr.SegValue[1], 2u);
}

// ---- texts -----------------------------------------------------------------------------------

TEST_F(UnitVar, MacroArgumentTexts)
{
    struct Case
    {
        const char* what;
        bool write;
        bool expansion;
        int isOut, comNo;
        uint8_t unitType, object, dataType;
        std::vector<uint32_t> parts;
        const char* want;
    };
    // The fields are device, station, area, first component, second component, data type and
    // value. The first component is written in the number base of its area: 9 becomes octal 011 in
    // X, 255 becomes 0xff in R. The second is hexadecimal, so 10 reads 0xa, and 0 stands for an
    // absent one. A block has its register count in that place and no data type. A data type
    // without a name appears as bare hexadecimal digits, 0x30 as 30.
    const Case cases[] = {
        {"panel word", false, false, 0, -1, VAR_KIND_REG, 1, TYPE_WORD, {100},
         "HMI_LOCAL_MCH, 2, TYPE_PSW, 100, 0, TYPE_WORD, ***"},
        {"main bit of a word", false, false, 1, 1, VAR_KIND_BIT, 8, TYPE_BIT, {12, 10},
         "PLC, 2, DV_BIT_D_B, 12, 0xa, TYPE_BIT, ***"},
        {"slave octal bit", false, false, 1, 0, VAR_KIND_BIT, 0, TYPE_BIT, {9},
         "DOWNLOAD, 2, DV_BIT_X, 011, 0, TYPE_BIT, ***"},
        {"register block", false, false, 1, 1, VAR_KIND_REGS, 10, TYPE_REGS, {255},
         "PLC, 2, DV_REGS_R, 0xff, 4, ***"},
        {"Note.ini symbol goes by number", false, false, 1, 1, VAR_KIND_REG, 11, TYPE_WORD, {3},
         "PLC, 2, DV_REG_11, 3, 0, TYPE_WORD, ***"},
        {"write with value", true, false, 1, 1, VAR_KIND_REG, 7, TYPE_WORD, {3},
         "PLC, 2, DV_REG_D, 3, 0, TYPE_WORD, 123"},
        {"write block", true, false, 1, 1, VAR_KIND_REGS, 10, TYPE_REGS, {16}, "PLC, 2, DV_REGS_R, 0x10, 4, ***"},
        {"expansion port", false, true, 1, 2, VAR_KIND_REG, 7, TYPE_DWORD, {3},
         "EXPAND, 2, DV_REG_D, 3, 0, TYPE_DWORD, ***"},
        {"network device 0 with expansion", false, true, 1, 3, VAR_KIND_REG, 7, TYPE_WORD, {3},
         "Net1, 2, DV_REG_D, 3, 0, TYPE_WORD, ***"},
        {"network device 0 without expansion", false, false, 1, 2, VAR_KIND_REG, 7, TYPE_WORD, {3},
         "Net1, 2, DV_REG_D, 3, 0, TYPE_WORD, ***"},
        {"odd data type", false, false, 1, 1, VAR_KIND_REG, 7, 0x30, {3}, "PLC, 2, DV_REG_D, 3, 0, 30, ***"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case loads its own devices: a fresh installation per case.
        CVarInstall install;
        PanelSettings().g_HasExpansionPort = c.expansion;
        ASSERT_TRUE(DeviceConfig().g_SlaveDevice.Load("\\Device\\Dv"));
        ASSERT_TRUE(DeviceConfig().g_ExpandDevice.Load("\\Device\\Dv"));
        ASSERT_TRUE(DeviceConfig().AddNetDevice("1", "n", "\\Device\\Dv"));
        std::unique_ptr<CUnitVar> v;
        if (c.write) {
            auto w = std::make_unique<CUnitVarWrite>();
            // The text contributes the number at its start, so 123abc gives 123. A block WRITE
            // shows *** just as the READ cases do.
            w->m_valueText = "123abc";
            v = std::move(w);
        } else {
            v = std::make_unique<CUnitVarRead>();
        }
        SetAddress(*v, c.isOut, c.comNo, c.unitType, c.object, c.dataType, c.parts);
        // Set in all cases but visible only in those with a register block, as the 4 before the
        // value.
        v->m_addr.RegNumber = 4;
        EXPECT_EQ(v->GetParamText(), c.want);
    }
}

TEST_F(UnitVar, DefaultAddressInTheOptionFile)
{
    const std::string option = m_install.Root() + "/Option.dat";
    CUnitVarRead v;
    SetAddress(v, 1, 1, VAR_KIND_REG, 7, TYPE_WORD, {321}, 6);
    v.m_addr.VirStaNO = 2;
    // The first argument becomes the section name in the option file, so one file can hold several
    // default addresses.
    ASSERT_TRUE(v.SaveDefaultAddress("ReplaceSourceVar", option));
    // The model code of the device is stored with the address. Loading compares it with the code
    // of the present device and fits the address again when they differ.
    EXPECT_EQ(CIniStore::ReadInt(option, "ReplaceSourceVar", "DeviceType", 0), 42);
    EXPECT_EQ(CIniStore::ReadString(option, "ReplaceSourceVar", "SegValue", ""), "321");

    CUnitVarRead back;
    ASSERT_TRUE(back.LoadDefaultAddress("ReplaceSourceVar", option));
    EXPECT_EQ(back.m_addr.SegValue[0], 321u);
    EXPECT_EQ(back.m_addr.ObjectType, 7);
    EXPECT_EQ(back.m_addr.StationNO, 6);
    EXPECT_EQ(back.m_addr.VirStaNO, 2);

    // The main port's device is another model now: the address is refitted.
    ASSERT_TRUE(DeviceConfig().g_MainDevice.Load("\\Device\\Bt"));
    CUnitVarRead refit;
    refit.LoadDefaultAddress("ReplaceSourceVar", option);
    EXPECT_EQ(refit.m_addr.IsOut, 0) << "Bt has no registers: the panel's own";

    // Missing keys take their defaults; the missing "DeviceType" (-1) never
    // matches a device, so the default bit address is fitted to Bt's bits.
    CUnitVarRead defaults;
    // No such section was saved, so each key is missing. Object 3 is the result of the fitting,
    // while the register count reads as 0 and stays so.
    defaults.LoadDefaultAddress("Nothing", option);
    EXPECT_EQ(defaults.m_addr.ComNO, 1);
    EXPECT_EQ(defaults.m_addr.IsOut, 1);
    EXPECT_EQ(defaults.m_addr.UnitType, VAR_KIND_BIT);
    EXPECT_EQ(defaults.m_addr.ObjectType, 3);
    EXPECT_EQ(defaults.m_addr.StationNO, 1);
    EXPECT_EQ(defaults.m_addr.RegNumber, 0);
}

TEST_F(UnitVar, DeviceModelCodeByFixedNumber)
{
    // The main device answers at number 1 and the added network device at 3. The list has one
    // entry, so 4 finds nothing, and 255, the stored form of the panel port, has no model code
    // either.
    ASSERT_TRUE(DeviceConfig().AddNetDevice("1", "n", "\\Device\\Bt"));
    EXPECT_EQ(CUnitVar::GetDeviceModelCode(1), 42);
    EXPECT_EQ(CUnitVar::GetDeviceModelCode(0), -1) << "no slave device";
    EXPECT_EQ(CUnitVar::GetDeviceModelCode(3), 7);
    EXPECT_EQ(CUnitVar::GetDeviceModelCode(4), -1);
    EXPECT_EQ(CUnitVar::GetDeviceModelCode(255), -1);
}

TEST_F(UnitVar, PropertySheetsRunThroughTheService)
{
    CPropertySheetRecorder recorder;
    recorder.Install();
    // The replies are used up in order: the first one accepts the sheet of EditAddress, the second
    // one cancels that of ShowPropertyDialog.
    recorder.Reply(true);
    recorder.Reply(false);
    CUnitVarWrite w;
    w.m_addr.UnitType = VAR_KIND_REGS;
    EXPECT_EQ(w.EditAddress(), 1);
    EXPECT_TRUE(w.ShowPropertyDialog(nullptr)) << "the sheet's result is not used";
    ASSERT_EQ(recorder.Requests().size(), 2u);
    // EditAddress shows the address page alone; the full dialog puts a second page behind it.
    EXPECT_EQ(recorder.Requests()[0].pages, std::vector<std::string>{"CPageObjectCommon"});
    EXPECT_EQ(recorder.Requests()[1].pages, (std::vector<std::string>{"CPageObjectCommon", "CPagePosActCommon"}));
    EXPECT_EQ(recorder.Requests()[1].subject, &w);
    // The choice of the unit type is the opposite of the argument, while setData is on even when
    // that choice is off.
    EXPECT_FALSE(w.AddressPageSetup(true).unitType);
    EXPECT_TRUE(w.AddressPageSetup(false).unitType);
    EXPECT_TRUE(w.AddressPageSetup(true).setData);
}

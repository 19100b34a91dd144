/*
 * Checks the bytes that READ and WRITE variables hand over when a project is downloaded to the
 * panel. A test fills a variable through SetAddress, adds helper variables where it needs
 * bindings, and compares the result of Download with a record put together by hand from Head, B
 * and U32. The expected records share one shape: a six-byte head, the records of owned variables,
 * the address, and for a WRITE a length and a constant. The polling test loads another main device
 * first, because its records also depend on the device's frames.
 */
#include "VarTestSupport.h"

#include "model/UnitCompileContext.h"
#include "model/UnitDownloadContext.h"
#include "platform/ByteWriter.h"

#include "support/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vartest;

using namespace recordbytes;

namespace {

// Fills the place of the second component when an address has just one, so both forms take the
// same eight bytes.
const Bytes kNoSecond = U32(0xFFFFFFFF);
// A READ of panel word 20, as a variable other units bind to, and its record.
CUnitVarRead* AddPanelWordVariable(CUnit& owner)
{
    auto v = std::make_unique<CUnitVarRead>();
    SetAddress(*v, 0, -1, VAR_KIND_REG, 1, TYPE_WORD, {20});
    // The owner keeps the variable; the returned pointer is borrowed and serves as the target of a
    // binding.
    return static_cast<CUnitVarRead*>(owner.AddVariable(std::move(v)));
}
// Reads as head, data type code 3, object 1, component 20, the filler, and the register count 1 as
// a 16-bit number with the low byte first.
const Bytes kPanelWordRecord = Head(0x1B, 0) + B(3, 1) + U32(20) + kNoSecond + B(1, 0);

} // namespace

class UnitVarDownload : public CVarInstallTest
{
};

TEST_F(UnitVarDownload, ReadRecordsByAddress)
{
    struct Case
    {
        const char* name;
        int isOut, comNo;
        uint8_t unitType, object, dataType;
        std::vector<uint32_t> parts;
        int regNumber;
        Bytes want;
    };
    // Device addresses carry port and station, panel addresses do not: 3, 1, 0, 2, 7 is type code
    // 3, port 1, a zero, station 2 and object 7. The register count is cut to 16 bits, so 70000 =
    // 0x11170 ends up as 0x70, 0x11.
    const Case cases[] = {
        {"panel word", 0, -1, VAR_KIND_REG, 1, TYPE_WORD, {20}, 1, kPanelWordRecord},
        {"device word", 1, 1, VAR_KIND_REG, 7, TYPE_WORD, {100}, 1,
         Head(0x1C, 0) + B(3, 1, 0, 2, 7) + U32(100) + kNoSecond + B(1, 0)},
        {"bit of a device word", 1, 1, VAR_KIND_BIT, 8, TYPE_BIT, {5, 3}, 1,
         Head(0x1C, 0) + B(1, 1, 0, 2, 8) + U32(5) + U32(3) + B(1, 0)},
        {"network port without a device", 1, 5, VAR_KIND_REG, 7, TYPE_WORD, {100}, 1,
         Head(0x1C, 0) + B(3, 5, 0, 2, 7) + U32(100) + kNoSecond + B(1, 0)},
        {"panel register block of 70000", 0, -1, VAR_KIND_REGS, 2, TYPE_REGS, {0}, 70000,
         Head(0x1B, 0) + B(5, 2) + U32(0) + kNoSecond + B(0x70, 0x11)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUnitVarRead read;
        SetAddress(read, c.isOut, c.comNo, c.unitType, c.object, c.dataType, c.parts);
        read.m_addr.RegNumber = c.regNumber;
        read.m_dynamic = 255; // whatever it held, the record decides it anew
        EXPECT_EQ(Download(read), c.want);
        EXPECT_EQ(read.m_dynamic, 0);
    }
}

TEST_F(UnitVarDownload, BoundStationOrComponentMakesTheAddressDynamic)
{
    // Kept apart from object 7 because the binding of the station is written between the station
    // and the object.
    const Bytes address = B(3, 1, 0, 2);
    {
        SCOPED_TRACE("station bound to a variable");
        CUnitVarRead read;
        SetAddress(read, 1, 1, VAR_KIND_REG, 7, TYPE_WORD, {100});
        read.m_addr.StationBinding.variable = AddPanelWordVariable(read);
        // Unit 0 is the READ, unit 1 its variable: the bindings name index 1.
        const Bytes want = B(0x1C, 0xFF, 0, 0, 1, 0) + kPanelWordRecord + address + B(1, 1, 0) + B(7)
                           + U32(100) + B(0) + kNoSecond + B(0) + B(1, 0);
        EXPECT_EQ(Download(read), want);
        EXPECT_EQ(read.m_dynamic, 255);
    }
    {
        SCOPED_TRACE("panel component bound: no station part");
        CUnitVarRead read;
        SetAddress(read, 0, -1, VAR_KIND_REG, 1, TYPE_WORD, {30});
        read.m_addr.IndexBindings[0].variable = AddPanelWordVariable(read);
        // A dynamic record has a flag byte after each component: 1 with a 16-bit variable index
        // when it is bound, 0 when it is not. A static record leaves these bytes out.
        const Bytes want = B(0x1B, 0xFF, 0, 0, 1, 0) + kPanelWordRecord + B(3, 1) + U32(30) + B(1, 1, 0)
                           + kNoSecond + B(0) + B(1, 0);
        EXPECT_EQ(Download(read), want);
    }
    {
        SCOPED_TRACE("a panel station binding does not count");
        CUnitVarRead read;
        SetAddress(read, 0, -1, VAR_KIND_REG, 1, TYPE_WORD, {20});
        read.m_addr.StationBinding.variable = AddPanelWordVariable(read);
        // The helper is still counted in the head and written out, but the mark stays 0 and the
        // address keeps the static layout.
        EXPECT_EQ(Download(read), B(0x1B, 0, 0, 0, 1, 0) + kPanelWordRecord + B(3, 1) + U32(20) + kNoSecond
                                      + B(1, 0));
    }
}

TEST_F(UnitVarDownload, PolledReadCarriesTheDevicePollReference)
{
    std::string ini = FixtureText("small/Device/Dv/Dv.ini");
    // The 11 characters are the section line with its line break. If the fixture no longer had
    // that line, replace would throw and end the test here.
    ini.replace(ini.find("[descript]\n"), 11, "[descript]\nDownLoadDll=\\Device\\KvGenDown.dll\n");
    m_install.Write("Device/Gd/Gd.ini", ini + "[GenericRules]\nMaxRunLength=8\n");
    CDevicePLC& device = DeviceConfig().g_MainDevice;
    ASSERT_TRUE(device.Load("\\Device\\Gd"));
    ASSERT_TRUE(device.LoadDeviceLibraries(1));
    ASSERT_TRUE(device.IsDownloadLibraryLoaded());
    // The addresses have to be entered before FrameForm builds the frames that the reference
    // points into.
    device.AddAddressToFrames(0, 2, 7)->addresses = {{100, 0}, {101, 0}};
    device.FrameForm();

    struct Case
    {
        uint32_t part;
        Bytes reference; // frame item number, offset in the item
    };
    // 101 is the second address entered, so its reference is item 0, offset 1, each in 16 bits.
    // 500 is in no frame: the record keeps code 0x1D and its reference is filled with 0xFF.
    for (const Case& c : {Case{101, {0, 0, 1, 0}}, Case{500, {0xFF, 0xFF, 0xFF, 0xFF}}}) {
        SCOPED_TRACE(c.part);
        CUnitVarRead read;
        SetAddress(read, 1, 1, VAR_KIND_REG, 7, TYPE_WORD, {c.part});
        EXPECT_EQ(Download(read), Head(0x1D, 0) + B(3, 1, 0, 2, 7) + U32(c.part) + kNoSecond + B(1, 0)
                                      + c.reference);
    }
    // A bound address is resolved by the panel, not polled.
    CUnitVarRead bound;
    SetAddress(bound, 1, 1, VAR_KIND_REG, 7, TYPE_WORD, {101});
    bound.m_addr.IndexBindings[0].variable = AddPanelWordVariable(bound);
    const Bytes bytes = Download(bound);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[0], 0x1C);
    device.FreeDownloadLibrary();
}

TEST_F(UnitVarDownload, WriteRecordsCarryLengthBindingAndConstant)
{
    auto floatBytes = [](float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return U32(bits);
    };
    {
        SCOPED_TRACE("panel word 70000");
        CUnitVarWrite w;
        SetAddress(w, 0, -1, VAR_KIND_REG, 1, TYPE_WORD, {20});
        w.m_valueText = "70000";
        EXPECT_EQ(Download(w), Head(0x1E, 0) + B(3, 1) + U32(20) + kNoSecond + B(1, 0) + B(2, 0, 0x70, 0x11));
    }
    {
        SCOPED_TRACE("device dword 1.5");
        CUnitVarWrite w;
        SetAddress(w, 1, 1, VAR_KIND_REG, 7, TYPE_DWORD, {100});
        w.m_valueText = "1.5";
        // The decimal point makes the constant the bit pattern of a 32-bit float instead of an
        // integer.
        EXPECT_EQ(Download(w), Head(0x1F, 0) + B(4, 1, 0, 2, 7) + U32(100) + kNoSecond + B(1, 0) + B(4, 0)
                                   + floatBytes(1.5f));
    }
    {
        SCOPED_TRACE("bound value: binding, then the constant all the same");
        CUnitVarWrite w;
        SetAddress(w, 0, -1, VAR_KIND_REG, 1, TYPE_WORD, {20});
        w.m_valueText = "7";
        w.m_valueBinding.variable = AddPanelWordVariable(w);
        // The bound value alone sets the mark to 0xFF, which also brings in the flag bytes of the
        // two unbound components. Length 2, the binding to index 1 and the constant 7 follow.
        EXPECT_EQ(Download(w), B(0x1E, 0xFF, 0, 0, 1, 0) + kPanelWordRecord + B(3, 1) + U32(20) + B(0)
                                   + kNoSecond + B(0) + B(1, 0) + B(2, 0) + B(1, 1, 0) + B(7, 0));
        EXPECT_EQ(w.m_dynamic, 255);
    }
    {
        SCOPED_TRACE("three-byte type: three zero bytes");
        CUnitVarWrite w;
        SetAddress(w, 0, -1, VAR_KIND_REG, 1, TYPE_BYTE_3, {20});
        w.m_valueText = "99";
        EXPECT_EQ(Download(w), Head(0x1E, 0) + B(6, 1) + U32(20) + kNoSecond + B(1, 0) + B(3, 0, 0, 0, 0));
    }
}

TEST_F(UnitVarDownload, WriteConstantNeverOutgrowsItsLengthField)
{
    struct Case
    {
        int regNumber;
        int wantLength;
    };
    // 16-bit registers: 70000 of them would be 140000 bytes; a negative count
    // from a damaged record is no length at all.
    for (const Case& c : {Case{4, 8}, Case{70000, 0xFFFF}, Case{-3, 0}, Case{0x7FFFFFFF, 0xFFFF}}) {
        SCOPED_TRACE(c.regNumber);
        CUnitVarWrite w;
        SetAddress(w, 0, -1, VAR_KIND_REGS, 2, TYPE_REGS, {0});
        w.m_addr.RegNumber = c.regNumber;
        w.m_valueText = "ABCDEFGHIJ";
        // The length is the count times two, held between 0 and 0xFFFF. Plain doubling of
        // 0x7FFFFFFF would overflow an int.
        EXPECT_EQ(w.GetValueByteLength(), c.wantLength);
        const Bytes bytes = Download(w);
        // Head 6, type and object 2, two components 8, register count 2: the length field starts
        // at byte 18.
        const size_t head = 6 + 2 + 8 + 2;
        // The constant fills the whole length, so the ten characters are cut to 8 in the first
        // case and extended to 65535 bytes in the large ones.
        ASSERT_EQ(bytes.size(), head + 2 + size_t(c.wantLength));
        EXPECT_EQ(bytes[head] | bytes[head + 1] << 8, c.wantLength);
    }
}

TEST_F(UnitVarDownload, DownloadCodesCreateTheVariableClasses)
{
    CUnitVarRead any;
    // Panel, device and polled reads have separate codes but one class, so the class alone does
    // not tell which code a record had.
    for (int code : {0x1B, 0x1C, 0x1D}) {
        SCOPED_TRACE(code);
        const std::unique_ptr<CUnit> unit = any.CreateUnitByCode(code);
        EXPECT_NE(dynamic_cast<CUnitVarRead*>(unit.get()), nullptr);
    }
    for (int code : {0x1E, 0x1F}) {
        SCOPED_TRACE(code);
        const std::unique_ptr<CUnit> unit = any.CreateUnitByCode(code);
        EXPECT_NE(dynamic_cast<CUnitVarWrite*>(unit.get()), nullptr);
    }
}

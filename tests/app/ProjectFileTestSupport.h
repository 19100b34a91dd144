/*
 * Supplies project files and projects whose contents the tests know. Encode turns an SFileValues
 * into the bytes of a chosen version, independently of the program's own writer, so that an error
 * shared by reader and writer still shows. MakeFullProject fills the shared project state instead,
 * devices first and then the screens whose addresses refer to them, with AddRead making each
 * variable. The two do not describe the same project, and a test of one must not expect the
 * other's values.
 */
#pragma once

// The project file tests' material: an encoder that writes a file of any
// version field by field as the layout says, a full project with something
// in every part, and the fixture with its installation.

#include "ProjectTestSupport.h"

#include "model/TestUnits.h"
#include "platform/ByteWriter.h"
#include "support/ProgramState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace projectfiletest {

using namespace projtest;
using testunits::ByteBuilder;

// ---- a test encoder that follows the file layout and its version gates ------------

struct SFileValues
{
    // Not zero, because versions 13 and 38 replace a stored zero with a number of their own.
    uint16_t templateVersion = 3;
    std::string panel = "\\Panel\\S\\P1";
    std::string mainDevice = "\\Device\\Dv";
    std::string slaveDevice = "\\Device\\Bt";
    std::string expandDevice = "\\Device\\Dv";
    uint32_t remoteIp = 0x0A000001, remotePort = 502;
    int32_t fontHeight = -20;
    std::string fontFace = "Mono";
    // Has to equal the number of pfwWords: Encode writes both as they stand, and a count that
    // differs shifts everything the reader takes after the words.
    uint32_t pfwNumber = 4;
    uint32_t pswVisible = 200;
    uint32_t psbSize = 128;
    std::vector<uint16_t> pfwWords{1, 2, 3, 4};
    std::array<uint32_t, 9> params{11, 12, 13, 14, 15, 16, 17, 18, 19};
    uint32_t background = 0x00FF00;
    std::string name = "Plant", textB = "B", textC = "Third";
    // First, last and one value for each number between them, both ends included: 5 to 7 needs
    // three values. The file holds no count for them, so a wrong number of values shifts what
    // follows.
    std::vector<PfwRange> ranges{{5, 7, {50, 60, 70}}};
    std::string stations = "1,2";
};

// What a file of version v holds, field by field, as the layout table says.
inline std::vector<uint8_t> Encode(int v, const SFileValues& f)
{
    ByteBuilder b;
    b.text("dorva_display_file").u8(0).u16(v).u32(7).text("V2.C6m").u8(0);
    // A gate `v > n` means that the field is there from version n + 1 on; this one starts at
    // version 4.
    if (v > 3)
        b.u16(f.templateVersion);
    if (v > 5)
        b.u16(0xFFFF).u16(0xFFFF).u16(0xFFFF);
    auto record = [&](const std::string& s) { b.i32(int32_t(s.size() + 1)).text(s).u8(0); };
    // The file names a device by its ini, which repeats the folder's last part: "\Device\Dv"
    // becomes "\Device\Dv\Dv.ini". No device is a length of 0 without even a closing zero.
    auto device = [&](const std::string& name) {
        if (name.empty()) {
            b.i32(0);
            return;
        }
        const std::string path = name + "\\" + name.substr(name.find_last_of('\\') + 1) + ".ini";
        record(path);
    };
    record(f.panel);
    device(f.mainDevice);
    if (v > 21)
        device(f.slaveDevice);
    if (v > 44)
        device(f.expandDevice);
    if (v > 42) {
        b.u32(1);
        std::string id = "0011223344556677";
        // The id and the name of a network device have fixed widths of 17 and 128 bytes with no
        // length before them, so both are padded with zeros. The record after them holds the bare
        // folder, without the ini.
        id.resize(17, '\0');
        std::string netName = "far";
        netName.resize(128, '\0');
        b.text(id).text(netName);
        record("\\Device\\Bt");
        b.u32(f.remoteIp).u32(f.remotePort);
    }
    if (v > 11) {
        b.i32(f.fontHeight).i32(0).i32(0).i32(0).i32(700);
        for (int i = 0; i < 8; ++i)
            b.u8(i);
        std::string face = f.fontFace;
        face.resize(32, '\0');
        b.text(face);
    }
    auto shortPort = [&](uint32_t baud) {
        // The wait time is the low half of its 32-bit word. The 3 in the upper half is there to
        // show that it is dropped: the reader must give 44.
        b.u16(3).u32(baud).u32(7).u32(1).u32(2).u32(0x00030000 | 44).u32(1).u32(1).u32(9).u32(0xAB);
    };
    if (v > 6) {
        shortPort(38400);
        if (v > 44)
            shortPort(57600);
        // The layout has three forms: five 32-bit words from version 36, a 32-bit count with four
        // 16-bit words from 28 to 35, and the count alone from 7 to 27. The literals 200, 56 and 3
        // repeat the newer form's defaults, so changed fields do not reach the middle form.
        if (v > 35)
            b.u32(f.pfwNumber).u32(f.pswVisible).u32(56).u32(3).u32(f.psbSize);
        else if (v > 27)
            b.u32(f.pfwNumber).u16(200).u16(56).u16(3).u16(0xEEEE);
        else
            b.u32(f.pfwNumber);
    }
    if (v > 9)
        for (uint16_t w : f.pfwWords)
            b.u16(w);
    b.u32(0x1234);
    for (size_t i = 0; i < (v > 29 ? 9u : 3u); ++i)
        b.u32(f.params[i]);
    b.u16(0xA1).u16(0xB2).u32(f.background);
    // This zero and the next differ from what older files are given, which is 1 for converting
    // pictures and undo switched on, so the reader's result shows whether the word was taken.
    if (v > 29)
        b.u32(0);
    if (v > 35)
        b.u32(0);
    if (v > 37)
        b.u32(1).u32(20);
    if (v > 45)
        b.u32(5).u32(6);
    // The main port is written in full at each version, even where the reader ignores some of it,
    // such as the station before version 9.
    b.u32(115200).u32(8).u32(0).u32(1).u16(77).u16(4).u32(0).u32(1).u32(2).u32(0xCD);
    b.u8(unsigned(f.name.size() + 1)).text(f.name).u8(0);
    b.u8(unsigned(f.textB.size() + 1)).text(f.textB).u8(0);
    // Only version 1 has a single byte for the third text's length; from version 2 on it takes
    // four.
    v == 1 ? b.u8(unsigned(f.textC.size() + 1)) : b.u32(uint32_t(f.textC.size() + 1));
    b.text(f.textC).u8(0);
    if (v > 33) {
        // Versions 34 to 45 have one more word before the password. Its value is unlike the 1 and
        // 4321 behind it, so a reader that failed to skip it would be noticed.
        if (v < 46)
            b.u32(0xFFFFFFFF);
        b.u32(1).u32(4321);
    }
    auto emptyFolder = [&] { b.u16(0).u16(0).u8(0).u16(0); };
    auto body = [&](int32_t number, int units) {
        b.i32(number).i32(100).i32(50);
        // One byte stands here up to version 4, none from 5 to 34, and one again from 35 on; the
        // colour joins it at 36.
        if (v < 5)
            b.u8(0);
        if (v >= 35)
            b.u8(1);
        if (v >= 36)
            b.u32(0xFFFFFF);
        b.u16(units);
        for (int i = 0; i < units; ++i)
            b.u32(CUnitNop::kTypeKey);
    };
    // ScreenFolder: one folder "Main" holding one leaf screen 1 with a NOP.
    b.u16(0).u16(0).u8(0).u16(1);
    // The child named "Main" is itself the leaf: the 1 that ends its record says that a screen
    // body follows instead of a number of children.
    b.u16(5).text("Main").u8(0).u16(0).u8(1);
    body(1, 1);
    emptyFolder(); // WindowFolder
    emptyFolder(); // SystemScreenFolder
    emptyFolder(); // SystemWindowFolder
    if (v > 4) {
        emptyFolder();
        body(0xFFFE, 1);
    }
    if (v > 6) {
        emptyFolder();
        body(77, 0); // the print screen keeps 0xFFFD whatever it says
    }
    if (v > 7)
        body(0xFFFC, 2);
    if (v > 5) {
        b.u16(0).u16(0).u8(1);
        body(0, 1);
    }
    if (v > 31) {
        b.u32(uint32_t(f.ranges.size()));
        for (const PfwRange& r : f.ranges) {
            b.u32(r.first).u32(r.last);
            for (uint16_t value : r.values)
                b.u16(value);
        }
    }
    if (v > 32)
        b.u32(2).u32(uint32_t(f.stations.size() + 1)).text(f.stations).u8(0);
    if (v > 43)
        b.u16(0).u32(0).i32(0); // empty common code, no functions
    b.u32(300000);
    return b.b;
}

class ProjectFile : public CProgramStateTest
{
protected:
    // Each test gets a fixture of its own and so a new installation, made after the base class is
    // set up and gone before it is torn down.
    CProjectInstall install;
};

// ---- a full project -----------------------------------------------------------

inline CUnitVarRead* AddRead(CUnit& owner, int isOut, int comNo, uint8_t unitType, uint8_t object, uint32_t part)
{
    // The owner keeps the variable; the pointer returned is for further use only and lasts as long
    // as the owner holds it.
    auto* v = static_cast<CUnitVarRead*>(owner.AddVariable(std::make_unique<CUnitVarRead>()));
    v->m_addr.IsOut = isOut;
    v->m_addr.ComNO = comNo;
    v->m_addr.UnitType = unitType;
    v->m_addr.ObjectType = object;
    v->m_addr.SegValue[0] = part;
    // Addresses of a project are always fitted to their devices.
    v->FixDeviceAddress(0);
    return v;
}

inline void MakeFullProject()
{
    MakeEmptyProject();
    CDeviceConfig& d = DeviceConfig();
    // A failing ASSERT leaves this function alone, and the calling test goes on. The order of the
    // network devices counts: the first is reached as port 3, the second as port 4.
    ASSERT_TRUE(d.g_SlaveDevice.Load("\\Device\\Bt"));
    ASSERT_TRUE(d.g_ExpandDevice.Load("\\Device\\Dv"));
    ASSERT_TRUE(d.AddNetDevice("0011223344556677", "north", "\\Device\\Dv"));
    ASSERT_TRUE(d.AddNetDevice("8899AABBCCDDEEFF", "south", "\\Device\\Bt"));
    d.g_RemoteIp = 0xC0A80001;
    d.g_RemotePort = 8000;
    // One port is handed out three times with a different baud rate each time, so ports that were
    // swapped in the file would show.
    ComInfo port;
    port.BaudRate = 9600;
    port.DataBits = 8;
    port.WaitTime = 12;
    port.StationNo = 3;
    port.Retry = 2;
    port.Reserved = 5;
    d.g_MainDevice.SetComInfo(port);
    port.BaudRate = 19200;
    d.g_SlaveDevice.SetComInfo(port);
    port.BaudRate = 38400;
    d.g_ExpandDevice.SetComInfo(port);
    PanelSettings().g_HasExpansionPort = true;

    SProjectSettings& s = ProjectSettings();
    s.TemplateVersion = 12;
    s.SystemFont.lfHeight = -16;
    s.SystemFont.SetFaceName("Liberation Sans");
    s.MemoryLayout.PFW_Number = 8;
    s.PfwWordTable = {1, 2, 3, 4, 5, 6, 7, 8};
    s.g_SysHeadWord = 0xFEED;
    s.g_SysParamWords = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    s.g_ProjectName = "Boiler house";
    s.g_ProjectTextB = "second";
    s.g_ProjectTextC = std::string(300, 'c');
    s.g_UploadPasswordEnabled = 1;
    s.g_UploadPassword = 777;
    s.PfwRanges = {{0, 1, {10, 20}}, {100, 100, {5}}};
    s.g_MultiPanelMode = 1;
    s.g_MultiPanelStations = "3";
    s.g_SysTimeMs = 45000;

    // Screens with units and variables on every kind of port.
    SProjectNodes& n = ProjectNodes();
    auto screen = std::make_unique<CTreeNode>();
    screen->m_name = "Start";
    auto pic = std::make_unique<CPic>();
    pic->m_number = 1;
    // A NOP's record is its key alone: the variables hang on a WRITE.
    auto nop = std::make_unique<CUnitVarWrite>();
    // The devices above must be loaded by now, as AddRead fits each address to its device. The
    // round trip test relies on this order by index: 0 is the panel and 4 the first network
    // device.
    AddRead(*nop, 0, -1, VAR_KIND_REG, 1, 100);  // the panel
    AddRead(*nop, 1, 0, VAR_KIND_BIT, 3, 7);     // slave port
    AddRead(*nop, 1, 1, VAR_KIND_REG, 7, 500);   // main port
    AddRead(*nop, 1, 2, VAR_KIND_REG, 7, 9);     // expansion port
    AddRead(*nop, 1, 3, VAR_KIND_REG, 7, 4);     // network device 0
    AddRead(*nop, 1, 4, VAR_KIND_BIT, 3, 8);     // network device 1
    auto write = std::make_unique<CUnitVarWrite>();
    write->m_valueText = "42";
    // The binding points at a variable the unit itself owns. Moving the unit into its parent hands
    // over the pointer only, so the binding stays good.
    write->m_valueBinding.variable = AddRead(*write, 1, 1, VAR_KIND_REG, 7, 1);
    nop->AddSubUnit(std::move(write));
    pic->AddUnit(std::move(nop));
    screen->SetScreen(std::move(pic));
    auto group = std::make_unique<CTreeNode>();
    group->m_name = "Group";
    // The screen sits one level down, so finding screen 1 from the top folder has to go through
    // the group.
    group->AddChild(std::move(screen));
    n.ScreenFolder->AddChild(std::move(group));

    auto window = std::make_unique<CTreeNode>();
    window->m_name = "Popup";
    auto wpic = std::make_unique<CPic>();
    wpic->m_number = 2;
    wpic->AddUnit(std::make_unique<CUnitVarRead>());
    window->SetScreen(std::move(wpic));
    n.WindowFolder->AddChild(std::move(window));
    n.AlarmNode->m_pic->AddUnit(std::make_unique<CUnitNop>());

    CMacroManager* macros = GetMacroManager();
    macros->GetCommonCode()->SetCode("int shared;");
    macros->AddFunc(macros->CreateFunc("Mix", "1.0", "n2", "n1", 5));
    macros->GetAt(0)->SetCode("void Mix(void) {}");
}

} // namespace projectfiletest

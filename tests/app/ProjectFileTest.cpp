#include "ProjectTestSupport.h"

#include "model/TestUnits.h"
#include "platform/ByteWriter.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <utility>

using namespace projtest;
using testunits::Bytes;

namespace {

// ---- a test encoder that follows the file layout and its version gates ------------

struct SFileValues
{
    uint16_t templateVersion = 3;
    std::string panel = "\\Panel\\S\\P1";
    std::string mainDevice = "\\Device\\Dv";
    std::string slaveDevice = "\\Device\\Bt";
    std::string expandDevice = "\\Device\\Dv";
    uint32_t remoteIp = 0x0A000001, remotePort = 502;
    int32_t fontHeight = -20;
    std::string fontFace = "Mono";
    uint32_t pfwNumber = 4;
    uint32_t pswVisible = 200;
    uint32_t psbSize = 128;
    std::vector<uint16_t> pfwWords{1, 2, 3, 4};
    std::array<uint32_t, 9> params{11, 12, 13, 14, 15, 16, 17, 18, 19};
    uint32_t background = 0x00FF00;
    std::string name = "Plant", textB = "B", textC = "Third";
    std::vector<PfwRange> ranges{{5, 7, {50, 60, 70}}};
    std::string stations = "1,2";
};

// What a file of version v holds, field by field, as the layout table says.
std::vector<uint8_t> Encode(int v, const SFileValues& f)
{
    Bytes b;
    b.text("dorva_display_file").u8(0).u16(v).u32(7).text("V2.C6m").u8(0);
    if (v > 3)
        b.u16(f.templateVersion);
    if (v > 5)
        b.u16(0xFFFF).u16(0xFFFF).u16(0xFFFF);
    auto record = [&](const std::string& s) { b.i32(int32_t(s.size() + 1)).text(s).u8(0); };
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
        b.u16(3).u32(baud).u32(7).u32(1).u32(2).u32(0x00030000 | 44).u32(1).u32(1).u32(9).u32(0xAB);
    };
    if (v > 6) {
        shortPort(38400);
        if (v > 44)
            shortPort(57600);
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
    if (v > 29)
        b.u32(0);
    if (v > 35)
        b.u32(0);
    if (v > 37)
        b.u32(1).u32(20);
    if (v > 45)
        b.u32(5).u32(6);
    b.u32(115200).u32(8).u32(0).u32(1).u16(77).u16(4).u32(0).u32(1).u32(2).u32(0xCD);
    b.u8(unsigned(f.name.size() + 1)).text(f.name).u8(0);
    b.u8(unsigned(f.textB.size() + 1)).text(f.textB).u8(0);
    v == 1 ? b.u8(unsigned(f.textC.size() + 1)) : b.u32(uint32_t(f.textC.size() + 1));
    b.text(f.textC).u8(0);
    if (v > 33) {
        if (v < 46)
            b.u32(0xFFFFFFFF);
        b.u32(1).u32(4321);
    }
    auto emptyFolder = [&] { b.u16(0).u16(0).u8(0).u16(0); };
    auto body = [&](int32_t number, int units) {
        b.i32(number).i32(100).i32(50);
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
    CProjectInstall install;
};

} // namespace

// Every version, from the first to the current one: the reader takes what
// the version has and gives the older files what the gates say.
TEST_F(ProjectFile, ReadsEveryVersionGate)
{
    const SFileValues f;
    for (int v = 1; v <= 50; ++v) {
        SCOPED_TRACE("version " + std::to_string(v));
        // Each case starts without a project: a reset on purpose.
        ResetProjectState();
        DeviceConfig().Reset();
        ProjectSettings().g_SysParamWords.fill(99);
        ProjectSettings().g_MultiPanelStations = "kept";
        ProjectSettings().g_SysTimeMs = 1234;
        std::string error;
        ASSERT_TRUE(CProjectFile::Read(Encode(v, f), &error)) << error;
        const SProjectSettings& s = ProjectSettings();
        const CDeviceConfig& d = DeviceConfig();

        EXPECT_EQ(s.TemplateVersion, v > 3 ? 3 : 0);
        EXPECT_EQ(d.g_Panel.GetName(), "\\Panel\\S\\P1");
        EXPECT_EQ(d.g_MainDevice.GetName(), "\\Device\\Dv");
        EXPECT_EQ(d.g_SlaveDevice.GetName(), v > 21 ? "\\Device\\Bt" : "");
        EXPECT_EQ(d.g_ExpandDevice.GetName(), v > 44 ? "\\Device\\Dv" : "");
        EXPECT_EQ(d.g_NetDevices.size(), v > 42 ? 1u : 0u);
        EXPECT_EQ(s.SystemFont.lfHeight, v > 11 ? -20 : -12) << "older files take the font from Note.ini";
        EXPECT_EQ(s.SystemFont.FaceName(), v > 11 ? "Mono" : "Sans");

        const ComInfo& slave = *const_cast<CDevicePLC&>(d.g_SlaveDevice).GetComInfo();
        EXPECT_EQ(slave.BaudRate, v > 6 ? 38400 : 19200);
        EXPECT_EQ(slave.WaitTime, v > 16 ? 44 : 11);
        EXPECT_EQ(slave.IsSend, v > 24 ? 1 : v > 6 ? 0 : 0);
        EXPECT_EQ(slave.Retry, v > 24 ? 9 : 5);
        EXPECT_EQ(slave.ExchangeWord, v > 36 ? 1 : 0);
        EXPECT_EQ(slave.Reserved, v > 26 ? 0xAB : 0);
        const ComInfo& expand = *const_cast<CDevicePLC&>(d.g_ExpandDevice).GetComInfo();
        EXPECT_EQ(expand.BaudRate, v > 44 ? 57600 : 4800);
        const ComInfo& main = *const_cast<CDevicePLC&>(d.g_MainDevice).GetComInfo();
        EXPECT_EQ(main.BaudRate, 115200);
        EXPECT_EQ(main.WaitTime, v > 16 ? 77 : 33) << "older files take it from the device's ini";
        EXPECT_EQ(main.StationNo, v > 8 ? 4 : 0);
        EXPECT_EQ(main.IsSend, v > 24 ? 0 : 0);
        EXPECT_EQ(main.Retry, v > 24 ? 2 : 7);
        EXPECT_EQ(main.ExchangeWord, v > 36 ? 1 : v > 24 ? 0 : 1);
        EXPECT_EQ(main.Reserved, v > 26 ? 0xCD : 0);

        const SMemoryLayout& m = s.MemoryLayout;
        EXPECT_EQ(m.PFW_Number, v > 6 ? 4u : 16u);
        EXPECT_EQ(m.PSW_Visible, v > 27 ? 200u : 100u);
        EXPECT_EQ(m.CACHE_Number, v > 27 ? 3u : 2u);
        EXPECT_EQ(m.PSB_Size, v > 35 ? 128u : 64u);
        const std::vector<uint16_t> zeros(m.PFW_Number, 0);
        EXPECT_EQ(s.PfwWordTable, v > 9 ? f.pfwWords : zeros);

        EXPECT_EQ(s.g_SysHeadWord, 0x1234u);
        EXPECT_EQ(s.g_SysParamWords[2], 13u);
        EXPECT_EQ(s.g_SysParamWords[3], v > 29 ? 14u : 99u) << "older files keep the other six";
        EXPECT_EQ(s.g_SysShortB, 0xB2);
        EXPECT_EQ(PanelSettings().g_ProjectBackground, 0x00FF00u);
        EXPECT_EQ(s.g_ConvertStatePictures, v > 29 ? 0u : 1u);
        EXPECT_EQ(UndoEnabled(), v <= 35);
        EXPECT_EQ(s.g_SysOptionFlag, v > 37 ? 1u : 0u);
        EXPECT_EQ(s.g_SysShortC, v > 37 ? 20u : 10u);
        EXPECT_EQ(s.g_ImageFeatureFlag, v > 45 ? 5u : 0u);
        EXPECT_EQ(s.g_ProjectName, "Plant");
        EXPECT_EQ(s.g_ProjectTextC, "Third");
        EXPECT_EQ(s.g_UploadPasswordEnabled, v > 33 ? 1u : 0u);
        EXPECT_EQ(s.g_UploadPassword, v > 33 ? 4321u : 0u);

        const SProjectNodes& n = ProjectNodes();
        ASSERT_EQ(n.ScreenFolder->m_children.size(), 1u);
        ASSERT_TRUE(n.ScreenFolder->m_children[0]->m_pic);
        EXPECT_EQ(n.ScreenFolder->m_children[0]->m_pic->m_number, 1);
        EXPECT_EQ(n.ScreenFolder->m_children[0]->m_pic->GetUnitCount(), 1);
        EXPECT_EQ(n.AlarmNode->m_pic->GetUnitCount(), v > 4 ? 1 : 0);
        EXPECT_EQ(n.AlarmNode->m_pic->m_width, 320) << "the special screens take the panel's size";
        EXPECT_EQ(n.PrintNode->m_pic->m_number, 0xFFFD);
        EXPECT_EQ(n.PickSaveNode->m_pic->GetUnitCount(), v > 7 ? 2 : 0);
        ASSERT_TRUE(n.CommonLayerNode->m_pic);
        EXPECT_EQ(n.CommonLayerNode->m_pic->m_number, 0);
        EXPECT_EQ(n.CommonLayerNode->m_pic->GetUnitCount(), v > 5 ? 1 : 0);
        EXPECT_EQ(n.AlarmNode->m_name, "Alarm Screen");

        EXPECT_EQ(s.PfwRanges, v > 31 ? f.ranges : std::vector<PfwRange>{});
        EXPECT_EQ(s.g_MultiPanelMode, v > 32 ? 2u : 0u);
        EXPECT_EQ(s.g_MultiPanelStations, v > 32 ? "1,2" : "kept");
        EXPECT_EQ(s.g_SysTimeMs, 1234u) << "the closing word is never read";
    }
}

TEST_F(ProjectFile, TemplateVersionCorrectionsOfVersions13And38)
{
    SFileValues f;
    f.templateVersion = 0;
    for (const auto& [v, want] : {std::pair{13, 6}, {14, 0}, {38, 10}, {39, 0}}) {
        SCOPED_TRACE(v);
        // Each case starts without a project: a reset on purpose.
        ResetProjectState();
        std::string error;
        ASSERT_TRUE(CProjectFile::Read(Encode(v, f), &error)) << error;
        EXPECT_EQ(ProjectSettings().TemplateVersion, want);
    }
}

// The smallest file of the current version, byte by byte from the layout.
TEST_F(ProjectFile, MinimalCurrentFileWrittenAndRead)
{
    MakeEmptyProject();
    ProjectSettings().MemoryLayout.PFW_Number = 0;
    ProjectSettings().PfwWordTable.clear();
    std::string error;
    const std::vector<uint8_t> written = CProjectFile::ToBytes(&error);
    ASSERT_FALSE(written.empty()) << error;

    Bytes b;
    b.text("dorva_display_file").u8(0).u16(50).u32(7).text("V2.C6m").u8(0);
    b.u16(0).u16(0xFFFF).u16(0xFFFF).u16(0xFFFF);
    b.i32(12).text("\\Panel\\S\\P1").u8(0);
    b.i32(18).text("\\Device\\Dv\\Dv.ini").u8(0);
    b.i32(0).i32(0).u32(0).u32(0).u32(502);
    for (int i = 0; i < 60; ++i)
        b.u8(0);
    for (int port = 0; port < 2; ++port) {
        b.u16(0);
        for (int i = 0; i < 9; ++i)
            b.u32(0);
    }
    b.u32(0).u32(1024).u32(1024).u32(1).u32(1024);
    b.u32(0);
    for (int i = 0; i < 9; ++i)
        b.u32(0);
    b.u16(0).u16(0).u32(PanelSettings().g_ProjectBackground).u32(1).u32(1).u32(0).u32(10).u32(0).u32(0);
    b.u32(0).u32(0).u32(0).u32(0).u16(0).u16(0).u32(0).u32(0).u32(0).u32(0);
    b.u8(1).u8(0).u8(1).u8(0).u32(1).u8(0).u32(0).u32(0);
    auto folder = [&] { b.u16(0).u16(0).u8(0).u16(0); };
    auto body = [&](int32_t number) {
        b.i32(number).i32(PanelSettings().g_PanelWidth).i32(PanelSettings().g_PanelHeight).u8(1);
        b.u32(ScreenEnvironment().ProjectBackground()).u16(0);
    };
    folder();
    folder();
    folder();
    folder();
    folder();
    body(0xFFFE);
    folder();
    body(0xFFFD);
    body(0xFFFC);
    b.u16(0).u16(0).u8(1);
    body(0);
    b.u32(0).u32(0).u32(1).u8(0);
    b.u16(0).u32(0).i32(0);
    b.u32(300000);
    EXPECT_EQ(written.size(), b.b.size());
    const auto diff = std::mismatch(written.begin(), written.end(), b.b.begin(), b.b.end());
    EXPECT_EQ(diff.first, written.end()) << "first difference at " << (diff.first - written.begin());

    // Without a project again, on purpose: what follows starts from none.
    ResetProjectState();
    ASSERT_TRUE(CProjectFile::Read(b.b, &error)) << error;
    EXPECT_EQ(CProjectFile::ToBytes(), b.b);
}

// ---- a full project: write, read, write ------------------------------------------------

namespace {

CUnitVarRead* AddRead(CUnit& owner, int isOut, int comNo, uint8_t unitType, uint8_t object, uint32_t part)
{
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

void MakeFullProject()
{
    MakeEmptyProject();
    CDeviceConfig& d = DeviceConfig();
    ASSERT_TRUE(d.g_SlaveDevice.Load("\\Device\\Bt"));
    ASSERT_TRUE(d.g_ExpandDevice.Load("\\Device\\Dv"));
    ASSERT_TRUE(d.AddNetDevice("0011223344556677", "north", "\\Device\\Dv"));
    ASSERT_TRUE(d.AddNetDevice("8899AABBCCDDEEFF", "south", "\\Device\\Bt"));
    d.g_RemoteIp = 0xC0A80001;
    d.g_RemotePort = 8000;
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
    AddRead(*nop, 0, -1, VAR_KIND_REG, 1, 100);  // the panel
    AddRead(*nop, 1, 0, VAR_KIND_BIT, 3, 7);     // slave port
    AddRead(*nop, 1, 1, VAR_KIND_REG, 7, 500);   // main port
    AddRead(*nop, 1, 2, VAR_KIND_REG, 7, 9);     // expansion port
    AddRead(*nop, 1, 3, VAR_KIND_REG, 7, 4);     // network device 0
    AddRead(*nop, 1, 4, VAR_KIND_BIT, 3, 8);     // network device 1
    auto write = std::make_unique<CUnitVarWrite>();
    write->m_valueText = "42";
    write->m_valueBinding.variable = AddRead(*write, 1, 1, VAR_KIND_REG, 7, 1);
    nop->AddSubUnit(std::move(write));
    pic->AddUnit(std::move(nop));
    screen->SetScreen(std::move(pic));
    auto group = std::make_unique<CTreeNode>();
    group->m_name = "Group";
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

} // namespace

TEST_F(ProjectFile, FullProjectRoundTripsByteForByte)
{
    MakeFullProject();
    std::string error;
    const std::vector<uint8_t> first = CProjectFile::ToBytes(&error);
    ASSERT_FALSE(first.empty()) << error;
    const int screensSize = ProjectNodes().ScreenFolder->GetSaveSize();
    CByteWriter counter = CByteWriter::Counter();
    ASSERT_TRUE(CProjectFile::Write(counter));
    EXPECT_EQ(counter.Size(), first.size()) << "size pass and writer agree";

    // Without a project again, on purpose: what follows starts from none.
    ResetProjectState();
    DeviceConfig().Reset();
    ASSERT_TRUE(CProjectFile::Read(first, &error)) << error;
    EXPECT_EQ(DeviceConfig().g_NetDevices.size(), 2u);
    EXPECT_EQ(DeviceConfig().g_NetDevices[1]->GetNetName(), "south");
    EXPECT_EQ(GetMacroManager()->GetCount(), 1);
    EXPECT_EQ(ProjectSettings().g_ProjectTextC.size(), 300u);
    EXPECT_EQ(ProjectNodes().ScreenFolder->GetSaveSize(), screensSize);
    const CPic* start = ProjectNodes().ScreenFolder->FindScreen(1);
    ASSERT_NE(start, nullptr);
    const CUnit& nop = *start->m_units[0];
    ASSERT_EQ(nop.m_vars.size(), 6u);
    ASSERT_EQ(nop.m_subUnits.size(), 1u);
    for (size_t i = 0; i < nop.m_vars.size(); ++i) {
        const auto& v = static_cast<const CUnitVarRead&>(*nop.m_vars[i]);
        EXPECT_EQ(v.m_addr.IsOut, i == 0 ? 0 : 1) << i;
    }
    EXPECT_EQ(static_cast<const CUnitVarRead&>(*nop.m_vars[4]).m_addr.ComNO, 3) << "network device 0";
    // The writer makes room for the size of the image the project was read
    // from; an image larger or much smaller than that room is written whole.
    EXPECT_EQ(CurrentProject().fileBytes, first.size());
    ProjectSettings().g_SysTimeMs = 45000;
    for (const size_t room : {size_t(1), size_t(8) << 20}) {
        CurrentProject().fileBytes = room;
        EXPECT_EQ(CProjectFile::ToBytes(), first) << "room for " << room << " bytes";
    }
    const std::vector<uint8_t> second = CProjectFile::ToBytes();
    EXPECT_EQ(second.size(), first.size());
    const auto diff = std::mismatch(second.begin(), second.end(), first.begin(), first.end());
    EXPECT_EQ(diff.first, second.end()) << "write, read, write differs at " << (diff.first - second.begin());
    if (diff.first != second.end()) {
        const size_t at = size_t(diff.first - second.begin());
        std::string a, b2;
        for (size_t i = at - 8; i < at + 24 && i < first.size() && i < second.size(); ++i) {
            a += std::to_string(first[i]) + " ";
            b2 += std::to_string(second[i]) + " ";
        }
        ADD_FAILURE() << a << "\n" << b2;
    }
}

// A name longer than its length byte can say is refused by the save, which
// says where the name is changed; 254 bytes are kept.
TEST_F(ProjectFile, ANameLongerThanTheFileKeepsIsRefusedNamingWhereToChangeIt)
{
    projtest::MakeEmptyProject();
    ProjectSettings().g_ProjectName = std::string(255, 'n');
    std::string error;
    EXPECT_TRUE(CProjectFile::ToBytes(&error).empty());
    EXPECT_NE(error.find("the project name of 255 bytes"), std::string::npos) << error;
    EXPECT_NE(error.find("System Settings"), std::string::npos) << error;
    ProjectSettings().g_ProjectName = std::string(254, 'n');
    EXPECT_FALSE(CProjectFile::ToBytes(&error).empty()) << error;
}

TEST_F(ProjectFile, TruncatedOrDamagedFilesLeaveTheOpenProjectAsItWas)
{
    MakeFullProject();
    const std::vector<uint8_t> good = CProjectFile::ToBytes();
    ASSERT_FALSE(good.empty());

    // A different project is open while the damaged files are refused.
    ResetProjectState();
    DeviceConfig().Reset();
    MakeEmptyProject();
    ProjectSettings().g_ProjectName = "Open one";
    ProjectNodes().ScreenFolder->m_name = "kept";
    const std::vector<uint8_t> open = CProjectFile::ToBytes();
    ASSERT_FALSE(open.empty());

    // The last four bytes are the closing word, which no reader reads.
    for (size_t n = 0; n + 4 < good.size(); n += (n < 400 ? 1 : 37)) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
        std::string error;
        ASSERT_FALSE(CProjectFile::Read(cut, &error)) << n;
        EXPECT_FALSE(error.empty()) << n;
        ASSERT_EQ(CProjectFile::ToBytes(), open) << "the open project changed after a refused file cut at " << n;
    }

    struct Damage
    {
        const char* what;
        size_t offset;
        std::vector<uint8_t> bytes;
    };
    const size_t panelRecord = 19 + 2 + 4 + 7 + 8;
    const Damage damages[] = {
        {"magic", 0, {'x'}},
        {"newer version", 19, {51, 0}},
        {"panel name escaping its folder", panelRecord + 4, {'.', '.', '\\', '.', '.', '\\', '.', '.'}},
        {"panel that does not exist", panelRecord + 4 + 7, {'Q'}},
        {"huge software text length", 21, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        std::vector<uint8_t> bad = good;
        std::copy(d.bytes.begin(), d.bytes.end(), bad.begin() + long(d.offset));
        std::string error;
        EXPECT_FALSE(CProjectFile::Read(bad, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(CProjectFile::ToBytes(), open);
    }
}

TEST_F(ProjectFile, DeviceNamesMustStayInTheDeviceFolder)
{
    SFileValues f;
    f.mainDevice = "\\Device\\..\\Panel\\S";
    std::string error;
    EXPECT_FALSE(CProjectFile::Read(Encode(50, f), &error));
    EXPECT_NE(error.find("main device"), std::string::npos) << error;
    f = SFileValues{};
    f.slaveDevice = "\\Panel\\S\\P1";
    EXPECT_FALSE(CProjectFile::Read(Encode(50, f), &error));
    EXPECT_NE(error.find("slave device"), std::string::npos) << error;
}

TEST_F(ProjectFile, CountsBeyondTheFileAreRefusedBeforeAllocating)
{
    for (uint32_t pfw : {70000u, 0xFFFFFFFFu, 5000u}) {
        SFileValues f;
        f.pfwNumber = pfw;
        std::string error;
        EXPECT_FALSE(CProjectFile::Read(Encode(50, f), &error)) << pfw;
        EXPECT_FALSE(error.empty());
    }
    // Register and bit counts whose highest numbers overflow an int.
    for (const auto& [psw, psb] : {std::pair{0x7FFFFFFFu, 128u}, std::pair{200u, 0x80000000u}}) {
        SFileValues f;
        f.pswVisible = psw;
        f.psbSize = psb;
        std::string error;
        EXPECT_FALSE(CProjectFile::Read(Encode(50, f), &error)) << psw << " " << psb;
        EXPECT_NE(error.find("memory layout"), std::string::npos) << error;
    }
    SFileValues f;
    f.ranges = {{0, 0xFFFFFFF0u, {1}}};
    std::string error;
    EXPECT_FALSE(CProjectFile::Read(Encode(50, f), &error));
    f.ranges = {{9, 3, {}}};
    EXPECT_FALSE(CProjectFile::Read(Encode(50, f), &error));
}

// ---- saving ------------------------------------------------------------------------------

TEST_F(ProjectFile, SaveKeepsACopyOfAnOlderFileAndNeverDestroysTheOnlyCopy)
{
    MakeEmptyProject();
    const std::string dir = install.Root() + "/projects";
    QDir().mkpath(QString::fromStdString(dir));
    const std::string path = dir + "/Plant.vxp";

    // An older file in the place: it is copied aside first.
    std::vector<uint8_t> old = Encode(49, SFileValues{});
    install.Write("projects/Plant.vxp", std::string(old.begin(), old.end()));
    std::string error, backup;
    ASSERT_TRUE(CProjectFile::Save(path, &error, &backup)) << error;
    EXPECT_EQ(backup, dir + "/Plant_V2.C6m.vxp");
    QFile copy(QString::fromStdString(backup));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll().size(), qint64(old.size()));
    uint16_t version = 0;
    std::string software;
    ASSERT_TRUE(CProjectFile::PeekVersion(path, version, software));
    EXPECT_EQ(version, 50);

    // Saving a current file again makes no copy.
    QFile::remove(QString::fromStdString(backup));
    backup.clear();
    ASSERT_TRUE(CProjectFile::Save(path, &error, &backup)) << error;
    EXPECT_TRUE(backup.empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir + "/Plant_V2.C6m.vxp")));

    // A project that cannot be written leaves the file untouched.
    QFile before(QString::fromStdString(path));
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray saved = before.readAll();
    before.close();
    ProjectSettings().g_ProjectName = std::string(300, 'n');
    EXPECT_FALSE(CProjectFile::Save(path, &error));
    EXPECT_NE(error.find("project name"), std::string::npos);
    QFile after(QString::fromStdString(path));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), saved);

    // A folder that cannot be written to is reported.
    ProjectSettings().g_ProjectName = "ok";
    EXPECT_FALSE(CProjectFile::Save(install.Root() + "/missing/folder/x.vxp", &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(ProjectFile, BackupNamesStayInTheFilesFolder)
{
    EXPECT_EQ(CProjectFile::BackupPath("/p/a.b/Plant.vxp", "V2.C5"), "/p/a.b/Plant_V2.C5.vxp");
    EXPECT_EQ(CProjectFile::BackupPath("/p/Plant", "V1"), "/p/Plant_V1.vxp");
    EXPECT_EQ(CProjectFile::BackupPath("/p/Plant.vxp", "../../etc/x"), "/p/Plant_______etc_x.vxp");
    EXPECT_EQ(CProjectFile::BackupPath("/p/Plant.vxp", "a\\b:c"), "/p/Plant_a_b_c.vxp");
}

// ---- the panel's template project ------------------------------------------------------

namespace {

// A new project as the wizard leaves it before the template is read.
void MakeNewProject()
{
    MakeEmptyProject();
    SProjectSettings& s = ProjectSettings();
    s.MemoryLayout.PFW_Number = 16; // the panel's [Panel] "PFW_Number"
    s.PfwWordTable.assign(16, 0);
    s.g_ProjectName = "New one";
    s.SystemFont.lfHeight = -12;
    s.SystemFont.SetFaceName("Sans");
    s.g_UploadPasswordEnabled = 1;
    s.g_UploadPassword = 99;
    s.g_ImageFeatureFlag = 77;
    s.g_MultiPanelStations = "mine";
    s.g_SysTimeMs = 1234;
    PanelSettings().g_ProjectBackground = 0x123456;
    ComInfo port;
    port.BaudRate = 4800;
    DeviceConfig().g_MainDevice.SetComInfo(port);
    DeviceConfig().g_RemotePort = 9;
}

} // namespace

// The template gives the new project its settings, PFW words, screens,
// ranges and macros at every version; the project's own panel, devices,
// ports, font, colours and texts stay, and the upload words are cleared.
TEST_F(ProjectFile, TemplateTakesOnlyWhatANewProjectGetsAtEveryVersion)
{
    const SFileValues f;
    for (int v = 1; v <= 50; ++v) {
        SCOPED_TRACE("version " + std::to_string(v));
        // Each case starts without a project: a reset on purpose.
        ResetProjectState();
        DeviceConfig().Reset();
        MakeNewProject();
        std::string error;
        ASSERT_TRUE(CProjectFile::ReadTemplate(Encode(v, f), &error)) << error;
        const SProjectSettings& s = ProjectSettings();
        const CDeviceConfig& d = DeviceConfig();

        EXPECT_EQ(s.TemplateVersion, v > 3 ? 3 : 0);
        EXPECT_EQ(d.g_MainDevice.GetName(), "\\Device\\Dv");
        EXPECT_EQ(d.g_SlaveDevice.GetName(), "");
        EXPECT_TRUE(d.g_NetDevices.empty());
        EXPECT_EQ(d.g_RemotePort, 9);
        EXPECT_EQ(const_cast<CDevicePLC&>(d.g_MainDevice).GetComInfo()->BaudRate, 4800);
        EXPECT_EQ(s.SystemFont.FaceName(), "Sans");
        EXPECT_EQ(PanelSettings().g_ProjectBackground, 0x123456u);
        EXPECT_EQ(s.g_ProjectName, "New one");
        EXPECT_EQ(s.g_UploadPasswordEnabled, 0u);
        EXPECT_EQ(s.g_UploadPassword, 0u);
        EXPECT_EQ(s.g_SysTimeMs, 1234u);

        // The panel's memory layout stays: 16 words, the template's four first.
        EXPECT_EQ(s.MemoryLayout.PFW_Number, 16u);
        std::vector<uint16_t> words(16, 0);
        if (v > 9)
            std::copy(f.pfwWords.begin(), f.pfwWords.end(), words.begin());
        EXPECT_EQ(s.PfwWordTable, words);

        EXPECT_EQ(s.g_SysHeadWord, 0x1234u);
        EXPECT_EQ(s.g_SysParamWords[2], 13u);
        EXPECT_EQ(s.g_SysParamWords[3], v > 29 ? 14u : 0u);
        EXPECT_EQ(s.g_ConvertStatePictures, v > 29 ? 0u : 1u);
        EXPECT_EQ(UndoEnabled(), v <= 35);
        EXPECT_EQ(s.g_SysShortC, v > 37 ? 20u : 10u);
        EXPECT_EQ(s.g_ImageFeatureFlag, v > 45 ? 5u : 77u) << "older templates leave it as it is";

        const SProjectNodes& n = ProjectNodes();
        ASSERT_EQ(n.ScreenFolder->m_children.size(), 1u);
        EXPECT_EQ(n.ScreenFolder->m_children[0]->m_pic->m_number, 1);
        EXPECT_EQ(n.AlarmNode->m_name, "Alarm") << "a new project's name of the alarm node";
        EXPECT_EQ(n.AlarmNode->m_pic->GetUnitCount(), v > 4 ? 1 : 0);
        EXPECT_EQ(n.AlarmNode->m_pic->m_width, 320);
        EXPECT_EQ(n.PrintNode->m_pic->m_number, 0xFFFD);
        EXPECT_EQ(n.PickSaveNode->m_pic->GetUnitCount(), v > 7 ? 2 : 0);
        ASSERT_TRUE(n.CommonLayerNode->m_pic);
        EXPECT_EQ(n.CommonLayerNode->m_pic->GetUnitCount(), v > 5 ? 1 : 0);
        EXPECT_EQ(s.PfwRanges, v > 31 ? f.ranges : std::vector<PfwRange>{});
        EXPECT_EQ(s.g_MultiPanelMode, v > 32 ? 2u : 0u);
        EXPECT_EQ(s.g_MultiPanelStations, v > 32 ? "1,2" : "mine");
    }
}

// Screens of a template made for another main device are fitted to the new
// one (station and address parts reset); for the same device they stay.
TEST_F(ProjectFile, TemplateOfAnotherMainDeviceIsFittedToTheNewOne)
{
    install.Write("Device/Dv2/Dv2.ini", FixtureText("small/Device/Dv/Dv.ini"));
    MakeFullProject();
    CUnit& owner = *ProjectNodes().ScreenFolder->FindScreen(1)->m_units[0];
    auto& mainVar = static_cast<CUnitVarRead&>(*owner.m_vars[2]);
    ASSERT_EQ(mainVar.m_addr.ComNO, 1);
    mainVar.m_addr.StationNO = 5;
    std::string error;
    const std::vector<uint8_t> templ = CProjectFile::ToBytes(&error);
    ASSERT_FALSE(templ.empty()) << error;

    for (const char* device : {"\\Device\\Dv", "\\Device\\DV", "\\Device\\Dv2"}) {
        SCOPED_TRACE(device);
        // Each case starts without a project: a reset on purpose.
        ResetProjectState();
        DeviceConfig().Reset();
        MakeNewProject();
        ASSERT_TRUE(DeviceConfig().g_MainDevice.Load(device));
        ASSERT_TRUE(CProjectFile::ReadTemplate(templ, &error)) << error;
        const CUnit& read = *ProjectNodes().ScreenFolder->FindScreen(1)->m_units[0];
        const auto& var = static_cast<const CUnitVarRead&>(*read.m_vars[2]);
        const bool other = std::string(device) == "\\Device\\Dv2";
        EXPECT_EQ(var.m_addr.StationNO, other ? 2 : 5) << "the device's default station after a refit";
    }
}

// A damaged template, or a file that is not one, changes nothing of the new
// project; the caller goes on without it.
TEST_F(ProjectFile, DamagedTemplateLeavesTheNewProjectAsItWas)
{
    MakeFullProject();
    const std::vector<uint8_t> templ = CProjectFile::ToBytes();
    // Without a project again, on purpose: what follows starts from none.
    ResetProjectState();
    DeviceConfig().Reset();
    MakeNewProject();
    const std::vector<uint8_t> before = CProjectFile::ToBytes();
    ASSERT_FALSE(before.empty());
    for (size_t n = 0; n + 4 < templ.size(); n += (n < 300 ? 1 : 29)) {
        std::string error;
        ASSERT_FALSE(CProjectFile::ReadTemplate(std::vector<uint8_t>(templ.begin(), templ.begin() + long(n)), &error))
            << n;
        EXPECT_FALSE(error.empty());
        ASSERT_EQ(CProjectFile::ToBytes(), before) << "cut at " << n;
    }
    std::vector<uint8_t> newer = templ;
    newer[19] = 51;
    std::string error;
    EXPECT_FALSE(CProjectFile::ReadTemplate(newer, &error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
    EXPECT_FALSE(CProjectFile::OpenTemplate(install.Root() + "/none.vxp", &error));
    EXPECT_EQ(CProjectFile::ToBytes(), before);
}

// A panel change takes the system screens and windows of a project file and
// nothing else.
TEST_F(ProjectFile, SystemFoldersAreReadAloneAndRefusedWhenDamaged)
{
    MakeFullProject();
    auto sys = std::make_unique<CTreeNode>();
    sys->m_name = "Keypad";
    auto pic = std::make_unique<CPic>();
    pic->m_number = 60001;
    pic->AddUnit(std::make_unique<CUnitNop>());
    sys->SetScreen(std::move(pic));
    ProjectNodes().SystemScreenFolder->AddChild(std::move(sys));
    auto win = std::make_unique<CTreeNode>();
    win->m_name = "Message";
    auto wpic = std::make_unique<CPic>();
    wpic->m_number = 60100;
    win->SetScreen(std::move(wpic));
    ProjectNodes().SystemWindowFolder->AddChild(std::move(win));
    const std::vector<uint8_t> file = CProjectFile::ToBytes();
    const std::string path = install.Write("Project.vxp", std::string(file.begin(), file.end()));

    // Without a project again, on purpose: what follows starts from none.
    ResetProjectState();
    DeviceConfig().Reset();
    MakeNewProject();
    const std::vector<uint8_t> before = CProjectFile::ToBytes();
    std::unique_ptr<CTreeNode> screens, windows;
    std::string error;
    ASSERT_TRUE(CProjectFile::LoadSystemFolders(path, screens, windows, &error)) << error;
    ASSERT_TRUE(screens && windows);
    ASSERT_EQ(screens->m_children.size(), 1u);
    EXPECT_EQ(screens->m_children[0]->m_name, "Keypad");
    EXPECT_EQ(screens->m_children[0]->m_pic->GetUnitCount(), 1);
    ASSERT_EQ(windows->m_children.size(), 1u);
    EXPECT_EQ(windows->m_children[0]->m_pic->m_number, 60100);
    EXPECT_EQ(CProjectFile::ToBytes(), before) << "the open project is not touched";

    // Every older version of the layout is walked to the same place.
    for (int v : {1, 6, 12, 30, 36, 44, 49}) {
        SCOPED_TRACE(v);
        const std::vector<uint8_t> old = Encode(v, SFileValues{});
        const std::string oldPath = install.Write("Old.vxp", std::string(old.begin(), old.end()));
        ASSERT_TRUE(CProjectFile::LoadSystemFolders(oldPath, screens, windows, &error)) << error;
        EXPECT_TRUE(screens && windows && screens->m_children.empty());
    }

    // Cut inside the system windows' record, or no file at all: nothing.
    const size_t cut = file.size() - 200;
    const std::string cutPath = install.Write("Cut.vxp", std::string(file.begin(), file.begin() + long(cut) / 2));
    EXPECT_FALSE(CProjectFile::LoadSystemFolders(cutPath, screens, windows, &error));
    EXPECT_TRUE(!screens && !windows);
    EXPECT_FALSE(CProjectFile::LoadSystemFolders(install.Root() + "/missing.vxp", screens, windows, &error));
    EXPECT_TRUE(!screens && !windows);
}

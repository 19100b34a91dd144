/*
 * Checks the project file's reader and writer against each other and against bytes laid out by
 * hand. Files from Encode are read at versions 1 to 50 and the settings, devices and screens they
 * leave are compared field by field; whole projects are written, read into a cleared state and
 * written again, and both byte vectors must match. Read and ToBytes work on one project state
 * shared by the process, so a test clears or rebuilds it before relying on it. Other tests count
 * the heap blocks a read makes, or check that damaged files are refused with a message.
 */
#include "ProjectFileTestSupport.h"
#include "ProjectTestSupport.h"

#include "model/TestUnits.h"
#include "platform/ByteWriter.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <functional>
#include <utility>

// The sanitizers' allocation hooks, there in the tests' own build.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc)(const volatile void*, size_t),
                                                         void (*free)(const volatile void*)) __attribute__((weak));

using namespace projtest;
using namespace projectfiletest;
using testunits::ByteBuilder;

namespace {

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
        // These three values go in before the read so that a field the file lacks can be told from
        // one the reader filled: up to version 29 word 3 must still be 99, up to version 32 the
        // stations must still be "kept", and 1234 must survive at each version.
        ProjectSettings().g_SysParamWords.fill(99);
        ProjectSettings().g_MultiPanelStations = "kept";
        ProjectSettings().g_SysTimeMs = 1234;
        std::string error;
        ASSERT_TRUE(CProjectFile::Read(Encode(v, f), &error)) << error;
        const SProjectSettings& s = ProjectSettings();
        const CDeviceConfig& d = DeviceConfig();

        // Encode stores 3 from version 4 on. Versions 13 and 38 pass through this loop too and
        // must keep that 3; their corrections are tested apart, with a stored zero.
        EXPECT_EQ(s.TemplateVersion, v > 3 ? 3 : 0);
        EXPECT_EQ(d.g_Panel.GetName(), "\\Panel\\S\\P1");
        EXPECT_EQ(d.g_MainDevice.GetName(), "\\Device\\Dv");
        EXPECT_EQ(d.g_SlaveDevice.GetName(), v > 21 ? "\\Device\\Bt" : "");
        EXPECT_EQ(d.g_ExpandDevice.GetName(), v > 44 ? "\\Device\\Dv" : "");
        EXPECT_EQ(d.g_NetDevices.size(), v > 42 ? 1u : 0u);
        EXPECT_EQ(s.SystemFont.lfHeight, v > 11 ? -20 : -12) << "older files take the font from Note.ini";
        EXPECT_EQ(s.SystemFont.FaceName(), v > 11 ? "Mono" : "Sans");

        // The port's fields count from different versions although Encode writes the same 38 bytes
        // each time: at version 7 the baud rate is already the file's 38400, while the wait time
        // stays 11 until version 17 and the retry count 5 until version 25.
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
        // Encode writes the same 1 in each version, yet the result has three spans: 1 up to
        // version 24, 0 from 25 to 36, and 1 again from 37 on.
        EXPECT_EQ(main.ExchangeWord, v > 36 ? 1 : v > 24 ? 0 : 1);
        EXPECT_EQ(main.Reserved, v > 26 ? 0xCD : 0);

        const SMemoryLayout& m = s.MemoryLayout;
        // Versions 28 to 35 hold the layout in 16-bit words. They give the visible count and the
        // cache number but no PSB size, which stays 64 although a fourth word, 0xEEEE, is stored
        // there.
        EXPECT_EQ(m.PFW_Number, v > 6 ? 4u : 16u);
        EXPECT_EQ(m.PSW_Visible, v > 27 ? 200u : 100u);
        EXPECT_EQ(m.CACHE_Number, v > 27 ? 3u : 2u);
        EXPECT_EQ(m.PSB_Size, v > 35 ? 128u : 64u);
        // Up to version 9 the file has no word table, so the reader must make one of zeros to fit
        // the count: 16 words up to version 6, where the count is a default too, and 4 words at
        // versions 7 to 9.
        const std::vector<uint16_t> zeros(m.PFW_Number, 0);
        EXPECT_EQ(s.PfwWordTable, v > 9 ? f.pfwWords : zeros);

        EXPECT_EQ(s.g_SysHeadWord, 0x1234u);
        EXPECT_EQ(s.g_SysParamWords[2], 13u);
        EXPECT_EQ(s.g_SysParamWords[3], v > 29 ? 14u : 99u) << "older files keep the other six";
        EXPECT_EQ(s.g_SysShortB, 0xB2);
        EXPECT_EQ(PanelSettings().g_ProjectBackground, 0x00FF00u);
        EXPECT_EQ(s.g_ConvertStatePictures, v > 29 ? 0u : 1u);
        // From version 36 on Encode writes a zero that turns undo off; older files have no such
        // word and leave it on.
        EXPECT_EQ(UndoEnabled(), v <= 35);
        EXPECT_EQ(s.g_SysOptionFlag, v > 37 ? 1u : 0u);
        EXPECT_EQ(s.g_SysShortC, v > 37 ? 20u : 10u);
        EXPECT_EQ(s.g_ImageFeatureFlag, v > 45 ? 5u : 0u);
        EXPECT_EQ(s.g_ProjectName, "Plant");
        EXPECT_EQ(s.g_ProjectTextC, "Third");
        EXPECT_EQ(s.g_UploadPasswordEnabled, v > 33 ? 1u : 0u);
        EXPECT_EQ(s.g_UploadPassword, v > 33 ? 4321u : 0u);

        // The special screens exist even where the file has no record for them, and then hold no
        // units: at version 4 the alarm screen is there with 0 units, at version 5 with 1.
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
    // Each corrected version is paired with the one after it, to pin the correction to a single
    // version: a stored 0 becomes 6 at 13 and 10 at 38, but stays 0 at 14 and 39.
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
    // The count and the table are emptied together, because the words are stored without a count
    // of their own. With both empty, the system words follow the memory layout at once.
    ProjectSettings().MemoryLayout.PFW_Number = 0;
    ProjectSettings().PfwWordTable.clear();
    std::string error;
    const std::vector<uint8_t> written = CProjectFile::ToBytes(&error);
    ASSERT_FALSE(written.empty()) << error;

    ByteBuilder b;
    // Text lengths include the closing zero: "V2.C6m" has six characters and is stored with 7, the
    // panel name has 11 and is stored with 12.
    b.text("dorva_display_file").u8(0).u16(50).u32(7).text("V2.C6m").u8(0);
    b.u16(0).u16(0xFFFF).u16(0xFFFF).u16(0xFFFF);
    b.i32(12).text("\\Panel\\S\\P1").u8(0);
    b.i32(18).text("\\Device\\Dv\\Dv.ini").u8(0);
    // Two zero lengths stand for no slave and no expansion device, then come a count of no network
    // devices, the remote address 0 and the remote port 502.
    b.i32(0).i32(0).u32(0).u32(0).u32(502);
    // The font record takes 60 bytes: five 32-bit numbers, eight single bytes and a face name of
    // 32 bytes.
    for (int i = 0; i < 60; ++i)
        b.u8(0);
    // These are the slave and expansion ports, 38 bytes each. The main port is stored apart from
    // them, after the settings, with its wait time and station as 16-bit words.
    for (int port = 0; port < 2; ++port) {
        b.u16(0);
        for (int i = 0; i < 9; ++i)
            b.u32(0);
    }
    b.u32(0).u32(1024).u32(1024).u32(1).u32(1024);
    b.u32(0);
    for (int i = 0; i < 9; ++i)
        b.u32(0);
    // The first two ones are the words for converting state pictures and for undo. Both are on in
    // an empty project, just as they are after reading a file too old to have them.
    b.u16(0).u16(0).u32(PanelSettings().g_ProjectBackground).u32(1).u32(1).u32(0).u32(10).u32(0).u32(0);
    b.u32(0).u32(0).u32(0).u32(0).u16(0).u16(0).u32(0).u32(0).u32(0).u32(0);
    // An empty text still has its closing zero, so its length is 1, held in one byte for the first
    // two texts and in four for the third. An empty node name differs: it is a zero length and
    // nothing after it.
    b.u8(1).u8(0).u8(1).u8(0).u32(1).u8(0).u32(0).u32(0);
    auto folder = [&] { b.u16(0).u16(0).u8(0).u16(0); };
    auto body = [&](int32_t number) {
        b.i32(number).i32(PanelSettings().g_PanelWidth).i32(PanelSettings().g_PanelHeight).u8(1);
        b.u32(ScreenEnvironment().ProjectBackground()).u16(0);
    };
    // The node order is fixed: four folders, the alarm folder and screen, the print folder and
    // screen, the pick-save screen with no folder record before it, and last the common layer,
    // whose node record ends in a 1 and is followed by its screen.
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
    // The sizes are compared apart because the mismatch below only asks whether the written bytes
    // ran out first; if the expected bytes went on after them, it would still report no
    // difference.
    EXPECT_EQ(written.size(), b.b.size());
    const auto diff = std::mismatch(written.begin(), written.end(), b.b.begin(), b.b.end());
    EXPECT_EQ(diff.first, written.end()) << "first difference at " << (diff.first - written.begin());

    // Without a project again, on purpose: what follows starts from none.
    ResetProjectState();
    ASSERT_TRUE(CProjectFile::Read(b.b, &error)) << error;
    // The closing word is not read back, so the two agree here because the cleared state writes
    // the same 300000 as the empty project did.
    EXPECT_EQ(CProjectFile::ToBytes(), b.b);
}

// ---- a full project: write, read, write ------------------------------------------------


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
    // 300 does not fit in one byte, so this text proves that the third text's four-byte length is
    // written and read whole.
    EXPECT_EQ(ProjectSettings().g_ProjectTextC.size(), 300u);
    EXPECT_EQ(ProjectNodes().ScreenFolder->GetSaveSize(), screensSize);
    const CPic* start = ProjectNodes().ScreenFolder->FindScreen(1);
    ASSERT_NE(start, nullptr);
    // Despite its name this is the WRITE unit that MakeFullProject fills with six variables and
    // one sub unit. Their order must survive the file: the first addresses the panel, the other
    // five a port, which is what the loop below relies on.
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
    // The time is written as the closing word but never read, so it has to be set again to the
    // 45000 of MakeFullProject; without this the last four bytes would differ from the first
    // image.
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

// What a compile is made from besides its screens and macros (a download
// again compares it with what its kept compile was made from): every change
// of the devices, their ports and the settings shows in it, none of the
// screens or the macros does. It is the file's own bytes less the node
// records and the macros.
TEST_F(ProjectFile, SettingsBytesFollowDevicesPortsAndSettingsAlone)
{
    MakeFullProject();
    const std::vector<uint8_t> before = CProjectFile::SettingsBytes(CurrentProject());
    const std::vector<uint8_t> file = CProjectFile::ToBytes();
    ASSERT_FALSE(before.empty());
    // This has to come before the comparison below and has to stop the test: that form of
    // std::mismatch reads the file's bytes as far as the settings' bytes go and does not check
    // where the file ends.
    ASSERT_GT(file.size(), before.size());
    // Up to the node records, the file's bytes.
    const size_t head = size_t(std::mismatch(before.begin(), before.end(), file.begin()).first - before.begin());
    EXPECT_GT(head, 200u);
    EXPECT_TRUE(std::equal(before.end() - 4, before.end(), file.end() - 4)) << "the time setting closes both";

    struct Case
    {
        const char* name;
        std::function<void()> change;
        bool shows;
    };
    // Each change must move away from what MakeFullProject set, such as the remote port from 8000
    // to 8001, the station from 3 to 9 or the range value from 5 to 6. A change to the same value
    // would leave the bytes equal and fail its case.
    const Case cases[] = {
        {"the main device", [] { ASSERT_TRUE(DeviceConfig().g_MainDevice.Load("\\Device\\Bt")); }, true},
        {"a slave device taken away", [] { ASSERT_TRUE(DeviceConfig().g_SlaveDevice.Load("")); }, true},
        {"the main port's baud rate",
         [] {
             ComInfo port = *DeviceConfig().g_MainDevice.GetComInfo();
             port.BaudRate = 115200;
             DeviceConfig().g_MainDevice.SetComInfo(port);
         },
         true},
        {"the slave port's station",
         [] {
             ComInfo port = *DeviceConfig().g_SlaveDevice.GetComInfo();
             port.StationNo = 9;
             DeviceConfig().g_SlaveDevice.SetComInfo(port);
         },
         true},
        {"a network device added",
         [] { ASSERT_TRUE(DeviceConfig().AddNetDevice("0102030405060708", "west", "\\Device\\Dv")); }, true},
        {"the remote port", [] { DeviceConfig().g_RemotePort = 8001; }, true},
        {"a system word", [] { ProjectSettings().g_SysParamWords[4] = 4321; }, true},
        {"a PFW range value", [] { ProjectSettings().PfwRanges[1].values[0] = 6; }, true},
        {"the upload password", [] { ProjectSettings().g_UploadPassword = 1234; }, true},
        {"the multi-panel stations", [] { ProjectSettings().g_MultiPanelStations = "4"; }, true},
        {"a unit on a screen",
         [] { ProjectNodes().ScreenFolder->FindScreen(1)->AddUnit(std::make_unique<CUnitNop>()); }, false},
        {"a macro's code", [] { GetMacroManager()->GetAt(0)->SetCode("void Mix(void) { }"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The project is built anew for each case and its bytes taken again, so that one case's
        // change cannot show up in the next.
        MakeFullProject();
        const std::vector<uint8_t> unchanged = CProjectFile::SettingsBytes(CurrentProject());
        c.change();
        // An ASSERT that fails inside a change returns from that lambda alone, so the test has to
        // stop here itself. HasFailure also remembers earlier cases: after one wrong result the
        // remaining cases do not run.
        ASSERT_FALSE(HasFailure());
        EXPECT_EQ(CProjectFile::SettingsBytes(CurrentProject()) != unchanged, c.shows);
    }
}

// ---- what reading a project makes --------------------------------------------------------

std::atomic<long> g_blocksMade{0};

// The heap blocks made while `work` runs, on any thread; -1 where the build
// cannot count them.
long BlocksMadeBy(const std::function<void()>& work)
{
    // The hooks go in once per process and stay, hence the static. The symbol is weak and
    // therefore null where no sanitizer is linked in, which the first operand tests before the
    // call. The hook runs inside the allocator and must not allocate; it only adds to an atomic.
    static const bool counting =
        __sanitizer_install_malloc_and_free_hooks
        && __sanitizer_install_malloc_and_free_hooks(
               [](const volatile void*, size_t) { g_blocksMade.fetch_add(1, std::memory_order_relaxed); },
               [](const volatile void*) {})
               != 0;
    // Here `work` has not run at all. A caller that gets -1 must skip whatever it would check
    // about the outcome of the work.
    if (!counting)
        return -1;
    // The counter is never set back, so the result is a difference. Freed blocks are not
    // subtracted: a block made and released within the work still counts.
    const long before = g_blocksMade.load();
    work();
    return g_blocksMade.load() - before;
}

// A project holds many variables: reading one makes its unit and nothing
// else (its address keeps its components and their bindings inside it), on
// every kind of port.
TEST_F(ProjectFile, AVariableIsReadIntoItsUnitAlone)
{
    MakeFullProject();
    std::string error;
    CPic* start = ProjectNodes().ScreenFolder->FindScreen(1);
    ASSERT_NE(start, nullptr);
    const CUnit& nop = *start->m_units[0];
    auto copyOf = [](const std::unique_ptr<CUnit>& var) {
        auto read = std::make_unique<CUnitVarRead>();
        read->CopyFrom(static_cast<const CUnitVarRead*>(var.get()));
        return read;
    };
    // The screen holds more than one unit in both files (a screen's list of
    // one unit takes no block of its own).
    start->AddUnit(copyOf(nop.m_vars.front()));
    const std::vector<uint8_t> plain = CProjectFile::ToBytes(&error);
    ASSERT_FALSE(plain.empty()) << error;
    constexpr int kCopies = 8;
    size_t added = 0;
    for (int copy = 0; copy < kCopies; ++copy) {
        // `nop` stays valid while units are added to the same screen, since the list holds
        // pointers and its growth moves those, not the units. Eight copies of six variables add 48
        // units.
        for (const auto& var : nop.m_vars) {
            start->AddUnit(copyOf(var));
            ++added;
        }
    }
    const std::vector<uint8_t> more = CProjectFile::ToBytes(&error);
    ASSERT_FALSE(more.empty()) << error;

    auto read = [&](const std::vector<uint8_t>& bytes) {
        return BlocksMadeBy([&] { ASSERT_TRUE(CProjectFile::Read(bytes, &error)) << error; });
    };
    // Each read once before it is counted: what the first read of a process
    // makes once (caches, the reader's lists) is not the variables'.
    read(plain);
    read(more);
    // The order matters: the larger file is read last, so it is the open project when the checks
    // below look at it.
    const long plainBlocks = read(plain), moreBlocks = read(more);
    if (plainBlocks < 0)
        GTEST_SKIP() << "this build cannot count heap blocks";
    // What both files have in common cancels out in the subtraction, which leaves one block for
    // each added variable: at most 48 for 48.
    EXPECT_LE(moreBlocks - plainBlocks, long(added)) << added << " variables";
    // The screen is looked up again because the reads have replaced the project that `start` and
    // `nop` belonged to.
    const CPic* back = ProjectNodes().ScreenFolder->FindScreen(1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_units.size(), 2 + added);
    EXPECT_EQ(CProjectFile::ToBytes(), more);
}

// Most units own one variable unit or one member, or none: a unit read with
// the one it owns takes no heap block beyond the two units' own, as the same
// two units read side by side.
TEST_F(ProjectFile, AUnitsOneVariableOrMemberTakesNoBlockOfItsOwn)
{
    struct SCase
    {
        const char* name;
        std::function<std::unique_ptr<CUnit>()> owner;
        std::function<std::unique_ptr<CUnit>()> owned;
        bool member;
    };
    auto write = [] { return std::unique_ptr<CUnit>(std::make_unique<CUnitVarWrite>()); };
    auto read = [] { return std::unique_ptr<CUnit>(std::make_unique<CUnitVarRead>()); };
    const SCase cases[] = {
        {"a variable unit", write, read, false},
        {"a member", write, read, true},
    };
    MakeFullProject();
    CPic* start = ProjectNodes().ScreenFolder->FindScreen(1);
    ASSERT_NE(start, nullptr);
    const size_t kept = start->m_units.size();
    constexpr int kUnits = 16;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        std::vector<uint8_t> apart, owned;
        // Both passes make the same 32 units: first 16 owners and 16 others side by side on the
        // screen, then 16 owners that each hold one. A difference in blocks is therefore the price
        // of the owning itself.
        for (bool together : {false, true}) {
            // From the second case on, the project was replaced by the reads of the case before,
            // so an older pointer to the screen may not be used.
            start = ProjectNodes().ScreenFolder->FindScreen(1);
            ASSERT_NE(start, nullptr);
            // Takes away the units of the pass before and leaves the one that MakeFullProject put
            // there, so that both files start from the same screen.
            start->m_units.erase(start->m_units.begin() + long(kept), start->m_units.end());
            for (int i = 0; i < kUnits; ++i) {
                std::unique_ptr<CUnit> owner = c.owner(), one = c.owned();
                if (!together)
                    start->AddUnit(std::move(one));
                else if (c.member)
                    owner->AddSubUnit(std::move(one));
                else
                    owner->AddVariable(std::move(one));
                start->AddUnit(std::move(owner));
            }
            (together ? owned : apart) = CProjectFile::ToBytes(&error);
            ASSERT_FALSE((together ? owned : apart).empty()) << error;
        }
        auto blocks = [&](const std::vector<uint8_t>& bytes) {
            return BlocksMadeBy([&] { ASSERT_TRUE(CProjectFile::Read(bytes, &error)) << error; });
        };
        // The first read of each file is not counted, for what a process makes only once would
        // otherwise be charged to one side.
        blocks(apart);
        blocks(owned);
        const long apartBlocks = blocks(apart), ownedBlocks = blocks(owned);
        if (apartBlocks < 0)
            GTEST_SKIP() << "this build cannot count heap blocks";
        EXPECT_LE(ownedBlocks, apartBlocks) << kUnits << " units, each owning one";
        EXPECT_EQ(CProjectFile::ToBytes(), owned);
    }
}

// A name longer than its length byte can say is refused by the save, which
// says where the name is changed; 254 bytes are kept.
TEST_F(ProjectFile, ANameLongerThanTheFileKeepsIsRefusedNamingWhereToChangeIt)
{
    projtest::MakeEmptyProject();
    // The length byte includes the closing zero: 255 characters would need 256, one more than a
    // byte holds, while 254 need exactly 255.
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
        // Below 400 bytes each length is tried, which covers the header and the first records byte
        // by byte; after that the steps are 37 bytes, 400, 437, 474 and so on, as each try writes
        // the open project again.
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
    // The panel record starts at byte 40: the magic with its zero takes 19, the version 2, the
    // text length 4, the text 7, and the template version with the three words after it 8. The
    // name itself follows four bytes later, behind its length.
    const size_t panelRecord = 19 + 2 + 4 + 7 + 8;
    // The bytes are overwritten in place, so lengths and later offsets stay as they were. Eight
    // bytes turn "\Panel\S\P1" into "..\..\..\P1", and the Q at its index 7 makes "\Panel\Q\P1".
    // Version 51 is one above the newest, and the text length becomes 0x7FFFFFFF.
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
    // This name begins with the right folder and leaves it again through "..", so a look at its
    // beginning alone would let it pass.
    f.mainDevice = "\\Device\\..\\Panel\\S";
    std::string error;
    EXPECT_FALSE(CProjectFile::Read(Encode(50, f), &error));
    EXPECT_NE(error.find("main device"), std::string::npos) << error;
    // The values are set back first so that the slave device is the only wrong one, and the
    // message must name it. The path is a real panel's, but not in the device folder.
    f = SFileValues{};
    f.slaveDevice = "\\Panel\\S\\P1";
    EXPECT_FALSE(CProjectFile::Read(Encode(50, f), &error));
    EXPECT_NE(error.find("slave device"), std::string::npos) << error;
}

TEST_F(ProjectFile, CountsBeyondTheFileAreRefusedBeforeAllocating)
{
    // Encode still writes only its four words, so each count claims more than is there: 5000 words
    // alone would need 10000 bytes.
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
    // Both ends of a range belong to it, so this one claims 0xFFFFFFF1 values and brings a single
    // one.
    f.ranges = {{0, 0xFFFFFFF0u, {1}}};
    std::string error;
    EXPECT_FALSE(CProjectFile::Read(Encode(50, f), &error));
    // A range that ends before it starts: in 32-bit unsigned arithmetic 3 - 9 + 1 wraps to
    // 4294967291 values, so the order of the ends has to be checked too.
    f.ranges = {{9, 3, {}}};
    EXPECT_FALSE(CProjectFile::Read(Encode(50, f), &error));
}

} // namespace

/*
 * Builds small projects in the program's global state, compiles them through CProjectCompiler and
 * checks the tree of CDownNode that comes back. A test adds screens, windows, units or devices
 * first and then calls the fixture's Compile, which takes its poll devices from the global
 * configuration at that moment. The sections of the tree are read by position: screens, windows,
 * fonts, pictures and device rules, with a database section behind them in the PC build. The
 * context and the warnings of the last compile stay in the fixture, so tests can look at them
 * after the compiler itself is gone.
 */
#include "compile/CompilerTestUnits.h"
#include "compile/FakeGlyphRenderer.h"

#include "app/ProjectTestSupport.h"

#include "compile/DownNode.h"
#include "compile/ProjectCompiler.h"
#include "model/DeviceConfig.h"
#include "model/PollDevices.h"
#include "model/UnitCompileContext.h"
#include "model/UnitDownloadContext.h"
#include "model/PanelSettings.h"
#include "model/UnitFactory.h"
#include "model/UnitGroup.h"
#include "units/shapes/UnitMap.h"
#include "units/shapes/UnitPaintRect.h"
#include "platform/ByteWriter.h"

#include <gtest/gtest.h>

using namespace compiletest;

namespace {

using ByteVec = std::vector<uint8_t>;

// A device on the generic device library, which hands out a rules block.
const char* const kGnIni = "[descript]\nSpecInfoDll=KvGenSpec\nDownLoadDll=KvGenDown\nDeviceModelCode=77\n"
                           "[object]\nobjectnum=0\n";

// Holds what must outlive a single compile: the install the project lives in, the context and the
// glyph renderer. The project, settings and device configuration are reached through global
// accessors, so each test depends on SetUp to start from an empty project.
class ProjectCompilerTest : public ::testing::Test
{
protected:
    // Table tests also call this by hand at the start of each case, so that screens and devices of
    // the case before do not leak into the next one. Pointers returned by AddScreen before such a
    // call must not be used after it.
    void SetUp() override
    {
        // The old install has to be gone before a new one is made. The assignment below would
        // otherwise construct the new object while the old one still exists, and the old one's
        // destructor would run last.
        m_install.reset();
        m_install = std::make_unique<projtest::CProjectInstall>();
        DisplayAppState().unitFactory = CompilerFactory;
        m_install->Write("Device/Gn/Gn.ini", kGnIni);
        projtest::MakeEmptyProject();
    }
    void TearDown() override { m_install.reset(); }

    // Puts a new node with a screen of the given number and size at the end of the folder. The
    // folder's tree owns the screen, and the returned pointer is only a view of it. The same
    // helper fills screen and window folders, and it accepts a child node as the folder, which is
    // how nested screens are made.
    static CPic* AddScreen(std::unique_ptr<CTreeNode>& folder, int number, int width = 320, int height = 240)
    {
        auto node = std::make_unique<CTreeNode>();
        auto pic = std::make_unique<CPic>();
        pic->m_number = number;
        pic->m_width = width;
        pic->m_height = height;
        // Taken before the move below, which leaves pic empty.
        CPic* raw = pic.get();
        node->SetScreen(std::move(pic));
        folder->AddChild(std::move(node));
        return raw;
    }

    // Compiles the open project with the fake glyphs.
    std::unique_ptr<CDownNode> Compile(std::string* error = nullptr, bool pc = false,
                                       std::function<bool()> cancelled = {}, bool takeUnits = false)
    {
        // A new context for each compile, so pools and cursors never carry over from an earlier
        // one in the same test. It is a member because tests read it after the compile.
        m_ctx = std::make_unique<CUnitCompileContext>(PanelSettings());
        m_ctx->languageName = "English";
        m_ctx->g_PcSimulationBuild = pc;
        // Worked out from the devices and the expansion port setting as they are now. A device
        // loaded or a port switched after this line would not be seen by the compile.
        m_ctx->pollDevices = SPollDevices::Of(DeviceConfig(), PanelSettings().g_HasExpansionPort);
        CProjectCompiler compiler(*m_ctx);
        CProjectCompiler::Options options;
        options.renderer = &m_renderer;
        options.cancelled = std::move(cancelled);
        options.takeUnits = takeUnits;
        auto root = compiler.CompileProject(options, error);
        // The compiler ends with this function, so its warnings are copied out. They replace those
        // of the previous compile, which lets a test count the warnings of one run alone.
        m_warnings = compiler.Warnings();
        return root;
    }

    // The numbers in the entries of a screen or window section.
    static std::vector<int> Numbers(const CDownNode& section)
    {
        // Reads the first two bytes of each entry, low byte first: 0x61 0xEA gives 97 + 234 * 256
        // = 60001. Entries of the device rules section begin with their port in the same form, so
        // this reads them too. Every entry must hold at least two bytes of its own.
        std::vector<int> out;
        for (const auto& entry : section.m_Children)
            out.push_back(entry->m_OwnBytes[0] | entry->m_OwnBytes[1] << 8);
        return out;
    }
    // Every byte of a tree, each node's own bytes before its children's, with
    // the node kinds and child counts.
    static void Flatten(const CDownNode& node, ByteVec& out)
    {
        // Kind and child count go in ahead of the bytes so that two trees with the same bytes but
        // a different nesting do not flatten to the same result.
        out.push_back(uint8_t(node.m_nKind));
        out.push_back(uint8_t(node.m_Children.size()));
        out.insert(out.end(), node.m_OwnBytes.begin(), node.m_OwnBytes.end());
        for (const auto& child : node.m_Children)
            Flatten(*child, out);
    }
    // The compiled screen of an entry.
    static const ByteVec& Body(const CDownNode& section, size_t i) { return section.m_Children[i]->m_Children[0]->m_OwnBytes; }

    std::unique_ptr<projtest::CProjectInstall> m_install;
    // Set by Compile and null until its first call.
    std::unique_ptr<CUnitCompileContext> m_ctx;
    // Shared by all compiles of a test. A test can switch its cjk flag between two compiles to
    // take the Chinese glyphs away and give them back.
    FakeRenderer m_renderer;
    std::vector<std::string> m_warnings;
};

} // namespace

TEST_F(ProjectCompilerTest, ScreensInTreeOrderThenSystemScreensByNumber)
{
    SProjectNodes& n = ProjectNodes();
    AddScreen(n.ScreenFolder, 5);
    AddScreen(n.ScreenFolder, 3);
    auto sub = std::make_unique<CTreeNode>();
    // The sub folder is added after screen 9 and filled afterwards. Since the move leaves sub
    // empty, the node is reached through the parent's last child.
    AddScreen(n.ScreenFolder, 9);
    n.ScreenFolder->AddChild(std::move(sub));
    AddScreen(n.ScreenFolder->m_children.back(), 7);
    AddScreen(n.SystemScreenFolder, 60002);
    AddScreen(n.SystemScreenFolder, 60001);
    AddScreen(n.SystemScreenFolder, 60003);

    std::string error;
    auto root = Compile(&error);
    ASSERT_TRUE(root) << error;
    ASSERT_EQ(root->m_Children.size(), 5u) << "five sections, also when empty";
    // Project screens keep the order of the tree, 5, 3, 9 and then the nested 7, while the system
    // screens were added as 60002, 60001, 60003 and come out sorted. The leading 0 is the common
    // layer of the empty project, which is why the first added screen has index 1 below.
    EXPECT_EQ(Numbers(*root->m_Children[0]), (std::vector<int>{0, 5, 3, 9, 7, 60001, 60002, 60003}));
    for (size_t i = 1; i < 5; ++i)
        EXPECT_EQ(root->m_Children[i]->m_Children.size(), 0u) << i;
    // An empty compiled screen: its 16-bit colour, no units, three empty
    // poll tables (slave, main, expansion).
    EXPECT_EQ(Body(*root->m_Children[0], 1).size(), 2u + 2 + 3 * 2);
    // No unit here uses save memory, so both cursors stand at the values the project's memory
    // layout gives.
    EXPECT_EQ(m_ctx->g_FirstSaveCursor, int32_t(ProjectSettings().MemoryLayout.PFW_Number));
    EXPECT_EQ(m_ctx->g_SecondSaveCursor, int32_t(ProjectSettings().MemoryLayout.PSW_Visible));
}

TEST_F(ProjectCompilerTest, OnlyOpenedWindowsAreCompiledSorted)
{
    // Windows are followed from the screens: screen 1 opens 20, 20 opens 10, and 10 opens 20
    // again, which must not loop or add a second entry. Window 30 opens 31, but nothing opens 30,
    // so both stay out.
    SProjectNodes& n = ProjectNodes();
    AddScreen(n.ScreenFolder, 1)->AddUnit(Jump(20));
    CPic* w20 = AddScreen(n.WindowFolder, 20, 100, 50);
    w20->AddUnit(Jump(10));
    w20->m_display = 0;
    AddScreen(n.WindowFolder, 30)->AddUnit(Jump(31));
    AddScreen(n.WindowFolder, 31);
    // Windows opening each other are compiled once.
    AddScreen(n.WindowFolder, 10, 0x12345, 7)->AddUnit(Jump(20));
    // A number no window carries is skipped.
    AddScreen(n.ScreenFolder, 2)->AddUnit(Jump(99));

    std::string error;
    auto root = Compile(&error);
    ASSERT_TRUE(root) << error;
    const CDownNode& windows = *root->m_Children[1];
    EXPECT_EQ(Numbers(windows), (std::vector<int>{10, 20}));
    // The width 0x12345 does not fit 16 bits and is stored as 0x2345, low byte first. The last
    // byte is 1 here and 0 for window 20, whose m_display was cleared.
    EXPECT_EQ(windows.m_Children[0]->m_OwnBytes, (ByteVec{10, 0, 0x45, 0x23, 7, 0, 1}))
        << "number, width and height in 16 bits, the display byte";
    EXPECT_EQ(windows.m_Children[1]->m_OwnBytes, (ByteVec{20, 0, 100, 0, 50, 0, 0}));
}

TEST_F(ProjectCompilerTest, WindowFolderWinsOverAlarmPrintAndSystemWindows)
{
    struct Case
    {
        const char* what;
        bool inWindows, inAlarm, inPrint, inSystem;
        int width;
    };
    // Each case takes away the folder that won the case before, so the next one in the order has
    // to win. All windows share the number 40 and differ only in width, which tells the folder
    // they came from.
    const Case cases[] = {
        {"window folder first", true, true, true, true, 101},
        {"then alarm windows", false, true, true, true, 102},
        {"then print windows", false, false, true, true, 103},
        {"system windows last", false, false, false, true, 104},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        SProjectNodes& n = ProjectNodes();
        AddScreen(n.ScreenFolder, 1)->AddUnit(Jump(40));
        if (c.inSystem)
            AddScreen(n.SystemWindowFolder, 40, 104);
        if (c.inPrint)
            AddScreen(n.PrintWindowFolder, 40, 103);
        if (c.inAlarm)
            AddScreen(n.AlarmWindowFolder, 40, 102);
        if (c.inWindows)
            AddScreen(n.WindowFolder, 40, 101);
        auto root = Compile();
        ASSERT_TRUE(root);
        ASSERT_EQ(root->m_Children[1]->m_Children.size(), 1u);
        // Byte 2 is the low byte of the width, after the two bytes of the number. Widths of 101 to
        // 104 fit it, so one byte is enough to name the winner.
        EXPECT_EQ(root->m_Children[1]->m_Children[0]->m_OwnBytes[2], c.width);
    }
}

TEST_F(ProjectCompilerTest, SpecialScreensOnlyWhenAScreenJumpsToOne)
{
    // The two jump fields are the screen numbers that screen 1 and window 50 jump to, with 0 for
    // no jump. The two lists are the numbers expected in the screen and window sections.
    struct Case
    {
        const char* what;
        int jumpFromScreen, jumpFromWindow;
        std::vector<int> screens, windows;
    };
    // Screens 60004 to 60006 and windows 60011 and 60013 appear together or not at all: a jump to
    // 60005 or 60004 brings them in, even when it sits in a window. A jump to 60001 does not,
    // although 60011 and 60013 are opened in every case. Window 60012 never appears because
    // nothing opens it.
    const Case cases[] = {
        {"nobody jumps", 0, 0, {1, 60001, 60010}, {50}},
        {"a jump to another system screen", 60001, 0, {1, 60001, 60010}, {50}},
        {"a screen jumps to 60005", 60005, 0, {1, 60001, 60004, 60005, 60006, 60010}, {50, 60011, 60013}},
        {"a window jumps to 60004", 0, 60004, {1, 60001, 60004, 60005, 60006, 60010}, {50, 60011, 60013}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        SProjectNodes& n = ProjectNodes();
        // Without the common layer the screen section has no entry 0, so the expected lists start
        // with screen 1.
        ProjectNodes().CommonLayerNode.reset();
        CPic* s1 = AddScreen(n.ScreenFolder, 1);
        s1->AddUnit(Jump(60011, c.jumpFromScreen));
        s1->AddUnit(Jump(50));
        AddScreen(n.WindowFolder, 50)->AddUnit(Jump(60013, c.jumpFromWindow));
        // Added from the highest number down, so the sorted result cannot come from the order of
        // adding.
        for (int s : {60010, 60006, 60005, 60004, 60001})
            AddScreen(n.SystemScreenFolder, s);
        for (int w : {60013, 60012, 60011})
            AddScreen(n.SystemWindowFolder, w);
        std::string error;
        auto root = Compile(&error);
        ASSERT_TRUE(root) << error;
        EXPECT_EQ(Numbers(*root->m_Children[0]), c.screens);
        EXPECT_EQ(Numbers(*root->m_Children[1]), c.windows);
    }
}

// The alarm, print and PickSave screens' units go out with system screen
// 0xFFFF; the project's screens keep their own units.
TEST_F(ProjectCompilerTest, AlarmHostScreenCarriesTheSpecialScreensUnits)
{
    // The compiled host must hold its own box, the alarm screen's box and jump, and one box each
    // from the print and PickSave screens: 1 + 2 + 1 + 1 = 5. Window 70 is opened only by the
    // alarm screen's jump, so it shows whether the borrowed units are also searched for windows.
    SProjectNodes& n = ProjectNodes();
    CPic* host = AddScreen(n.SystemScreenFolder, 0xFFFF);
    host->AddUnit(MakeBox(1, 1, 5, 5));
    n.AlarmNode->m_pic->AddUnit(MakeBox(2, 2, 5, 5));
    n.AlarmNode->m_pic->AddUnit(Jump(70));
    n.PrintNode->m_pic->AddUnit(MakeBox(3, 3, 5, 5));
    n.PickSaveNode->m_pic->AddUnit(MakeBox(4, 4, 5, 5));
    AddScreen(n.WindowFolder, 70);

    std::string error;
    auto root = Compile(&error);
    ASSERT_TRUE(root) << error;
    ASSERT_EQ(Numbers(*root->m_Children[0]), (std::vector<int>{0, 0xFFFF}));
    const ByteVec& compiled = Body(*root->m_Children[0], 1);
    // The unit count stands in bytes 2 and 3, low byte first, behind the 16-bit colour.
    EXPECT_EQ(compiled[2] | compiled[3] << 8, 5) << "the host's unit and the four others";
    EXPECT_EQ(Numbers(*root->m_Children[1]), (std::vector<int>{70})) << "their windows are opened too";
    EXPECT_EQ(host->GetUnitCount(), 1);
    EXPECT_EQ(n.AlarmNode->m_pic->GetUnitCount(), 2);

    // Without a 0xFFFF screen nothing of them is compiled.
    host->m_number = 0xFFF0;
    root = Compile(&error);
    ASSERT_TRUE(root) << error;
    const ByteVec& alone = Body(*root->m_Children[0], 1);
    EXPECT_EQ(alone[2] | alone[3] << 8, 1);
    EXPECT_TRUE(root->m_Children[1]->m_Children.empty());
}

// A compile of a project copy of its own takes the units of what it compiles
// instead of copying them: the same tree; the compiled screens and windows
// (the alarm host's extras too) are left empty, what was not compiled keeps
// its units.
TEST_F(ProjectCompilerTest, TakingTheUnitsGivesTheSameTree)
{
    SProjectNodes& n = ProjectNodes();
    CPic* screen = AddScreen(n.ScreenFolder, 1);
    screen->AddUnit(MakeBox(1, 1, 9, 9));
    screen->AddUnit(Jump(70));
    CPic* host = AddScreen(n.SystemScreenFolder, 0xFFFF);
    host->AddUnit(MakeBox(1, 1, 5, 5));
    n.AlarmNode->m_pic->AddUnit(MakeBox(2, 2, 5, 5));
    n.AlarmNode->m_pic->AddUnit(Jump(71));
    n.PrintNode->m_pic->AddUnit(MakeBox(3, 3, 5, 5));
    n.PickSaveNode->m_pic->AddUnit(MakeBox(4, 4, 5, 5));
    CPic* opened = AddScreen(n.WindowFolder, 70);
    opened->AddUnit(MakeBox(5, 5, 6, 6));
    opened->AddUnit(Jump(71));
    // Opened by both the alarm screen and window 70. It must be compiled once with its units still
    // in place, however many units lead to it.
    CPic* openedTwice = AddScreen(n.WindowFolder, 71);
    openedTwice->AddUnit(MakeBox(6, 6, 7, 7));
    CPic* closed = AddScreen(n.WindowFolder, 72);
    closed->AddUnit(MakeBox(7, 7, 8, 8));

    std::string error;
    // The copying compile has to run first, because the taking one empties the screens that both
    // results are made from.
    auto copied = Compile(&error);
    ASSERT_TRUE(copied) << error;
    ASSERT_EQ(Numbers(*copied->m_Children[1]), (std::vector<int>{70, 71}));
    for (const CPic* pic : {screen, host, n.AlarmNode->m_pic.get(), opened, closed})
        EXPECT_GT(pic->GetUnitCount(), 0) << "a copying compile leaves the project as it is";

    auto taken = Compile(&error, false, {}, true);
    ASSERT_TRUE(taken) << error;
    ByteVec a, b;
    Flatten(*copied, a);
    Flatten(*taken, b);
    EXPECT_EQ(a, b);
    for (const CPic* pic : {screen, host, n.AlarmNode->m_pic.get(), n.PrintNode->m_pic.get(),
                            n.PickSaveNode->m_pic.get(), opened, openedTwice})
        EXPECT_EQ(pic->GetUnitCount(), 0) << pic->m_number;
    EXPECT_EQ(closed->GetUnitCount(), 1) << "a window no one opens is not compiled";
}

TEST_F(ProjectCompilerTest, StationList)
{
    struct Case
    {
        std::string text;
        ByteVec expect;
    };
    // The first byte is the count of numbers and one byte for each number follows. Comma, space
    // and semicolon separate, and a gap counts as the number 0, so "1,2,,5" gives four numbers and
    // "12," gives two. Numbers keep their low 8 bits: 300 becomes 44.
    const Case cases[] = {
        {"1,2,,5", {4, 1, 2, 0, 5}},
        {"", {1, 0}},
        {"300", {1, 300 & 0xFF}},
        {"7 8;9", {3, 7, 8, 9}},
        {"12,", {2, 12, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ByteVec out;
        ASSERT_TRUE(CProjectCompiler::StationList(c.text, out));
        EXPECT_EQ(out, c.expect);
    }
    // 254 commas make 255 numbers, the most a count byte can hold, so the result is 1 + 255 = 256
    // bytes. The 9 already in the vector must be replaced, as appending would give 257.
    ByteVec out = {9};
    EXPECT_TRUE(CProjectCompiler::StationList(std::string(254, ','), out));
    EXPECT_EQ(out.size(), 256u);
    EXPECT_FALSE(CProjectCompiler::StationList(std::string(255, ','), out)) << "256 numbers cannot be counted";
}

TEST_F(ProjectCompilerTest, DeviceRulesByPort)
{
    struct Case
    {
        const char* what;
        bool slave, expand, main;
        uint32_t multiPanel;
        bool pc;
        bool expansionPort;
        std::vector<int> ports;
    };
    // The slave device is port 0, the main device 1 and the expansion device 2, written in the
    // order slave, expansion, main. With multi-panel mode 1 the expansion device is left out even
    // though it is loaded. The two net devices appear in the PC build only, numbered on from the
    // last port: 3 and 4 with an expansion port, 2 and 3 without one.
    const Case cases[] = {
        {"main only", false, false, true, 0, false, true, {1}},
        {"all three", true, true, true, 0, false, true, {0, 2, 1}},
        {"multi-panel host", true, true, true, 1, false, true, {0, 1}},
        {"multi-panel slave", true, false, true, 2, false, true, {0, 1}},
        {"PC build, expansion port", false, false, true, 0, true, true, {1, 3, 4}},
        {"PC build, no expansion port", false, false, true, 0, true, false, {1, 2, 3}},
        {"no devices", false, false, false, 0, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        CDeviceConfig& d = DeviceConfig();
        PanelSettings().g_HasExpansionPort = c.expansionPort;
        ASSERT_TRUE(d.g_MainDevice.Load(c.main ? "\\Device\\Gn" : ""));
        if (c.slave) {
            ASSERT_TRUE(d.g_SlaveDevice.Load("\\Device\\Gn"));
        }
        if (c.expand) {
            ASSERT_TRUE(d.g_ExpandDevice.Load("\\Device\\Gn"));
        }
        ASSERT_TRUE(d.AddNetDevice("id1", "net1", "\\Device\\Gn"));
        ASSERT_TRUE(d.AddNetDevice("id2", "net2", "\\Device\\Gn"));
        ProjectSettings().g_MultiPanelMode = c.multiPanel;
        ProjectSettings().g_MultiPanelStations = "3,4";
        std::string error;
        auto root = Compile(&error, c.pc);
        ASSERT_TRUE(root) << error;
        ASSERT_EQ(root->m_Children.size(), c.pc ? 6u : 5u) << "the database section in the PC build only";
        const CDownNode& rules = *root->m_Children[4];
        EXPECT_EQ(Numbers(rules), c.ports);
        for (size_t i = 0; i < rules.m_Children.size(); ++i) {
            const ByteVec& body = Body(rules, i);
            // In mode 1 port 0 carries the station list instead of a device's rules: "3,4" becomes
            // the count 2 and the two numbers. In mode 2 port 0 has an ordinary rules block.
            if (c.multiPanel == 1 && i == 0) {
                EXPECT_EQ(body, (ByteVec{2, 3, 4}));
            } else {
                ASSERT_GE(body.size(), 4u);
                EXPECT_EQ(body[0], 1) << "the rules block's format";
                EXPECT_EQ(body[2], 77) << "the device's model code";
            }
        }
        // The casts give the list a single element type, since the devices are held as different
        // classes.
        for (CDeviceOut* dev : {static_cast<CDeviceOut*>(&d.g_MainDevice), static_cast<CDeviceOut*>(&d.g_SlaveDevice),
                                static_cast<CDeviceOut*>(&d.g_ExpandDevice),
                                static_cast<CDeviceOut*>(d.g_NetDevices[0].get())}) {
            EXPECT_FALSE(dev->IsSpecLibraryLoaded()) << "every library is released";
            EXPECT_FALSE(dev->IsDownloadLibraryLoaded());
        }
    }
}

TEST_F(ProjectCompilerTest, FontsAndPicturesOfTheUnits)
{
    // Three text units share two fonts, and three pictures come down to two, so each section must
    // hold one entry for each distinct font or picture across both screens.
    SProjectNodes& n = ProjectNodes();
    CPic* s1 = AddScreen(n.ScreenFolder, 1);
    s1->AddUnit(Text(FontTableEntry::TextFont, 12));
    s1->AddUnit(Text(FontTableEntry::NumberFont, 12));
    s1->AddUnit(Picture(4, 3));
    CPic* s2 = AddScreen(n.ScreenFolder, 2);
    s2->AddUnit(Text(FontTableEntry::TextFont, 12)); // the same font again
    s2->AddUnit(Picture(4, 3));                      // the same picture again
    s2->AddUnit(Picture(2, 2));

    std::string error;
    auto root = Compile(&error);
    ASSERT_TRUE(root) << error;
    const CDownNode& fonts = *root->m_Children[2];
    ASSERT_EQ(fonts.m_Children.size(), 2u);
    EXPECT_EQ(fonts.m_Children[0]->m_OwnBytes, (ByteVec{FakeRenderer::kPlainHeight, 0, 0, 1, 1, 0}))
        << "the text font: 256 glyphs in an English interface";
    // Bytes 2 and 3 are the glyph count, low byte first: 20 for the number font, and 0 and 1 for
    // the 256 glyphs of the text font above.
    EXPECT_EQ(fonts.m_Children[1]->m_OwnBytes, (ByteVec{FakeRenderer::kPlainHeight, 0, 20, 0, 1, 0}));
    const CDownNode& pictures = *root->m_Children[3];
    ASSERT_EQ(pictures.m_Children.size(), 2u);
    EXPECT_TRUE(pictures.m_Children[0]->m_OwnBytes.empty()) << "picture entries hold only the address";
    EXPECT_EQ(m_ctx->g_PicturePool.GetCount(), 0) << "the pool is emptied once its section is built";
    EXPECT_EQ(m_ctx->fontTable, nullptr) << "the context keeps no pointer to the compiler's table";

    // The sizing pass and the writer agree over the whole tree.
    root->CalcSize();
    CByteWriter w;
    root->Write(w, 0, 0x4000);
    EXPECT_EQ(w.Size(), root->GetTotalSize());
}

TEST_F(ProjectCompilerTest, MissingCjkFontIsReported)
{
    AddScreen(ProjectNodes().ScreenFolder, 1)->AddUnit(Text(FontTableEntry::SystemFont));
    // Loaded so that the failing compile has a library to release. The check after the failure
    // shows that the error path releases it too.
    ASSERT_TRUE(DeviceConfig().g_SlaveDevice.Load("\\Device\\Gn"));
    m_renderer.cjk = false;
    std::string error;
    EXPECT_FALSE(Compile(&error));
    EXPECT_NE(error.find("Chinese"), std::string::npos) << error;
    EXPECT_FALSE(DeviceConfig().g_SlaveDevice.IsSpecLibraryLoaded());

    m_renderer.cjk = true;
    auto root = Compile(&error);
    ASSERT_TRUE(root) << error;
    // The glyph count is 0x0EAB, which is 14 * 256 + 171 = 3755. The same project compiles once
    // the glyphs are there, so the failed attempt left it usable.
    EXPECT_EQ(root->m_Children[2]->m_Children[0]->m_OwnBytes, (ByteVec{FakeRenderer::kCjkHeight, 0, 0xAB, 0x0E, 1, 0}))
        << "3755 glyphs";
}

TEST_F(ProjectCompilerTest, UninstalledFaceIsAWarning)
{
    CPic* s1 = AddScreen(ProjectNodes().ScreenFolder, 1);
    s1->AddUnit(Text(FontTableEntry::TextFont)); // Arial has an installed stand-in
    std::string error;
    ASSERT_TRUE(Compile(&error)) << error;
    EXPECT_TRUE(m_warnings.empty());

    auto missing = Text(FontTableEntry::NumberFont);
    missing->m_name = "No Such Face Anywhere";
    s1->AddUnit(std::move(missing));
    auto root = Compile(&error);
    ASSERT_TRUE(root) << error;
    ASSERT_EQ(m_warnings.size(), 1u);
    EXPECT_NE(m_warnings[0].find("No Such Face Anywhere"), std::string::npos);
    EXPECT_EQ(root->m_Children[2]->m_Children.size(), 2u) << "its glyphs are still drawn";
}

TEST_F(ProjectCompilerTest, CancelEndsTheCompileAndReleasesLibraries)
{
    for (int i = 1; i <= 5; ++i)
        AddScreen(ProjectNodes().ScreenFolder, i);
    ASSERT_TRUE(DeviceConfig().g_MainDevice.Load("\\Device\\Gn"));
    // The callback turns true on call number after + 1, that is the first, fourth and tenth
    // question. The compile must therefore ask at least ten times for these five screens, and stop
    // in the same way early or late.
    for (int after : {0, 3, 9}) {
        SCOPED_TRACE(after);
        int asked = 0;
        std::string error;
        EXPECT_FALSE(Compile(&error, false, [&] { return ++asked > after; }));
        EXPECT_NE(error.find("cancelled"), std::string::npos);
        EXPECT_FALSE(DeviceConfig().g_MainDevice.IsSpecLibraryLoaded());
        EXPECT_FALSE(DeviceConfig().g_MainDevice.IsDownloadLibraryLoaded());
    }
}

TEST_F(ProjectCompilerTest, PrepareSystemWindowTurnsKeyAppearancesIntoPictures)
{
    // The program's own classes: key, groups, rectangles, text and picture.
    auto rect = [](int x, int y, int w, int h, uint32_t colour) {
        auto r = std::make_unique<CUnitPaintRect>();
        r->m_x = x, r->m_y = y, r->m_width = w, r->m_height = h;
        r->m_crLineColor = r->m_crFill = colour;
        // Called once position and size are set, since it works from those fields.
        r->CommitGeometry();
        return r;
    };
    // Builds a key with up to three members: the released group, the pressed group and one further
    // rectangle. The text stands between the two released rectangles, so the test can tell that it
    // is kept as a unit while the shapes around it are merged.
    auto makeKey = [&](int templateCode, int members) {
        auto key = CreateUnitByKey(kKeyUnitKey);
        key->m_templateCode = templateCode;
        if (members > 0) {
            auto released = std::make_unique<CUnitGroup>();
            released->AddSubUnit(rect(10, 10, 4, 4, 0x0000FF));
            released->AddSubUnit(CreateUnitByKey(kTextKey));
            released->AddSubUnit(rect(16, 10, 4, 4, 0x0000FF));
            key->AddSubUnit(std::move(released));
        }
        if (members > 1) {
            auto pressed = std::make_unique<CUnitGroup>();
            pressed->AddSubUnit(rect(10, 10, 10, 4, 0x00FF00));
            key->AddSubUnit(std::move(pressed));
        }
        if (members > 2)
            key->AddSubUnit(rect(77, 0, 1, 1, 0));
        return key;
    };
    // Set before the call, to a value that none of the rectangles uses.
    PanelSettings().g_InvalidColor = 0xFEFEFE;
    CPic window;
    // Only the first key is converted: its template code is -1 and it has both appearances. The
    // second has a template code of 5, and the third has no pressed appearance.
    CUnit* key = window.AddUnit(makeKey(-1, 3));
    CUnit* templateKey = window.AddUnit(makeKey(5, 3));
    CUnit* shortKey = window.AddUnit(makeKey(-1, 1));
    CProjectCompiler::PrepareSystemWindow(window);

    ASSERT_EQ(key->m_subUnits.size(), 3u);
    // The released appearance: its picture (of the two rectangles, with the
    // gap between them transparent) and its text in a new group.
    auto* first = dynamic_cast<CUnitGroup*>(key->m_subUnits[0].get());
    ASSERT_TRUE(first);
    ASSERT_EQ(first->m_subUnits.size(), 2u);
    auto* released = dynamic_cast<CUnitMap*>(first->m_subUnits[0].get());
    ASSERT_TRUE(released);
    EXPECT_EQ(released->FieldRect(), QRect(10, 10, 10, 4));
    EXPECT_EQ(released->m_bTransparent, 1);
    // The rectangles cover x 10 to 13 and 16 to 19, so the picture is 10 wide and 4 high. Ten
    // columns take 2 mask bytes a row, and 4 rows make 8. The highest bit is the leftmost column
    // and a set bit is transparent, so columns 4 and 5 give 0x0C.
    ASSERT_EQ(released->m_pMask.size(), 8u);
    EXPECT_EQ(released->m_pMask[0], 0x0C) << "columns 4 and 5 are the gap";
    EXPECT_EQ(first->m_subUnits[1]->GetTypeKey(), kTextKey);
    // The pressed appearance: its picture alone, opaque; the third member stays.
    auto* pressed = dynamic_cast<CUnitMap*>(key->m_subUnits[1].get());
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(pressed->m_pMask.empty());
    EXPECT_EQ(key->m_subUnits[2]->m_x, 77);

    EXPECT_EQ(templateKey->m_subUnits[0]->GetTypeKey(), CUnitGroup::kTypeKey) << "template keys are left alone";
    ASSERT_EQ(shortKey->m_subUnits.size(), 1u);
    EXPECT_EQ(shortKey->m_subUnits[0]->GetTypeKey(), CUnitGroup::kTypeKey);
}

// A copy that cannot be made (a unit that cannot be written) stops the
// compile with the reason and nothing half built.
TEST_F(ProjectCompilerTest, ScreenThatCannotBeCopiedIsReported)
{
    AddScreen(ProjectNodes().ScreenFolder, 1)->AddUnit(Jump(0));
    // Replaced only after the unit exists. From here the factory returns nothing, so the compile
    // cannot rebuild the unit in its copy of the screen. SetUp installs the usual factory again
    // for the next test.
    DisplayAppState().unitFactory = [](uint32_t) -> std::unique_ptr<CUnit> { return nullptr; };
    std::string error;
    EXPECT_FALSE(Compile(&error));
    EXPECT_NE(error.find("screen 1"), std::string::npos) << error;
}

// The action kinds of the operator input, counter, queue and structure
// families compile into their screen: each unit's own download record stands
// in the compiled screen as it is.
TEST_F(ProjectCompilerTest, InputCounterQueueAndStructureActionsCompile)
{
    // The compile copies units through the factory: the program's own classes.
    DisplayAppState().unitFactory = [](uint32_t key) { return CreateUnitByKey(key); };
    SProjectNodes& n = ProjectNodes();
    CPic* screen = AddScreen(n.ScreenFolder, 1);
    const uint32_t keys[] = {32944, 32946, 32856, 33020, 32884, 32780, 32975, 33012, 32974, 33014, 32976};
    // These pointers stay good after the compile because it copies the units. With takeUnits the
    // screen would be emptied and they could no longer be relied on.
    std::vector<CUnit*> units;
    for (uint32_t key : keys) {
        auto unit = CreateUnitByKey(key);
        ASSERT_TRUE(unit) << key;
        unit->m_x = 10;
        unit->m_y = 20;
        unit->m_width = 30;
        unit->m_height = 40;
        units.push_back(screen->AddUnit(std::move(unit)));
    }
    std::string error;
    auto root = Compile(&error);
    ASSERT_TRUE(root) << error;
    const std::vector<int> numbers = Numbers(*root->m_Children[0]);
    // Looked up by number, as the common layer also has an entry in this section.
    const auto at = std::find(numbers.begin(), numbers.end(), 1);
    ASSERT_NE(at, numbers.end());
    const ByteVec& body = Body(*root->m_Children[0], size_t(at - numbers.begin()));
    for (CUnit* unit : units) {
        SCOPED_TRACE(unit->GetTypeKey());
        CByteWriter w;
        CUnitDownloadContext ctx(*m_ctx);
        // Sized first and then written, against the context the compile used, so the record is
        // comparable with the compiled one. Each unit gets a download context of its own.
        unit->GetDownloadSize(*m_ctx);
        unit->WriteDownloadRecord(w, ctx);
        const ByteVec record = w.Take();
        // An empty record would be found in any body, and the search below would then prove
        // nothing.
        ASSERT_FALSE(record.empty());
        EXPECT_NE(std::search(body.begin(), body.end(), record.begin(), record.end()), body.end());
    }
}

/*
 * Checks the application services through their public answers: ini reading with defaults, window
 * look-up, panel and colour queries, device removal, and the copying, saving and loading of units.
 * The fixture supplies an installation on disk, and each test fills in the shared project nodes or
 * panel settings it needs before asking the service object. Unit tests build a record as bytes,
 * turn it into a unit and compare the bytes written back. The last tests go through the unit
 * factory, which finds template files by way of ini entries and the current language.
 */
#include "app/DisplayApp.h"

#include "app/AppTestSupport.h"
#include "model/EditorSettings.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/TreeNode.h"
#include "model/UnitFactory.h"
#include "model/UnitRecord.h"
#include "platform/ByteReader.h"
#include "platform/MessageRecorder.h"

#include <gtest/gtest.h>

using namespace apptest;
using namespace screentest;

namespace {

class DisplayAppTest : public InstallTest
{
};

// The leaf takes over the screen, so a test that needs the screen later reads it back through the
// leaf's m_pic.
std::unique_ptr<CTreeNode> LeafWith(std::unique_ptr<CPic> pic)
{
    auto leaf = std::make_unique<CTreeNode>();
    leaf->SetScreen(std::move(pic));
    return leaf;
}

// Children keep the order of the numbers, so a test can find the screen of the n-th number at
// m_children[n].
std::unique_ptr<CTreeNode> FolderOf(std::initializer_list<int> numbers)
{
    auto folder = std::make_unique<CTreeNode>();
    for (int n : numbers) {
        auto pic = std::make_unique<CPic>();
        pic->m_number = n;
        folder->AddChild(LeafWith(std::move(pic)));
    }
    return folder;
}

} // namespace

TEST_F(DisplayAppTest, IniStringsTakeTheirDefaultsFromDescriptIni)
{
    struct Case
    {
        const char* section;
        const char* key;
        const char* def;
        size_t buffer;
        const char* expected;
    };
    const Case cases[] = {
        {"Generate", "width", "x", 260, "640"},               // the file wins
        {"Generate", "height", "x", 260, "600"},              // only in Descript.ini
        {"generate", "HEIGHT", "x", 260, "600"},              // names without regard to case
        {"Generate", "depth", "dflt", 260, "dflt"},           // in neither: the caller's default
        {"Generate", "name", "", 260, "spaced value"},        // trimmed like the Windows call
        {"Generate", "long", "", 11, "0123456789"},           // cut to the buffer, terminator included
        {"Nowhere", "a", "", 260, ""},
        {"UnitTempPath", "TempName144", "", 260, "\\Template\\Language\\Trend"},
        {"UnitTempPath", "tempname12", "d", 260, ""},         // present but empty in the file: empty
    };
    CDisplayApp& app = DisplayApp();
    for (const Case& c : cases) {
        // Names the section and key in a failure, as all rows share one EXPECT line.
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(app.ReadIniString(c.section, c.key, c.def, PanelIni(), c.buffer), c.expected);
    }
    // A file that does not exist still gets the defaults of its installation.
    EXPECT_EQ(app.ReadIniString("Generate", "height", "x", Root() + "/Panel/RB000/hmi.ini"), "600");
    // An empty path leads to no installation, so there are no defaults to consult and the caller's
    // "x" comes back, although the same key gives 600 for the panel's file.
    EXPECT_EQ(app.ReadIniString("Generate", "height", "x", ""), "x");
}

TEST_F(DisplayAppTest, IniIntsAndSections)
{
    CDisplayApp& app = DisplayApp();
    EXPECT_EQ(app.ReadIniInt("Generate", "width", 1, PanelIni()), 640);
    EXPECT_EQ(app.ReadIniInt("Generate", "colorlength", 1, PanelIni()), 16);
    EXPECT_EQ(app.ReadIniInt("Generate", "missing", 7, PanelIni()), 7);
    // The file has no Panel section, as the section check below shows, so this 0 comes from
    // Descript.ini. The caller's default of 1 would show if that step were skipped.
    EXPECT_EQ(app.ReadIniInt("Panel", "Support_Macro", 1, PanelIni()), 0);
    EXPECT_EQ(app.IsMacroSupported(), 0);

    EXPECT_EQ(app.ReadIniSection("OnlyDescript", PanelIni()), (std::vector<std::string>{"a=1", "b=two"}))
        << "an empty section falls back";
    EXPECT_EQ(app.ReadIniSection("Panel", PanelIni()), (std::vector<std::string>{"Support_Macro=0"}))
        << "a missing section falls back";
    // Sections are not merged. The fallback applies only when the file's own section is missing or
    // empty, so "height", which a single-key read finds in Descript.ini, does not appear in this
    // list.
    const std::vector<std::string> own = app.ReadIniSection("Generate", PanelIni());
    ASSERT_EQ(own.size(), 3u) << "the file's own lines only";
    EXPECT_EQ(own[0], "width=640");

    // The devices' defaults live in their own Descript.ini, whatever its case.
    EXPECT_EQ(app.ReadIniString("Template", "TempName115", "", Root() + "/Device/PLC2/PLC2.ini"), "TempName144");
    // The defaults lie one folder above the device's own: Device/PLC2/PLC2.ini leads to Device.
    // The result carries the spelling descript.ini, not Descript.ini.
    EXPECT_EQ(CDisplayApp::DescriptPath(Root() + "/Device/PLC2/PLC2.ini"), Root() + "/Device/descript.ini");
}

TEST_F(DisplayAppTest, FindWindowPicChoosesTheFolderByNumber)
{
    // The numbers 0, 1, 60001 and 65534 stand in both folders, at different positions, so the
    // pointer returned proves which folder was searched. Expected are the window folder for 1 and
    // 60000 and the system folder for 0, 60001 and 65534.
    ProjectNodes().WindowFolder = FolderOf({1, 60000, 0, 60001, 65534});
    ProjectNodes().SystemWindowFolder = FolderOf({0, 60001, 65534, 1});
    CTreeNode* win = ProjectNodes().WindowFolder.get();
    CTreeNode* sys = ProjectNodes().SystemWindowFolder.get();
    CDisplayApp& app = DisplayApp();
    EXPECT_EQ(app.FindWindowPic(1), win->m_children[0]->m_pic.get());
    EXPECT_EQ(app.FindWindowPic(60000), win->m_children[1]->m_pic.get());
    EXPECT_EQ(app.FindWindowPic(0), sys->m_children[0]->m_pic.get());
    EXPECT_EQ(app.FindWindowPic(60001), sys->m_children[1]->m_pic.get());
    EXPECT_EQ(app.FindWindowPic(65534), sys->m_children[2]->m_pic.get());
    // Number 2 is in neither folder.
    EXPECT_EQ(app.FindWindowPic(2), nullptr);
    ResetProjectNodes(); // on purpose: the same look-up without a project
    EXPECT_EQ(app.FindWindowPic(1), nullptr) << "no project";
}

TEST_F(DisplayAppTest, PanelFamilyAndSmallServices)
{
    struct Case
    {
        const char* model;
        int family;
    };
    // Upper and lower case matter: "ra85" is family 0 but "RA85" is 4, and "Rb85" is 1 but "rb85"
    // is 4. Family 4 is also the answer for an empty name.
    for (const Case& c : {Case{"ra85", 0}, Case{"PC", 0}, Case{"KV85", 0}, Case{"RF85", 0}, Case{"RE85", 0},
                          Case{"Rb85", 1}, Case{"Rc85", 2}, Case{"RD85", 3}, Case{"rb85", 4}, Case{"RA85", 4},
                          Case{"", 4}})
        EXPECT_EQ(DisplayApp().GetPanelFamily(c.model), c.family) << c.model;
    EditorSettings().g_UserMode = 1;
    EXPECT_EQ(DisplayApp().GetUserMode(), 1);
    AppState().languageName = "Chinese";
    EXPECT_EQ(DisplayApp().GetLanguageName(), "Chinese");
    EXPECT_EQ(DisplayApp().GetExeDir(), Root());
    // Every occurrence is replaced, also two that touch: "LanguageLanguage" becomes "EnEn".
    EXPECT_EQ(CDisplayApp::ReplaceLanguage("\\Language\\a\\LanguageLanguage", "En"), "\\En\\a\\EnEn");
}

TEST_F(DisplayAppTest, ColourServicesReportThePanelAndQuantize)
{
    CDisplayApp& app = DisplayApp();
    PanelSettings().g_ColorBits = 1;
    PanelSettings().g_PanelPalette = {0x000000, 0xFFFFFF};
    // The services are told of the change after the settings are complete and before they are
    // asked anything; the 16-bit half below keeps the same order.
    app.PanelChanged();
    EXPECT_EQ(app.GetColorBits(), 1);
    EXPECT_EQ(app.GetPalette(), (std::vector<uint32_t>{0x000000, 0xFFFFFF}));
    // Each channel is 192, which is 63 away from 255 and 192 away from 0, so the nearer palette
    // entry is white at index 1. The colour is rewritten in place and the index returned.
    uint32_t colour = 0x00C0C0C0;
    EXPECT_EQ(app.ToPanelColor(&colour), 1);
    EXPECT_EQ(colour, 0x00FFFFFFu);
    EXPECT_EQ(app.GetContrastColor(0x00F0F0F0), 0x00000000u);
    // A null pointer is accepted and gives 0.
    EXPECT_EQ(app.ToPanelColor(nullptr), 0);

    // 16-bit colour: the channels go to their levels.
    PanelSettings().g_ColorBits = 16;
    PanelSettings().g_PanelPalette.clear();
    // One bit per channel means two levels per channel, hence the two-entry tables {0, 255} on the
    // next line.
    PanelSettings().g_RedLength = 1, PanelSettings().g_GreenLength = 1, PanelSettings().g_BlueLength = 1;
    PanelSettings().redLevelTable = PanelSettings().greenLevelTable = PanelSettings().blueLevelTable = {0, 255};
    // The look-ups are built from the level tables, so this has to follow their assignment.
    PanelSettings().BuildLevelLookups();
    app.PanelChanged();
    EXPECT_EQ(app.GetRedBits(), 1);
    EXPECT_TRUE(app.GetPalette().empty());
    // Red 200 is nearer to 255 than to 0 and becomes 255 with index 1; green 20 becomes 0 with
    // index 0. Values and indexes both come back through the pointers.
    uint8_t r = 200, g = 20, b = 128, ri = 0, gi = 0, bi = 0;
    app.QuantizeRgb(&r, &g, &b, &ri, &gi, &bi);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(ri, 1);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(gi, 0);
}

TEST_F(DisplayAppTest, NotifyDeviceRemovedVisitsTheTenNodesInOrder)
{
    SProjectNodes& nodes = ProjectNodes();
    const char* names[] = {"ScreenFolder", "WindowFolder", "SystemScreenFolder", "SystemWindowFolder",
                           "AlarmWindowFolder", "AlarmNode", "PrintWindowFolder", "PrintNode",
                           "PickSaveNode", "CommonLayerNode"};
    // Must stay in step with the names above, entry by entry, because the loop pairs them by
    // index. Another node needs a line in both arrays and a higher loop bound.
    std::unique_ptr<CTreeNode>* slots[] = {&nodes.ScreenFolder, &nodes.WindowFolder, &nodes.SystemScreenFolder,
                                           &nodes.SystemWindowFolder, &nodes.AlarmWindowFolder, &nodes.AlarmNode,
                                           &nodes.PrintWindowFolder, &nodes.PrintNode, &nodes.PickSaveNode,
                                           &nodes.CommonLayerNode};
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i) {
        auto pic = std::make_unique<CPic>();
        auto unit = std::make_unique<CallLog>();
        // The unit's name starts its log entry, which is how the log shows the node that was
        // visited.
        unit->m_name = names[i];
        pic->AddUnit(std::move(unit));
        *slots[i] = LeafWith(std::move(pic));
        expected.push_back(std::string(names[i]) + " DeviceRemoved 2 3");
    }
    DisplayApp().NotifyDeviceRemoved(2);
    // The whole log is compared, so a missing, repeated or additional visit fails as well as a
    // wrong order.
    EXPECT_EQ(CallLog::Calls(), expected);
}

TEST_F(DisplayAppTest, CloneUnitIsADeepCopy)
{
    RectSpec child;
    child.x = 3, child.name = "child";
    RectSpec top;
    top.x = 1, top.width = 10, top.height = 5, top.templ = 0x20021, top.name = "top";
    // The child goes in as a finished record nested in its parent's, which lets the test see
    // whether the copy reaches below the top unit.
    top.subs.push_back(Record(child));
    const std::vector<uint8_t> bytes = Record(top);
    auto unit = CUnitRecord::FromBytes(bytes, &ScreenUnitFactory);
    ASSERT_TRUE(unit);
    std::unique_ptr<CUnit> copy = DisplayApp().CloneUnit(*unit);
    ASSERT_TRUE(copy);
    // Different addresses at both levels show that nothing is shared between the copy and its
    // source; the equal bytes at the end show that nothing recorded was lost.
    EXPECT_NE(copy.get(), unit.get());
    ASSERT_EQ(copy->m_subUnits.size(), 1u);
    EXPECT_NE(copy->m_subUnits[0].get(), unit->m_subUnits[0].get());
    EXPECT_EQ(DisplayApp().SaveUnitToBuffer(*copy), bytes);
}

TEST_F(DisplayAppTest, UnitTemplateFileBytesAndRoundTrip)
{
    RectSpec spec;
    // The template code packs two numbers into one value: (2 << 16) | 30 is 131102. It must come
    // back unchanged from the file.
    spec.x = 4, spec.y = 5, spec.width = 6, spec.height = 7, spec.templ = (2 << 16) | 30, spec.name = "T";
    const std::vector<uint8_t> record = Record(spec);
    const std::vector<uint8_t> file = InstallTest::Dvt(record);
    // A template file is the unit's record with ten bytes in front of it.
    ASSERT_EQ(file.size(), record.size() + 10);

    CDisplayApp& app = DisplayApp();
    std::string error;
    std::unique_ptr<CUnit> unit = app.UnitFromTemplateBytes(file, &error);
    ASSERT_TRUE(unit) << error;
    EXPECT_EQ(unit->m_templateCode, (2 << 16) | 30);
    EXPECT_EQ(app.UnitTemplateBytes(*unit), file);

    const std::string path = Root() + "/saved.dvt";
    // The same round trip by way of the disk. Comparing bytes again after loading covers both the
    // writer and the reader.
    ASSERT_TRUE(app.SaveUnitTemplateFile(path, *unit, &error)) << error;
    std::unique_ptr<CUnit> back = app.LoadUnitTemplateFile(path, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(app.UnitTemplateBytes(*back), file);
}

TEST_F(DisplayAppTest, UnitTemplateFileFailures)
{
    // Collects the message boxes the code under test would show, so their number, text and icon
    // can be checked.
    CMessageRecorder messages;
    messages.Install();
    // Answers only the one string the test expects; any other id gives an empty text, which the
    // text check below would reveal.
    UnitServices().loadString = [](int id) { return id == 57871 ? std::string("Not a unit template!") : ""; };
    CDisplayApp& app = DisplayApp();
    RectSpec spec;
    spec.name = "T";
    const std::vector<uint8_t> file = InstallTest::Dvt(Record(spec));

    // Missing file: null, no message.
    EXPECT_EQ(app.LoadUnitTemplateFile(Root() + "/none.dvt"), nullptr);
    EXPECT_TRUE(messages.Calls().empty());

    // Cut short anywhere: null; within the magic also the message.
    for (size_t cut = 0; cut < file.size(); ++cut) {
        SCOPED_TRACE(cut);
        messages.Clear();
        std::string error;
        EXPECT_EQ(app.UnitFromTemplateBytes(std::vector<uint8_t>(file.begin(), file.begin() + long(cut)), &error),
                  nullptr);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(messages.Calls().size(), cut < 10 ? 1u : 0u);
    }

    // Another kind of file: the message of string 57871 with the stop icon.
    messages.Clear();
    std::vector<uint8_t> other = file;
    // The length stays right and only the first byte differs, so the refusal can come only from
    // the magic.
    other[0] = 'X';
    EXPECT_EQ(app.UnitFromTemplateBytes(other), nullptr);
    ASSERT_EQ(messages.Calls().size(), 1u);
    EXPECT_EQ(messages.Calls()[0].text, "Not a unit template!");
    // The type also carries button flags; the mask leaves just the icon to compare.
    EXPECT_EQ(messages.Calls()[0].type & MB_ICONMASK, MB_ICONSTOP);
}

TEST_F(DisplayAppTest, LoadedTemplateRefitsItsDeviceAddresses)
{
    RectSpec spec;
    // This key makes the factory build the logging unit, so the calls made on it during loading
    // can be read afterwards.
    spec.key = kCallLogKey;
    spec.name = "t";
    auto unit = DisplayApp().UnitFromTemplateBytes(InstallTest::Dvt(Record(spec)));
    ASSERT_TRUE(unit);
    // Loading makes exactly one call on the unit, the address refit, before handing it over.
    EXPECT_EQ(CallLog::Calls(), (std::vector<std::string>{"t FixDeviceAddress 3"}));
}

// ---- built-in template units of the unit factory ----------------------------

TEST_F(DisplayAppTest, TemplateKeysLoadTheFilesThePanelNames)
{
    // Each template has its own name, so the name of the created unit tells which file was loaded.
    RectSpec trend;
    trend.templ = 144, trend.name = "trend";
    WriteTemplate("Template/English/Trend.dvt", trend);
    RectSpec special;
    special.templ = 40, special.name = "special";
    WriteTemplate("Template/Special.dvt", special);
    RectSpec meter;
    meter.templ = 114, meter.name = "meter";
    WriteTemplate("Template/English/Meter.dvt", meter);

    // Key 32900 leads to the entry TempName144, whose value \Template\Language\Trend becomes
    // Template/English/Trend.dvt once the language is put in and the extension added.
    std::unique_ptr<CUnit> unit = CreateUnitByKey(32900);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->m_name, "trend");
    EXPECT_EQ(unit->m_display, 1);

    // The main device may choose the template of key 32772.
    SetMainDevice("/Device/PLC1/PLC1.ini");
    unit = CreateUnitByKey(32772);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->m_name, "special");
    // Without an entry (and without the defaults of Descript.ini, which the
    // device file is not read with) the template one type below.
    SetMainDevice("/Device/PLC2/PLC2.ini");
    unit = CreateUnitByKey(32772);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->m_name, "meter");

    // In another language the file is looked for in that language's folder.
    AppState().languageName = "German";
    std::string error;
    // Calls the factory directly to get the error text, which must name the ini entry that led to
    // the absent file. Only the English folder was given a Trend file.
    EXPECT_EQ(CUnitFactory::Create(32900, &error), nullptr);
    EXPECT_NE(error.find("TempName144"), std::string::npos) << error;

    EXPECT_EQ(CreateUnitByKey(32850), nullptr);
    EXPECT_EQ(CreateUnitByKey(32941), nullptr) << "no entry: the program folder and \".dvt\", which is no file";
}

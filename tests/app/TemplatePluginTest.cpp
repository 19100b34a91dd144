/*
 * Tests how units stamped with a template code are brought up to the installed template's version,
 * and how their property dialog is handed to a plug-in. The fixture registers a recording plug-in
 * and writes small template files; the code under test loads that plug-in and calls it. The
 * plug-in writes each call to a log the fixture owns and takes its answers from the same log, so a
 * test can switch an export off at any moment. The last test covers only the registry's name
 * lookup.
 */
#include "model/TemplatePlugin.h"

#include "app/AppTestSupport.h"
#include "model/Pic.h"
#include "model/TemplatePluginRegistry.h"
#include "model/TreeNode.h"
#include "model/Unit.h"
#include "model/UnitRecord.h"

#include <gtest/gtest.h>

using namespace apptest;
using namespace screentest;

namespace {

struct PluginLog
{
    // Counts constructed plug-ins, not registrations, so 0 means no factory ran.
    int loads = 0;
    std::vector<std::string> calls;
    std::vector<int> offered = {3, 4, 5};
    bool showWithPickSave = true;
    bool show = true;
};

// A plug-in that carries the old unit's name over, step by step, and logs.
class RecordingPlugin : public ITemplatePlugin
{
public:
    explicit RecordingPlugin(PluginLog& log) : m_log(log) { ++m_log.loads; }
    bool HasShowPropertyWithPickSave() const override { return m_log.showWithPickSave; }
    void OnShowProperty(CUnit* unit, UnitList* pickSave, const char* panelIni, const char* deviceIni,
                        CWnd*) override
    {
        // 99 marks a null list, which keeps it apart from an empty one that logs 0.
        m_log.calls.push_back("show5 " + unit->m_name + " " + std::to_string(pickSave ? pickSave->size() : 99) +
                              " " + panelIni + " " + deviceIni);
    }
    bool HasShowProperty() const override { return m_log.show; }
    void OnShowProperty(CUnit* unit, const char* panelIni, const char*, CWnd*) override
    {
        m_log.calls.push_back("show4 " + unit->m_name + " " + panelIni);
    }
    bool HasUpgradeTo(int v) const override
    {
        return std::find(m_log.offered.begin(), m_log.offered.end(), v) != m_log.offered.end();
    }
    void UpgradeTo(int v, std::unique_ptr<CUnit>& oldUnit, std::unique_ptr<CUnit>& newUnit) override
    {
        m_log.calls.push_back("to" + std::to_string(v) + " " + oldUnit->m_name + " -> " + newUnit->m_name);
        // The name grows by one suffix per step, so the final name shows which steps ran and in
        // what order. Only the name is carried over; everything else in the new unit stays as its
        // template file gave it.
        newUnit->m_name = oldUnit->m_name + ">" + std::to_string(v);
    }

private:
    PluginLog& m_log;
};

class TemplatePluginTest : public InstallTest
{
public:
    void SetUp() override
    {
        InstallTest::SetUp();
        Prepare();
    }

    // The plug-ins registered, every export offered, every template file there.
    void Prepare()
    {
        // Assigned in place, because plug-ins hold a reference to this object. It also puts back
        // the switches and the offered versions when a test calls Prepare again.
        log = PluginLog();
        CTemplatePluginRegistry::Register("\\TempDLL\\Special", [this] { return std::make_unique<RecordingPlugin>(log); });
        CTemplatePluginRegistry::Register("xyplug.DLL", [this] { return std::make_unique<RecordingPlugin>(log); });
        RectSpec installed;
        // The version sits in the high 16 bits and the type in the low 16: (5 << 16) | 40 is
        // 327720, version 5 of type 40.
        installed.templ = (5 << 16) | 40, installed.name = "installed";
        WriteTemplate("Template/Special.dvt", installed);
        RectSpec v3;
        v3.templ = (3 << 16) | 40, v3.name = "v3";
        // Versions between the unit's own and the installed one come from the History folder.
        // Version 5 needs no file there, since the last step uses the installed template itself.
        WriteTemplate("Template/English/History/Special3.dvt", v3);
        RectSpec v4;
        v4.templ = (4 << 16) | 40, v4.name = "v4";
        WriteTemplate("Template/English/History/Special4.dvt", v4);
    }

    // Public because the test lambdas reach it through a TemplatePluginTest reference, which
    // protected access would not allow from a derived test class.
    PluginLog log;
};

std::unique_ptr<CUnit> Unit(int templ, const char* name)
{
    auto u = Rect(0, 0, 1, 1, templ);
    u->m_name = name;
    // A marker: 0 survives when the original unit is kept, while a unit loaded from a template
    // shows 1.
    u->m_display = 0;
    return u;
}

} // namespace

TEST_F(TemplatePluginTest, UpgradeRunsThroughEveryVersionUpToTheInstalledOne)
{
    std::vector<std::string> notes;
    std::unique_ptr<CUnit> unit = CUnit::UpgradeTemplateUnit(Unit((2 << 16) | 40, "old"), &notes);
    ASSERT_TRUE(unit);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(unit->m_name, "old>3>4>5");
    EXPECT_EQ(unit->m_templateCode, (5 << 16) | 40) << "the unit loaded from the installed template";
    EXPECT_EQ(unit->m_display, 1);
    // Each step's result is the old unit of the next step, from version 2 through 3 and 4 to 5.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"to3 old -> v3", "to4 old>3 -> v4", "to5 old>3>4 -> installed"}));
}

TEST_F(TemplatePluginTest, UnitsThatNeedNoUpgradeComeBackUnchanged)
{
    struct Case
    {
        int templ;
        int expectedCode;
    };
    // Unchanged means the same object; its code may still be rewritten. Type 9 becomes 17 and 5
    // becomes 14, both still at version 0, and a single call goes no further. Types 17 and 14 at
    // version 0 get version 1, so 17 becomes 65553. Version 7 is newer than the installed 5 and
    // stays.
    for (const Case& c : {Case{-1, -1}, Case{(0x7FFF << 16) | 40, (0x7FFF << 16) | 40}, Case{(5 << 16) | 40, (5 << 16) | 40},
                          Case{(7 << 16) | 40, (7 << 16) | 40}, Case{104, 104}, Case{9, 17}, Case{5, 14},
                          Case{17, 0x10000 + 17}, Case{14, 0x10000 + 14}, Case{86, 86}, Case{132, 132}}) {
        SCOPED_TRACE(c.templ);
        auto unit = Unit(c.templ, "u");
        CUnit* raw = unit.get();
        std::unique_ptr<CUnit> kept = CUnit::UpgradeTemplateUnit(std::move(unit));
        EXPECT_EQ(kept.get(), raw);
        EXPECT_EQ(kept->m_templateCode, c.expectedCode);
        EXPECT_EQ(kept->m_display, 0);
    }
    EXPECT_EQ(log.loads, 0) << "no plug-in is loaded when the installed template is not newer";
}

TEST_F(TemplatePluginTest, MembersAreUpgradedInTheirPlace)
{
    auto group = Unit(-1, "group");
    group->AddSubUnit(Unit(-1, "first"));
    // One version behind, so a single step runs and the name gains only ">5".
    group->AddSubUnit(Unit((4 << 16) | 40, "member"));
    group->AddSubUnit(Unit(-1, "last"));
    CUnit* raw = group.get();
    std::unique_ptr<CUnit> kept = CUnit::UpgradeTemplateUnit(std::move(group));
    EXPECT_EQ(kept.get(), raw);
    ASSERT_EQ(kept->m_subUnits.size(), 3u);
    EXPECT_EQ(kept->m_subUnits[0]->m_name, "first");
    EXPECT_EQ(kept->m_subUnits[1]->m_name, "member>5");
    EXPECT_EQ(kept->m_subUnits[2]->m_name, "last");
}

TEST_F(TemplatePluginTest, AnIncompleteChainKeepsTheUnitWithANote)
{
    struct Case
    {
        const char* what;
        std::function<void(TemplatePluginTest&)> breakIt;
        const char* note;
    };
    const Case cases[] = {
        {"no plug-in", [](TemplatePluginTest&) { CTemplatePluginRegistry::Unregister("Special"); }, "plug-in library"},
        {"no export", [](TemplatePluginTest& t) { t.log.offered = {3, 5}; }, "no upgrade to version 4"},
        {"no file", [](TemplatePluginTest& t) { QFile::remove(QString::fromStdString(t.Root() + "/Template/English/History/Special3.dvt")); },
         "version 3 cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes what the previous case broke, so each case fails for its own reason alone.
        Prepare();
        c.breakIt(*this);
        std::vector<std::string> notes;
        auto unit = Unit((2 << 16) | 40, "old");
        CUnit* raw = unit.get();
        std::unique_ptr<CUnit> kept = CUnit::UpgradeTemplateUnit(std::move(unit), &notes);
        EXPECT_EQ(kept.get(), raw);
        EXPECT_EQ(kept->m_name, "old");
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_NE(notes[0].find(c.note), std::string::npos) << notes[0];
        // With versions 3 and 5 offered, the step to 3 could have run. An empty log shows that the
        // whole chain is checked before the first step.
        EXPECT_TRUE(log.calls.empty());
    }
}

TEST_F(TemplatePluginTest, ScreenBodiesUpgradeTheirUnits)
{
    RectSpec old;
    old.templ = (4 << 16) | 40, old.name = "old";
    testunits::ByteBuilder body;
    body.i32(1).i32(10).i32(10).u8(1).u32(0).u16(1).raw(Record(old));
    CPic pic;
    CByteReader r(body.b);
    // Reading the screen runs the upgrade by itself; no separate call is made.
    ASSERT_TRUE(pic.ReadFromBuffer(r, 50));
    EXPECT_EQ(pic.m_units[0]->m_name, "old>5");
}

TEST_F(TemplatePluginTest, PropertyDialogOfThePlugIn)
{
    SetMainDevice("/Device/PLC1/PLC1.ini");
    auto leaf = std::make_unique<CTreeNode>();
    leaf->SetScreen(std::make_unique<CPic>());
    ProjectNodes().PickSaveNode = std::move(leaf);
    // One unit in the data-store screen gives the "1" in the logged show5 call.
    ProjectNodes().PickSaveScreen()->AddUnit(Rect(0, 0, 1, 1, 69, 1));

    auto trend = Unit(68, "xy");
    EXPECT_TRUE(trend->ShowPropertyDialog(nullptr));
    auto data = Unit(69, "data");
    EXPECT_TRUE(data->ShowPropertyDialog(nullptr));
    ASSERT_EQ(log.calls.size(), 2u);
    EXPECT_EQ(log.calls[0], "show5 xy 1 " + PanelIni() + " " + Root() + "/Device/PLC1/PLC1.ini");
    // The plug-in offers both exports here, so the unit's type decides: 68 gets the call with the
    // list, 69 the one without.
    EXPECT_EQ(log.calls[1], "show4 data " + PanelIni());

    // No library for the type, or the export missing: not offered, the
    // class's own sheet is used.
    EXPECT_FALSE(Unit(70, "other")->ShowPropertyDialog(nullptr));
    EXPECT_FALSE(Unit(-1, "built-in")->ShowPropertyDialog(nullptr));
    log.showWithPickSave = false;
    // HasShowProperty still answers true, yet type 68 does not fall back to the call without the
    // list.
    EXPECT_FALSE(trend->ShowPropertyDialog(nullptr));
    EXPECT_EQ(log.calls.size(), 2u);

    EXPECT_EQ(trend->GetTemplateLibraryName(), Root() + "\\TempDLL\\XYPlug");
    EXPECT_EQ(Unit(70, "")->GetTemplateLibraryName(), "");
}

TEST(TemplatePluginRegistryTest, NamesAreFoundByTheirLastComponentWithoutCase)
{
    // The key drops the folders, with either kind of slash, and a .dll ending in any case, then
    // turns to upper case.
    EXPECT_EQ(CTemplatePluginRegistry::KeyOf("\\TempDLL\\XYPlug"), "XYPLUG");
    EXPECT_EQ(CTemplatePluginRegistry::KeyOf("xyplug.DLL"), "XYPLUG");
    EXPECT_EQ(CTemplatePluginRegistry::KeyOf("a/b/C"), "C");
    EXPECT_EQ(CTemplatePluginRegistry::KeyOf("\\TempDLL\\xyPlug"), CTemplatePluginRegistry::KeyOf("XYPLUG.dll"));
    EXPECT_EQ(CTemplatePluginRegistry::Load(""), nullptr);
    EXPECT_EQ(CTemplatePluginRegistry::Load("\\TempDLL\\Nothing"), nullptr);
}

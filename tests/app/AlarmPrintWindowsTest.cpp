/*
 * Exercises CAlarmPrintWindows on a temporary project: creating, pasting, editing and removing
 * alarm and print windows. The fixture writes an entry template and a screen template for both
 * kinds before a test starts, and the recorded property sheet plays the user through a callback
 * that changes the page's values and confirms. A successful call has two results that must agree:
 * a numbered node in the window folder, and an entry with the same number in the shared alarm or
 * print screen. The tests therefore check both sides, and after a cancel or refusal they check
 * that no node was added.
 */
#include "app/AlarmPrintWindows.h"

#include "app/CoreServices.h"
#include "app/NodeClipboardRecord.h"
#include "app/PagePrintWindowSetup.h"
#include "app/PageWarnSetup.h"
#include "app/ProjectTestSupport.h"
#include "model/PageObjectCommonSetup.h"
#include "model/TestUnits.h"
#include "model/UnitAct.h"
#include "platform/MessageRecorder.h"
#include "platform/PropertySheetRecorder.h"
#include "support/ProgramState.h"
#include "units/data/UnitPrint.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// TestAct reports this key and Factory maps it back to TestAct, so both must use the same value.
constexpr uint32_t kActKey = 5300;

// Its inherited m_operand holds the window number or, in the alarm entry's variable 0, the
// interval. The tests read both through Operand.
class TestAct final : public CUnitAct
{
public:
    uint32_t GetTypeKey() const override { return kActKey; }
    std::string GetTypeName() const override { return "Act"; }
};

// The template's print unit starts with option 1.
std::unique_ptr<CUnitPrint> PrintUnit()
{
    auto print = std::make_unique<CUnitPrint>();
    print->m_printOption = 1;
    return print;
}

// Builds a unit from its type key. The two keys this test needs are matched first, then the
// project factory is asked, and the general test factory gets a key for which the project factory
// returned null.
std::unique_ptr<CUnit> Factory(uint32_t key)
{
    if (key == kActKey)
        return std::make_unique<TestAct>();
    if (key == CAlarmPrintWindows::kPrintUnitKey)
        return std::make_unique<CUnitPrint>();
    if (auto unit = projtest::ProjectUnitFactory(key))
        return unit;
    return testunits::TestUnitFactory(key);
}

std::unique_ptr<CUnit> Rect() { return std::make_unique<testunits::TestRect>(); }

std::unique_ptr<CUnit> Act(int operand)
{
    auto act = std::make_unique<TestAct>();
    act->m_operand = operand;
    return act;
}

// Builds a variable whose address has a single segment value. The tests on following addresses
// rely on that, because they compare SegValue[0] of one trigger with SegValue[0] + 1 of the next.
std::unique_ptr<CUnit> Trigger(uint32_t reg)
{
    auto var = std::make_unique<CUnitVarRead>();
    var->m_addr.ComNO = 1;
    var->m_addr.IsOut = 1;
    var->m_addr.ObjectType = 7;
    var->m_addr.UnitType = 1;
    var->m_addr.SegValue = {reg};
    return var;
}

class AlarmPrintWindowsTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        // The entries are backslash paths without an extension. They must name the files
        // WriteTemplates creates: the entries get .dvt and the screens .stp, all below Tpl.
        m_install.Write("Panel/S/Descript.ini", "[UnitTempPath]\nTempName18=\\Tpl\\AlarmEntry\nTempName23=\\Tpl\\PrintEntry\n"
                                                "[EtcTempPath]\nAlarmWindowName=\\Tpl\\Alarm\nPrintWindowName=\\Tpl\\Print\n");
        // Set before the templates are used, since their units include TestAct and CUnitPrint,
        // which this factory can create.
        DisplayAppState().unitFactory = &Factory;
        projtest::MakeEmptyProject(); // a 320 x 240 panel
        ConnectDeviceConfig();
        m_sheets.Install();
        m_messages.Install();
        WriteTemplates();
    }
    void WriteTemplates()
    {
        // The .dvt files are saved through DisplayApp and not through m_install.Write, so the
        // folder is made here first.
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_install.Root() + "/Tpl")));
        // Alarm entry: member 0 the number, variable 0 the interval holding the trigger.
        auto alarmEntry = Rect();
        // The address page reports this width: the test for new alarm windows expects itemWidth to
        // be 20.
        alarmEntry->m_width = alarmEntry->m_height = 20;
        alarmEntry->AddSubUnit(Act(0));
        // The operand 0 is the interval the sheet first shows for a new alarm window. The trigger
        // hangs below this action, so a lookup has to go through variable 0 to reach it.
        auto interval = Act(0);
        interval->AddVariable(Trigger(100));
        alarmEntry->AddVariable(std::move(interval));
        ASSERT_TRUE(DisplayApp().SaveUnitTemplateFile(m_install.Root() + "/Tpl/AlarmEntry.dvt", *alarmEntry));
        // Print entry: the number last, the trigger in variable 0's variables.
        auto printEntry = Rect();
        // Unlike the alarm entry, the holder is a plain rectangle, and the number is the last
        // member instead of member 0. The lookups for the two kinds of entry therefore cannot
        // share one fixed path.
        auto holder = Rect();
        holder->AddVariable(Trigger(200));
        printEntry->AddVariable(std::move(holder));
        printEntry->AddSubUnit(Rect());
        printEntry->AddSubUnit(Act(0));
        ASSERT_TRUE(DisplayApp().SaveUnitTemplateFile(m_install.Root() + "/Tpl/PrintEntry.dvt", *printEntry));

        CPic alarm;
        // The screen's size supplies the sheet's starting values, so the user callback expects a
        // width of 150 before changing it.
        alarm.m_width = 150;
        alarm.m_height = 80;
        alarm.AddUnit(Rect());
        // The number action is the last member of the last unit, which is where the tests read it
        // with m_units.back() and m_subUnits.back().
        auto frame = Rect();
        frame->AddSubUnit(Rect());
        frame->AddSubUnit(Act(0));
        alarm.AddUnit(std::move(frame));
        WriteScreen("Tpl/Alarm.stp", alarm);

        CPic print;
        print.m_width = 100;
        print.m_height = 60;
        // The print unit and the number action sit two levels deep, so NewPrintUnit and
        // PrintNumberAction have to search below the screen's top-level units to find them.
        auto group = Rect();
        auto inner = Rect();
        inner->AddSubUnit(PrintUnit());
        inner->AddSubUnit(Act(0));
        group->AddSubUnit(std::move(inner));
        print.AddUnit(std::move(group));
        // A second top-level unit, so that the check on hidden units covers more than the group
        // holding the print unit.
        print.AddUnit(Rect());
        WriteScreen("Tpl/Print.stp", print);
    }
    void WriteScreen(const std::string& relative, const CPic& screen)
    {
        const std::vector<uint8_t> bytes = screen.TemplateBytes(0, 50);
        // The string is built from a range and not from a C string, so zero bytes in the screen
        // data do not cut it short.
        m_install.Write(relative, std::string(bytes.begin(), bytes.end()));
    }
    // The user confirms the sheet after `edit` changed the page's values.
    void UserWarn(std::function<void(SPageWarnSetup::SValues&)> edit)
    {
        // The callback outlives this call, so it holds its own copy of edit. Page 1 is the warn
        // page, as page 0 is the address page. The edit writes through the values pointer, which
        // is how the changes reach the code that opened the sheet. With another page or no values
        // the callback returns false and the sheet is not confirmed.
        m_sheets.SetUser([edit](const SPropertySheetRequest& r) {
            const auto* setup = dynamic_cast<const SPageWarnSetup*>(r.SetupOf(1));
            if (!setup || !setup->values)
                return false;
            edit(*setup->values);
            return true;
        });
    }
    void UserPrint(std::function<void(SPagePrintWindowSetup::SValues&)> edit)
    {
        // Works as in UserWarn, with the print window page expected at index 1. A test that
        // switches from one kind of window to the other must set the matching callback first.
        m_sheets.SetUser([edit](const SPropertySheetRequest& r) {
            const auto* setup = dynamic_cast<const SPagePrintWindowSetup*>(r.SetupOf(1));
            if (!setup || !setup->values)
                return false;
            edit(*setup->values);
            return true;
        });
    }
    // The cast is to a reference, so a unit of another type throws std::bad_cast and fails the
    // test. The pointer itself must not be null.
    static int Operand(const CUnit* unit) { return dynamic_cast<const CUnitAct&>(*unit).m_operand; }
    // Needs AlarmNode to exist, so it must not be called after a test has reset that node. The
    // same holds for PrintScreen and PrintNode.
    static CPic& AlarmScreen() { return *ProjectNodes().AlarmNode->m_pic; }
    static CPic& PrintScreen() { return *ProjectNodes().PrintNode->m_pic; }
    // The node as the tree's clipboard record holds it, read back for a paste.
    static std::unique_ptr<CTreeNode> CopyOf(const CTreeNode& node, std::vector<uint8_t>& copied)
    {
        std::string error;
        // The bytes go back to the caller as well, because a paste takes the node over. A second
        // paste of the same copy needs a fresh node from ReadBack.
        copied = CNodeClipboardRecord::Write(node, ProjectNodes().PickSaveScreen(), &error);
        EXPECT_FALSE(copied.empty()) << error;
        return ReadBack(copied);
    }
    static std::unique_ptr<CTreeNode> ReadBack(const std::vector<uint8_t>& copied)
    {
        std::string error;
        CNodeClipboardRecord::SPasted pasted;
        EXPECT_TRUE(CNodeClipboardRecord::Read(copied, ProjectNodes().PickSaveScreen(), pasted, &error)) << error;
        return std::move(pasted.node);
    }

    projtest::CProjectInstall m_install;
    CPropertySheetRecorder m_sheets;
    CMessageRecorder m_messages;
};

TEST_F(AlarmPrintWindowsTest, NextNumberFillsTheFirstGapOfTheRunFromTheStart)
{
    struct SCase
    {
        std::vector<int> numbers;
        int number;
        size_t index;
    };
    // A gap in the run is filled before the end is used: 61001, 61002, 61004 gives 61003 at index
    // 2, between the second and third child. With 61003 and 61005 the start number itself is free,
    // so the result is 61001 at index 0.
    const SCase cases[] = {
        {{}, 61001, 0},
        {{61001}, 61002, 1},
        {{61001, 61002, 61004}, 61003, 2},
        {{61003, 61005}, 61001, 0},
        {{61001, 61002, 61003}, 61004, 3},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.numbers.size());
        CTreeNode folder;
        for (int n : c.numbers) {
            auto leaf = std::make_unique<CTreeNode>();
            leaf->SetScreen(std::make_unique<CPic>());
            leaf->m_pic->m_number = n;
            folder.AddChild(std::move(leaf));
        }
        const CAlarmPrintWindows::SPlace place = CAlarmPrintWindows::NextNumber(folder, 61001);
        EXPECT_EQ(place.number, c.number);
        EXPECT_EQ(place.index, c.index);
        // The previous node is the child just before the insertion index. It is null at index 0,
        // where no window precedes the new one.
        EXPECT_EQ(place.previous, c.index ? folder.m_children[c.index - 1].get() : nullptr);
    }
}

TEST_F(AlarmPrintWindowsTest, NewAlarmWindowsAreNumberedCentredAndFollowTheTriggerAddress)
{
    // This callback stays installed for both windows below. Its checks on interval 0 and width 150
    // run again for the second one, so they also prove that a new window starts from the templates
    // and not from the last window's values.
    UserWarn([](SPageWarnSetup::SValues& v) {
        EXPECT_EQ(v.interval, 0);
        EXPECT_EQ(v.width, 150);
        v.name = "Boiler";
        v.width = 200;
        v.height = 100;
        v.interval = 30;
        v.colour = 0x123456;
    });
    std::string error;
    CTreeNode* first = CAlarmPrintWindows::NewAlarmWindow(&error);
    ASSERT_NE(first, nullptr) << error;
    const SPropertySheetRequest& request = m_sheets.Requests().back();
    EXPECT_FALSE(request.applyButton);
    EXPECT_EQ(request.pages, (std::vector<std::string>{"CPageObjectCommon", "CPageWarn"}));
    const auto* address = dynamic_cast<const SPageObjectCommonSetup*>(request.SetupOf(0));
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->itemWidth, 20);
    EXPECT_EQ(address->variable, request.subject);
    // The page checks the window against the panel it is centred on.
    const auto* warn = dynamic_cast<const SPageWarnSetup*>(request.SetupOf(1));
    ASSERT_NE(warn, nullptr);
    EXPECT_EQ(warn->panelWidth, 320);
    EXPECT_EQ(warn->panelHeight, 240);

    EXPECT_EQ(first->m_pic->m_number, 61001);
    EXPECT_EQ(first->m_name, "Boiler");
    EXPECT_FALSE(first->m_text2.has_value());
    EXPECT_EQ(first->m_pic->m_background, 0x123456u);
    // The chosen colour is stored twice, as the window's background and in the panel settings.
    EXPECT_EQ(PanelSettings().g_ProjectBackground, 0x123456u);
    EXPECT_EQ(Operand(first->m_pic->m_units.back()->m_subUnits.back().get()), 61001);
    ASSERT_EQ(AlarmScreen().m_units.size(), 1u);
    CUnit* entry = AlarmScreen().m_units[0].get();
    EXPECT_EQ(CAlarmPrintWindows::FindAlarmEntry(61001), entry);
    EXPECT_EQ(Operand(entry->m_vars[0].get()), 30);
    EXPECT_EQ(QPoint(entry->m_x, entry->m_y), QPoint(60, 70)); // (320 - 200) / 2, (240 - 100) / 2
    // The saved position must follow the centred one, not keep the template's.
    EXPECT_EQ(entry->m_savedX, 60);

    CTreeNode* second = CAlarmPrintWindows::NewAlarmWindow(&error);
    ASSERT_NE(second, nullptr) << error;
    EXPECT_EQ(second->m_pic->m_number, 61002);
    // The second trigger addresses the register after the first's.
    auto& one = dynamic_cast<CUnitVar&>(*CAlarmPrintWindows::AlarmTrigger(*CAlarmPrintWindows::FindAlarmEntry(61001)));
    auto& two = dynamic_cast<CUnitVar&>(*CAlarmPrintWindows::AlarmTrigger(*CAlarmPrintWindows::FindAlarmEntry(61002)));
    ASSERT_EQ(one.m_addr.SegValue.size(), 1u);
    EXPECT_EQ(two.m_addr.SegValue, std::vector<uint32_t>{one.m_addr.SegValue[0] + 1});
    // Raising the first register by one should make the two addresses equal for IsSameAddress too.
    // This changes the live alarm screen, so it comes after the comparison of the original values.
    one.m_addr.SegValue[0] += 1;
    EXPECT_EQ(two.IsSameAddress(&one, 0xFFFF), 1);
    EXPECT_EQ(ProjectNodes().AlarmWindowFolder->m_children.size(), 2u);

    // Cancel: no node, no entry.
    m_sheets.SetUser(nullptr);
    EXPECT_EQ(CAlarmPrintWindows::NewAlarmWindow(&error), nullptr);
    EXPECT_EQ(ProjectNodes().AlarmWindowFolder->m_children.size(), 2u);
    EXPECT_EQ(AlarmScreen().m_units.size(), 2u);
}

// A copied alarm window pasted back becomes the next alarm window, with its
// own entry in the alarm screen whose trigger follows the previous window's.
TEST_F(AlarmPrintWindowsTest, PastedAlarmWindowTakesTheNextNumberAndAnEntryOfItsOwn)
{
    UserWarn([](SPageWarnSetup::SValues& v) { v.name = "Boiler"; });
    std::string error;
    CTreeNode* first = CAlarmPrintWindows::NewAlarmWindow(&error);
    ASSERT_NE(first, nullptr) << error;
    std::vector<uint8_t> copied;
    std::unique_ptr<CTreeNode> pasted = CopyOf(*first, copied);
    // The count is taken after the first window's sheet, so any sheet opened by the paste would
    // show up as a difference.
    const size_t sheets = m_sheets.Requests().size();

    CTreeNode* second = CAlarmPrintWindows::PasteAlarmWindow(std::move(pasted), &error);
    ASSERT_NE(second, nullptr) << error;
    EXPECT_EQ(m_sheets.Requests().size(), sheets) << "a paste asks nothing";
    EXPECT_EQ(second->m_name, "Boiler");
    EXPECT_EQ(second->m_pic->m_number, 61002);
    EXPECT_EQ(Operand(second->m_pic->m_units.back()->m_subUnits.back().get()), 61002);
    EXPECT_EQ(ProjectNodes().AlarmWindowFolder->m_children.size(), 2u);
    CUnit* entry = CAlarmPrintWindows::FindAlarmEntry(61002);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(AlarmScreen().m_units.size(), 2u);
    auto& one = dynamic_cast<CUnitVar&>(*CAlarmPrintWindows::AlarmTrigger(*CAlarmPrintWindows::FindAlarmEntry(61001)));
    auto& two = dynamic_cast<CUnitVar&>(*CAlarmPrintWindows::AlarmTrigger(*entry));
    EXPECT_EQ(two.m_addr.SegValue, std::vector<uint32_t>{one.m_addr.SegValue[0] + 1});

    // Without an alarm screen there is nowhere to put the entry: refused.
    ProjectNodes().AlarmNode.reset();
    // The earlier paste consumed its node, so a new one is read from the kept bytes.
    EXPECT_EQ(CAlarmPrintWindows::PasteAlarmWindow(ReadBack(copied), &error), nullptr);
    EXPECT_NE(error.find("alarm screen"), std::string::npos) << error;
    EXPECT_EQ(ProjectNodes().AlarmWindowFolder->m_children.size(), 2u);
}

TEST_F(AlarmPrintWindowsTest, AlarmPropertiesKeepAnUnknownIntervalAndDropAnEmptySecondText)
{
    UserWarn([](SPageWarnSetup::SValues& v) { v.text2 = "old"; });
    CTreeNode* node = CAlarmPrintWindows::NewAlarmWindow();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_text2, "old");
    CUnit* entry = CAlarmPrintWindows::FindAlarmEntry(61001);
    // Puts a value into the entry behind the sheet's back. The page must show 7, and confirming
    // without touching the interval must leave 7 in place.
    dynamic_cast<CUnitAct&>(*entry->m_vars[0]).m_operand = 7;

    m_sheets.SetUser(nullptr);
    // The result tells three outcomes apart: 2 when the sheet is cancelled, 1 when the changes are
    // applied, and 0 with an error text when the window has no entry.
    EXPECT_EQ(CAlarmPrintWindows::AlarmWindowProperties(*node), 2);
    EXPECT_EQ(node->m_text2, "old");

    UserWarn([](SPageWarnSetup::SValues& v) {
        EXPECT_EQ(v.interval, 7);
        EXPECT_EQ(v.text2, "old");
        v.text2.clear();
        v.width = 100;
        v.height = 40;
    });
    EXPECT_EQ(CAlarmPrintWindows::AlarmWindowProperties(*node), 1);
    EXPECT_FALSE(node->m_text2.has_value());
    EXPECT_EQ(Operand(entry->m_vars[0].get()), 7);
    // The new size centres the entry again: (320 - 100) / 2 = 110 and (240 - 40) / 2 = 100.
    EXPECT_EQ(QPoint(entry->m_x, entry->m_y), QPoint(110, 100));

    // The entry pointer taken above must not be used after this call. The window's node stays,
    // which gives the case of a node without an entry.
    CAlarmPrintWindows::RemoveAlarmEntry(61001);
    EXPECT_TRUE(AlarmScreen().m_units.empty());
    std::string error;
    EXPECT_EQ(CAlarmPrintWindows::AlarmWindowProperties(*node, &error), 0);
    EXPECT_FALSE(error.empty());
}

TEST_F(AlarmPrintWindowsTest, PrintWindowsHideTheirUnitsAndKeepTheSecondTextWhenEmpty)
{
    // Option 1 and width 100 come from the template's print unit and screen. Both are changed here
    // so that the later checks cannot pass on template values.
    UserPrint([](SPagePrintWindowSetup::SValues& v) {
        EXPECT_EQ(v.option, 1);
        EXPECT_EQ(v.width, 100);
        v.name = "Report";
        v.text2 = "kept";
        v.width = 120;
        v.height = 50;
        v.option = 0;
    });
    std::string error;
    CTreeNode* node = CAlarmPrintWindows::NewPrintWindow(nullptr, &error);
    ASSERT_NE(node, nullptr) << error;
    EXPECT_EQ(m_sheets.Requests().back().caption, "Print");
    CPic& screen = *node->m_pic;
    EXPECT_EQ(screen.m_number, 62001);
    EXPECT_EQ(screen.m_background, 0xFFFFFFu);
    // Bit 0 of the flags is the hidden mark. The loop looks at the screen's top-level units and
    // not at their members.
    for (const auto& unit : screen.m_units)
        EXPECT_EQ(unit->m_flags & 1, 1);
    // Returns the unit inside the screen, not a copy: the same reference shows the new option and
    // height after the properties call below.
    CUnitPrint& print = *CAlarmPrintWindows::NewPrintUnit(screen);
    EXPECT_EQ(print.m_printOption, 0);
    EXPECT_EQ(print.m_width, 120);
    EXPECT_EQ(Operand(CAlarmPrintWindows::PrintNumberAction(screen)), 62001);
    CUnit* entry = CAlarmPrintWindows::FindPrintEntry(62001);
    ASSERT_NE(entry, nullptr);
    // Centred like an alarm entry: (320 - 120) / 2 = 100 and (240 - 50) / 2 = 95.
    EXPECT_EQ(QPoint(entry->m_x, entry->m_y), QPoint(100, 95));

    UserPrint([](SPagePrintWindowSetup::SValues& v) {
        EXPECT_EQ(v.text2, "kept");
        v.text2.clear();
        v.width = 160;
        v.height = 90;
        v.option = 1;
    });
    EXPECT_EQ(CAlarmPrintWindows::PrintWindowProperties(*node, nullptr), 1);
    // Differs from alarm windows, where clearing the second text removes it from the node.
    EXPECT_EQ(node->m_text2, "kept");
    EXPECT_EQ(print.m_printOption, 1);
    // Resizing reaches both the top-level group, with its saved size, and the print unit nested
    // inside it.
    EXPECT_EQ(screen.m_units[0]->m_width, 160);
    EXPECT_EQ(screen.m_units[0]->m_savedHeight, 90);
    EXPECT_EQ(print.m_height, 90);

    CAlarmPrintWindows::RemovePrintEntry(62001);
    EXPECT_TRUE(PrintScreen().m_units.empty());
}

// A copied print window pastes as a new one: the next number in its screen
// and in a new entry of the print screen, nothing asked; a copy of a window
// that is no print window, or a project without a print screen, is refused.
TEST_F(AlarmPrintWindowsTest, PastedPrintWindowTakesTheNextNumberAndAnEntryOfItsOwn)
{
    UserPrint([](SPagePrintWindowSetup::SValues& v) { v.name = "Report"; });
    std::string error;
    CTreeNode* first = CAlarmPrintWindows::NewPrintWindow(nullptr, &error);
    ASSERT_NE(first, nullptr) << error;
    std::vector<uint8_t> copied;
    std::unique_ptr<CTreeNode> pasted = CopyOf(*first, copied);
    const size_t sheets = m_sheets.Requests().size();

    CTreeNode* second = CAlarmPrintWindows::PastePrintWindow(std::move(pasted), &error);
    ASSERT_NE(second, nullptr) << error;
    EXPECT_EQ(m_sheets.Requests().size(), sheets) << "a paste asks nothing";
    EXPECT_EQ(second->m_name, "Report");
    EXPECT_EQ(second->m_pic->m_number, 62002);
    EXPECT_EQ(Operand(CAlarmPrintWindows::PrintNumberAction(*second->m_pic)), 62002);
    EXPECT_EQ(Operand(CAlarmPrintWindows::PrintNumberAction(*first->m_pic)), 62001) << "the copied window keeps its own";
    ASSERT_EQ(ProjectNodes().PrintWindowFolder->m_children.size(), 2u);
    // 62001 is taken and nothing follows it, so the new window goes behind the first one at index
    // 1.
    EXPECT_EQ(ProjectNodes().PrintWindowFolder->m_children[1].get(), second);
    ASSERT_NE(CAlarmPrintWindows::FindPrintEntry(62002), nullptr);
    EXPECT_NE(CAlarmPrintWindows::FindPrintEntry(62001), nullptr);
    EXPECT_EQ(PrintScreen().m_units.size(), 2u);

    // A plain window is no print window.
    auto plain = std::make_unique<CTreeNode>();
    plain->SetScreen(std::make_unique<CPic>());
    plain->m_pic->AddUnit(Rect());
    // The print screen still exists at this point, so the refusal must come from the missing print
    // unit, and the error text is checked for that.
    EXPECT_EQ(CAlarmPrintWindows::PastePrintWindow(std::move(plain), &error), nullptr);
    EXPECT_NE(error.find("print unit"), std::string::npos) << error;
    // Without a print screen there is nowhere to put the entry.
    ProjectNodes().PrintNode.reset();
    EXPECT_EQ(CAlarmPrintWindows::PastePrintWindow(ReadBack(copied), &error), nullptr);
    EXPECT_NE(error.find("print screen"), std::string::npos) << error;
    EXPECT_EQ(ProjectNodes().PrintWindowFolder->m_children.size(), 2u);
}

TEST_F(AlarmPrintWindowsTest, MissingOrIncompleteTemplatesRefuseTheWindow)
{
    // The user would confirm any warn sheet, so a null result below cannot be the effect of a
    // cancel.
    UserWarn([](SPageWarnSetup::SValues&) {});
    QFile::remove(QString::fromStdString(m_install.Root() + "/Tpl/AlarmEntry.dvt"));
    std::string error;
    EXPECT_EQ(CAlarmPrintWindows::NewAlarmWindow(&error), nullptr);
    EXPECT_NE(error.find("AlarmEntry"), std::string::npos);

    CPic empty;
    // Overwrites the good print template with a screen that has no units: the file is found, but
    // it holds neither a print unit nor a number action.
    WriteScreen("Tpl/Print.stp", empty);
    // Without this the text left by the alarm window's failure would satisfy the last error check.
    error.clear();
    EXPECT_EQ(CAlarmPrintWindows::NewPrintWindow(nullptr, &error), nullptr);
    EXPECT_FALSE(error.empty());
    // Both refusals must come before a sheet is opened, so the user is not asked for values that
    // cannot be used.
    EXPECT_TRUE(m_sheets.Requests().empty());
    EXPECT_TRUE(ProjectNodes().PrintWindowFolder->m_children.empty());
    EXPECT_TRUE(PrintScreen().m_units.empty());
}

} // namespace

// The message editor of the alarm bar and the marquee: the built-in template
// plug-in "Message" opened through the units' own property operation and the
// program's widget sheet service, driven by control name.

#include "units/ui/SheetDriver.h"

#include "inhouse/MessagePlugin.h"
#include "inhouse/ui/ColorComboBox.h"
#include "model/PanelSettings.h"
#include "model/UnitGroup.h"
#include "model/TemplatePluginRegistry.h"
#include "model/UnitFactory.h"
#include "units/data/UnitAlarm.h"
#include "units/data/UnitHorse.h"
#include "units/data/UnitText.h"

#include <QCheckBox>
#include <QListWidget>
#include <QSpinBox>

using namespace sheettest;

namespace {

// Adds the types these tests need and hands other keys to the variable tests' factory, because the
// alarm's record also contains a bound variable that has to be rebuilt when the bytes are read
// back.
std::unique_ptr<CUnit> Factory(uint32_t key)
{
    switch (key) {
    case CUnitAlarm::kTypeKey:
        return std::make_unique<CUnitAlarm>();
    case CUnitHorse::kTypeKey:
        return std::make_unique<CUnitHorse>();
    case CUnitText::kTypeKey:
        return std::make_unique<CUnitText>();
    default:
        return vartest::VarUnitFactory(key);
    }
}

std::unique_ptr<CUnitText> Text(const char* text, uint32_t color, int x)
{
    auto t = std::make_unique<CUnitText>();
    t->m_text = text;
    t->m_textColor = color;
    t->m_x = x, t->m_y = 22, t->m_width = 40, t->m_height = 12;
    // The position fields were written directly, so the saved copies that later moves start from
    // have to be brought level with them.
    t->CommitGeometry();
    return t;
}

// An alarm bar with two messages: "Pump" (one text, value 3, follows a bit)
// and "Valve" (a text and a box, value 5), and one member behind them.
void Fill(CUnitAlarm& alarm)
{
    alarm.m_x = 10, alarm.m_y = 20, alarm.m_width = 200, alarm.m_height = 16;
    alarm.CommitGeometry();
    alarm.m_settingA = 70000; // more than the page shows: kept unless changed
    alarm.AddSubUnit(Text("Pump", 0x0000FF, 12));
    alarm.AddSubUnit(Text("Valve", 0x00FF00, 60));
    alarm.AddSubUnit(Text("box", 0, 100));
    alarm.AddSubUnit(Text("after", 0, 140));
    AlarmMessageItem& first = alarm.m_messages.emplace_back();
    // A message owns a run of consecutive members, counted by unitCount and found by position: 1
    // gives the first message m_subUnits[0], 2 gives the second [1] and [2]. Member [3] is past
    // both runs and belongs to no message.
    first.unitCount = 1;
    *first.value = 3;
    auto var = std::make_unique<CUnitVarRead>();
    vartest::SetAddress(*var, 0, 0, VAR_KIND_BIT, 0, TYPE_BIT, {17});
    // The alarm takes ownership of the variable and the binding only refers to it, so dropping the
    // bit has to clear both places.
    first.binding->variable = alarm.AddVariable(std::move(var));
    AlarmMessageItem& second = alarm.m_messages.emplace_back();
    second.unitCount = 2;
    *second.value = 5;
}

class MessagePluginTest : public ShapeDataSheetTest
{
protected:
    void SetUp() override
    {
        ShapeDataSheetTest::SetUp();
        // Set after the base class set-up, so that it is this factory that remains in force for
        // the test.
        DisplayAppState().unitFactory = Factory;
        // Built into the program: start-up registered it.
        ASSERT_TRUE(CTemplatePluginRegistry::Load(CMessagePlugin::kLibraryName));
    }
    static std::vector<uint8_t> Bytes(const CUnit& unit) { return CUnitRecord::ToBytes(unit); }
    // Writes the unit, reads it back and writes it again; equal bytes show that the record loses
    // nothing it stores. An empty first result counts as a failed save, which would otherwise
    // leave nothing to compare.
    static void ExpectReopensTheSame(const CUnit& unit)
    {
        std::string error;
        const std::vector<uint8_t> bytes = CUnitRecord::ToBytes(unit, &error);
        ASSERT_FALSE(bytes.empty()) << error;
        const std::unique_ptr<CUnit> back = CUnitRecord::FromBytes(bytes, Factory, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(CUnitRecord::ToBytes(*back), bytes);
    }
};

// Changes the current row as a click in the list would, which makes the message fields show that
// row's message.
void Select(CProperty& sheet, int row) { Child<QListWidget>(sheet, "messages")->setCurrentRow(row); }

} // namespace

TEST_F(MessagePluginTest, AlarmBarShowsItsMessagesAndOkUnchangedKeepsTheRecord)
{
    CUnitAlarm alarm;
    Fill(alarm);
    // Taken before the sheet opens, so the comparison at the end catches a field that is written
    // back although nobody changed it.
    const std::vector<uint8_t> before = Bytes(alarm);
    const auto pages = Edit(alarm, [](CProperty& sheet) {
        auto* list = Child<QListWidget>(sheet, "messages");
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text(), "1: Pump");
        EXPECT_EQ(list->item(1)->text(), "2: Valve");
        EXPECT_EQ(Child<QLineEdit>(sheet, "messageText")->text(), "Pump");
        EXPECT_EQ(Child<QSpinBox>(sheet, "messageValue")->value(), 3);
        EXPECT_TRUE(Child<QCheckBox>(sheet, "messageBit")->isChecked());
        EXPECT_FALSE(Child<QPushButton>(sheet, "messageAddress")->text().isEmpty());
        EXPECT_EQ(Child<CColorComboBox>(sheet, "messageColor")->GetCurColor(), 0x0000FFu);
        Select(sheet, 1);
        EXPECT_EQ(Child<QLineEdit>(sheet, "messageText")->text(), "Valve");
        EXPECT_EQ(Child<QSpinBox>(sheet, "messageValue")->value(), 5);
        EXPECT_FALSE(Child<QCheckBox>(sheet, "messageBit")->isChecked());
        // The stored 70000 does not fit the field, which shows 65535 instead. Writing the shown
        // number back on OK would alter the record, so an untouched setting has to be skipped.
        EXPECT_EQ(Child<QSpinBox>(sheet, "settingA")->value(), 65535);
    });
    EXPECT_EQ(pages, (std::vector<QString>{"CPageMessages", "CPagePosStdCommon"}));
    EXPECT_EQ(Bytes(alarm), before) << "OK unchanged";
}

TEST_F(MessagePluginTest, EditingTheAlarmBarsMessagesRebuildsItsMembersAndBindings)
{
    CUnitAlarm alarm;
    Fill(alarm);
    // Raw pointers kept for identity checks: reordering must move the existing member objects, not
    // replace them with copies. They stay valid only while the alarm keeps those members.
    CUnit* valveText = alarm.m_subUnits[1].get();
    CUnit* after = alarm.m_subUnits[3].get();
    Edit(alarm, [](CProperty& sheet) {
        // The first message: a new text and colour, no bit any more.
        Type(Child<QLineEdit>(sheet, "messageText"), "Pump stopped");
        Child<QCheckBox>(sheet, "messageBit")->click();
        // A new message at the end, value 9, following a bit.
        Child<QPushButton>(sheet, "addMessage")->click();
        // The added message is already the current one, so the fields now edit it and not "Pump".
        Type(Child<QLineEdit>(sheet, "messageText"), "Tank full");
        Child<QSpinBox>(sheet, "messageValue")->setValue(9);
        Child<QCheckBox>(sheet, "messageBit")->click();
        EXPECT_TRUE(Child<QPushButton>(sheet, "messageAddress")->isEnabled());
        // "Valve" moves to the front; the settings change.
        Select(sheet, 1);
        Child<QPushButton>(sheet, "upMessage")->click();
        Child<QSpinBox>(sheet, "settingB")->setValue(4);
    });
    ASSERT_EQ(alarm.m_messages.size(), 3u);
    EXPECT_EQ(alarm.m_settingA, 70000) << "untouched";
    EXPECT_EQ(alarm.m_settingB, 4);
    // Members in message order: Valve and its box, Pump, the new text, then
    // the member that stood behind the messages.
    ASSERT_EQ(alarm.m_subUnits.size(), 5u);
    // The run of two moves as a block: Valve and its box take 0 and 1, Pump goes from 0 to 2, the
    // new text gets 3 and the trailing member shifts from 3 to 4.
    EXPECT_EQ(alarm.m_subUnits[0].get(), valveText);
    EXPECT_EQ(static_cast<CUnitText&>(*alarm.m_subUnits[2]).m_text, "Pump stopped");
    auto& added = dynamic_cast<CUnitText&>(*alarm.m_subUnits[3]);
    EXPECT_EQ(added.m_text, "Tank full");
    // A text created by the editor starts at the bar's own corner, here (10, 20).
    EXPECT_EQ(added.m_x, 10);
    EXPECT_EQ(added.m_y, 20);
    EXPECT_EQ(alarm.m_subUnits[4].get(), after);
    EXPECT_EQ(alarm.m_messages[0].unitCount, 2);
    EXPECT_EQ(alarm.m_messages[1].unitCount, 1);
    EXPECT_EQ(alarm.m_messages[2].unitCount, 1);
    EXPECT_EQ(*alarm.m_messages[0].value, 5);
    EXPECT_EQ(*alarm.m_messages[1].value, 3);
    EXPECT_EQ(*alarm.m_messages[2].value, 9);
    // Pump's bit is gone with its variable; the new message has one.
    EXPECT_EQ(alarm.m_messages[1].binding->variable, nullptr);
    // One variable was dropped with Pump's bit and one was added for the new message, so exactly
    // one remains and the new binding must point at it.
    ASSERT_EQ(alarm.m_vars.size(), 1u);
    EXPECT_EQ(alarm.m_messages[2].binding->variable, alarm.m_vars[0].get());
    ExpectReopensTheSame(alarm);

    // Deleting a message deletes its members.
    Edit(alarm, [](CProperty& sheet) {
        // Row 0 is "Valve" since the reordering. Its two members go with it, taking the count from
        // five to three, and the member behind the messages must survive.
        Select(sheet, 0);
        Child<QPushButton>(sheet, "deleteMessage")->click();
    });
    ASSERT_EQ(alarm.m_messages.size(), 2u);
    ASSERT_EQ(alarm.m_subUnits.size(), 3u);
    EXPECT_EQ(static_cast<CUnitText&>(*alarm.m_subUnits[0]).m_text, "Pump stopped");
    EXPECT_EQ(alarm.m_subUnits[2].get(), after);
    ExpectReopensTheSame(alarm);
}

TEST_F(MessagePluginTest, MarqueeMessagesAndSettings)
{
    PanelSettings().g_PanelWidth = 320;
    CUnitHorse horse;
    horse.m_y = 40, horse.m_height = 16;
    horse.CommitGeometry();
    const std::vector<uint8_t> before = Bytes(horse);
    const auto pages = Edit(horse, [](CProperty& sheet) {
        EXPECT_TRUE(Child<QCheckBox>(sheet, "scroll")->isChecked());
        EXPECT_EQ(Child<QSpinBox>(sheet, "length")->value(), 20);
        EXPECT_EQ(Child<QListWidget>(sheet, "messages")->count(), 0);
        // With an empty list there is no current message that could be deleted.
        EXPECT_FALSE(Child<QPushButton>(sheet, "deleteMessage")->isEnabled());
    });
    EXPECT_EQ(pages, (std::vector<QString>{"CPageMessages", "CPageHorsePosition"}));
    EXPECT_EQ(Bytes(horse), before) << "OK unchanged";

    Edit(horse, [](CProperty& sheet) {
        // The flag starts checked, so a single click clears it and m_scrollFlag ends at 0.
        Child<QCheckBox>(sheet, "scroll")->click();
        Child<QSpinBox>(sheet, "length")->setValue(35);
        Child<QSpinBox>(sheet, "byteSetting")->setValue(2);
        Child<QPushButton>(sheet, "addMessage")->click();
        Type(Child<QLineEdit>(sheet, "messageText"), "Welcome");
        // A second message left without text still gets a member of its own, so messages and
        // members both count two.
        Child<QPushButton>(sheet, "addMessage")->click();
    });
    EXPECT_EQ(horse.m_scrollFlag, 0);
    EXPECT_EQ(horse.m_lengthSetting, 35);
    EXPECT_EQ(horse.m_byteSetting, 2);
    ASSERT_EQ(horse.m_messages.size(), 2u);
    ASSERT_EQ(horse.m_subUnits.size(), 2u);
    EXPECT_EQ(static_cast<CUnitText&>(*horse.m_subUnits[0]).m_text, "Welcome");
    // The new text takes the marquee's y of 40, and its width has to grow with the typed word.
    EXPECT_EQ(horse.m_subUnits[0]->m_y, 40);
    EXPECT_GT(horse.m_subUnits[0]->m_width, 1);
    ExpectReopensTheSame(horse);
}

// A template made around an alarm bar names the plug-in for its type: the
// plug-in edits the bar inside it.
TEST_F(MessagePluginTest, TheEditorFindsTheBarInsideATemplate)
{
    CUnitGroup group;
    // A group without a message unit yields null, so callers have to check the result.
    EXPECT_EQ(CMessagePlugin::MessageUnitOf(&group), nullptr);
    auto alarm = std::make_unique<CUnitAlarm>();
    CUnitAlarm* bar = alarm.get();
    group.AddSubUnit(Text("title", 0, 0));
    group.AddSubUnit(std::move(alarm));
    EXPECT_EQ(CMessagePlugin::MessageUnitOf(&group), bar);
    // The name is also accepted with a folder in front of it, not just as the bare library name.
    EXPECT_TRUE(CTemplatePluginRegistry::Load("\\TempDLL\\Message"));
}

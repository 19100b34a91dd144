/*
 * Opens the property sheets of counter, pulse, input, input data and input character units and
 * checks what their pages show and what OK stores. A unit is filled, handed to the fixture's Edit
 * with a lambda that plays the user, and its members are compared afterwards. The lambdas find
 * controls by object name, so a renamed control shows up as a failing test and not as a build
 * error. Click and Checked wrap that lookup for radio buttons.
 */
#include "ActionSheetFixture.h"

#include "model/UnitFactory.h"
#include "model/UnitRecord.h"
#include "units/actions/UnitActCounter.h"
#include "units/actions/UnitActDatalocationInput.h"
#include "units/actions/UnitActInput.h"
#include "units/actions/UnitActInputchar.h"
#include "units/actions/UnitActInputdata.h"
#include "units/actions/UnitActPulse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

class InputPagesTest : public ActionSheetFixture
{
};

// Uses click() and not setChecked(), so the page also gets the clicked signal a user would cause.
// The ASSERT leaves only this helper: after a missing button the calling lambda still goes on.
void Click(CProperty& sheet, const char* id)
{
    auto* button = sheet.findChild<QRadioButton*>(id);
    ASSERT_TRUE(button) << id;
    button->click();
}

// A missing button reads as not checked, so an EXPECT_TRUE on the result fails for both.
bool Checked(CProperty& sheet, const char* id)
{
    auto* button = sheet.findChild<QRadioButton*>(id);
    return button && button->isChecked();
}

} // namespace

// Each kind opens its sheet with its own page and its position page; OK
// without a change leaves the record byte for byte.
TEST_F(InputPagesTest, OkUnchangedChangesNothing)
{
    const struct
    {
        uint32_t key;
        const char* page;
        const char* position;
        const char* caption;
    } cases[] = {
        {CUnitActCounter::kTypeKey, "CPageCounter", "CPagePosActCommon", "S29"},
        {CUnitActPulse::kTypeKey, "CPagePulse", "CPagePosActCommon", "S71"},
        {CUnitActInput::kTypeKey, "CPageAct", "CPagePosActCommon", "S47"},
        {CUnitActDatalocationInput::kTypeKey, "CPageAct", "CPagePosActCommon", "S36"},
        {CUnitActInputdata::kTypeKey, "CPageInputdata", "CPagePosActCommon", "S52"},
        {CUnitActInputchar::kTypeKey, "CPageInputchar", "CPagePosStdCommon", "S406"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        auto unit = CreateUnitByKey(c.key);
        ASSERT_TRUE(unit);
        // Four different values, so a position page that mixed up two of its fields would change
        // the record.
        unit->m_x = 12;
        unit->m_y = 34;
        unit->m_width = 56;
        unit->m_height = 78;
        ExpectSheetKeepsRecord(*unit, c.caption, {c.page, c.position});
    }
}

// The first button of a group means on; the second stores 0 and shows again.
TEST_F(InputPagesTest, CounterAndPulsePagesStoreTheirSwitches)
{
    CUnitActCounter counter;
    counter.m_switch1 = 1;
    Edit(counter, [](CProperty& sheet) {
        EXPECT_TRUE(Checked(sheet, "1332"));
        EXPECT_TRUE(Checked(sheet, "1238"));
        Click(sheet, "1333");
        Click(sheet, "1237");
        sheet.findChild<QLineEdit*>("1323")->setText("250");
    });
    EXPECT_EQ(counter.m_switch1, 0);
    EXPECT_EQ(counter.m_switch2, 1);
    EXPECT_EQ(counter.m_operand, 250);
    // Opening the same unit again shows that the stored 0 and 1 select the right buttons, not only
    // that they were written.
    Edit(counter, [](CProperty& sheet) {
        EXPECT_TRUE(Checked(sheet, "1333"));
        EXPECT_TRUE(Checked(sheet, "1237"));
    });

    CUnitActPulse pulse;
    Edit(pulse, [](CProperty& sheet) {
        EXPECT_TRUE(Checked(sheet, "1240"));
        EXPECT_TRUE(sheet.findChild<QCheckBox*>("1253")->isChecked());
        Click(sheet, "9041");
        sheet.findChild<QCheckBox*>("1253")->setChecked(false);
    });
    // A number field holding no number is refused: nothing is stored.
    CUnitActPulse refused;
    Edit(refused, [](CProperty& sheet) {
        // This change is valid by itself; comparing the whole record with a fresh one proves that
        // the bad number holds it back too.
        sheet.findChild<QCheckBox*>("1253")->setChecked(false);
        sheet.findChild<QLineEdit*>("1323")->setText("x");
    });
    EXPECT_EQ(CUnitRecord::ToBytes(refused), CUnitRecord::ToBytes(CUnitActPulse()));
    EXPECT_EQ(pulse.m_switch1, 1);
    EXPECT_EQ(pulse.m_switch2, 0);
    EXPECT_EQ(pulse.m_option, 0);
    EXPECT_EQ(pulse.m_operand, 0);
}

TEST_F(InputPagesTest, InputPagesStoreTheirSettings)
{
    CUnitActInput input;
    input.m_operand = 0x1F;
    Edit(input, [](CProperty& sheet) {
        EXPECT_EQ(sheet.findChild<QLabel*>("1167")->text(), "S48");
        // The operand is shown as lowercase hexadecimal without a prefix and read back the same
        // way: 0x1F gives "1f", and "ff" gives 255.
        EXPECT_EQ(sheet.findChild<QLineEdit*>("1000")->text(), "1f");
        sheet.findChild<QLineEdit*>("1000")->setText("ff");
    });
    EXPECT_EQ(input.m_operand, 0xFF);

    CUnitActInputdata data;
    data.m_list1 = 2;
    data.m_list2 = 12; // past the list's entries: still shown and kept
    Edit(data, [](CProperty& sheet) {
        // The 2 in m_list1 opens on entry 1, and OK stores that 1, although the test never touches
        // this list; m_list2 keeps its 12.
        EXPECT_EQ(sheet.findChild<QComboBox*>("1191")->currentIndex(), 1);
        EXPECT_EQ(sheet.findChild<QComboBox*>("1307")->currentIndex(), 12);
        EXPECT_EQ(sheet.findChild<QLineEdit*>("9029")->text(), "4");
        EXPECT_TRUE(Checked(sheet, "9028"));
        EXPECT_TRUE(Checked(sheet, "9003"));
        Click(sheet, "9027");
        Click(sheet, "9005");
        sheet.findChild<QLineEdit*>("9030")->setText("17");
    });
    EXPECT_EQ(data.m_list1, 1);
    EXPECT_EQ(data.m_list2, 12);
    EXPECT_EQ(data.m_mode, 0);
    EXPECT_EQ(data.m_choice, 2);
    EXPECT_EQ(data.m_number2, 17);
    EXPECT_EQ(data.m_number1, 4);

    CUnitActInputchar chars;
    chars.m_value = 65;
    Edit(chars, [](CProperty& sheet) {
        // The value is edited as a decimal number, 65, and not as the character "A".
        EXPECT_EQ(sheet.findChild<QLineEdit*>("1323")->text(), "65");
        sheet.findChild<QLineEdit*>("1323")->setText("66");
    });
    EXPECT_EQ(chars.m_value, 66);
}

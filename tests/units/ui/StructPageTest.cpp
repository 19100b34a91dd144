/*
 * Drives the struct action's sheet through its widgets, found by object name, and then checks the
 * action itself. Each test prepares a CUnitActStruct, gives the fixture a callback that works on
 * the open sheet, and looks at the action's members and variables once the sheet has closed.
 */
#include "ActionSheetFixture.h"

#include "model/UnitNop.h"
#include "model/UnitRecord.h"
#include "units/actions/UnitActStruct.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

class StructPageTest : public ActionSheetFixture
{
};

} // namespace

TEST_F(StructPageTest, OkUnchangedChangesNothing)
{
    CUnitActStruct s;
    s.m_operand = 4;
    s.m_members = {{0, 1, {}}, {4, 3, {}}};
    ExpectSheetKeepsRecord(s, "S106", {"CPageStruct", "CPagePosActCommon"}, [](CProperty& sheet) {
        auto* list = sheet.findChild<QListWidget*>("1129");
        ASSERT_EQ(list->count(), 2);
        // The first column is the member's position, not its kind: the second member has kind 4
        // and value 3 and reads 1, tab, 3.
        EXPECT_EQ(list->item(1)->text(), "1\t3");
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_EQ(sheet.findChild<QLineEdit*>("1299")->text(), "4");
    });
}

// Add after the selection, edit kind and value, delete: the page works on
// its copy until OK.
TEST_F(StructPageTest, AddEditAndDeleteMembers)
{
    CUnitActStruct s;
    Edit(s, [](CProperty& sheet) {
        auto* list = sheet.findChild<QListWidget*>("1129");
        auto* del = sheet.findChild<QPushButton*>("3004");
        auto* add = sheet.findChild<QPushButton*>("3003");
        auto* kind = sheet.findChild<QComboBox*>("9014");
        auto* value = sheet.findChild<QLineEdit*>("1323");
        EXPECT_FALSE(del->isEnabled());
        add->click();
        EXPECT_EQ(list->count(), 1);
        EXPECT_TRUE(del->isEnabled());
        kind->setCurrentIndex(2);
        value->setText("300");
        // setText does not emit textEdited, which Qt sends only for typing, so the test emits it
        // itself. 300 is more than one byte holds, which gives the record check at the end its
        // point.
        Q_EMIT value->textEdited("300");
        EXPECT_EQ(list->item(0)->text(), "0\t300");
        add->click(); // after the first
        value->setText("abc");
        Q_EMIT value->textEdited("abc"); // no digits: 0
        add->click();
        value->setText("7");
        Q_EMIT value->textEdited("7");
        // The rows now hold 300, 0 and 7. Deleting row 1 moves the 7 up into the selection, so the
        // value field shows it.
        list->setCurrentRow(1);
        del->click();
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentRow(), 1);
        EXPECT_EQ(value->text(), "7");
        sheet.findChild<QLineEdit*>("1299")->setText("9");
    });
    ASSERT_EQ(s.m_members.size(), 2u);
    EXPECT_EQ(s.m_members[0].kind, 2);
    EXPECT_EQ(s.m_members[0].value, 300);
    EXPECT_EQ(s.m_members[1].kind, 0);
    EXPECT_EQ(s.m_members[1].value, 7);
    EXPECT_EQ(s.m_operand, 9);

    // The saved record keeps the whole value.
    auto back = CUnitRecord::FromBytes(CUnitRecord::ToBytes(s), [](uint32_t) {
        // The type key is ignored, so this serves only a record whose units are all
        // CUnitActStruct; the static_cast below relies on that.
        return std::unique_ptr<CUnit>(new CUnitActStruct);
    });
    ASSERT_TRUE(back);
    EXPECT_EQ(static_cast<CUnitActStruct&>(*back).m_members[0].value, 300);
}

// Deleting the second of three bound members deletes exactly its variable.
TEST_F(StructPageTest, DeletingAMemberDeletesItsVariable)
{
    CUnitActStruct s;
    // Kept only to compare addresses: s.m_vars owns the units, so vars[1] must not be dereferenced
    // after the delete.
    std::vector<CUnit*> vars;
    for (int i = 0; i < 3; ++i) {
        CUnit* v = s.AddVariable(std::make_unique<CUnitNop>());
        vars.push_back(v);
        StructMember m{0, i, {}};
        m.binding.SetSource(v);
        m.binding.variable = v;
        m.binding.SetPropertyIndex(0);
        s.m_members.push_back(m);
    }
    Edit(s, [](CProperty& sheet) {
        sheet.findChild<QListWidget*>("1129")->setCurrentRow(1);
        sheet.findChild<QPushButton*>("3004")->click();
    });
    ASSERT_EQ(s.m_vars.size(), 2u);
    EXPECT_EQ(s.m_vars[0].get(), vars[0]);
    EXPECT_EQ(s.m_vars[1].get(), vars[2]);
    EXPECT_EQ(s.m_members[0].binding.variable, vars[0]);
    EXPECT_EQ(s.m_members[1].binding.variable, vars[2]);
}

/*
 * Drives the property sheets of the database and code actions by control name and checks what
 * reaches the units. A test fills a unit, opens its sheet through the fixture, works the controls
 * in a callback and compares the unit's fields once the sheet has closed. The database tests
 * follow a list of fields whose bindings point at variables the unit owns. The code tests press OK
 * inside the callback, because the compiler's messages can be read only while the sheet is still
 * open.
 */
#include "ActionSheetFixture.h"

#include "model/UnitGroup.h"
#include "units/actions/UnitActCode.h"
#include "units/actions/UnitActDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class DatabaseCodePagesTest : public ActionSheetFixture
{
};

// Fills the three inputs that describe a field but does not touch the list; a button press has to
// follow. The type is the index in the combo box, where 2 gives kWord.
void Enter(CProperty& sheet, const char* name, int type, const char* number)
{
    sheet.findChild<QLineEdit*>("1000")->setText(name);
    sheet.findChild<QComboBox*>("9501")->setCurrentIndex(type);
    sheet.findChild<QLineEdit*>("1323")->setText(number);
}

// In the field list test, 3003 adds a field, 9509 modifies the selected one and 9510 deletes it.
void Press(CProperty& sheet, const char* id) { sheet.findChild<QPushButton*>(id)->click(); }

} // namespace

TEST_F(DatabaseCodePagesTest, SheetsOpenWithTheirPagesAndOkKeepsTheRecord)
{
    CUnitActDatabase db;
    // Four different names show which entry each input reads: 9473 shows the second, 9472 the
    // third.
    db.m_entryNames = {"a", "b", "c", "d"};
    // The value 77 tells an untouched list from an edited one: it has to survive a plain OK,
    // whereas edits in the next test reset the values to 0.
    db.m_fields = {{"F", DatabaseField::kWord, 3, 77, {}}};
    ExpectSheetKeepsRecord(db, "S58138", {"CPageDatabase", "CPagePosActCommon"}, [](CProperty& sheet) {
        EXPECT_EQ(sheet.findChild<QLineEdit*>("9473")->text(), "b");
        EXPECT_EQ(sheet.findChild<QLineEdit*>("9472")->text(), "c");
        EXPECT_FALSE(sheet.findChild<QCheckBox*>("9331")->isChecked());
        ASSERT_EQ(sheet.findChild<QListWidget*>("1129")->count(), 1);
    });
    EXPECT_EQ(db.m_fields.at(0).value, 77) << "values stay when nothing was edited";

    CUnitActCode code;
    code.m_title = "Title";
    // The unit keeps its lines apart with CR LF, while the editor shows a bare LF. OK has to turn
    // them back, or the record would differ.
    code.m_code = "PSW(1) = 2;\r\nPSW(2) = 3;";
    ExpectSheetKeepsRecord(code, "S57996", {"CPageCode", "CPagePosActCommon"}, [](CProperty& sheet) {
        EXPECT_EQ(sheet.findChild<QLineEdit*>("1000")->text(), "Title");
        EXPECT_EQ(sheet.findChild<QPlainTextEdit*>("1097")->toPlainText(), "PSW(1) = 2;\nPSW(2) = 3;");
    });
}

// Add needs a name, a type and a number not 0; modify keeps a field's
// binding unless its name changes; delete asks nothing. Apply zeroes the values.
TEST_F(DatabaseCodePagesTest, DatabasePageEditsTheFieldList)
{
    CUnitActDatabase db;
    db.m_fields = {{"Keep", DatabaseField::kByte, 1, 5, {}}, {"Rename", DatabaseField::kByte, 2, 6, {}},
                   {"Drop", DatabaseField::kBit, 3, 1, {}}};
    for (DatabaseField& f : db.m_fields)
        f.binding.variable = db.AddVariable(std::make_unique<CUnitGroup>());
    // Remembered to check later that the same object is still bound, not an equal copy.
    CUnit* kept = db.m_fields[0].binding.variable;
    Edit(db, [](CProperty& sheet) {
        auto* list = sheet.findChild<QListWidget*>("1129");
        Enter(sheet, "New", 2, "0");
        Press(sheet, "3003");
        EXPECT_EQ(list->count(), 3) << "number 0 adds nothing";
        // Number 3 is accepted although "Drop" still has it, so numbers need not be unique in the
        // list. The new field becomes row 3 and is selected.
        Enter(sheet, "New", 2, "3");
        Press(sheet, "3003");
        ASSERT_EQ(list->count(), 4);
        EXPECT_EQ(list->currentRow(), 3);
        // Selecting a row loads that field into the inputs, which is why the number reads 1 before
        // anything is typed.
        list->setCurrentRow(0);
        EXPECT_EQ(sheet.findChild<QLineEdit*>("1323")->text(), "1");
        // Same name, new number: 1 becomes 9 and the binding stays. The rename in the next row
        // loses its binding.
        Enter(sheet, "Keep", 1, "9");
        Press(sheet, "9509");
        list->setCurrentRow(1);
        Enter(sheet, "Renamed", 1, "2");
        Press(sheet, "9509");
        EXPECT_EQ(list->item(1)->text(), "Renamed");
        list->setCurrentRow(2);
        // Removes "Drop", so "New" moves up from row 3 to row 2.
        Press(sheet, "9510");
        EXPECT_EQ(list->count(), 3);
        sheet.findChild<QLineEdit*>("9566")->setText("Op");
        sheet.findChild<QCheckBox*>("9331")->setChecked(true);
    });
    ASSERT_EQ(db.m_fields.size(), 3u);
    EXPECT_EQ(db.m_fields[0].name, "Keep");
    EXPECT_EQ(db.m_fields[0].number, 9);
    EXPECT_EQ(db.m_fields[0].value, 0);
    EXPECT_EQ(db.m_fields[0].binding.variable, kept);
    EXPECT_EQ(db.m_fields[1].name, "Renamed");
    EXPECT_EQ(db.m_fields[1].binding.variable, nullptr);
    EXPECT_EQ(db.m_fields[2].name, "New");
    EXPECT_EQ(db.m_fields[2].type, DatabaseField::kWord);
    // Three variables went in and one is left: the rename and the delete each dropped theirs, and
    // "New" came without one.
    ASSERT_EQ(db.m_vars.size(), 1u);
    EXPECT_EQ(db.m_vars[0].get(), kept);
    EXPECT_EQ(db.m_operationName, "Op");
    EXPECT_EQ(db.m_option1, 1);
}

// The page compiles what was typed with the installation's compiler; an
// error keeps the sheet open and is shown by the line of the code.
TEST_F(DatabaseCodePagesTest, CodePageCompilesAndShowsErrorsByLine)
{
    CUnitActCode code;
    bool refused = false;
    Edit(code, [&](CProperty& sheet) {
        sheet.findChild<QLineEdit*>("1000")->setText("Broken");
        sheet.findChild<QPlainTextEdit*>("1097")->setPlainText("PSW(1) = 1;\nPSW(2) = missing;");
        // OK is pressed here, not left to Edit, so that the refusal and the messages can be looked
        // at while the sheet is still up.
        sheet.Button(IDOK)->click();
        refused = sheet.isVisible();
        auto* messages = sheet.findChild<QPlainTextEdit*>("CompileMessages");
        EXPECT_TRUE(messages->isVisibleTo(&sheet));
        // Lines are counted from the first line typed; the undeclared name stands in the second,
        // hence Line2.
        EXPECT_TRUE(messages->toPlainText().startsWith("Line2")) << messages->toPlainText().toStdString();
    });
    EXPECT_TRUE(refused);
    // Code that does not compile is still stored with its title, so the typing is not lost.
    EXPECT_EQ(code.m_title, "Broken");
    EXPECT_EQ(code.m_code, "PSW(1) = 1;\r\nPSW(2) = missing;");

    Edit(code, [](CProperty& sheet) {
        sheet.findChild<QPlainTextEdit*>("1097")->setPlainText("PSW(1) = 1;\nPSW(2) = 2;");
    });
    EXPECT_EQ(code.m_code, "PSW(1) = 1;\r\nPSW(2) = 2;");
    EXPECT_FALSE(CUnitActCode::ToolChainOf("").ObjectFileExists(0)) << "a check leaves no object";
}

// Code that compiles with warnings: the first OK stores it and keeps the
// sheet open with the warnings shown by the line of the code (a trap where
// the code always stops among them); OK again with the same code closes it.
TEST_F(DatabaseCodePagesTest, CodePageShowsTheWarningsOfACompileOnce)
{
    CUnitActCode code;
    bool keptOpen = false;
    Edit(code, [&](CProperty& sheet) {
        sheet.findChild<QPlainTextEdit*>("1097")->setPlainText("int unused = 1;\nWORD zero = 0;\nPSW(2) = PSW(1) / zero;");
        sheet.Button(IDOK)->click();
        keptOpen = sheet.isVisible();
        auto* messages = sheet.findChild<QPlainTextEdit*>("CompileMessages");
        EXPECT_TRUE(messages->isVisibleTo(&sheet));
        const std::string shown = messages->toPlainText().toStdString();
        EXPECT_NE(shown.find("Line1: warning: unused variable 'unused'"), std::string::npos) << shown;
        EXPECT_NE(shown.find("Line3: warning: this always stops"), std::string::npos) << shown;
    });
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(code.m_code, "int unused = 1;\r\nWORD zero = 0;\r\nPSW(2) = PSW(1) / zero;");
}

// Two places that always stop, which the compiler makes one trap of: the
// page names both by the lines of the code, none on the closing brace.
TEST_F(DatabaseCodePagesTest, CodePageNamesEachPlaceThatAlwaysStops)
{
    CUnitActCode code;
    Edit(code, [&](CProperty& sheet) {
        sheet.findChild<QPlainTextEdit*>("1097")->setPlainText(
            "WORD zero = 0;\nif (PSW(0) == 1)\n    PSW(1) = PSW(2) / zero;\nif (PSW(0) == 2)\n"
            "    PSW(3) = PSW(4) / zero;\nPSW(5) = 1;");
        sheet.Button(IDOK)->click();
        const std::string shown = sheet.findChild<QPlainTextEdit*>("CompileMessages")->toPlainText().toStdString();
        EXPECT_NE(shown.find("Line3: warning: this always stops"), std::string::npos) << shown;
        EXPECT_NE(shown.find("Line5: warning: this always stops"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("Line7"), std::string::npos) << shown;
    });
}

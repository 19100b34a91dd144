/*
 * Runs the two template dialogs without showing them. Each case sets public members, calls
 * InitDialog, looks the controls up by object name, changes them and ends the dialog with done,
 * after which the members hold what was read back. InitDialog has to run before the checks,
 * because the expected control contents are those it leaves.
 */
#include "editor/ui/DlgTempScreen.h"
#include "editor/ui/DlgTemptype.h"
#include "inhouse/LanguageLibrary.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

namespace {

TEST(TemplateDialogsTest, UnitTemplateDialogShowsTheCodeAndReadsItBack)
{
    // Type 0xFFFF selects 163, the last of the 164 lines. A typed version counts up to its first
    // non-digit, so "7beta" reads as 7 and "none" as 0.
    const struct
    {
        int type, version;
        int selected;
        const char* versionText;
        const char* typedVersion;
        int choose;
        int readType, readVersion;
    } cases[] = {
        {0xFFFF, -1, 163, "-1", "3", 30, 30, 3},   // built-in unit
        {30, 2, 30, "2", "2", 30, 30, 2},
        {5, 0, 5, "0", "7beta", 79, 79, 7},        // 79: an empty line that can be chosen
        {5, 0, 5, "0", "none", 5, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CDlgTemptype dialog(false, "dvt", "temp1", "Unit template files (*.dvt)|*.dvt||");
        dialog.m_templateType = c.type;
        dialog.m_templateVersion = c.version;
        dialog.InitDialog();
        auto* combo = dialog.findChild<QComboBox*>("9063");
        auto* version = dialog.findChild<QLineEdit*>("1323");
        ASSERT_NE(combo, nullptr);
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(combo->count(), 164);
        EXPECT_EQ(combo->itemText(105), "BitButtonEx2");
        EXPECT_EQ(combo->itemText(79), "");
        EXPECT_EQ(combo->currentIndex(), c.selected);
        EXPECT_EQ(version->text(), c.versionText);
        combo->setCurrentIndex(c.choose);
        version->setText(c.typedVersion);
        dialog.done(QDialog::Rejected); // the values are read however it ends
        EXPECT_EQ(dialog.m_templateType, c.readType);
        EXPECT_EQ(dialog.m_templateVersion, c.readVersion);
    }
}

TEST(TemplateDialogsTest, ScreenTemplateDialogStartsAtZero)
{
    const struct
    {
        const char* typed;
        int number;
    } cases[] = {{nullptr, 0}, {"12", 12}, {"", 0}, {"x1", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        CDlgTempScreen dialog(false, "stp", "SysFile", "Screen template files (*.stp)|*.stp||");
        // The 99 must not show: the edit starts at "0" all the same, and the first case, which
        // types nothing, reads that 0 back.
        dialog.m_screenNumber = 99;
        dialog.InitDialog();
        auto* edit = dialog.findChild<QLineEdit*>("1323");
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), "0");
        if (c.typed)
            edit->setText(c.typed);
        dialog.done(QDialog::Accepted);
        EXPECT_EQ(dialog.m_screenNumber, c.number);
    }
}

} // namespace

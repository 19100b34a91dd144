/*
 * Drives the two PFW dialogs through their child widgets and compares the outcome with the project
 * settings, the recorded messages and the grid text. The range list dialog works on
 * ProjectSettings().PfwRanges, so its tests read the model straight after each click. The values
 * grid works on one PfwRange handed to SetRange, which changes only when the dialog is accepted.
 * Answers to questions must be queued with Reply before the click that asks.
 */
#include "app/PfwRangeList.h"
#include "app/ui/DlgPfwData.h"
#include "app/ui/DlgSetPFWData.h"
#include "inhouse/LanguageLibrary.h"
#include "inhouse/ui/GridCtrl.h"
#include "model/ProjectSettings.h"
#include "platform/MessageRecorder.h"
#include "platform/PlatformState.h"
#include "support/ChildWidget.h"
#include "support/CurrentEnglish.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

class PfwDataDialogTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_english.Loaded()) << m_english.Error();
        m_messages.Install();
    }
    // Only fills the two edits; nothing reaches the project until the caller clicks a button.
    static void Type(CDlgPfwData& dialog, const char* first, const char* last)
    {
        Child<QLineEdit>(dialog, "1017")->setText(first);
        Child<QLineEdit>(dialog, "1116")->setText(last);
    }
    static std::vector<QString> Lines(CDlgPfwData& dialog)
    {
        std::vector<QString> out;
        auto* list = Child<QListWidget>(dialog, "1129");
        for (int i = 0; i < list->count(); ++i)
            out.push_back(list->item(i)->text());
        return out;
    }
    // Gives an empty string when nothing was recorded, so a comparison fails instead of reading
    // past an empty list.
    QString LastMessage() const { return m_messages.Calls().empty() ? QString() : m_messages.Calls().back().text; }

    CCurrentEnglish m_english;
    CMessageRecorder m_messages;
};

TEST_F(PfwDataDialogTest, AddRefusesWithTheStringOfTheRuleAndAppendsOtherwise)
{
    CDlgPfwData dialog;
    EXPECT_FALSE(Child<QPushButton>(dialog, "3008")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(dialog, "3004")->isEnabled());
    struct SCase
    {
        const char* first;
        const char* last;
        // A positive number is the string id the message must match; -1 means refused with a text
        // that is not compared.
        int message; // 0: added
    };
    // The rows build on each other. Once 300-399 is in, 399-450 is refused because 399 is taken,
    // yet 280-450 is added although it encloses that range: neither of its ends lies inside
    // 300-399.
    const SCase cases[] = {
        {"300", "399", 0}, {"255", "300", 58010}, {"300", "299", 58008}, {"399", "450", 58007},
        {"280", "450", 0}, {"xyz", "450", 58010}, {"1000", "99999999999", -1},
    };
    size_t ranges = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.first) + "-" + c.last);
        m_messages.Clear();
        Type(dialog, c.first, c.last);
        Child<QPushButton>(dialog, "3003")->click();
        if (c.message == 0) {
            ++ranges;
            EXPECT_TRUE(m_messages.Calls().empty());
            EXPECT_EQ(Child<QListWidget>(dialog, "1129")->currentRow(), int(ranges) - 1);
        } else {
            ASSERT_EQ(m_messages.Calls().size(), 1u);
            if (c.message > 0) {
                EXPECT_EQ(LastMessage(), CLanguageLibrary::LoadString(unsigned(c.message)));
            }
            EXPECT_EQ(m_messages.Calls().back().type & MB_ICONMASK, MB_ICONSTOP);
        }
        // Checked after refusals too: a refused row must leave the list at its old length.
        EXPECT_EQ(ProjectSettings().PfwRanges.size(), ranges);
    }
    EXPECT_EQ(Lines(dialog), (std::vector<QString>{"PFW[300] - PFW[399]", "PFW[280] - PFW[450]"}));
    // Both ends count, so 280 to 450 gives 450 - 280 + 1 = 171 values, which start at zero.
    EXPECT_EQ(ProjectSettings().PfwRanges[1].values, std::vector<uint16_t>(171, 0));
    EXPECT_TRUE(Child<QPushButton>(dialog, "3008")->isEnabled());
}

TEST_F(PfwDataDialogTest, ChangeAsksAndKeepsValuesDeleteAsksAndLeavesNoSelection)
{
    ProjectSettings().PfwRanges = {CPfwRangeList::MakeRange(300, 399), CPfwRangeList::MakeRange(500, 520)};
    // The index is the register minus the first one: 350 - 300 = 50.
    ProjectSettings().PfwRanges[0].values[50] = 77; // PFW[350]
    CDlgPfwData dialog;
    auto* list = Child<QListWidget>(dialog, "1129");
    list->setCurrentRow(0);
    EXPECT_EQ(Child<QLineEdit>(dialog, "1017")->text(), "300");
    EXPECT_EQ(Child<QLineEdit>(dialog, "1116")->text(), "399");

    // Declined: nothing changes. Accepted: the new ends, PFW[350] kept.
    Type(dialog, "350", "500");
    m_messages.Reply(IDNO);
    Child<QPushButton>(dialog, "3008")->click();
    EXPECT_EQ(ProjectSettings().PfwRanges[0].first, 300u);
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_EQ(m_messages.Calls()[0].type, unsigned(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
    EXPECT_EQ(m_messages.Calls()[0].text, CLanguageLibrary::LoadString(58006));
    // Ends at 499 to stay clear of the second range, which starts at 500. The start, 350, lies in
    // the old 300-399, so a range does not collide with itself.
    Type(dialog, "350", "499");
    m_messages.Reply(IDYES);
    Child<QPushButton>(dialog, "3008")->click();
    EXPECT_EQ(ProjectSettings().PfwRanges[0].first, 350u);
    // The value follows its register, not its index: PFW[350] moves from index 50 to 350 - 350 =
    // 0.
    EXPECT_EQ(ProjectSettings().PfwRanges[0].values[0], 77);
    EXPECT_EQ(Lines(dialog)[0], "PFW[350] - PFW[499]");
    EXPECT_EQ(list->currentRow(), 0);

    // The same ends again: no question.
    m_messages.Clear();
    Child<QPushButton>(dialog, "3008")->click();
    EXPECT_TRUE(m_messages.Calls().empty());

    m_messages.Reply(IDYES);
    Child<QPushButton>(dialog, "3004")->click();
    ASSERT_EQ(ProjectSettings().PfwRanges.size(), 1u);
    EXPECT_EQ(ProjectSettings().PfwRanges[0].first, 500u);
    EXPECT_EQ(list->currentRow(), -1);
    EXPECT_EQ(Child<QLineEdit>(dialog, "1017")->text(), "350"); // the edits keep their text
}

TEST_F(PfwDataDialogTest, ValuesGridShowsConvertsFillsAndStores)
{
    PfwRange range = CPfwRangeList::MakeRange(305, 312);
    range.values[0] = 65535; // PFW[305]
    range.values[1] = 10;    // PFW[306]
    CDlgSetPFWData dialog;
    dialog.SetRange(range);
    CGridCtrl* grid = dialog.Grid();
    // One header row plus a row for each ten registers touched, 300 and 310. The columns are the
    // label and the offsets +0 to +9, so PFW[305] sits in row 1, column 5 + 1 = 6.
    ASSERT_EQ(grid->rowCount(), 3);
    ASSERT_EQ(grid->columnCount(), 11);
    EXPECT_EQ(grid->GetItemText(1, 0), "PFW[000000300]");
    EXPECT_EQ(grid->GetItemText(2, 0), "PFW[000000310]");
    EXPECT_EQ(grid->GetItemText(0, 1), "+0");
    EXPECT_EQ(grid->GetItemText(1, 5), "");      // PFW[304]: outside
    EXPECT_EQ(grid->GetItemText(1, 6), "65535"); // PFW[305]
    EXPECT_EQ(grid->GetItemText(1, 7), "10");
    EXPECT_EQ(grid->GetItemText(2, 4), "");      // PFW[313]: outside

    Child<QRadioButton>(dialog, "9004")->click();
    EXPECT_EQ(grid->GetItemText(1, 6), "FFFF");
    EXPECT_EQ(grid->GetItemText(1, 7), "000A");
    Child<QRadioButton>(dialog, "9004")->click(); // the base shown: nothing changes
    EXPECT_EQ(grid->GetItemText(1, 7), "000A");
    Child<QRadioButton>(dialog, "9003")->click();
    EXPECT_EQ(grid->GetItemText(1, 6), "65535");
    EXPECT_EQ(grid->GetItemText(1, 7), "10");

    Child<QRadioButton>(dialog, "9004")->click();
    Child<QPushButton>(dialog, "1045")->click();
    EXPECT_EQ(grid->GetItemText(2, 3), "FFFF");
    // Cell text is read in the base shown, so with hexadecimal on, "12" is stored as 18.
    grid->SetItemText(2, 3, "12"); // PFW[312] = 0x12
    Child<QPushButton>(dialog, "1")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(range.values.front(), 0xFFFF);
    EXPECT_EQ(range.values.back(), 0x12);
}

TEST_F(PfwDataDialogTest, ValuesGridRefusesTextThatIsNoNumberAndCancelStoresNothing)
{
    PfwRange range = CPfwRangeList::MakeRange(300, 301);
    CDlgSetPFWData dialog;
    dialog.SetRange(range);
    // These letters would be valid hexadecimal digits; they are refused because the grid opens in
    // decimal.
    dialog.Grid()->SetItemText(1, 2, "abc");
    dialog.Grid()->SetItemText(1, 1, "5");
    dialog.accept();
    // A dialog that has not finished still has result 0, which equals Rejected.
    EXPECT_EQ(dialog.result(), QDialog::Rejected); // still open
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_TRUE(LastMessage().contains("PFW[301]"));
    EXPECT_EQ(dialog.Grid()->currentRow(), 1);
    EXPECT_EQ(dialog.Grid()->currentColumn(), 2);
    // The valid 5 in PFW[300] is not stored either: one bad cell holds back the whole range.
    EXPECT_EQ(range.values, (std::vector<uint16_t>{0, 0}));
    dialog.reject();
    EXPECT_EQ(range.values, (std::vector<uint16_t>{0, 0}));
}

} // namespace

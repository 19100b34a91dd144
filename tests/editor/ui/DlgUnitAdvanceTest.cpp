/*
 * Runs the structure dialog modally and checks the edited unit tree that it hands back.
 * EditStructure blocks until the dialog closes, so each test first queues its steps with a zero
 * timer, which fires inside the modal loop. The steps find the dialog as the active modal widget,
 * select tree items, click buttons by object name and must finish with OK ("1") or Cancel ("2") to
 * let the call return. What follows the call then checks the result list and, in the first test,
 * the untouched originals.
 */
#include "app/DisplayApp.h"
#include "editor/ui/ColorTreeCtrl.h"
#include "editor/ui/DlgUnitAdvance.h"
#include "inhouse/LanguageLibrary.h"
#include "model/UnitGroup.h"
#include "platform/AppFolders.h"
#include "platform/IniStore.h"
#include "platform/MessageRecorder.h"
#include "platform/OptionFile.h"
#include "platform/PlatformState.h"
#include "support/CurrentEnglish.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

namespace {

class DlgUnitAdvanceTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        CAppFolders::SetProgramDir(KORVINEL_SOURCE_INSTALL_DIR);
        // A temporary data directory keeps whatever is written there during a test apart from the
        // user's own files.
        CAppFolders::SetDataDir(m_data.path().toStdString());
        ASSERT_TRUE(m_english.Loaded()) << m_english.Error();
    }
    // An empty group serves as a plain named unit, since these tests need no more than a name and
    // a place in the tree.
    static std::unique_ptr<CUnit> Named(const char* name)
    {
        auto unit = std::make_unique<CUnitGroup>();
        unit->m_name = name;
        return unit;
    }
    static QPushButton* Button(QWidget& d, const char* id) { return d.findChild<QPushButton*>(id); }
    // The one item of the tree showing `text`.
    static QTreeWidgetItem* Item(QTreeWidget* tree, const char* text)
    {
        // Searches all levels, so the names in a test's tree must be unique. With duplicates the
        // check fails and the first match is returned; with no match the result is null.
        const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(found.size(), 1) << text;
        return found.isEmpty() ? nullptr : found.front();
    }

    QTemporaryDir m_data;
    CCurrentEnglish m_english;
};

TEST_F(DlgUnitAdvanceTest, OkHandsBackEditedCopiesAndTheOriginalsStay)
{
    // The group lives on the stack and is passed by address, so the result must hold units of its
    // own.
    CUnitGroup group;
    group.m_name = "Pumps";
    group.AddSubUnit(Named("a"));
    group.AddSubUnit(Named("b"));
    QTimer::singleShot(0, [] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        auto* tree = d->findChild<QTreeWidget*>("1104");
        ASSERT_NE(tree, nullptr);
        QTreeWidgetItem* root = Item(tree, "Pumps");
        EXPECT_EQ(static_cast<CColorTreeCtrl*>(tree)->ItemClassColor(root), std::optional<uint32_t>(0x008080u));
        tree->setCurrentItem(root);
        // Button 1233 changes its text and action with the selected item: on "a", the first of two
        // children, it moves the unit down, while on the root it offers something else.
        EXPECT_EQ(Button(*d, "1233")->text(), CLanguageLibrary::LoadString(57995));
        EXPECT_EQ(Button(*d, "1235")->text(), CLanguageLibrary::LoadString(57746));
        EXPECT_TRUE(Button(*d, "1237")->isHidden());
        tree->setCurrentItem(Item(tree, "a"));
        EXPECT_EQ(Button(*d, "1233")->text(), CLanguageLibrary::LoadString(57743));
        Button(*d, "1233")->click(); // move down
        // The moved unit stays selected, and its index among the children goes from 0 to 1.
        EXPECT_EQ(tree->currentItem()->text(0), "a");
        EXPECT_EQ(tree->currentItem()->parent()->indexOfChild(tree->currentItem()), 1);
        Button(*d, "1")->click();
    });
    CUnit::UnitList result;
    ASSERT_TRUE(CDlgUnitAdvance::EditStructure({&group}, result, nullptr));
    ASSERT_EQ(result.size(), 1u);
    ASSERT_EQ(result[0]->m_subUnits.size(), 2u);
    EXPECT_EQ(result[0]->m_subUnits[0]->m_name, "b");
    EXPECT_EQ(result[0]->m_subUnits[1]->m_name, "a");
    EXPECT_NE(result[0].get(), &group);
    // The order in the result is b, a, while the original still starts with a: the move was made
    // on the copy.
    EXPECT_EQ(group.m_subUnits[0]->m_name, "a");

    // The dialog's place is kept for the next time.
    EXPECT_NE(CIniStore::ReadInt(COptionFile::Path(), "Position", "Advance_W", -1), -1);
}

TEST_F(DlgUnitAdvanceTest, APendingOperationLocksOkAndCancel)
{
    // Two units on the top level, so that the first has a neighbour it can be moved into.
    CUnitGroup first, second;
    first.m_name = "first";
    second.m_name = "second";
    QTimer::singleShot(0, [] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        auto* tree = d->findChild<QTreeWidget*>("1104");
        tree->setCurrentItem(Item(tree, "first"));
        EXPECT_EQ(Button(*d, "1233")->text(), CLanguageLibrary::LoadString(57744));
        // This click only starts the operation. The destination is still to be picked, and until
        // then OK, Cancel and the button itself are off.
        Button(*d, "1233")->click(); // start moving into a unit
        EXPECT_FALSE(Button(*d, "1")->isEnabled());
        EXPECT_FALSE(Button(*d, "2")->isEnabled());
        EXPECT_FALSE(Button(*d, "1233")->isEnabled());
        EXPECT_EQ(Button(*d, "1235")->text(), CLanguageLibrary::LoadString(57763));
        // Picking another unit as destination turns the button on again; the test does not confirm
        // the move.
        tree->setCurrentItem(Item(tree, "second"));
        EXPECT_TRUE(Button(*d, "1233")->isEnabled());
        // Button 1235 has become the way out of the pending operation. After it OK works again and
        // both units are still on the top level.
        Button(*d, "1235")->click(); // abandon it
        EXPECT_TRUE(Button(*d, "1")->isEnabled());
        EXPECT_EQ(tree->topLevelItemCount(), 2);
        Button(*d, "2")->click();
    });
    CUnit::UnitList result;
    EXPECT_FALSE(CDlgUnitAdvance::EditStructure({&first, &second}, result, nullptr));
    EXPECT_TRUE(result.empty());
}

} // namespace

namespace {

// Renaming a unit takes no more than its record holds (254 bytes): OK with
// a longer name says so and keeps the rename box open, with the name still
// there to shorten; a name of 254 bytes is taken.
TEST_F(DlgUnitAdvanceTest, RenameRefusesANameLongerThanAUnitHolds)
{
    // Installed before the dialog runs, so that the refusal can be read from Calls().
    CMessageRecorder messages;
    messages.Install();
    CUnitGroup group;
    group.m_name = "Pumps";
    // The limit counts bytes. These letters take one byte each in UTF-8, so 255 characters are one
    // byte too many and 254 just fit.
    const QString tooLong(255, 'x');
    const QString longest(254, 'y');
    // Set as the last of the inner steps, so it stays false if the rename box did not appear or an
    // assertion ended the steps early.
    bool renamed = false;
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        auto* tree = d->findChild<QTreeWidget*>("1104");
        tree->setCurrentItem(Item(tree, "Pumps"));
        // Queued before the click on 1233, because that click does not return while the rename box
        // is open. The inner steps run in the box's own loop; once they close it, the click
        // returns and the outer steps press OK.
        QTimer::singleShot(0, [&] {
            auto* rename = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(rename, nullptr);
            EXPECT_EQ(rename->objectName(), "219");
            auto* text = rename->findChild<QLineEdit*>("1000");
            text->setText(tooLong);
            Button(*rename, "1")->click();
            EXPECT_TRUE(rename->isVisible());
            ASSERT_EQ(messages.Calls().size(), 1u);
            EXPECT_TRUE(messages.Calls()[0].text.contains("At most 254 bytes")) << messages.Calls()[0].text.toStdString();
            EXPECT_TRUE(messages.Calls()[0].text.contains("255")) << messages.Calls()[0].text.toStdString();
            EXPECT_EQ(text->text(), tooLong);
            text->setText(longest);
            Button(*rename, "1")->click();
            EXPECT_FALSE(rename->isVisible());
            renamed = true;
        });
        Button(*d, "1233")->click(); // rename
        Button(*d, "1")->click();
    });
    CUnit::UnitList result;
    ASSERT_TRUE(CDlgUnitAdvance::EditStructure({&group}, result, nullptr));
    EXPECT_TRUE(renamed);
    // Still the one message from the first try: the name of 254 bytes was taken without another.
    EXPECT_EQ(messages.Calls().size(), 1u);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0]->m_name, longest.toStdString());
}

} // namespace

/*
 * Checks how the colour group dialog gathers the colours of a group's units into items of the
 * group. A zero timer queues the user's steps before OfferGroupColors opens the modal dialog, and
 * the steps move colours from the candidate list 1002 to the chosen list 1007. On OK the chosen
 * entries become the group's items; the return value tells OK, Cancel and nothing to offer apart.
 */
#include "editor/EditorTestUnits.h"
#include "editor/ui/ColorListBox.h"
#include "editor/ui/DlgEdit.h"
#include "editor/ui/DlgUnitColorGroup.h"
#include "model/UnitGroup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

using edunits::ColorUnit;

QPushButton* Button(QWidget& d, const char* id)
{
    auto* b = d.findChild<QPushButton*>(id);
    EXPECT_NE(b, nullptr) << id;
    return b;
}

// The four colours make three candidates: both fills are 0x0000FF and share one entry, while the
// lines, 0 and 0x00FF00, get one each.
std::unique_ptr<CUnit> TwoLamps()
{
    auto group = std::make_unique<CUnitGroup>();
    group->AddSubUnit(std::make_unique<ColorUnit>("Lamp", 0x0000FF, 0));
    group->AddSubUnit(std::make_unique<ColorUnit>("Key", 0x0000FF, 0x00FF00));
    return group;
}

TEST(DlgUnitColorGroupTest, ButtonsFollowTheListsAndOkGivesTheGroupItsItems)
{
    auto group = TwoLamps();
    QTimer::singleShot(0, [] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        auto* candidates = d->findChild<QListWidget*>("1002");
        auto* chosen = d->findChild<QListWidget*>("1007");
        ASSERT_EQ(candidates->count(), 3);
        // A shared colour is named after each unit that uses it.
        EXPECT_EQ(candidates->item(0)->text(), "Lamp Fill, Key Fill");
        EXPECT_EQ(static_cast<CColorListBox*>(candidates)->ItemColor(0), 0x0000FFu); // drawn in its colour
        // Nothing selected: only "all" on the candidates' side.
        EXPECT_FALSE(Button(*d, "3003")->isEnabled());
        EXPECT_TRUE(Button(*d, "1003")->isEnabled());
        EXPECT_FALSE(Button(*d, "3004")->isEnabled());
        EXPECT_FALSE(Button(*d, "1005")->isEnabled());
        EXPECT_FALSE(Button(*d, "3008")->isEnabled());
        EXPECT_FALSE(Button(*d, "9040")->isEnabled());
        // Row 2 is the line colour of "Key", the last of the three candidates.
        candidates->setCurrentRow(2);
        EXPECT_TRUE(Button(*d, "3003")->isEnabled());
        EXPECT_TRUE(Button(*d, "3008")->isEnabled());
        Button(*d, "3003")->click();
        ASSERT_EQ(chosen->count(), 1);
        EXPECT_EQ(chosen->item(0)->text(), "Key Line");
        EXPECT_TRUE(Button(*d, "1005")->isEnabled());
        // Rename the chosen item through the rename dialog.
        chosen->setCurrentRow(0);
        // Queued before button 9040 is clicked, since the click blocks until the rename dialog
        // closes.
        QTimer::singleShot(0, [] {
            QWidget* edit = QApplication::activeModalWidget();
            // Makes sure that the rename dialog is on top and not the colour dialog, which is
            // still open below it.
            ASSERT_NE(dynamic_cast<CDlgEdit*>(edit), nullptr);
            edit->findChild<QLineEdit*>("1000")->setText("Border");
            edit->findChild<QPushButton*>("1")->click();
        });
        Button(*d, "9040")->click();
        EXPECT_EQ(chosen->item(0)->text(), "Border");
        candidates->setCurrentRow(0);
        Button(*d, "3003")->click();
        // Two of the three candidates have moved over, which leaves the line colour of "Lamp".
        EXPECT_EQ(candidates->count(), 1);
        d->findChild<QPushButton*>("1")->click();
    });
    // The result equals the name of the button that closed the dialog: 1 for OK here, 2 for Cancel
    // in the next test.
    EXPECT_EQ(CDlgUnitColorGroup::OfferGroupColors(*group, nullptr), 1);
    ASSERT_EQ(group->m_items.size(), 2u);
    // The items keep the order in which they were chosen, and the first carries its new name.
    EXPECT_EQ(group->m_items[0]->name, "Border");
    EXPECT_EQ(group->m_items[1]->name, "Lamp Fill, Key Fill");
    // One forward for each of the two units whose fill the item stands for.
    EXPECT_EQ(group->m_items[1]->forwards.size(), 2u);
}

TEST(DlgUnitColorGroupTest, CancelAndGroupsWithoutColours)
{
    auto group = TwoLamps();
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->findChild<QPushButton*>("2")->click(); });
    EXPECT_EQ(CDlgUnitColorGroup::OfferGroupColors(*group, nullptr), 2);
    // Cancel leaves the group without items.
    EXPECT_TRUE(group->m_items.empty());

    auto plain = std::make_unique<CUnitGroup>();
    plain->AddSubUnit(std::make_unique<edunits::VarUnit>());
    // No steps are queued here, so a dialog would have nobody to close it and the call would not
    // return.
    EXPECT_EQ(CDlgUnitColorGroup::OfferGroupColors(*plain, nullptr), 0); // no dialog shown
}

} // namespace

/*
 * Checks the property sheets of the queue action units: which pages they open with, and what their
 * edits store. The first test makes each unit from its type key and hands it to the fixture with
 * the expected caption and page list. The second edits units on the stack through a callback that
 * receives the open sheet, and reads the unit's fields once Edit has returned.
 */
#include "ActionSheetFixture.h"

#include "model/UnitFactory.h"
#include "platform/ui/PropertyPage.h"
#include "model/UnitRecord.h"
#include "units/actions/UnitActQueueLocate.h"
#include "units/actions/UnitActQueuePick.h"
#include "units/actions/UnitActQueueRecord.h"
#include "units/actions/UnitActQueueSearch.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

class QueuePagesTest : public ActionSheetFixture
{
};

} // namespace

// Every kind opens with its pages in order; OK unchanged keeps the record.
TEST_F(QueuePagesTest, SheetsOpenWithTheirPages)
{
    const struct
    {
        uint32_t key;
        std::vector<const char*> pages;
        const char* caption;
    } cases[] = {
        {CUnitActQueueRecord::kTypeKey, {"CPageQueue", "CPagePosActCommon"}, "S91"},
        {CUnitActQueueLocate::kTypeKey, {"CPageLocate", "CPageQueue", "CPagePosActCommon"}, "S85"},
        {CUnitActQueuePick::kTypeKey, {"CPagePick", "CPagePosActCommon"}, "S90"},
        {CUnitActQueueSearch::kTypeKey, {"CPageSearch", "CPageQueue", "CPagePosActCommon"}, "S95"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        auto unit = CreateUnitByKey(c.key);
        ASSERT_TRUE(unit);
        // The cast is unchecked, so a key added to the table must belong to a unit derived from
        // CUnitActQueue.
        auto& queue = static_cast<CUnitActQueue&>(*unit);
        // Two different values, one of them negative, so that a page which resets or swaps them
        // changes the record.
        queue.m_param1 = 300;
        queue.m_param4 = -7;
        ExpectSheetKeepsRecord(*unit, c.caption, c.pages);
    }
}

TEST_F(QueuePagesTest, PagesStoreTheirValues)
{
    CUnitActQueueLocate locate;
    Edit(locate, [](CProperty& sheet) {
        sheet.findChild<QLineEdit*>("1323")->setText("12");
        sheet.findChild<QLineEdit*>("1354")->setText("34");
        sheet.SetActivePage(1); // the queue page
        // A failed assertion here leaves only the lambda, so the checks after Edit still run; it
        // keeps the next line from calling through a null pointer.
        ASSERT_TRUE(sheet.findChild<QLineEdit*>("1302"));
        sheet.findChild<QLineEdit*>("1302")->setText("2");
        sheet.findChild<QLineEdit*>("1292")->setText("-5");
    });
    EXPECT_EQ(locate.m_value1, 12);
    EXPECT_EQ(locate.m_value2, 34);
    EXPECT_EQ(locate.m_operand, 2);
    EXPECT_EQ(locate.m_param2, -5);

    CUnitActQueuePick pick;
    Edit(pick, [](CProperty& sheet) {
        EXPECT_EQ(sheet.findChild<QLineEdit*>("1348")->text(), "65535");
        sheet.findChild<QComboBox*>("9014")->setCurrentIndex(4);
        sheet.findChild<QLineEdit*>("1348")->setText("4464"); // past 65535 is refused (PageLimitsPagesTest)
        sheet.findChild<QLineEdit*>("1295")->setText("8");
        sheet.findChild<QLineEdit*>("1296")->setText("3");
    });
    EXPECT_EQ(pick.m_mode, 4);
    EXPECT_EQ(pick.m_modeValue, 4464);
    EXPECT_EQ(pick.m_wordA, 8);
    EXPECT_EQ(pick.m_param1, 3);

    CUnitActQueueSearch search;
    Edit(search, [](CProperty& sheet) {
        EXPECT_TRUE(sheet.findChild<QRadioButton*>("9044")->isChecked());
        sheet.findChild<QRadioButton*>("9043")->click();
    });
    EXPECT_EQ(search.m_mode, 1);
}

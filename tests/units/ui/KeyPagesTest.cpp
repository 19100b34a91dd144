/*
 * Tests the sheet pages of key, switch and if units, and the placement of the preview picture. The
 * fixture's Sheet copies a unit's state into the setup its page expects and builds a sheet around
 * it; the tests then work the controls, press OK and read the unit back. The message service and
 * the key name source are shared beyond a single test, so SetUp replaces both and TearDown puts
 * them back.
 */
#include "inhouse/ui/Property.h"
#include "inhouse/ui/WidgetPropertySheetService.h"
#include "platform/MessageService.h"
#include "platform/ui/PropertyPage.h"
#include "units/data/DataPageSetups.h"
#include "units/data/KeyNameSource.h"
#include "units/data/UnitAlterIf.h"
#include "units/data/UnitAlterSwitch.h"
#include "units/data/UnitKey.h"
#include "units/data/ui/AlterPreview.h"
#include "units/data/ui/KeyPages.h"

#include "model/TestUnits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Remembers the messages instead of showing them.
class ShownKeyMessages final : public CMessageService
{
public:
    std::vector<QString> texts;
    // Returns at once, so a page that raises a message carries on without waiting for a user.
    int Show(const QString& text, const QString&, unsigned) override
    {
        texts.push_back(text);
        return 1;
    }
};

class KeyPagesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Install hands back the service that was active before; it is kept for TearDown.
        m_oldMessages = CMessageService::Install(&m_messages);
        RegisterKeyPages();
        // The two lists differ on purpose. This one holds the names the page offers, while a
        // name's position in the full list below is its key code: F3 is entry 1 here but code 2,
        // and ESC is entry 2 here but code 4.
        KeyNameSource().loadKeyComboBox = [](const std::string&, std::vector<std::string>& names) {
            names = {"F1", "F3", "ESC"};
            return true;
        };
        KeyNameSource().loadAllKeyCodes = [](std::vector<std::string>& names) {
            names = {"F1", "F2", "F3", "F4", "ESC"};
            return true;
        };
    }
    void TearDown() override
    {
        // m_messages dies with the fixture, so the shared service must stop pointing to it first.
        CMessageService::Install(m_oldMessages);
        KeyNameSource() = SKeyNameSource{};
    }

    // The sheet of one of the page kinds for the unit, shown on its own page.
    std::unique_ptr<CProperty> Sheet(CUnit& unit)
    {
        SPropertySheetRequest request;
        // OK writes into the unit through this pointer long after Sheet has returned, so the unit
        // must outlive the sheet. The tests declare the unit first for that reason.
        request.subject = &unit;
        if (auto* key = dynamic_cast<CUnitKey*>(&unit)) {
            auto setup = std::make_shared<SPageKeySetup>();
            setup->width = key->m_width;
            setup->height = key->m_height;
            // The page's kind runs opposite to the flag: m_touchArea 0 is kind 1, a panel key, and
            // any other value is kind 0, a touch area.
            setup->kind = key->m_touchArea == 0 ? 1 : 0;
            setup->keyCode = key->m_keyCode;
            request.AddPage("CPageKey", setup);
        } else if (auto* sw = dynamic_cast<CUnitAlterSwitch*>(&unit)) {
            auto setup = std::make_shared<SPageSelectSetup>();
            setup->closed = sw->m_isClosed;
            setup->index = sw->m_selectIndex;
            // The page gets only the number of sub units; its valid indexes are 0 to count - 1.
            setup->count = int(sw->m_subUnits.size());
            request.AddPage("CPageSelect", setup);
        } else if (auto* iff = dynamic_cast<CUnitAlterIf*>(&unit)) {
            auto setup = std::make_shared<SPageIfSetup>();
            setup->selected = iff->m_selectIndex;
            setup->closed = iff->m_isClosed;
            request.AddPage("CPageIf", setup);
        }
        auto sheet = CWidgetPropertySheetService::BuildSheet(request);
        // show() does not wait for the dialog to end, so the test can drive the controls itself.
        if (sheet)
            sheet->show();
        return sheet;
    }

    ShownKeyMessages m_messages;
    CMessageService* m_oldMessages = nullptr;
};

} // namespace

TEST(AlterPreview, PictureKeepsItsProportions)
{
    // The results fit a box of 200 by 155 at (145, 40), with the picture centred in it. 400 by 100
    // is halved to 200 by 50, and y is 40 + (155 - 50) / 2 = 92. 100 by 400 is limited by the
    // height: 155 / 4 gives a width of 38, and x is 145 + (200 - 38) / 2 = 226.
    EXPECT_EQ(CAlterPreview::PictureRect(400, 100), QRect(145, 92, 200, 50));
    EXPECT_EQ(CAlterPreview::PictureRect(100, 400), QRect(226, 40, 38, 155));
    EXPECT_TRUE(CAlterPreview::PictureRect(0, 50).isEmpty());
    EXPECT_TRUE(CAlterPreview::PictureRect(0, 0).isEmpty());
}

TEST_F(KeyPagesTest, KeyPageKindsAndKeyCodes)
{
    const struct
    {
        const char* what;
        int kind;          // chosen on the page
        const char* name;  // chosen key name, null: none
        bool noKey;
        // Position of the name in the full key list, or 255 when the unit has no key. A touch area
        // and a checked "no key" box both give 255, whatever name was chosen.
        int32_t code;
        int32_t touch;
    } cases[] = {
        {"panel key F3", 1, "F3", false, 2, 0},
        {"panel key ESC", 1, "ESC", false, 4, 0},
        {"touch area", 0, "F3", false, 255, 1},
        {"no key", 1, "F1", true, 255, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CUnitKey key;
        key.m_width = 30, key.m_height = 20;
        auto sheet = Sheet(key);
        ASSERT_TRUE(sheet);
        auto* kind = sheet->findChild<QComboBox*>("1174");
        auto* names = sheet->findChild<QComboBox*>("1007");
        auto* width = sheet->findChild<QLineEdit*>("1233");
        auto* noKey = sheet->findChild<QCheckBox*>("1253");
        ASSERT_TRUE(kind && names && width && noKey);
        // A fresh key is a touch area: size editable, key controls off.
        EXPECT_EQ(kind->currentIndex(), 0);
        EXPECT_TRUE(width->isEnabled());
        EXPECT_FALSE(names->isEnabled());
        EXPECT_TRUE(sheet->GetActivePage()->IsModified());
        kind->setCurrentIndex(c.kind);
        EXPECT_EQ(names->isEnabled(), c.kind == 1);
        // Qt lets code select an entry in a disabled list too, so the touch area case really has
        // F3 chosen and must still store 255.
        names->setCurrentIndex(names->findText(c.name));
        if (c.noKey)
            noKey->click();
        // The width is stored for panel keys as well as for touch areas.
        width->setText("44");
        sheet->Button(IDOK)->click();
        EXPECT_EQ(key.m_keyCode, c.code);
        EXPECT_EQ(key.m_touchArea, c.touch);
        EXPECT_EQ(key.m_width, 44);
    }
}

TEST_F(KeyPagesTest, PanelKeyWithoutKeyOpensWithTheListOff)
{
    CUnitKey key;
    key.m_touchArea = 0;
    key.m_keyCode = 255;
    auto sheet = Sheet(key);
    ASSERT_TRUE(sheet);
    auto* names = sheet->findChild<QComboBox*>("1007");
    auto* noKey = sheet->findChild<QCheckBox*>("1253");
    EXPECT_TRUE(noKey->isChecked());
    EXPECT_FALSE(names->isEnabled());
    // No entry is selected, so code 255 is not mistaken for the first name offered.
    EXPECT_EQ(names->currentIndex(), -1);
    noKey->click();
    EXPECT_TRUE(names->isEnabled());

    CUnitKey f4;
    f4.m_touchArea = 0;
    f4.m_keyCode = 1; // F2: not offered by this panel
    auto other = Sheet(f4);
    EXPECT_EQ(other->findChild<QComboBox*>("1007")->currentIndex(), -1);
    CUnitKey f3;
    f3.m_touchArea = 0;
    f3.m_keyCode = 2;
    auto third = Sheet(f3);
    // The code is looked up by name: code 2 is F3, while entry 2 of the offered list would be ESC.
    EXPECT_EQ(third->findChild<QComboBox*>("1007")->currentText(), "F3");
}

TEST_F(KeyPagesTest, SwitchPageListsIndexesAndRefusesOthers)
{
    CUnitAlterSwitch sw;
    for (int i = 0; i < 3; ++i)
        sw.AddSubUnit(std::make_unique<testunits::TestRect>());
    sw.m_selectIndex = 1;
    auto sheet = Sheet(sw);
    ASSERT_TRUE(sheet);
    auto* index = sheet->findChild<QComboBox*>("1156");
    ASSERT_TRUE(index);
    ASSERT_EQ(index->count(), 3);
    EXPECT_EQ(index->itemText(2), "2");
    EXPECT_EQ(index->currentText(), "1");
    // One past the last index, as three sub units give 0 to 2.
    index->setEditText("3");
    // The typed text is checked when the field loses focus. sendEvent delivers the event before it
    // returns, so the message can be tested on the next line.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(index->lineEdit(), &out);
    ASSERT_EQ(m_messages.texts.size(), 1u);
    EXPECT_TRUE(m_messages.texts[0].contains("2")) << m_messages.texts[0].toStdString();
    // A refused index falls back to 0, not to the 1 the page opened with.
    EXPECT_EQ(index->currentText(), "0");
    // Enter does not reach the sheet.
    bool closed = false;
    QObject::connect(sheet.get(), &QDialog::finished, [&] { closed = true; });
    // Return in a QDialog normally presses the default button, which would end the sheet while an
    // index is being typed.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(index->lineEdit(), &enter);
    EXPECT_FALSE(closed);
    // No focus event is sent this time: OK alone must pick up the typed text.
    index->setEditText("2");
    sheet->findChild<QCheckBox*>("1253")->click();
    sheet->Button(IDOK)->click();
    EXPECT_EQ(sw.m_selectIndex, 2);
    EXPECT_EQ(sw.m_isClosed, 1);
}

TEST_F(KeyPagesTest, EmptySwitchRejectsEveryIndex)
{
    CUnitAlterSwitch sw;
    auto sheet = Sheet(sw);
    auto* index = sheet->findChild<QComboBox*>("1156");
    EXPECT_EQ(index->count(), 0);
    index->setEditText("0");
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(index->lineEdit(), &out);
    ASSERT_EQ(m_messages.texts.size(), 1u);
    // With no sub units the highest index is 0 - 1 = -1, so even 0 is refused, and the message
    // names that limit.
    EXPECT_TRUE(m_messages.texts[0].contains("-1"));
}

TEST_F(KeyPagesTest, IfPageAppliesAlternativeAndClosedCheck)
{
    CUnitAlterIf iff;
    // Only one alternative exists, yet the page lets entry 1 be chosen and OK stores it.
    iff.AddSubUnit(std::make_unique<testunits::TestRect>());
    auto sheet = Sheet(iff);
    ASSERT_TRUE(sheet);
    auto* list = sheet->findChild<QComboBox*>("1156");
    EXPECT_EQ(list->currentIndex(), 0);
    list->setCurrentIndex(1);
    sheet->findChild<QCheckBox*>("1253")->click();
    // repaint() paints at once, where update() would wait for an event loop that this test does
    // not run.
    sheet->repaint(); // the preview of a missing alternative draws nothing
    sheet->Button(IDOK)->click();
    EXPECT_EQ(iff.m_selectIndex, 1);
    EXPECT_EQ(iff.m_isClosed, 1);
}

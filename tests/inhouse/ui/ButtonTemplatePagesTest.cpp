// The dialog of the button templates through the program's own sheet
// service: values set in the pages' controls reach the unit's download
// record.

#include "app/ProjectTestSupport.h"
#include "app/templates/TemplateLibrary.h"
#include "inhouse/templates/ButtonParts.h"
#include "inhouse/ui/ColorComboBox.h"
#include "inhouse/ui/TemplatePages.h"
#include "model/UnitCompileContext.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitFactory.h"
#include "model/UnitRecord.h"
#include "support/ChildWidget.h"
#include "support/RecordBytes.h"
#include "support/TemplatePagesFixture.h"
#include "units/actions/UnitActBeep.h"
#include "units/actions/UnitActInputchar.h"
#include "units/actions/UnitActWindow.h"
#include "units/shapes/UnitPaintRect.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>

#include <algorithm>
#include <functional>

using namespace recordbytes;

namespace {

// QLineEdit sends textEdited only for input by the user, not for setText, so the signal is sent by
// hand for pages that listen to it. A null edit, as AddressEdit returns past the last page, is
// reported here as a failure.
void TypeIntoButtonEdit(QLineEdit* edit, const QString& text)
{
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
    Q_EMIT edit->textEdited(text);
}

// The address edit of the n-th address page.
QLineEdit* AddressEdit(CProperty& sheet, int n)
{
    // The address pages share one object name for this control, so only the position in the list
    // tells them apart.
    const QList<QLineEdit*> edits = sheet.findChildren<QLineEdit*>("ObjAddress");
    return n < edits.size() ? edits[n] : nullptr;
}

// Takes the unit over and hands it back. CommitGeometry has to follow the four assignments, since
// it works on the values they set.
std::unique_ptr<CUnit> Placed(std::unique_ptr<CUnit> unit, int x, int y, int width, int height)
{
    unit->m_x = x, unit->m_y = y, unit->m_width = width, unit->m_height = height;
    unit->CommitGeometry();
    return unit;
}

// The download record of a unit alone, on the open project's panel.
Bytes Record(CUnit& unit) { return Download(unit); }

// The part has to appear as one unbroken stretch of bytes. An empty part would count as found, and
// so would fail the check made before the edit.
bool Contains(const Bytes& record, const Bytes& part)
{
    return std::search(record.begin(), record.end(), part.begin(), part.end()) != record.end();
}

// The sheet service takes the user's place: it runs m_service.edit on the sheet's controls and
// notes the names of the pages in m_service.pages.
class ButtonTemplatePagesTest : public CTemplatePagesTest<sheettest::DrivingSheetService>
{
};

} // namespace

TEST_F(ButtonTemplatePagesTest, ValuesSetInTheDialogReachTheDownloadRecord)
{
    using namespace ButtonParts;
    // The expected parts are functions and not ready values, because Record needs the project that
    // is open only while a test runs. They are called twice, before and after the edit.
    const struct
    {
        unsigned type;
        const char* what;
        std::function<void(CProperty&)> edit;
        std::function<std::vector<Bytes>()> expect; // parts of the unit's record
    } cases[] = {
        {130, "target screen",
         [](CProperty& s) { Child<QSpinBox>(s, "ButtonScreen")->setValue(7); },
         // jump: code, flag, no children, no variables, screen 7
         [] { return std::vector<Bytes>{{0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00}}; }},
        {109, "window to close",
         [](CProperty& s) {
             Child<QSpinBox>(s, "ButtonWindow")->setValue(5);
             Child<QCheckBox>(s, "ButtonClose")->setChecked(true);
         },
         [] {
             CUnitActWindow close;
             // Records are compared byte for byte, so the expected unit needs the same place and
             // size as the part inside the template, not just the same window number.
             close.m_x = 0, close.m_y = 0, close.m_width = 30, close.m_height = 16;
             close.m_mode = 1;
             close.m_operand = 5;
             return std::vector<Bytes>{Record(close)};
         }},
        {107, "register and constant",
         [](CProperty& s) {
             TypeIntoButtonEdit(AddressEdit(s, 0), "1234");
             TypeIntoButtonEdit(Child<QLineEdit>(s, "ObjSetData"), "55");
         },
         [] { return std::vector<Bytes>{Record(*PanelWordWrite(1234, "55"))}; }},
        {105, "momentary bit",
         [](CProperty& s) {
             TypeIntoButtonEdit(AddressEdit(s, 0), "42");
             Child<QComboBox>(s, "ButtonMode")->setCurrentIndex(kMomentary);
         },
         [] {
             // A momentary key writes 1 and then 0 to the same bit, so two records are expected.
             // Both start as word writes to address 0 and are then turned into writes of bit 42 by
             // replacing kind, type and address.
             auto on = PanelWordWrite(0, "1"), off = PanelWordWrite(0, "0");
             for (CUnit* unit : {on.get(), off.get()}) {
                 auto& var = dynamic_cast<CUnitVar&>(*unit);
                 var.m_addr.UnitType = VAR_KIND_BIT, var.m_addr.ObjectType = 0, var.m_addr.DataType = TYPE_BIT;
                 var.m_addr.SegValue = {42};
             }
             return std::vector<Bytes>{Record(*on), Record(*off)};
         }},
        {111, "lamp bit and its on colour",
         [](CProperty& s) {
             // The lamp's bit is on the second address page, hence index 1.
             TypeIntoButtonEdit(AddressEdit(s, 1), "33");
             Child<CColorComboBox>(s, "ButtonColorOn")->SetCurColor(0xFF0000);
         },
         [] {
             auto rect = Placed(std::make_unique<CUnitPaintRect>(), 0, 0, 80, 40);
             auto& paint = dynamic_cast<CUnitPaint&>(*rect);
             // The edit changes only the fill colour, but line colour, fill switch and style are
             // part of the record too and have to match the template's rectangle.
             paint.m_crLineColor = 0, paint.m_bFillOn = 1, paint.m_nFillStyle = FillSolid, paint.m_crFill = 0xFF0000;
             return std::vector<Bytes>{Record(*PanelBitRead(33)), Record(*rect)};
         }},
        {60, "sound",
         [](CProperty& s) { Child<QSpinBox>(s, "ButtonChoice")->setValue(3); },
         [] {
             auto beep = Placed(std::make_unique<CUnitActBeep>(), 0, 0, 30, 16);
             dynamic_cast<CUnitActBeep&>(*beep).m_operand = 3;
             return std::vector<Bytes>{Record(*beep)};
         }},
        {104, "key code",
         [](CProperty& s) { Child<QSpinBox>(s, "ButtonKeyCode")->setValue(65); },
         [] {
             auto input = Placed(std::make_unique<CUnitActInputchar>(), 0, 0, 30, 16);
             dynamic_cast<CUnitActInputchar&>(*input).m_value = 65;
             return std::vector<Bytes>{Record(*input)};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CUnit> unit = TemplateLibrary::Build(c.type);
        ASSERT_NE(unit, nullptr);
        const Bytes before = Record(*unit);
        // Shows that the value is not in the template already; otherwise the same search after the
        // edit would pass even if the dialog changed nothing.
        for (const Bytes& part : c.expect())
            EXPECT_FALSE(Contains(before, part)) << "not there before the edit";
        m_service.edit = c.edit;
        EXPECT_TRUE(unit->ShowPropertyDialog(nullptr));
        ASSERT_FALSE(m_service.pages.empty());
        // The template's own page comes last in the sheet, after any address pages.
        EXPECT_EQ(m_service.pages.back(), "CPageButtonTemplate");
        const Bytes after = Record(*unit);
        for (const Bytes& part : c.expect())
            EXPECT_TRUE(Contains(after, part)) << "the record carries the edited value";
        // The edited unit still saves and reads back.
        std::string error;
        // ToBytes reports failure with an empty vector and FromBytes with null; either way the
        // reason is in error.
        const std::vector<uint8_t> bytes = CUnitRecord::ToBytes(*unit, &error);
        ASSERT_FALSE(bytes.empty()) << error;
        EXPECT_NE(CUnitRecord::FromBytes(bytes, CUnitFactory::RecordFactory(), &error), nullptr) << error;
    }
    // Checked once after the loop, so none of the edits may have raised a message.
    EXPECT_TRUE(m_messages.texts.empty());
}

// The bit key's copies of its address follow the address page: toggle
// reads the bit it writes.
TEST_F(ButtonTemplatePagesTest, ToggleReadsTheBitTheAddressPageSets)
{
    std::unique_ptr<CUnit> unit = TemplateLibrary::Build(105);
    // Only the address page and the mode are touched. The part that reads the bit is not edited
    // itself and has to take over 99 from the address.
    m_service.edit = [](CProperty& s) {
        TypeIntoButtonEdit(AddressEdit(s, 0), "99");
        Child<QComboBox>(s, "ButtonMode")->setCurrentIndex(ButtonParts::kToggle);
    };
    EXPECT_TRUE(unit->ShowPropertyDialog(nullptr));
    EXPECT_EQ(ButtonParts::BitModeOf(*unit), ButtonParts::kToggle);
    // Toggle mode has exactly one such copy. Its record must equal that of a plain read of bit 99,
    // which proves that the key reads the bit it writes.
    const std::vector<CUnit*> copies = ButtonParts::FindParts(*unit, ButtonParts::kAddressCopy);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(Record(*copies.front()), Record(*ButtonParts::PanelBitRead(99)));
}

// The rows of the parts' texts and colours are titled in words: "Off text",
// never the part's own name run into the title ("OffText text").
TEST_F(ButtonTemplatePagesTest, PartRowsAreTitledInWords)
{
    std::vector<QString> titles;
    // Changes nothing and only gathers titles. It stays set for the whole loop below, so the list
    // grows with each unit type.
    m_service.edit = [&titles](CProperty& s) {
        for (QWidget* field : s.findChildren<QWidget*>()) {
            if (!field->objectName().startsWith("ButtonText") && !field->objectName().startsWith("ButtonColor"))
                continue;
            // A row's title is known only to the form layout that holds the field. Fields placed
            // in another kind of layout have none and are passed over.
            auto* form = qobject_cast<QFormLayout*>(field->parentWidget()->layout());
            QWidget* label = form ? form->labelForField(field) : nullptr;
            // The cast gives null for a missing label as well, so such rows simply drop out.
            if (auto* l = qobject_cast<QLabel*>(label))
                titles.push_back(l->text());
        }
    };
    // Every lamp, key and switch of the installation.
    for (unsigned type : {110u, 111u, 105u, 98u, 97u, 130u, 109u, 12u, 66u, 107u, 85u, 60u, 61u, 104u, 13u, 59u}) {
        SCOPED_TRACE(type);
        std::unique_ptr<CUnit> unit = TemplateLibrary::Build(type);
        ASSERT_NE(unit, nullptr);
        unit->ShowPropertyDialog(nullptr);
    }
    // With no titles gathered the loop below would pass without checking anything.
    ASSERT_FALSE(titles.empty());
    EXPECT_NE(std::find(titles.begin(), titles.end(), QString("Off text")), titles.end());
    for (const QString& t : titles) {
        SCOPED_TRACE(t.toStdString());
        // A small letter directly followed by a capital marks a joined name: "OffText" is caught
        // at "tT" or "fT", while "Off text" passes.
        EXPECT_FALSE(t.contains(QRegularExpression("[a-z][A-Z]"))) << "a name run together";
        const QStringList words = t.toLower().split(' ');
        // A set keeps each word once, so a repeat makes it smaller than the list: "Text text"
        // gives one entry for two words. "OffText text" would slip through here as two different
        // words, which is why the check above is needed too.
        EXPECT_EQ(QSet<QString>(words.begin(), words.end()).size(), words.size()) << "a word said twice";
    }
}

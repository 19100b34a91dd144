// The text templates' dialogs as a user drives them: each template tool's
// unit, loaded from the installation, opens its plug-in's sheet through the
// program's widget sheet service; the settings typed on its pages reach the
// named parts and, through them, the unit's download record.

#include "app/ProjectTestSupport.h"
#include "app/templates/TemplateLibrary.h"
#include "inhouse/templates/TemplateParts.h"
#include "inhouse/templates/TextParts.h"
#include "inhouse/ui/ColorComboBox.h"
#include "inhouse/ui/Property.h"
#include "inhouse/ui/TemplatePages.h"
#include "inhouse/ui/WidgetPropertySheetService.h"
#include "model/AppServices.h"
#include "model/Pic.h"
#include "model/UnitFactory.h"
#include "model/UnitGroup.h"
#include "model/UnitRecord.h"
#include "support/ChildWidget.h"
#include "support/RecordBytes.h"
#include "support/TemplatePagesFixture.h"
#include "support/TemplateRecords.h"
#include "units/actions/UnitActInputdata.h"
#include "units/actions/UnitActPassword.h"
#include "units/actions/UnitActRange.h"
#include "units/actions/UnitActRtc.h"
#include "units/data/UnitAlter.h"
#include "units/data/UnitArray.h"
#include "units/data/UnitKey.h"
#include "units/data/UnitText.h"
#include "units/data/UnitVarWrite.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

#include <functional>

using namespace recordbytes;
using namespace TextParts;
using namespace templatetest;

namespace {

void TypeIntoEdit(QLineEdit* edit, const QString& text)
{
    if (!edit)
        return;
    edit->setText(text);
    Q_EMIT edit->textEdited(text);
}

void Lines(QWidget& sheet, const QString& text)
{
    if (auto* edit = Child<QPlainTextEdit>(sheet, "texts"))
        edit->setPlainText(text);
}

void Spin(QWidget& sheet, const char* name, int value)
{
    if (auto* spin = Child<QSpinBox>(sheet, name))
        spin->setValue(value);
}

void Pick(QWidget& sheet, const char* name, int index)
{
    if (auto* combo = Child<QComboBox>(sheet, name))
        combo->setCurrentIndex(index);
}

void Colour(QWidget& sheet, int item, uint32_t colour)
{
    if (auto* combo = Child<CColorComboBox>(sheet, QString("ColorItem%1").arg(item).toLatin1().constData()))
        combo->SetCurColor(colour);
}

// The address part of a variable's download record: data type code, area,
// the two component fields (the second unused) and the register count.
Bytes AddressBytes(uint8_t typeCode, uint8_t object, uint32_t number, uint16_t count)
{
    return B(typeCode, object) + U32(number) + U32(0xFFFFFFFF) + U16(count);
}

constexpr uint32_t kRed = 0x0000FF;
constexpr uint8_t kWordCode = 3, kBitCode = 1, kBlockCode = 5;

class TextTemplatePages : public CTemplatePagesTest<sheettest::DrivingSheetService>
{
};

struct SCase
{
    const char* name;
    unsigned key;
    std::function<void(CProperty&)> edit;
    std::function<void(CUnit&, const Bytes&)> check;
};

} // namespace

TEST_F(TextTemplatePages, SettingsTypedInTheDialogReachTheDownloadRecord)
{
    const SCase cases[] = {
        {"numeric display", 32892,
         [](CProperty& s) {
             Pick(s, "format", 1);
             Spin(s, "digits", 6);
             TypeIntoEdit(Child<QLineEdit>(s, "ObjAddress"), "305");
             Colour(s, 1, kRed);
         },
         [](CUnit& unit, const Bytes& record) {
             auto* display = Part<CUnitText>(unit, kDisplay);
             ASSERT_NE(display, nullptr);
             EXPECT_EQ(display->m_textColor, kRed);
             EXPECT_EQ(Occurrences(record, AddressBytes(kWordCode, 1, 305, 1)), 1);
             // Format, width, decimals and leading zeros, each followed by
             // its empty binding but the format; then the font index and the
             // normal mode.
             ASSERT_GE(record.size(), 10u);
             EXPECT_EQ(Bytes(record.end() - 10, record.end() - 3), B(1, 6, 0, 0, 0, 0, 0));
             EXPECT_EQ(record.back(), 0);
             // The colour reaches the record as the text unit encodes it.
             auto reference = TemplateLibrary::Build(116);
             auto* text = static_cast<CUnitText*>(reference.get());
             text->m_format = 1, text->m_textWidth = 6, text->m_textColor = kRed;
             static_cast<CUnitVar*>(text->m_bindValue.variable.Get())->m_addr.SegValue = {305};
             EXPECT_EQ(Compiled(*reference), record);
         }},
        {"warning display", 32894,
         [](CProperty& s) {
             TypeIntoEdit(Child<QLineEdit>(s, "lower"), "5");
             TypeIntoEdit(Child<QLineEdit>(s, "upper"), "50");
             TypeIntoEdit(Child<QLineEdit>(s, "ObjAddress"), "306");
             Colour(s, 2, 0xFF0000);
         },
         [](CUnit& unit, const Bytes& record) {
             // The value shown and the value checked.
             EXPECT_EQ(Occurrences(record, AddressBytes(kWordCode, 1, 306, 1)), 2);
             // The range check: upper check and limit, lower check and limit.
             EXPECT_EQ(Occurrences(record, B(1) + U32(50) + B(0) + B(1) + U32(5) + B(0)), 1);
             auto* colours = Part<CUnitArray>(unit, kColors);
             ASSERT_NE(colours, nullptr);
             EXPECT_EQ(colours->m_items[0].value, U32(0xFF0000));
         }},
        {"data block display", 33022,
         [](CProperty& s) {
             Spin(s, "words", 6);
             TypeIntoEdit(Child<QLineEdit>(s, "ObjAddress"), "400");
         },
         [](CUnit& unit, const Bytes& record) {
             ASSERT_EQ(unit.m_subUnits.size(), 6u);
             EXPECT_EQ(unit.m_height, 6 * 24);
             for (uint32_t i = 0; i < 6; ++i)
                 EXPECT_EQ(Occurrences(record, AddressBytes(kWordCode, 1, 400 + i, 1)), 1) << i;
         }},
        {"numeric input", 32896,
         [](CProperty& s) {
             Spin(s, "digits", 4);
             TypeIntoEdit(Child<QLineEdit>(s, "lower"), "10");
             TypeIntoEdit(Child<QLineEdit>(s, "upper"), "200");
             TypeIntoEdit(Child<QLineEdit>(s, "ObjAddress"), "320");
             Colour(s, 3, kRed); // the pressed look's text
         },
         [](CUnit& unit, const Bytes& record) {
             // The display, its pressed look and the variable that takes the entry.
             EXPECT_EQ(Occurrences(record, AddressBytes(kWordCode, 1, 320, 1)), 3);
             EXPECT_EQ(Occurrences(record, B(1) + U32(200) + B(0) + B(1) + U32(10) + B(0)), 1);
             auto* input = Part<CUnitActInputdata>(unit, kInput);
             ASSERT_NE(input, nullptr);
             EXPECT_EQ(input->m_number1, 4);
             EXPECT_EQ(Part<CUnitText>(unit, kPressed)->m_textWidth, 4);
             EXPECT_EQ(Part<CUnitText>(unit, kPressed)->m_textColor, kRed);
         }},
        {"static text", 32887,
         [](CProperty& s) {
             TypeIntoEdit(Child<QLineEdit>(s, "text"), "Hello");
             Colour(s, 1, kRed);
         },
         [](CUnit& unit, const Bytes& record) {
             auto* text = Part<CUnitText>(unit, kDisplay);
             ASSERT_NE(text, nullptr);
             EXPECT_EQ(text->m_text, "Hello");
             EXPECT_EQ(text->m_textWidth, 5);
             EXPECT_EQ(text->m_textColor, kRed);
             EXPECT_EQ(record[0], CUnitText::CodeGlyphText);
         }},
        {"dynamic text", 32889,
         [](CProperty& s) {
             Lines(s, "RUN\nSTOP");
             TypeIntoEdit(Child<QLineEdit>(s, "ObjAddress"), "7");
         },
         [](CUnit& unit, const Bytes& record) {
             ASSERT_EQ(unit.m_subUnits.size(), 2u);
             EXPECT_EQ(static_cast<CUnitText*>(unit.m_subUnits[1].get())->m_text, "STOP");
             EXPECT_EQ(Occurrences(record, AddressBytes(kBitCode, 0, 7, 1)), 1);
         }},
        {"text by value", 32773,
         [](CProperty& s) {
             Lines(s, "A\nB\nC\nD\n");
             TypeIntoEdit(Child<QLineEdit>(s, "ObjAddress"), "345");
         },
         [](CUnit& unit, const Bytes& record) {
             ASSERT_EQ(unit.m_subUnits.size(), 4u);
             EXPECT_EQ(static_cast<CUnitText*>(unit.m_subUnits[3].get())->m_text, "D");
             EXPECT_TRUE(std::equal(record.begin(), record.begin() + 4, (B(0x14, 255) + U16(4)).begin()));
             EXPECT_EQ(Occurrences(record, AddressBytes(kWordCode, 1, 345, 1)), 1);
         }},
        {"option list", 32941,
         [](CProperty& s) {
             Lines(s, "Low\nHigh");
             TypeIntoEdit(Child<QLineEdit>(s, "ObjAddress"), "350");
         },
         [](CUnit& unit, const Bytes& record) {
             ASSERT_EQ(unit.m_subUnits.size(), 2u);
             for (size_t i = 0; i < 2; ++i) {
                 auto* write = dynamic_cast<CUnitVarWrite*>(unit.m_subUnits[i]->m_subUnits[2].get());
                 ASSERT_NE(write, nullptr);
                 EXPECT_EQ(write->m_valueText, std::to_string(i));
             }
             EXPECT_EQ(Occurrences(record, B(kWordCode, 1) + U32(350)), 2);
         }},
        {"ascii input", 32956,
         [](CProperty& s) {
             Spin(s, "characters", 10);
             TypeIntoEdit(Child<QLineEdit>(s, "ObjAddress"), "360");
         },
         [](CUnit& unit, const Bytes& record) {
             EXPECT_EQ(Part<CUnitText>(unit, kPressed)->m_textWidth, 10);
             EXPECT_EQ(Occurrences(record, B(kBlockCode, 2) + U32(360) + U32(0xFFFFFFFF) + U16(5)), 3);
         }},
        {"password input", 32971,
         [](CProperty& s) { Pick(s, "level", 3); },
         [](CUnit&, const Bytes& record) {
             // The level action: code, flag 0, no children or variables, the level.
             EXPECT_EQ(Occurrences(record, Head(CUnitActPassword::kDownloadTypeCode, 0) + B(3)), 1);
         }},
        {"clock setting", 33023,
         [](CProperty& s) {
             Pick(s, "timeFormat", 2);
             Spin(s, "selection", 4);
         },
         [](CUnit& unit, const Bytes& record) {
             EXPECT_EQ(Part<CUnitText>(unit, kDisplay)->m_timeFormat, 2);
             EXPECT_EQ(Part<CUnitText>(unit, kPressed)->m_timeFormat, 2);
             EXPECT_EQ(Occurrences(record, Head(CUnitActRtc::kDownloadTypeCode, 0) + B(4, 0)), 1);
         }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CUnit> unit = CUnitFactory::Create(c.key);
        ASSERT_NE(unit, nullptr);
        m_service.edit = c.edit;
        EXPECT_TRUE(unit->ShowPropertyDialog(nullptr));
        EXPECT_FALSE(m_service.pages.empty());
        EXPECT_EQ(m_service.pages.front(), "CPageTextTemplate");
        const Bytes record = Compiled(*unit);
        c.check(*unit, record);
        // What was set survives the unit's project record.
        std::string error;
        const Bytes saved = CUnitRecord::ToBytes(*unit, &error);
        ASSERT_FALSE(saved.empty()) << error;
        std::unique_ptr<CUnit> back = AppServices().CloneUnit(*unit, &error);
        ASSERT_NE(back, nullptr) << error;
        EXPECT_EQ(CUnitRecord::ToBytes(*back), saved);
    }
    EXPECT_TRUE(m_messages.texts.empty());
}

// A second run of the dialog starts from what the first one set, and OK
// without changes then leaves the unit as it is.
TEST_F(TextTemplatePages, TheDialogReadsBackWhatItWrote)
{
    std::unique_ptr<CUnit> unit = CUnitFactory::Create(32773);
    ASSERT_NE(unit, nullptr);
    m_service.edit = [](CProperty& s) { Lines(s, "one\ntwo"); };
    unit->ShowPropertyDialog(nullptr);
    const Bytes after = CUnitRecord::ToBytes(*unit);
    QString shown;
    m_service.edit = [&](CProperty& s) {
        if (auto* edit = Child<QPlainTextEdit>(s, "texts"))
            shown = edit->toPlainText();
    };
    unit->ShowPropertyDialog(nullptr);
    EXPECT_EQ(shown, "one\ntwo");
    EXPECT_EQ(CUnitRecord::ToBytes(*unit), after);
}

// Entries outside what the elements hold: no text list below one entry;
// more lines than the largest list are refused on OK with the unit's list
// as it was.
TEST_F(TextTemplatePages, TextListsKeepTheirBounds)
{
    struct SBound
    {
        unsigned key;
        QString typed;
        size_t texts; // 0: refused, the list as it was
    };
    QString many;
    for (int i = 0; i < kMaxTexts + 5; ++i)
        many += QString("t%1\n").arg(i);
    for (const SBound& b : {SBound{32773, "", 1}, SBound{32773, many, 0}, SBound{32889, "only", 2}}) {
        SCOPED_TRACE(b.key);
        std::unique_ptr<CUnit> unit = CUnitFactory::Create(b.key);
        ASSERT_NE(unit, nullptr);
        const size_t before = unit->m_subUnits.size();
        m_service.refused = false;
        m_service.edit = [&](CProperty& s) { Lines(s, b.typed); };
        unit->ShowPropertyDialog(nullptr);
        EXPECT_EQ(m_service.refused, b.texts == 0);
        EXPECT_EQ(unit->m_subUnits.size(), b.texts == 0 ? before : b.texts);
    }
}

// The numeric input's entry limits: a lower limit above the upper one (the
// entry would take nothing) or a limit that is no number or beyond the
// entry's 32 bits is refused
// on OK with the fields named, and the unit keeps its limits.
TEST_F(TextTemplatePages, EntryLimitsOutOfOrderOrRangeAreRefused)
{
    std::unique_ptr<CUnit> unit = CUnitFactory::Create(32896);
    ASSERT_NE(unit, nullptr);
    const Bytes before = CUnitRecord::ToBytes(*unit);
    const struct
    {
        const char* lower;
        const char* upper;
        const char* message;
    } refused[] = {
        {"50000", "32767", ": Above "},
        {"0", "3000000000", "! [-2147483648 - 2147483647]"},
        {"-3000000000", "0", "! [-2147483648 - 2147483647]"},
        // A limit typed that is no number is refused too, not left as it was,
        // saying what it is.
        {"12abc", "32767", "12abc is not a whole number. [-2147483648 - 2147483647]"},
        {"0", "", "! [-2147483648 - 2147483647]"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.lower);
        m_messages.texts.clear();
        m_service.edit = [&](CProperty& s) {
            TypeIntoEdit(Child<QLineEdit>(s, "lower"), r.lower);
            TypeIntoEdit(Child<QLineEdit>(s, "upper"), r.upper);
        };
        unit->ShowPropertyDialog(nullptr);
        EXPECT_TRUE(m_service.refused);
        ASSERT_EQ(m_messages.texts.size(), 1u);
        EXPECT_TRUE(m_messages.texts[0].contains(r.message)) << m_messages.texts[0].toStdString();
        EXPECT_EQ(CUnitRecord::ToBytes(*unit), before);
    }
    m_messages.texts.clear();
    m_service.edit = [](CProperty& s) {
        TypeIntoEdit(Child<QLineEdit>(s, "lower"), "32767");
        TypeIntoEdit(Child<QLineEdit>(s, "upper"), "32767");
    };
    unit->ShowPropertyDialog(nullptr);
    EXPECT_FALSE(m_service.refused);
    EXPECT_TRUE(m_messages.texts.empty());
}

// A data block display's rows read the words that follow its address, so
// the address and the row count are checked against each other as the
// sheet shows them when OK is pressed, whichever page was changed: an
// address is refused with the room the count shown leaves, a count with
// the rows the address shown leaves room for, and what is taken keeps
// every row within the address field (0 to 2047 here).
TEST_F(TextTemplatePages, DataBlockAddressAndRowCountAreCheckedAgainstEachOther)
{
    struct SBlock
    {
        const char* name;
        int storedAddress;   // set by a first run; -1: as the tool makes it (4 rows from 0)
        bool addressFirst;   // the address typed before the count is changed
        int words;           // 0: left as shown
        const char* address; // typed; null: left as shown
        const char* message; // null: taken
        int rows;            // taken: the rows and the first row's address
        int first;
    };
    const SBlock cases[] = {
        {"more rows, then an address past their room", -1, false, 16, "2040", "! [0 - 2032]", 0, 0},
        {"an address, then more rows than it leaves room for", -1, true, 16, "2040", "! [1 - 8]", 0, 0},
        {"fewer rows leave room for a higher address", -1, false, 2, "2046", nullptr, 2, 2046},
        {"an address past the room of the rows, then fewer rows", -1, true, 2, "2046", nullptr, 2, 2046},
        {"more rows than a stored address leaves room for", 2040, false, 16, nullptr, "! [1 - 8]", 0, 0},
        {"as many rows as a stored address leaves room for", 2040, false, 8, nullptr, nullptr, 8, 2040},
    };
    for (const SBlock& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CUnit> unit = CUnitFactory::Create(33022);
        ASSERT_NE(unit, nullptr);
        if (c.storedAddress >= 0) {
            m_service.edit = [&](CProperty& s) {
                TypeIntoEdit(Child<QLineEdit>(s, "ObjAddress"), QString::number(c.storedAddress));
            };
            unit->ShowPropertyDialog(nullptr);
            ASSERT_FALSE(m_service.refused);
        }
        m_messages.texts.clear();
        m_service.edit = [&](CProperty& s) {
            if (c.address && c.addressFirst)
                TypeIntoEdit(Child<QLineEdit>(s, "ObjAddress"), c.address);
            if (c.words)
                Spin(s, "words", c.words);
            if (c.address && !c.addressFirst)
                TypeIntoEdit(Child<QLineEdit>(s, "ObjAddress"), c.address);
        };
        unit->ShowPropertyDialog(nullptr);
        EXPECT_EQ(m_service.refused, c.message != nullptr);
        if (c.message) {
            ASSERT_EQ(m_messages.texts.size(), 1u);
            EXPECT_TRUE(m_messages.texts[0].contains(c.message)) << m_messages.texts[0].toStdString();
        } else {
            EXPECT_TRUE(m_messages.texts.empty());
            EXPECT_EQ(unit->m_subUnits.size(), size_t(c.rows));
        }
        // Whatever was taken, no row reads past the field.
        const Bytes record = Compiled(*unit);
        for (uint32_t a = 2048; a < 2048 + 16; ++a)
            EXPECT_EQ(Occurrences(record, AddressBytes(kWordCode, 1, a, 1)), 0) << a;
        for (int i = 0; i < c.rows; ++i)
            EXPECT_EQ(Occurrences(record, AddressBytes(kWordCode, 1, uint32_t(c.first + i), 1)), 1) << i;
    }
}

// An option list or a data block sized on its position page to the largest
// height a file keeps has no room below for another row: more texts or words
// are refused on OK with the most that fit, and the unit stays as it was (a
// unit taken with them could no longer be saved); fewer are taken.
TEST_F(TextTemplatePages, RowsPastTheLargestHeightAreRefused)
{
    const struct
    {
        const char* name;
        unsigned key;
        std::function<void(CProperty&, int)> rows; // types a count of rows
        const char* field;
    } cases[] = {
        {"option list", 32941,
         [](CProperty& s, int count) {
             QStringList lines;
             for (int i = 0; i < count; ++i)
                 lines << QString("o%1").arg(i);
             Lines(s, lines.join('\n'));
         },
         "Texts (one per line): "},
        // The field is named by its label even where the language has no
        // text for it (none is loaded here); the range names what fits.
        {"data block display", 33022, [](CProperty& s, int count) { Spin(s, "words", count); }, "Words: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CUnit> unit = CUnitFactory::Create(c.key);
        ASSERT_NE(unit, nullptr);
        m_service.edit = [](CProperty& s) {
            if (auto* height = Child<QSpinBox>(s, "PosHeight"))
                height->setValue(32767);
        };
        unit->ShowPropertyDialog(nullptr);
        ASSERT_FALSE(m_service.refused);
        ASSERT_EQ(unit->m_height, 32767);
        const int rows = int(unit->m_subUnits.size());
        ASSERT_GE(rows, 2);
        std::string error;
        const Bytes before = CUnitRecord::ToBytes(*unit, &error);
        ASSERT_FALSE(before.empty()) << error;

        m_messages.texts.clear();
        m_service.edit = [&](CProperty& s) { c.rows(s, rows + 1); };
        unit->ShowPropertyDialog(nullptr);
        EXPECT_TRUE(m_service.refused);
        ASSERT_EQ(m_messages.texts.size(), 1u);
        const QString message = m_messages.texts[0];
        EXPECT_TRUE(message.startsWith(c.field)) << message.toStdString();
        EXPECT_TRUE(message.endsWith(QString("[1 - %1]").arg(rows))) << message.toStdString();
        EXPECT_EQ(CUnitRecord::ToBytes(*unit), before);

        m_messages.texts.clear();
        m_service.edit = [&](CProperty& s) { c.rows(s, rows - 1); };
        unit->ShowPropertyDialog(nullptr);
        EXPECT_FALSE(m_service.refused);
        EXPECT_TRUE(m_messages.texts.empty());
        EXPECT_EQ(unit->m_subUnits.size(), size_t(rows - 1));
        EXPECT_FALSE(CUnitRecord::ToBytes(*unit).empty());
    }
}

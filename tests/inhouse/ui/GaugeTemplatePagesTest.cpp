// The gauge plug-ins' dialog as a user meets it: a template tool's unit on a
// panel of the installation, its dialog opened through the program's widget
// sheet service, values typed into the page's controls, OK; the compiled
// records of the template's parts carry them.

#include "app/ProjectTestSupport.h"
#include "app/templates/TemplateLibrary.h"
#include "inhouse/templates/GaugeParts.h"
#include "inhouse/ui/ColorComboBox.h"
#include "inhouse/ui/Property.h"
#include "inhouse/ui/TemplatePages.h"
#include "inhouse/ui/WidgetPropertySheetService.h"
#include "model/DownEncoders.h"
#include "model/UnitFactory.h"
#include "model/UnitNop.h"
#include "model/UnitRecord.h"
#include "model/UnitServices.h"
#include "support/ChildWidget.h"
#include "support/RecordBytes.h"
#include "support/TemplatePagesFixture.h"
#include "units/data/UnitKey.h"
#include "units/data/UnitVar.h"
#include "units/data/UnitVarRead.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <functional>

namespace P = GaugeParts;
using recordbytes::Bytes;
using recordbytes::operator+;

namespace {

// QLineEdit::setText does not emit textEdited, which Qt reserves for input by the user, so the
// signal is sent by hand for pages that listen to it.
void TypeIntoGaugeField(QWidget& sheet, const char* name, const QString& text)
{
    if (auto* edit = Child<QLineEdit>(sheet, name)) {
        edit->setText(text);
        Q_EMIT edit->textEdited(text);
    }
}

// The combo's name is built from the part: "Bar" leads to the control "GaugeColorBar".
void Pick(QWidget& sheet, const QString& part, uint32_t color)
{
    if (auto* combo = Child<CColorComboBox>(sheet, "GaugeColor" + part))
        combo->SetCurColor(color);
}

CUnit* Part(CUnit& root, std::string_view name) { return FindTemplatePart(root, name); }

// Checks the dialog's effect in compiled bytes. Instead of decoding whole records, the helpers cut
// out the piece of interest, either at a fixed offset or counted back from the end. The service in
// the base class runs `edit` on the sheet and notes in `refused` whether OK was turned down.
class GaugeTemplatePagesTest : public CTemplatePagesTest<sheettest::DrivingSheetService>
{
protected:
    // The record of one part as the compile writes it for the open panel.
    Bytes Record(CUnit& unit)
    {
        CUnitCompileContext compile(PanelSettings());
        return recordbytes::Download(unit, compile);
    }
    // Encodes with the open panel's settings, so the width of a colour follows the panel. Callers
    // take the size from this result instead of assuming a constant.
    Bytes Color(uint32_t color)
    {
        CByteWriter w;
        WriteDownColor(w, color, PanelSettings());
        return w.Take();
    }
    // The component 0 of a READ record without children.
    static uint32_t ReadAddress(const Bytes& record)
    {
        // EXPECT does not stop the function, hence the second size test before indexing. The
        // address is little-endian: 400 is 0x190 and is stored as 90 01 00 00.
        EXPECT_GE(record.size(), 12u);
        return record.size() < 12 ? 0 : uint32_t(record[8] | record[9] << 8 | record[10] << 16 | record[11] << 24);
    }
    // A record shorter than n gives an empty result, so a comparison with the expected bytes fails
    // instead of reading before the start.
    static Bytes Tail(const Bytes& record, size_t n)
    {
        return n <= record.size() ? Bytes(record.end() - std::ptrdiff_t(n), record.end()) : Bytes{};
    }
};

} // namespace

TEST_F(GaugeTemplatePagesTest, ValuesSetInTheDialogReachThePanelRecords)
{
    const uint32_t kRed = 0x0000FF, kGreen = 0x00FF00;
    struct Case
    {
        unsigned key;
        std::function<void(CProperty&)> edit;
        std::function<void(CUnit&)> check;
    };
    const Case cases[] = {
        {32940, // bar graph
         [&](CProperty& s) {
             TypeIntoGaugeField(s, "GaugeMin", "-50");
             TypeIntoGaugeField(s, "GaugeMax", "150");
             Pick(s, "Bar", kRed);
             TypeIntoGaugeField(s, "ObjAddress", "400");
         },
         [&](CUnit& u) {
             // The scale is compiled as an offset and a span: -50 to 150 gives the offset -50, in
             // 32-bit two's complement, and the span 150 - (-50) = 200. Both sit in the last five
             // bytes of their records, four for the value and a zero byte.
             EXPECT_EQ(Tail(Record(*Part(u, P::kOffset)), 5), recordbytes::U32(uint32_t(-50)) + recordbytes::B(0));
             EXPECT_EQ(Tail(Record(*Part(u, P::kSpan)), 5), recordbytes::U32(200) + recordbytes::B(0));
             EXPECT_EQ(ReadAddress(Record(*Part(u, P::kValue))), 400u);
             // The block: ... colour, its binding, block height and its
             // binding, block width (a value) and its variable binding.
             const Bytes block = Record(*Part(u, "Bar"));
             // Coordinates and colours vary in width with the panel, so the position is computed.
             // With 16-bit coordinates and two-byte colours, for example, the tail is 2 + 1 + 2 +
             // 1 + 2 + 3 = 11 bytes and the colour is its first two.
             const size_t value = PanelSettings().g_CoordBits / 8, color = Color(kRed).size();
             const Bytes tail = Tail(block, color + 1 + value + 1 + value + 3);
             EXPECT_EQ(Bytes(tail.begin(), tail.begin() + std::ptrdiff_t(color)), Color(kRed));
         }},
        {33006, // valve: no writing, another bit, another colour when open
         [&](CProperty& s) {
             Child<QCheckBox>(s, "GaugeWrites")->setChecked(false);
             TypeIntoGaugeField(s, "ObjAddress", "500");
             Pick(s, "On", kGreen);
         },
         [&](CUnit& u) {
             // The valve can hold several parts under one name, and the typed address has to reach
             // each of them, reads and writes alike.
             P::ForEachPart(u, P::kValue, [&](CUnit& read) { EXPECT_EQ(ReadAddress(Record(read)), 500u); });
             P::ForEachPart(u, P::kWrite, [&](CUnit& write) {
                 EXPECT_EQ(static_cast<CUnitVar&>(write).m_addr.SegValue, std::vector<uint32_t>{500});
             });
             const Bytes polygon = Record(*Part(u, "On"));
             const Bytes color = Color(kGreen);
             EXPECT_NE(std::search(polygon.begin(), polygon.end(), color.begin(), color.end()), polygon.end());
             // The key (the valve itself) the panel gets runs nothing in the
             // write's place.
             auto* key = dynamic_cast<CUnitKey*>(&u);
             ASSERT_NE(key, nullptr);
             // Simplify changes the unit it works on, so it gets a clone; the original is still
             // needed for the save and read-back check after this.
             std::unique_ptr<CUnit> copy = DisplayApp().CloneUnit(*key);
             ASSERT_NE(copy, nullptr);
             copy->Simplify(copy);
             ASSERT_EQ(copy->m_subUnits.size(), 4u);
             EXPECT_NE(dynamic_cast<CUnitNop*>(copy->m_subUnits[2].get()), nullptr);
         }},
        {32988, // slider
         [&](CProperty& s) {
             TypeIntoGaugeField(s, "GaugeStep", "5");
             TypeIntoGaugeField(s, "GaugeMax", "90");
         },
         [&](CUnit& u) {
             // One step value feeds both directions: the up and the down part each carry a
             // positive 5.
             EXPECT_EQ(Tail(Record(*Part(u, P::kUp)), 5), recordbytes::U32(5) + recordbytes::B(0));
             EXPECT_EQ(Tail(Record(*Part(u, P::kDown)), 5), recordbytes::U32(5) + recordbytes::B(0));
             // Only the maximum was typed, so a span of 90 also shows that the template's minimum
             // is 0.
             EXPECT_EQ(Tail(Record(*Part(u, P::kSpan)), 5), recordbytes::U32(90) + recordbytes::B(0));
         }},
        {32921, // progress ring
         [&](CProperty& s) {
             Child<QComboBox>(s, "GaugeStyle")->setCurrentIndex(3);
             Pick(s, "Ring1", kRed);
         },
         [&](CUnit& u) {
             // ... colours 2, 1, 3, 4 and the style byte.
             const Bytes ring = Record(u);
             // The tail is four colours and the style byte. Colour 1 stands second, from c to 2c:
             // with two-byte colours that is bytes 2 and 3 of a nine-byte tail.
             const size_t c = Color(kRed).size();
             const Bytes tail = Tail(ring, 4 * c + 1);
             EXPECT_EQ(tail.back(), 3);
             EXPECT_EQ(Bytes(tail.begin() + std::ptrdiff_t(c), tail.begin() + std::ptrdiff_t(2 * c)), Color(kRed));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        std::unique_ptr<CUnit> unit = CUnitFactory::Create(c.key);
        ASSERT_NE(unit, nullptr);
        // Must be set before the dialog is shown, because the service runs it while
        // ShowPropertyDialog is under way.
        m_service.edit = c.edit;
        EXPECT_TRUE(unit->ShowPropertyDialog(nullptr));
        EXPECT_FALSE(m_service.refused);
        c.check(*unit);
        // The template still saves and reads back as it is.
        const std::vector<uint8_t> bytes = DisplayApp().UnitTemplateBytes(*unit);
        std::unique_ptr<CUnit> back = DisplayApp().UnitFromTemplateBytes(bytes);
        ASSERT_NE(back, nullptr);
        // Comparing the bytes of a second save catches a field that is written but not read back.
        EXPECT_EQ(DisplayApp().UnitTemplateBytes(*back), bytes);
    }
    EXPECT_TRUE(m_messages.texts.empty());
}

TEST_F(GaugeTemplatePagesTest, ARangeThatCannotWorkIsRefusedWithAMessageAndChangesNothing)
{
    struct Case
    {
        const char* control;
        const char* text;
        int reason;
        int label; // the field the message names
    };
    // The maximum must lie strictly above the minimum, which is 0 in the slider template, so both
    // 0 and -7 are refused. An empty field has its own reason, apart from the range one. The label
    // follows the field typed into: the first row expects "S61407: S61430", while a minimum that
    // is too high names 61406.
    const Case cases[] = {
        {"GaugeMax", "0", 61430, 61407},
        {"GaugeMax", "-7", 61430, 61407},
        {"GaugeMin", "20000", 61430, 61406},
        {"GaugeMin", "", 61433, 61406},
        {"GaugeStep", "0", 61431, 61408},
    };
    // Every string of its own, so the message shows which it names.
    UnitServices().loadString = [](int id) { return "S" + std::to_string(id); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control + std::string("=") + c.text);
        std::unique_ptr<CUnit> slider = CUnitFactory::Create(32988);
        ASSERT_NE(slider, nullptr);
        // Snapshot of the whole unit before the dialog, so that a refused OK which had already
        // stored some of the values would show up in the comparison at the end.
        const std::vector<uint8_t> before = CUnitRecord::ToBytes(*slider);
        // Cleared for each case, as exactly one message is expected from each refusal.
        m_messages.texts.clear();
        m_service.edit = [&](CProperty& s) { TypeIntoGaugeField(s, c.control, c.text); };
        slider->ShowPropertyDialog(nullptr);
        EXPECT_TRUE(m_service.refused) << "the page stays open";
        ASSERT_EQ(m_messages.texts.size(), 1u);
        EXPECT_EQ(m_messages.texts[0].toStdString(),
                  "S" + std::to_string(c.label) + ": S" + std::to_string(c.reason));
        EXPECT_EQ(CUnitRecord::ToBytes(*slider), before);
    }
}

// The pages of the file, communication, edge, enumerate, rotate, panel
// device, benchmark, spell and export/import actions, driven as a user
// would through the program's sheet service.

#include "ActionSheetFixture.h"

#include "inhouse/IODataPlugin.h"
#include "model/TemplatePluginRegistry.h"
#include "model/UnitRecord.h"
#include "platform/MessageService.h"
#include "support/ChildWidget.h"
#include "units/actions/UnitActAnimalRotate.h"
#include "units/actions/UnitActAnimalRotateEx.h"
#include "units/actions/UnitActBenchmark.h"
#include "units/actions/UnitActComsend.h"
#include "units/actions/UnitActCopyFile.h"
#include "units/actions/UnitActEdge.h"
#include "units/actions/UnitActEnumerate.h"
#include "units/actions/UnitActFileOpA.h"
#include "units/actions/UnitActFileOpB.h"
#include "units/actions/UnitActIOExport.h"
#include "units/actions/UnitActIOImport.h"
#include "units/actions/UnitActLight.h"
#include "units/actions/UnitActSpell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

class ActionKindPagesTest : public ActionSheetFixture
{
protected:
    void SetUp() override
    {
        ActionSheetFixture::SetUp();
        m_oldMessages = CMessageService::Install(&m_messages);
    }
    void TearDown() override
    {
        CMessageService::Install(m_oldMessages);
        ActionSheetFixture::TearDown();
    }

    class Messages final : public CMessageService
    {
    public:
        std::vector<QString> texts;
        int Show(const QString& text, const QString&, unsigned) override
        {
            texts.push_back(text);
            return IDOK;
        }
    };
    Messages m_messages;
    CMessageService* m_oldMessages = nullptr;
};

void TypeIntoActionField(CProperty& sheet, const char* name, const QString& text)
{
    auto* edit = Child<QLineEdit>(sheet, name);
    edit->setText(text);
    Q_EMIT edit->textEdited(text);
}

} // namespace

// A new A shows empty paths, zeros and its extra option; B hides the extra
// option and its label. The edits do not cut a path: one past the panel's
// 255 bytes is refused on OK (PageTextLimitsTest). Option 2 goes to the panel
// in 16 bits.
TEST_F(ActionKindPagesTest, FileOperationPages)
{
    CUnitActFileOpA a;
    Edit(a, [](CProperty& sheet) {
        EXPECT_EQ(Child<QLineEdit>(sheet, "1018")->text(), "");
        EXPECT_EQ(Child<QLineEdit>(sheet, "1017")->text(), "0");
        EXPECT_GT(Child<QLineEdit>(sheet, "1018")->maxLength(), 255);
        EXPECT_FALSE(Child<QLineEdit>(sheet, "9550")->isHidden());
        TypeIntoActionField(sheet, "1018", "\\data\\in.csv");
        TypeIntoActionField(sheet, "9471", "65535");
        TypeIntoActionField(sheet, "9550", "12");
    });
    EXPECT_EQ(a.GetFirstPath(), "\\data\\in.csv");
    EXPECT_EQ(a.GetOption2(), 65535);
    EXPECT_EQ(a.GetExtraOption(), 12);

    CUnitActFileOpB b;
    Edit(b, [](CProperty& sheet) {
        EXPECT_TRUE(Child<QLineEdit>(sheet, "9550")->isHidden());
        EXPECT_TRUE(Child<QLabel>(sheet, "9551")->isHidden());
        TypeIntoActionField(sheet, "1019", "out");
    });
    EXPECT_EQ(b.GetSecondPath(), "out");

    CUnitActCopyFile copy;
    Edit(copy, [](CProperty& sheet) {
        TypeIntoActionField(sheet, "1016", "third");
        TypeIntoActionField(sheet, "9549", "4");
    });
    EXPECT_EQ(copy.GetThirdPath(), "third");
    EXPECT_EQ(copy.GetCopyOption(), 4);
}

TEST_F(ActionKindPagesTest, ComsendPage)
{
    CUnitActComsend send;
    Edit(send, [](CProperty& sheet) {
        auto* port = Child<QComboBox>(sheet, "9078");
        ASSERT_EQ(port->count(), 16);
        EXPECT_EQ(port->currentText(), "COM2");
        EXPECT_EQ(port->itemText(15), "COM16");
        port->setCurrentIndex(0);
        EXPECT_GT(Child<QLineEdit>(sheet, "9024")->maxLength(), 0xFFFE); // refused on OK, not cut
        TypeIntoActionField(sheet, "9024", "0x02,AB");
    });
    EXPECT_EQ(send.m_operand, 0);
    EXPECT_EQ(send.m_sendText, "0x02,AB");
}

TEST_F(ActionKindPagesTest, EdgeAndEnumeratePages)
{
    // The edge value is on or off: 5 is refused naming the field, nothing is
    // stored; 1 is taken.
    CUnitActEdge edge;
    Edit(edge, [](CProperty& sheet) {
        Child<QComboBox>(sheet, "9023")->setCurrentIndex(1);
        TypeIntoActionField(sheet, "1323", "5");
    });
    ASSERT_EQ(m_messages.texts.size(), 1u);
    EXPECT_EQ(m_messages.texts.front(), "Value: S57872! [0 - 1]");
    EXPECT_EQ(edge.m_mode, 0);
    EXPECT_EQ(edge.m_operand, 0);
    m_messages.texts.clear();
    Edit(edge, [](CProperty& sheet) {
        Child<QComboBox>(sheet, "9023")->setCurrentIndex(1);
        TypeIntoActionField(sheet, "1323", "1");
    });
    EXPECT_EQ(edge.m_mode, 1);
    EXPECT_EQ(edge.m_operand, 1);
    Edit(edge, [](CProperty& sheet) { TypeIntoActionField(sheet, "1323", "0"); });
    EXPECT_EQ(edge.m_operand, 0);

    CUnitActEnumerate e;
    e.SetFilter("txt");
    Edit(e, [](CProperty& sheet) {
        auto* filter = Child<QComboBox>(sheet, "1009");
        EXPECT_EQ(filter->currentIndex(), -1);
        EXPECT_EQ(filter->currentText(), "txt");
        EXPECT_EQ(filter->count(), 4);
        Child<QComboBox>(sheet, "1012")->setCurrentIndex(2);
        TypeIntoActionField(sheet, "9526", "70000");
    });
    // Parameter 1 goes to the panel in 16 bits: 70000 is refused naming the
    // field, and nothing of the page is stored.
    ASSERT_EQ(m_messages.texts.size(), 1u);
    EXPECT_EQ(m_messages.texts.front(), "Parameter 1: S57872! [0 - 65535]");
    EXPECT_EQ(e.GetParam4(), 0);
    EXPECT_EQ(e.GetParam1(), 0);
    m_messages.texts.clear();
    Edit(e, [](CProperty& sheet) {
        Child<QComboBox>(sheet, "1012")->setCurrentIndex(2);
        TypeIntoActionField(sheet, "9526", "65535");
    });
    EXPECT_TRUE(m_messages.texts.empty());
    EXPECT_EQ(e.GetFilter(), "txt");
    EXPECT_EQ(e.GetParam4(), 2);
    EXPECT_EQ(e.GetParam1(), 65535);
    e.SetFilter("mc");
    Edit(e, [](CProperty& sheet) { EXPECT_EQ(Child<QComboBox>(sheet, "1009")->currentIndex(), 2); });
}

// The list form splits its text at commas; more than 255 values are refused
// with a message and the page stays.
TEST_F(ActionKindPagesTest, RotatePages)
{
    CUnitActAnimalRotate rotate;
    Edit(rotate, [](CProperty& sheet) {
        EXPECT_FALSE(Child<QLineEdit>(sheet, "9024")->isEnabled());
        Child<QRadioButton>(sheet, "9142")->click();
        EXPECT_TRUE(Child<QLineEdit>(sheet, "9024")->isEnabled());
        EXPECT_FALSE(Child<QLineEdit>(sheet, "1017")->isEnabled());
        Child<QLineEdit>(sheet, "9024")->setText("10,20,30,");
        Child<QCheckBox>(sheet, "9386")->click(); // flag off: the option goes off too
        EXPECT_FALSE(Child<QCheckBox>(sheet, "9384")->isEnabled());
    });
    EXPECT_EQ(rotate.m_mode, 0);
    EXPECT_EQ(rotate.m_values, (std::vector<int32_t>{10, 20, 30}));
    EXPECT_EQ(rotate.m_flag, 0);

    CUnitActAnimalRotateEx ex;
    const std::vector<uint8_t> before = CUnitRecord::ToBytes(ex);
    Edit(ex, [](CProperty& sheet) {
        Child<QRadioButton>(sheet, "9142")->click();
        QStringList many;
        for (int i = 0; i < 256; ++i)
            many << QString::number(i);
        Child<QLineEdit>(sheet, "9024")->setText(many.join(','));
    });
    EXPECT_FALSE(m_messages.texts.empty());
    EXPECT_EQ(CUnitRecord::ToBytes(ex), before) << "nothing was applied";
    Edit(ex, [](CProperty& sheet) { Child<QRadioButton>(sheet, "9503")->click(); });
    EXPECT_EQ(ex.m_optionValue, 1);
}

// Each entry is a byte of the panel: 300 is refused naming the field and
// its range, with its row chosen, and nothing is stored; 255 is kept.
TEST_F(ActionKindPagesTest, LightPage)
{
    CUnitActLight light;
    for (const char* second : {"300", "255"}) {
        SCOPED_TRACE(second);
        m_messages.texts.clear();
        Edit(light, [second](CProperty& sheet) {
            auto* add = Child<QPushButton>(sheet, "3003");
            auto* del = Child<QPushButton>(sheet, "3004");
            EXPECT_FALSE(del->isEnabled());
            add->click();
            add->click();
            add->click();
            EXPECT_TRUE(del->isEnabled());
            auto* list = Child<QListWidget>(sheet, "1129");
            ASSERT_EQ(list->count(), 3);
            list->item(0)->setText("7");
            list->item(1)->setText(second);
            list->setCurrentRow(-1);
            del->click(); // the last entry
            if (std::string(second) == "300") {
                sheet.Button(IDOK)->click(); // refused: the sheet stays
                EXPECT_TRUE(sheet.isVisible());
                EXPECT_EQ(list->currentRow(), 1);
            }
        });
        if (std::string(second) == "300") {
            ASSERT_FALSE(m_messages.texts.empty());
            for (const QString& text : m_messages.texts)
                EXPECT_EQ(text, "Bytes: S57872! [0 - 255]");
            EXPECT_TRUE(light.Bytes().empty());
            continue;
        }
        EXPECT_TRUE(m_messages.texts.empty());
        EXPECT_EQ(light.Bytes(), (std::vector<uint8_t>{7, 255}));
        EXPECT_EQ(light.m_operand, 2);
    }
}

TEST_F(ActionKindPagesTest, BenchmarkPage)
{
    CUnitActBenchmark b;
    // Further value 1 goes to the panel in 16 bits: 70000 is refused naming
    // the field, and nothing of the page is stored; 65535 is kept.
    for (const char* further : {"70000", "65535"}) {
        m_messages.texts.clear();
        Edit(b, [further](CProperty& sheet) {
            EXPECT_EQ(Child<QLineEdit>(sheet, "9021")->text(), "100");
            TypeIntoActionField(sheet, "9021", "1000");
            TypeIntoActionField(sheet, "9022", "100");
            TypeIntoActionField(sheet, "23012", "3");
            Child<QComboBox>(sheet, "9016")->setCurrentIndex(1);
            TypeIntoActionField(sheet, "23013", "ff");
            TypeIntoActionField(sheet, "1354", further);
        });
        if (std::string(further) == "70000") {
            ASSERT_EQ(m_messages.texts.size(), 1u);
            EXPECT_EQ(m_messages.texts.front(), "Further value 1: S57872! [0 - 65535]");
            EXPECT_EQ(b.m_firstA, 100);
            EXPECT_EQ(b.m_further1, 0);
        }
    }
    EXPECT_TRUE(m_messages.texts.empty());
    EXPECT_EQ(b.m_firstA, 1000);
    EXPECT_EQ(b.m_countA, 3);
    EXPECT_EQ(b.m_stepA, 300);
    EXPECT_EQ(b.m_formatB, 1);
    EXPECT_EQ(b.m_firstB, 255);
    EXPECT_EQ(b.m_stepB, 255);
    EXPECT_EQ(b.m_further1, 65535);

    const std::vector<uint8_t> before = CUnitRecord::ToBytes(b);
    Edit(b, [](CProperty& sheet) { TypeIntoActionField(sheet, "9328", "256"); });
    EXPECT_FALSE(m_messages.texts.empty());
    EXPECT_EQ(CUnitRecord::ToBytes(b), before) << "a count beyond 255 is refused";
}

// Applying sets the number of slots and clears every slot's binding, even
// with the number unchanged.
TEST_F(ActionKindPagesTest, SpellPage)
{
    CUnitActSpell spell;
    Edit(spell, [](CProperty& sheet) {
        Child<QRadioButton>(sheet, "1310")->click();
        TypeIntoActionField(sheet, "1323", "3");
    });
    EXPECT_EQ(spell.m_operand, 2);
    ASSERT_EQ(spell.m_slots.size(), 3u);
    spell.m_slots[1].binding.SetSource(&spell);
    Edit(spell, [](CProperty&) {});
    EXPECT_TRUE(spell.m_slots[1].binding.IsEmpty());
    Edit(spell, [](CProperty& sheet) { TypeIntoActionField(sheet, "1323", "100000"); });
    EXPECT_EQ(spell.m_slots.size(), 3u) << "a count beyond 255 is refused";
    EXPECT_FALSE(m_messages.texts.empty());
}

// The export and import actions have no page of their own: the IO data
// plug-in edits them.
TEST_F(ActionKindPagesTest, ExportAndImportThroughTheirPlugin)
{
    CTemplatePluginRegistry::Reset(); // only the built-in plug-ins: the program's own
    ASSERT_TRUE(CTemplatePluginRegistry::Load(CIODataPlugin::kLibraryName));
    CUnitActIOExport e;
    const std::vector<uint8_t> before = CUnitRecord::ToBytes(e);
    Edit(e, [](CProperty& sheet) { EXPECT_TRUE(sheet.findChild<QWidget*>("CPageIOData")); });
    EXPECT_EQ(CUnitRecord::ToBytes(e), before) << "OK unchanged";
    Edit(e, [](CProperty& sheet) {
        Child<QPushButton>(sheet, "addEntry")->click();
        auto* table = Child<QTableWidget>(sheet, "entries");
        table->item(0, 0)->setText("speed");
        table->item(0, 1)->setText("12");
        TypeIntoActionField(sheet, "mode", "2");
        TypeIntoActionField(sheet, "tail2", "9");
        Child<QLineEdit>(sheet, "text")->setText("t");
    });
    ASSERT_EQ(e.m_entries.size(), 1u);
    EXPECT_EQ(e.m_entries[0].name, "speed");
    EXPECT_EQ(e.m_entries[0].value, 12u);
    EXPECT_EQ(e.m_mode, 2);
    EXPECT_EQ(e.m_tail2, 9);
    EXPECT_EQ(e.m_text, "t");

    CUnitActIOImport i;
    Edit(i, [](CProperty& sheet) { TypeIntoActionField(sheet, "number3", "-5"); });
    EXPECT_EQ(i.m_number3, -5);
}

// Array element values entered on the array page, as a user enters them:
// they save, read back byte-identically and reach the compiled image, which
// the program's image reader takes apart, and the image reaches a simulated
// panel.

#include "app/EmptyProject.h"
#include "app/ProjectTestSupport.h"
#include "compile/DownloadImageReader.h"
#include "model/UnitRecord.h"
#include "support/ChildWidget.h"
#include "support/OpeningSheetService.h"
#include "support/PlacedUnit.h"
#include "support/ProgramState.h"
#include "support/ProjectImage.h"
#include "transfer/ProjectDownloadSupport.h"
#include "units/data/UnitArray.h"
#include "units/data/UnitValueArray.h"
#include "units/data/ui/DataPages.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

using namespace sheettest;

namespace {

using Bytes = std::vector<uint8_t>;

class ArrayValuesDownload : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        CProgramStateTest::SetUp();
        RegisterDataPages();
        CPropertySheetService::Install(&m_sheets);
        m_oldMessages = CMessageService::Install(&m_messages);
    }
    void TearDown() override
    {
        CPropertySheetService::Install(nullptr);
        CMessageService::Install(m_oldMessages);
        CProgramStateTest::TearDown();
    }

    // Opens the unit's sheet, enters the kind, count, index and values on
    // the array page and presses OK.
    void Enter(CUnit& unit, int kind, const QStringList& values, int index)
    {
        m_sheets.edit = [&](CProperty& sheet) {
            Choose(Child<QComboBox>(sheet, "9014"), kind);
            Type(Child<QLineEdit>(sheet, "1323"), QString::number(values.size()));
            Type(Child<QLineEdit>(sheet, "1164"), QString::number(index));
            auto* table = Child<QTableWidget>(sheet, "Elements");
            ASSERT_EQ(table->rowCount(), values.size()) << "a row for each element";
            for (int row = 0; row < values.size(); ++row)
                table->item(row, 0)->setText(values[row]);
        };
        EXPECT_TRUE(unit.ShowPropertyDialog(nullptr));
        EXPECT_FALSE(m_sheets.refused) << (m_messages.texts.empty() ? "" : m_messages.texts.back().toStdString());
    }

    static void Choose(QComboBox* combo, int index)
    {
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setText(text);
        Q_EMIT edit->textEdited(text);
    }

    DrivingSheetService m_sheets;
    QuietMessages m_messages;
    CMessageService* m_oldMessages = nullptr;
};

} // namespace

// An INT array (index 1) and a TEXT value array on screen 1 of the TK30-S5
// template project: their records in the image carry what was entered.
TEST_F(ArrayValuesDownload, EnteredValuesSaveReopenAndReachTheImage)
{
    CTempInstall install(projtest::kBuiltInstall);
    DisplayAppState().unitFactory = nullptr; // the program's own classes
    ConnectDeviceConfig();
    std::string error;
    std::string path = projtest::kBuiltInstall + "/" + CEmptyProject::TemplatePath("English", "\\Panel\\TK30\\TK30-S5");
    std::replace(path.begin(), path.end(), '\\', '/');
    ASSERT_TRUE(CProjectFile::Open(path, &error)) << error;

    auto array = PlacedUnit<CUnitArray>(10, 10, 40, 16);
    Enter(*array, CUnitArrayBase::KindInt, {"300", "-2", "0x10"}, 1);
    auto texts = PlacedUnit<CUnitValueArray>(10, 40, 40, 16);
    Enter(*texts, CUnitArrayBase::KindText, {"Pump", "Valve open"}, 0);
    EXPECT_EQ(array->ElementText(0), "300");
    EXPECT_EQ(texts->m_elementLength, 11) << "the longest text with its zero";
    // Reopening the sheet shows the values; OK without a change keeps the record.
    const Bytes before = CUnitRecord::ToBytes(*array);
    m_sheets.edit = [](CProperty& sheet) {
        auto* table = Child<QTableWidget>(sheet, "Elements");
        ASSERT_EQ(table->rowCount(), 3);
        EXPECT_EQ(table->item(2, 0)->text(), "16");
    };
    EXPECT_TRUE(array->ShowPropertyDialog(nullptr));
    EXPECT_EQ(CUnitRecord::ToBytes(*array), before);

    CPic& screen = *ProjectNodes().ScreenFolder->m_children.at(0)->m_pic;
    ASSERT_EQ(screen.m_number, 1);
    screen.AddUnit(std::move(array));
    screen.AddUnit(std::move(texts));
    const Bytes image = projectimage::SaveTwiceAndCompile();
    ASSERT_FALSE(image.empty());

    CDownloadImageReader reader;
    ASSERT_TRUE(reader.Read(image, projectimage::Request().base, false, &error)) << error;
    const CDownloadImageReader::SScreen* one = reader.Screen(1);
    ASSERT_NE(one, nullptr);
    const Bytes expected = {
        0x02, 0x00,                                     // two units
        0x01, 0x00,                                     // the array's unit count
        0x16, 0x00, 0x00, 0x00, 0x00, 0x00,             // array, static, no members, no variables
        0x04, 0x00, 0x00, 0x03, 0x00, 0x01, 0x00,       // 4-byte elements, length 0, 3 elements, index 1
        0x00,                                           // table value
        0x2C, 0x01, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0x10, 0x00, 0x00, 0x00,
        0x01, 0x00,                                     // the value array's unit count
        0x5D, 0x00, 0x00, 0x00, 0x00, 0x00,             // value array, static, no members, no variables
        0x05, 0x0B, 0x00, 0x02, 0x00, 0x00, 0x00,       // texts of 11 bytes, 2 elements, index 0
        'P', 'u', 'm', 'p', 0, 0, 0, 0, 0, 0, 0,
        'V', 'a', 'l', 'v', 'e', ' ', 'o', 'p', 'e', 'n', 0,
    };
    // The screen's colour (one byte on this 256-colour panel), then its units.
    ASSERT_GE(one->body.size(), 1 + expected.size());
    EXPECT_EQ(Bytes(one->body.begin() + 1, one->body.begin() + 1 + std::ptrdiff_t(expected.size())), expected);

    projectdownload::ExpectDownloadReachesPanel(image);
}

// A value the kind cannot take is refused with a message and changes nothing.
TEST_F(ArrayValuesDownload, ValuesTheKindCannotTakeAreRefused)
{
    struct Case
    {
        int kind;
        QString value;
    };
    const Case cases[] = {
        {CUnitArrayBase::KindInt, "pump"},
        {CUnitArrayBase::KindColor, "0x100000000"},
        {CUnitArrayBase::KindBool, ""},
        {CUnitArrayBase::KindText, QString(65535, QChar('x'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.left(20).toStdString());
        CUnitArray array;
        const Bytes before = CUnitRecord::ToBytes(array);
        m_messages.texts.clear();
        m_sheets.edit = [&](CProperty& sheet) {
            Choose(Child<QComboBox>(sheet, "9014"), c.kind);
            Type(Child<QLineEdit>(sheet, "1323"), "2");
            Child<QTableWidget>(sheet, "Elements")->item(1, 0)->setText(c.value);
        };
        array.ShowPropertyDialog(nullptr);
        EXPECT_TRUE(m_sheets.refused);
        ASSERT_EQ(m_messages.texts.size(), 1u);
        EXPECT_TRUE(m_messages.texts[0].startsWith("Element 1: ")) << m_messages.texts[0].toStdString();
        EXPECT_EQ(CUnitRecord::ToBytes(array), before);
    }
}

// A changed count or kind rebuilds the table, and the values the list still
// shows are kept: a grown table keeps its first values, a shrunk one the
// rest, and numbers become the texts of a TEXT table.
TEST_F(ArrayValuesDownload, ResizingKeepsTheValuesStillShown)
{
    CUnitValueArray array;
    Enter(array, CUnitArrayBase::KindInt, {"7", "8"}, 0);
    m_sheets.edit = [](CProperty& sheet) { Type(Child<QLineEdit>(sheet, "1323"), "3"); };
    array.ShowPropertyDialog(nullptr);
    ASSERT_EQ(array.m_items.size(), 3u);
    EXPECT_EQ(array.ElementText(1), "8");
    EXPECT_EQ(array.ElementText(2), "0");

    m_sheets.edit = [](CProperty& sheet) {
        Type(Child<QLineEdit>(sheet, "1323"), "2");
        Choose(Child<QComboBox>(sheet, "9014"), CUnitArrayBase::KindText);
    };
    array.ShowPropertyDialog(nullptr);
    ASSERT_EQ(array.m_items.size(), 2u);
    EXPECT_EQ(array.m_elementKind, CUnitArrayBase::KindText);
    EXPECT_EQ(array.ElementText(0), "7");
    EXPECT_EQ(array.ElementText(1), "8");
}

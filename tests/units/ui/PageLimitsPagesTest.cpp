// Every page field with a limit narrower than the 32 bits a page reads, driven
// through the real pages opened by the program's sheet service: one past the
// limit is refused with a message naming the field and its range and the
// sheet stays open; the limit itself is kept as typed.

#include "SheetDriver.h"

#include "model/PanelSettings.h"
#include "model/UnitCompileContext.h"
#include "support/RecordBytes.h"
#include "units/actions/UnitActAnimalRotate.h"
#include "units/actions/UnitActBenchmark.h"
#include "units/actions/UnitActCall.h"
#include "units/actions/UnitActDatabase.h"
#include "units/actions/UnitActDataAssign.h"
#include "units/actions/UnitActEdge.h"
#include "units/actions/UnitActInput.h"
#include "units/actions/UnitActPulse.h"
#include "units/actions/UnitActQueuePick.h"
#include "units/actions/UnitActRtc.h"
#include "units/actions/UnitActSpecial.h"
#include "units/actions/UnitActStruct.h"
#include "units/actions/UnitActWindow.h"
#include "units/actions/ui/ActionPages.h"
#include "units/data/UnitCamera.h"
#include "units/data/UnitHorse.h"
#include "units/data/UnitTable.h"
#include "units/data/UnitText.h"
#include "units/data/UnitWindow.h"
#include "units/shapes/UnitBlock.h"
#include "units/shapes/UnitMoveAnimal.h"
#include "units/shapes/UnitPaintBlockEx.h"
#include "units/shapes/UnitPaintFold.h"
#include "units/shapes/ui/ShapePages.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <memory>

using namespace sheettest;

namespace {

class PageLimitsPagesTest : public SheetTest
{
protected:
    void SetUp() override
    {
        RegisterActionPages();
        RegisterDataPages();
        RegisterShapePages();
        SheetTest::SetUp();
    }
};

struct SFieldCase
{
    const char* what;
    std::function<std::unique_ptr<CUnit>()> make;
    const char* control;
    const char* field;   // as the message names it
    const char* range;   // as the message gives it
    const char* over;    // one past the limit
    const char* limit;   // the limit itself
    long long stored;    // what the unit keeps of `limit`
    std::function<long long(const CUnit&)> read;
    std::function<void(CProperty&)> prepare = {};
};

template <class T> std::function<std::unique_ptr<CUnit>()> Make() { return [] { return std::make_unique<T>(); }; }
template <class T, class M> std::function<long long(const CUnit&)> Read(M T::* member)
{
    return [member](const CUnit& u) { return static_cast<long long>(dynamic_cast<const T&>(u).*member); };
}

TEST_F(PageLimitsPagesTest, OnePastTheLimitIsRefusedAndTheLimitKept)
{
    const SFieldCase cases[] = {
        {"pick word", Make<CUnitActQueuePick>(), "1295", "Word", "[0 - 65535]", "65536", "65535", 65535,
         Read(&CUnitActQueuePick::m_wordA)},
        {"pick mode value", Make<CUnitActQueuePick>(), "1348", "Mode value", "[0 - 65535]", "65536", "65535", 65535,
         Read(&CUnitActQueuePick::m_modeValue)},
        {"call window", Make<CUnitActCall>(), "1000", "Window number", "[0 - 65535]", "65536", "65535", 65535,
         Read(&CUnitActCall::m_operand)},
        {"window action", Make<CUnitActWindow>(), "1323", "Window number", "[0 - 65535]", "70000", "65535", 65535,
         Read(&CUnitActWindow::m_operand)},
        {"pulse number", Make<CUnitActPulse>(), "1323", "Number", "[0 - 65535]", "65536", "65535", 65535,
         Read(&CUnitActPulse::m_operand)},
        {"clock number", Make<CUnitActRtc>(), "1323", "Number", "[0 - 255]", "256", "255", 255,
         Read(&CUnitActRtc::m_operand)},
        {"edge value (on or off)", Make<CUnitActEdge>(), "1323", "Value", "[0 - 1]", "2", "1", 1,
         Read(&CUnitActEdge::m_operand)},
        {"input value (hexadecimal)", Make<CUnitActInput>(), "1000", "S", "[0 - 255]", "100", "ff", 255,
         Read(&CUnitActInput::m_operand)},
        {"special value", Make<CUnitActSpecial>(), "1000", "S", "[0 - 255]", "300", "255", 255,
         Read(&CUnitActSpecial::m_operand)},
        {"assign text length", Make<CUnitActDataAssign>(), "1323", "Text length", "[0 - 255]", "300", "255", 255,
         Read(&CUnitActDataAssign::m_length),
         [](CProperty& sheet) {
             Choose(Child<QComboBox>(sheet, "1272"), CUnitActDataAssign::kText);
             // A text that fits the limit (a longer one is refused too).
             Type(Child<QLineEdit>(sheet, "1270"), QString(255, QChar('x')));
         }},
        // Pages that write the action themselves, by the widths its
        // download record holds.
        {"benchmark further value 1", Make<CUnitActBenchmark>(), "1354", "Further value 1", "[0 - 65535]", "65536",
         "65535", 65535, Read(&CUnitActBenchmark::m_further1)},
        {"rotate range start", Make<CUnitActAnimalRotate>(), "1017", "Start", "[0 - 65535]", "-1", "65535", 65535,
         Read(&CUnitActAnimalRotate::m_rangeStart),
         [](CProperty& sheet) { Child<QAbstractButton>(sheet, "9141")->click(); }},
        {"rotate range end", Make<CUnitActAnimalRotate>(), "1116", "End", "[0 - 65535]", "65536", "65535", 65535,
         Read(&CUnitActAnimalRotate::m_rangeEnd),
         [](CProperty& sheet) { Child<QAbstractButton>(sheet, "9141")->click(); }},
        {"struct operand", Make<CUnitActStruct>(), "1299", "Operand", "[0 - 255]", "256", "255", 255,
         Read(&CUnitActStruct::m_operand)},
        {"text width", Make<CUnitText>(), "9029", "Width", "[0 - 255]", "300", "255", 255, Read(&CUnitText::m_textWidth),
         [](CProperty& sheet) { Child<QAbstractButton>(sheet, "9027")->click(); }},
        {"text decimals", Make<CUnitText>(), "9030", "Decimals", "[0 - 255]", "256", "255", 255,
         Read(&CUnitText::m_decimals), [](CProperty& sheet) { Child<QAbstractButton>(sheet, "9027")->click(); }},
        {"text number", Make<CUnitText>(), "1323", "Number", "[-2147483648 - 2147483647]", "2147483648",
         "2147483647", 2147483647, Read(&CUnitText::m_intValue),
         [](CProperty& sheet) {
             Child<QAbstractButton>(sheet, "9027")->click();
             Child<QAbstractButton>(sheet, "9003")->click(); // decimal
         }},
        // The block's size goes to the panel in its value width (16 bits
        // here, signed).
        {"block height", Make<CUnitBlock>(), "1234", "Block height", "[-32768 - 32767]", "32768", "32767", 32767,
         Read(&CUnitBlock::m_nBlockHeight)},
        {"block height past 32 bits", Make<CUnitBlock>(), "1234", "Block height", "[-32768 - 32767]", "99999999999",
         "-32768", -32768, Read(&CUnitBlock::m_nBlockHeight)},
        {"block width", Make<CUnitBlock>(), "1233", "Block width", "[-32768 - 32767]", "-32769", "-32768", -32768,
         Read(&CUnitBlock::m_nBlockWidth)},
        // Members a download layout writes in the panel's value width.
        {"level polygon level", Make<CUnitPaintBlockEx>(), "1323", "Level", "[-32768 - 32767]", "32768", "32767",
         32767, Read(&CUnitPaintBlockEx::m_nLevel)},
        // The table's record is written by hand: its rows and first setting
        // in 16 bits, the other settings in the panel's value width.
        {"table rows", Make<CUnitTable>(), "4008", "Rows", "[0 - 65535]", "65536", "65535", 65535,
         Read(&CUnitTable::m_rowCount)},
        {"table setting 1", Make<CUnitTable>(), "4007", "Setting 1", "[0 - 65535]", "-1", "65535", 65535,
         Read(&CUnitTable::m_setting1)},
        {"table setting 2", Make<CUnitTable>(), "9333", "Setting 2", "[-32768 - 32767]", "32768", "32767", 32767,
         Read(&CUnitTable::m_setting2)},
        {"table setting 3", Make<CUnitTable>(), "9334", "Setting 3", "[-32768 - 32767]", "-32769", "-32768", -32768,
         Read(&CUnitTable::m_setting3)},
        {"table setting 4 (named by its check box)", Make<CUnitTable>(), "9335", "Use setting 4", "[-32768 - 32767]",
         "70000", "32767", 32767, Read(&CUnitTable::m_setting4)},
        {"table setting 5 past 32 bits", Make<CUnitTable>(), "9336", "Use setting 5", "[-32768 - 32767]",
         "99999999999", "-32768", -32768, Read(&CUnitTable::m_setting5)},
    };
    for (const SFieldCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CUnit> unit = c.make();
        const long long before = c.read(*unit);
        m_messages.texts.clear();
        Edit(*unit, [&](CProperty& sheet) {
            if (c.prepare)
                c.prepare(sheet);
            Type(Child<QLineEdit>(sheet, c.control), c.over);
        });
        EXPECT_TRUE(m_refused);
        ASSERT_EQ(m_messages.texts.size(), 1u);
        const QString message = m_messages.texts.front();
        EXPECT_TRUE(message.startsWith(c.field)) << message.toStdString();
        EXPECT_TRUE(message.endsWith(QString("! ") + c.range)) << message.toStdString();
        EXPECT_EQ(c.read(*unit), before);

        m_messages.texts.clear();
        Edit(*unit, [&](CProperty& sheet) {
            if (c.prepare)
                c.prepare(sheet);
            Type(Child<QLineEdit>(sheet, c.control), c.limit);
        });
        EXPECT_FALSE(m_refused);
        EXPECT_TRUE(m_messages.texts.empty());
        EXPECT_EQ(c.read(*unit), c.stored);
    }
}

// A display (a bound text) takes the width typed, so it is checked as a
// number's is.
TEST_F(PageLimitsPagesTest, TextWidthOfABoundDisplayIsCheckedToo)
{
    CUnitText bound;
    bound.m_bindValue.variable = bound.AddVariable(std::make_unique<CUnitVarRead>());
    Edit(bound, [&](CProperty& sheet) {
        Type(Child<QLineEdit>(sheet, "1097"), "abc");
        Type(Child<QLineEdit>(sheet, "9029"), "300");
    });
    EXPECT_TRUE(m_refused);
    EXPECT_NE(bound.m_textWidth, 44);
}

// A database field's number is written in 16 bits: Add refuses one past it
// with the field's name and range and adds nothing; the limit is added.
TEST_F(PageLimitsPagesTest, DatabaseFieldNumberPastSixteenBitsIsRefused)
{
    CUnitActDatabase db;
    Edit(db, [&](CProperty& sheet) {
        auto* list = Child<QListWidget>(sheet, "1129");
        Type(Child<QLineEdit>(sheet, "1000"), "F");
        Choose(Child<QComboBox>(sheet, "9501"), 1);
        Type(Child<QLineEdit>(sheet, "1323"), "65536");
        m_messages.texts.clear();
        Child<QPushButton>(sheet, "3003")->click();
        EXPECT_EQ(list->count(), 0);
        ASSERT_EQ(m_messages.texts.size(), 1u);
        EXPECT_EQ(m_messages.texts.front(), "Number: S57872! [1 - 65535]");
        Type(Child<QLineEdit>(sheet, "1323"), "65535");
        Child<QPushButton>(sheet, "3003")->click();
        EXPECT_EQ(list->count(), 1);
    });
    EXPECT_FALSE(m_refused);
    ASSERT_EQ(db.m_fields.size(), 1u);
    EXPECT_EQ(db.m_fields[0].number, 65535);
}

// A polygon's points go to the panel in its value width (16 bits here,
// signed): a point typed past it is refused when it is entered and the list
// keeps its lines; the limit itself is entered and applied.
TEST_F(PageLimitsPagesTest, PolygonPointPastThePanelValueWidthIsRefused)
{
    CUnitPaintFold fold;
    fold.m_x = 10;
    fold.m_y = 10;
    fold.m_width = 100;
    fold.m_height = 100;
    fold.m_points = {{0, 0}, {1000000, 0}, {0, 1000000}};
    fold.CommitGeometry();
    const std::vector<QPoint> before = fold.m_points;
    Edit(fold, [&](CProperty& sheet) {
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            if (sheet.GetPage(i)->objectName() == "CPagePolygon")
                sheet.SetActivePage(i);
        auto* list = Child<QListWidget>(sheet, "1129");
        auto* x = Child<QLineEdit>(sheet, "1016");
        auto* y = Child<QLineEdit>(sheet, "1115");
        ASSERT_EQ(list->count(), 4);
        const struct
        {
            const char* x;
            const char* y;
            const char* field;
        } over[] = {{"32768", "5", "X"}, {"5", "-32769", "Y"}, {"99999999999", "5", "X"}};
        for (const auto& o : over) {
            SCOPED_TRACE(o.field);
            m_messages.texts.clear();
            list->setCurrentRow(3);
            x->setText(o.x);
            y->setText(o.y);
            QTest::keyClick(x, Qt::Key_Return);
            EXPECT_EQ(list->count(), 4);
            ASSERT_EQ(m_messages.texts.size(), 1u);
            const QString message = m_messages.texts.front();
            EXPECT_TRUE(message.startsWith(o.field)) << message.toStdString();
            EXPECT_TRUE(message.endsWith("! [-32768 - 32767]")) << message.toStdString();
        }
        m_messages.texts.clear();
        list->setCurrentRow(3);
        x->setText("32767");
        y->setText("5");
        QTest::keyClick(x, Qt::Key_Return);
        EXPECT_TRUE(m_messages.texts.empty());
        ASSERT_EQ(list->count(), 5);
        EXPECT_EQ(list->item(3)->text(), "P4=[32767,5]");
    });
    EXPECT_FALSE(m_refused);
    ASSERT_EQ(fold.m_points.size(), 4u);
    EXPECT_NE(fold.m_points, before);
}

// Spin boxes take any 32-bit number; those the unit's download writes in
// the panel's value width refuse one past it on OK, name the field and its
// range, and store nothing; the limit itself is stored.
TEST_F(PageLimitsPagesTest, SpinBoxesPastThePanelValueWidthAreRefused)
{
    struct SSpinCase
    {
        const char* what;
        std::function<std::unique_ptr<CUnit>()> make;
        const char* control;
        const char* field;
        const char* range;
        int over;
        int limit;
        std::function<long long(const CUnit&)> read;
    };
    const SSpinCase cases[] = {
        {"window area extent", Make<CUnitWindow>(), "1000", "Area extent", "[-32768 - 32767]", 32768, 32767,
         Read(&CUnitWindow::m_areaExtent)},
        {"window extent", Make<CUnitWindow>(), "1323", "Window extent", "[-32768 - 32767]", -32769, -32768,
         Read(&CUnitWindow::m_windowExtent)},
        {"camera video width", Make<CUnitCamera>(), "9569", "Video width", "[-32768 - 32767]", 70000, 32767,
         Read(&CUnitCamera::m_videoWidth)},
        {"camera video height", Make<CUnitCamera>(), "9425", "Video height", "[-32768 - 32767]", 32768, 32767,
         Read(&CUnitCamera::m_videoHeight)},
        // Its number goes to the panel in 16 bits.
        {"camera number", Make<CUnitCamera>(), "9471", "Number", "[0 - 65535]", 70000, 65535,
         Read(&CUnitCamera::m_number)},
    };
    for (const SSpinCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CUnit> unit = c.make();
        const long long before = c.read(*unit);
        m_messages.texts.clear();
        Edit(*unit, [&](CProperty& sheet) { Child<QSpinBox>(sheet, c.control)->setValue(c.over); });
        EXPECT_TRUE(m_refused);
        ASSERT_EQ(m_messages.texts.size(), 1u);
        EXPECT_EQ(m_messages.texts.front(), QString(c.field) + ": S57872! " + c.range);
        EXPECT_EQ(c.read(*unit), before);

        m_messages.texts.clear();
        Edit(*unit, [&](CProperty& sheet) { Child<QSpinBox>(sheet, c.control)->setValue(c.limit); });
        EXPECT_FALSE(m_refused);
        EXPECT_TRUE(m_messages.texts.empty());
        EXPECT_EQ(c.read(*unit), c.limit);
    }
}

// What the page took is what the panel gets: the extents typed at the
// limits go to the panel as typed, and one read from a file that the width
// cannot hold is kept while the user changes another field.
TEST_F(PageLimitsPagesTest, ExtentsTypedAtTheLimitsAreDownloadedAsTyped)
{
    ASSERT_EQ(PanelSettings().g_CoordBits, 16);
    CUnitWindow unit;
    Edit(unit, [&](CProperty& sheet) {
        Child<QSpinBox>(sheet, "1000")->setValue(-32768);
        Child<QSpinBox>(sheet, "1323")->setValue(32767);
    });
    ASSERT_FALSE(m_refused);
    CUnitCompileContext compile(PanelSettings());
    const recordbytes::Bytes bytes = recordbytes::Download(unit, compile);
    // The head (6 bytes) and the four geometry values come first.
    ASSERT_GE(bytes.size(), 18u);
    EXPECT_EQ(int16_t(bytes[14] | bytes[15] << 8), -32768);
    EXPECT_EQ(int16_t(bytes[16] | bytes[17] << 8), 32767);

    CUnitWindow stored;
    stored.m_areaExtent = 70000; // as an older file may hold it
    Edit(stored, [&](CProperty& sheet) { Child<QSpinBox>(sheet, "9471")->setValue(3); });
    EXPECT_FALSE(m_refused);
    EXPECT_EQ(stored.m_areaExtent, 70000);
    EXPECT_EQ(stored.m_windowNumber, 3);
}

// A path goes to the panel as its first point and then the step from each
// point to the next, all in the panel's value width: a point typed so that
// it or its step does not fit is refused on OK with the range its
// coordinate may take, and the path stays as it was; the limit is taken.
TEST_F(PageLimitsPagesTest, PathPointPastThePanelValueWidthIsRefused)
{
    const struct
    {
        const char* what;
        int row; // the point's entry in the list
        const char* control;
        const char* typed;
        const char* message; // empty: taken
        QPoint stored;
    } cases[] = {
        // The first point's x may take -32737 .. 32767 (the next point's x is 30).
        {"first point past the width", 0, "1016", "32768", "X: S57872! [-32737 - 32767]", {}},
        {"first point past 32 bits", 0, "1115", "99999999999", "Y: S57872! [-32727 - 32767]", {}},
        {"a step past the width", 4, "1016", "-32760", "X: S57872! [-32738 - 32767]", {}},
        {"the step to the next point past the width", 0, "1016", "-32768", "X: S57872! [-32737 - 32767]", {}},
        {"the first point at the limit", 0, "1016", "32767", "", {32767, 0}},
        {"a step at the limit", 4, "1115", "32767", "", {30, 32767}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CUnitMoveAnimal unit;
        ASSERT_TRUE(unit.SetPath({{0, 0}, {30, 40}, {30, 50}}, {50, 10}));
        unit.FitRectToPath();
        unit.CommitGeometry();
        const std::vector<QPoint> before = unit.m_aPoints;
        m_messages.texts.clear();
        Edit(unit, [&](CProperty& sheet) {
            Child<QListWidget>(sheet, "1129")->setCurrentRow(c.row);
            Type(Child<QLineEdit>(sheet, c.control), c.typed);
        });
        if (*c.message) {
            EXPECT_TRUE(m_refused);
            ASSERT_EQ(m_messages.texts.size(), 1u);
            EXPECT_EQ(m_messages.texts.front(), c.message);
            EXPECT_EQ(unit.m_aPoints, before);
            continue;
        }
        EXPECT_FALSE(m_refused);
        EXPECT_TRUE(m_messages.texts.empty());
        ASSERT_EQ(unit.m_aPoints.size(), 3u);
        EXPECT_EQ(unit.m_aPoints[size_t(c.row / 2)], c.stored);
    }
}

// A marquee's length is stored in 16 bits and goes to the panel in its
// value width: the box goes no further than both hold, and a length read
// from a file past it stays while another field changes.
TEST_F(PageLimitsPagesTest, MarqueeLengthStopsAtThePanelValueWidth)
{
    CUnitHorse horse;
    horse.m_lengthSetting = 40000; // as an older file may hold it
    Edit(horse, [&](CProperty& sheet) {
        auto* length = Child<QSpinBox>(sheet, "length");
        EXPECT_EQ(length->maximum(), 32767);
        Child<QSpinBox>(sheet, "byteSetting")->setValue(7);
    });
    EXPECT_FALSE(m_refused);
    EXPECT_EQ(horse.m_lengthSetting, 40000);
    EXPECT_EQ(horse.m_byteSetting, 7);
    horse.m_lengthSetting = 20;
    Edit(horse, [&](CProperty& sheet) { Child<QSpinBox>(sheet, "length")->setValue(32767); });
    EXPECT_EQ(horse.m_lengthSetting, 32767);
}

} // namespace

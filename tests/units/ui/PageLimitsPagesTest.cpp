// Every page field with a limit narrower than the 32 bits a page reads, driven
// through the real pages opened by the program's sheet service: one past the
// limit is refused with a message naming the field and its range and the
// sheet stays open; the limit itself is kept as typed.

#include "SheetDriver.h"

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
#include "units/data/UnitText.h"
#include "units/shapes/UnitBlock.h"
#include "units/shapes/UnitPaintFold.h"
#include "units/shapes/ui/ShapePages.h"

#include <QAbstractButton>
#include <QListWidget>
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
             Type(Child<QLineEdit>(sheet, "1270"), QString(400, QChar('x')));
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

} // namespace

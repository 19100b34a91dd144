/*
 * Exercises five small editor widgets on their own: entries are added or keys sent, and the result
 * is read back through the widget's accessors or callback. The gradient combo is checked by its
 * pixels instead, first by painting styles into an image and then by grabbing the shown combo.
 * Colours go in as 0xBBGGRR, so 0x0000FF is red. Each test builds its own widget and shares
 * nothing with the others.
 */
#include "editor/ui/CodeEdit.h"
#include "editor/ui/ColorListBox.h"
#include "editor/ui/ColorTreeCtrl.h"
#include "editor/ui/LineComboBox.h"
#include "editor/ui/LinearCombobox.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

TEST(ColorTreeCtrlTest, ClassesColourTheirItemsAndTheLaterClassWins)
{
    CColorTreeCtrl tree;
    auto* a = new QTreeWidgetItem(&tree, QStringList{"a"});
    auto* b = new QTreeWidgetItem(&tree, QStringList{"b"});

    tree.AddClassItem(0, a); // no colour yet: ignored
    EXPECT_FALSE(tree.ItemClassColor(a));
    tree.AddClassValue(0, 0x0000FF);
    tree.AddClassValue(2, 0x00FF00);
    tree.AddClassItem(0, a);
    tree.AddClassItem(0, b);
    // b is now in classes 0 and 2 and reports the green of class 2, while a, in class 0 alone,
    // stays red.
    tree.AddClassItem(2, b);
    EXPECT_EQ(tree.ItemClassColor(a), 0x0000FFu);
    EXPECT_EQ(tree.ItemClassColor(b), 0x00FF00u);

    tree.RemoveClassItem(2, a); // not in class 2: nothing changes
    // A class's list holds its colour plus one entry per item: here the colour and b, so 2.
    EXPECT_EQ(tree.ClassValues(2).size(), 2u);
    tree.RemoveClassItem(2, b);
    EXPECT_EQ(tree.ItemClassColor(b), 0x0000FFu);
    // Clearing drops the items but keeps the colour, which is all that remains in the list.
    tree.ClearClass(0);
    EXPECT_FALSE(tree.ItemClassColor(a));
    EXPECT_EQ(tree.ClassValues(0), std::vector<uintptr_t>{0x0000FF});
}

TEST(LinearComboboxTest, TwelveGradientsWithSwappedAndBandedPairs)
{
    CLinearCombobox combo;
    EXPECT_EQ(combo.count(), 12);
    auto render = [](int style) {
        // Odd sides give an exact middle, column 50 and row 20. The red fill tells an undrawn
        // style from a drawn grey.
        QImage image(101, 41, QImage::Format_RGB32);
        image.fill(Qt::red);
        QPainter painter(&image);
        CLinearCombobox::DrawStyle(painter, QRect(0, 0, 101, 41), style);
        return image;
    };
    auto grey = [](const QImage& image, int x, int y) { return qGray(image.pixel(x, y)); };
    // 5 and 6 run along the same diagonal with the colours swapped.
    const QImage five = render(5), six = render(6);
    EXPECT_LT(grey(five, 100, 0), 40);
    EXPECT_GT(grey(five, 0, 40), 215);
    EXPECT_GT(grey(six, 100, 0), 215);
    EXPECT_LT(grey(six, 0, 40), 40);
    // 8 is black-white-black across, 9 the reverse.
    const QImage eight = render(8), nine = render(9);
    EXPECT_LT(grey(eight, 0, 20), 40);
    EXPECT_GT(grey(eight, 50, 20), 215);
    EXPECT_LT(grey(eight, 100, 20), 40);
    EXPECT_GT(grey(nine, 0, 20), 215);
    EXPECT_LT(grey(nine, 50, 20), 40);
    // Outside 0..11 nothing is drawn.
    EXPECT_EQ(render(12).pixel(50, 20), QColor(Qt::red).rgb());
}

TEST(LineComboBoxTest, EntriesAreNumberedAndCarryTheirWidths)
{
    CLineComboBox combo;
    combo.AddLine(1);
    combo.AddLine(3);
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(1), "item1");
    EXPECT_EQ(combo.LineWidth(1), 3);
}

TEST(ColorListBoxTest, EntriesKeepTheirColoursAndTheSwatchSitsLeft)
{
    CColorListBox list;
    EXPECT_EQ(list.AddColorItem("red", 0x0000FF), 0);
    EXPECT_EQ(list.AddColorItem("blue", 0xFF0000), 1);
    EXPECT_EQ(list.ItemColor(1), 0xFF0000u);
    // The second corner is inclusive, so the swatch is 16 wide and 14 high, and starts one pixel
    // left of the item.
    EXPECT_EQ(CColorListBox::SwatchRect(QRect(10, 20, 100, 16)), QRect(QPoint(9, 21), QPoint(24, 34)));
    EXPECT_EQ(CColorListBox::TextRect(QRect(10, 20, 100, 16)).x(), 30);
}

TEST(CodeEditTest, KeysReportTheCaretLineAfterMoving)
{
    CCodeEdit edit;
    edit.setPlainText("a\nb\nc");
    std::vector<int> lines;
    edit.lineChanged = [&lines](int line) { lines.push_back(line); };
    QTest::keyClick(&edit, Qt::Key_Down);
    QTest::keyClick(&edit, Qt::Key_Down);
    QTest::keyClick(&edit, Qt::Key_Up);
    // Lines count from 0. A report made before the caret moved would give 0, 1, 2.
    EXPECT_EQ(lines, (std::vector<int>{1, 2, 1}));
}

// The closed combo shows the chosen gradient in its field, not an empty
// field: black to white across for style 0, the reverse for style 1.
TEST(LinearComboboxTest, TheClosedComboShowsTheChosenGradient)
{
    CLinearCombobox combo;
    combo.resize(200, CLinearCombobox::kItemHeight);
    combo.show();
    auto field = [&combo] {
        QStyleOptionComboBox option;
        option.initFrom(&combo);
        option.editable = false;
        return combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    };
    const QRect r = field();
    // At the least width, 41, the two samples below are still 32 pixels apart.
    ASSERT_GT(r.width(), 40);
    for (int style : {0, 1}) {
        SCOPED_TRACE(style);
        combo.setCurrentIndex(style);
        const QImage image = combo.grab().toImage();
        const int y = r.y() + r.height() / 2;
        const int left = qGray(image.pixel(r.x() + 4, y));
        // Mirrors the left sample: in a field 100 wide the offsets are 4 and 95, each four pixels
        // from its edge.
        const int right = qGray(image.pixel(r.x() + r.width() - 5, y));
        if (style == 0) {
            EXPECT_LT(left, 60);
            EXPECT_GT(right, 195);
        } else {
            EXPECT_GT(left, 195);
            EXPECT_LT(right, 60);
        }
    }
}

#include "platform/ui/StatusPane.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QString>

namespace {

// What the pane draws at `width`, its own height.
QImage Drawn(CStatusPane& pane, int width)
{
    pane.resize(width, pane.sizeHint().height());
    return pane.grab().toImage();
}

// A pane given the width it asks for draws its whole text: what it shows is
// what it shows with room to spare. (The texts' widths in this font are not
// whole pixels; a width rounded down by a fraction had the pane cut the text
// it had room for, "Slave device: (non...".)
TEST(StatusPaneTest, AtItsOwnWidthThePaneDrawsItsWholeText)
{
    const QString texts[] = {
        "Slave device: (none)",
        "Main device: Compact PLC KPL100",
        "Main device: Remote I/O station KRIO16",
        "Main device: Drive controller KDRV20",
        "Slave device: Remote I/O station KRIO16",
        "TK30-S5  5.7\" 320x240, 256 colours, two serial ports",
        "RF85-T10  10.4\" 800x600, 65536 colours, USB",
        "Simulating since 10:18:56",
        "Simulation stopped at 23:59:59",
        "Simulation ended (code 255)",
        "X: 799,Y: 599",
        "il1",
        "W",
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        CStatusPane pane;
        pane.setText(text);
        const int width = pane.sizeHint().width();
        const QImage tight = Drawn(pane, width);
        EXPECT_FALSE(pane.TextElided());
        const QImage roomy = Drawn(pane, width + 40).copy(0, 0, tight.width(), tight.height());
        EXPECT_EQ(tight, roomy);
        // Narrower, it says that the text is cut, and draws less of it.
        const QImage cut = Drawn(pane, width - 12);
        EXPECT_TRUE(pane.TextElided());
        EXPECT_NE(cut, roomy.copy(0, 0, cut.width(), cut.height()));
    }
}

// The least width a pane asks for holds what a changing text needs (the
// position pane): a shorter text keeps that width, a longer one widens it.
TEST(StatusPaneTest, ThePaneKeepsItsNominalWidthAndGrowsBeyondIt)
{
    const int nominal = CStatusPane::WidthFor(CStatusPane().font(), "X:-0000,Y:-0000");
    CStatusPane pane(nullptr, nominal);
    EXPECT_EQ(pane.sizeHint().width(), nominal);
    pane.setText("X:  17,Y:  23");
    EXPECT_EQ(pane.sizeHint().width(), nominal);
    pane.setText("X:-99999,Y:-99999");
    EXPECT_EQ(pane.sizeHint().width(), pane.TextWidth());
    EXPECT_GT(pane.TextWidth(), nominal);
}

// A text with a path in it that does not fit: the path gives way, its folder
// in the middle down to "…/" and the file's name, so that the reason after it
// stays whole until the pane is too narrow for the rest as well; the pane asks
// for the room of the text with the name alone, and draws what ShownText says.
TEST(StatusPaneTest, ThePathGivesWayBeforeTheReason)
{
    const QString path = "/home/operator/projects/line three/filling station/recipes 2024/good.vxp";
    const QString text = "Autosave failed: cannot write " + path + ": No space left on device.";
    CStatusPane pane;
    pane.setText(text);
    pane.SetElidablePart(path);
    const int whole = pane.sizeHint().width();
    const auto width = [&](const QString& shownPath) {
        return CStatusPane::WidthFor(pane.font(), "Autosave failed: cannot write " + shownPath + ": No space left on device.");
    };
    const int nameOnly = width("\u2026/good.vxp");
    EXPECT_EQ(pane.minimumSizeHint().width(), nameOnly);
    const struct
    {
        int width;
        const char* pathShown; // how the path ends, or null when the reason is cut
    } cases[] = {
        {whole, "/good.vxp"},
        {whole - 60, "/recipes 2024/good.vxp"}, // the folder's middle gives way
        {nameOnly + 2, "\u2026/good.vxp"}, // the folder has gone
        {width("\u2026") + 2, "\u2026"},  // the name's middle too
        {width("\u2026") - 30, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const QImage drawn = Drawn(pane, c.width);
        const QString shown = pane.ShownText();
        EXPECT_EQ(shown == text, c.width >= whole) << shown.toStdString();
        EXPECT_LE(CStatusPane::WidthFor(pane.font(), shown), c.width) << shown.toStdString();
        if (c.pathShown) {
            EXPECT_TRUE(shown.startsWith("Autosave failed: cannot write ")) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(QString(c.pathShown) + ": No space left on device.")) << shown.toStdString();
        } else {
            EXPECT_FALSE(shown.endsWith(": No space left on device.")) << shown.toStdString();
        }
        CStatusPane plain;
        plain.setText(shown);
        EXPECT_EQ(Drawn(plain, c.width), drawn);
    }
    // The folder's part shown still starts as the folder does.
    Drawn(pane, whole - 60);
    EXPECT_TRUE(pane.ShownText().startsWith("Autosave failed: cannot write /home/")) << pane.ShownText().toStdString();
}

} // namespace

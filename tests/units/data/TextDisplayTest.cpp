/*
 * Checks what CUnitText shows: the string it formats, the layout of a time, the size of its lines
 * and the pixels it paints. The string tests hold FormatDisplayText and FormatTime against tables
 * of expected results. The drawing tests paint units from MakeText into small images through a
 * CDC, then count the pixels of one colour or compare whole images. As a unit keeps pictures
 * between paints, some tests draw one unit several times and compare it with a new unit or with a
 * direct PaintText. One test changes the settings behind PanelSettings() and puts them back at its
 * end.
 */
#include "TextTestSupport.h"

#include "model/AppServices.h"
#include "model/PanelSettings.h"
#include "platform/Dc.h"

#include <QImage>
#include <QRegularExpression>

#include <bit>
#include <functional>

using namespace texttest;

namespace {

class TextDisplay : public TextTest
{
};

// Counts exact matches only. A pixel blended from two colours has another value and is left out,
// so the tests ask for none, for more than a threshold, or for the whole area, not for an exact
// number of letter pixels.
int CountColour(const QImage& image, uint32_t colorref)
{
    // A colorref holds red in its low byte and blue in its third, QRgb the other way round:
    // 0x00FF0000 becomes red 0, green 0, blue 255, which reads 0x0000FF once the alpha byte is
    // masked off.
    const QRgb want = qRgb(int(colorref & 0xFF), int((colorref >> 8) & 0xFF), int((colorref >> 16) & 0xFF));
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF) ? 1 : 0;
    return n;
}

} // namespace

TEST_F(TextDisplay, DisplayTextOfEveryKindFormatAndMode)
{
    struct Case
    {
        const char* name;
        // In these rows kind 1 is text and 0 a number, and format 0 to 3 picks decimal,
        // hexadecimal, float or unsigned. For unbound numbers the width takes in the sign and, for
        // floats, the point. A point put into an integer comes on top: 255 at width 4 with one
        // decimal gives two blanks and f.f, five characters.
        int kind, format, width, decimals, zeros, mode, sysFont;
        // A bound row gets a runtime variable without a value, so a placeholder is expected. Here
        // the width counts digits alone: width 6 with two decimals gives a sign, four zeros, the
        // point and two zeros. Of the number placeholders only the decimal one has a sign.
        // Password stars leave out the point too: width 3 with one decimal is three stars.
        bool bound;
        // Used by the integer rows, while the float rows take real. The point goes in by position:
        // 42 at width 4 with two decimals is filled to 0042 and becomes 00.42. The negative row
        // differs: -5 is filled to -0005 and the point follows the last digit. As unsigned, -1
        // reads as 2^32 - 1.
        int32_t value;
        double real;
        // Compared byte for byte. With the system font the placeholder of width 5 is three
        // two-byte pairs, six bytes, so an odd width is rounded up to whole pairs.
        std::string want;
    };
    const Case cases[] = {
        {"static text", 1, 0, 9, 2, 0, 0, 0, false, 0, 0, "Hi"},
        {"string display", 1, 0, 5, 0, 0, 0, 0, true, 0, 0, "AAAAA"},
        {"string display, system font", 1, 0, 5, 0, 0, 0, 1, true, 0, 0, "\xD6\xD0\xD6\xD0\xD6\xD0"},
        {"password display", 1, 0, 4, 0, 0, 2, 0, true, 0, 0, "****"},
        {"password number display", 0, 0, 3, 1, 0, 2, 0, true, 0, 0, "***"},
        {"password mode unbound shows the text", 1, 0, 4, 0, 0, 2, 0, false, 0, 0, "Hi"},
        {"bound decimal", 0, 0, 6, 2, 0, 0, 0, true, 0, 0, "-0000.00"},
        {"bound hexadecimal", 0, 1, 3, 1, 0, 0, 0, true, 0, 0, "FF.F"},
        {"bound float", 0, 2, 4, 1, 0, 0, 0, true, 0, 0, "000.0"},
        {"bound unsigned", 0, 3, 3, 0, 0, 0, 0, true, 0, 0, "000"},
        {"negative decimal, point appended", 0, 0, 5, 1, 1, 0, 0, false, -5, 0, "-0005."},
        {"decimal with point", 0, 0, 5, 1, 1, 0, 0, false, 5, 0, "0000.5"},
        {"decimal padded with blanks", 0, 0, 5, 0, 0, 0, 0, false, 5, 0, "    5"},
        {"hexadecimal with zeros", 0, 1, 4, 0, 1, 0, 0, false, 255, 0, "00ff"},
        {"hexadecimal with blanks and point", 0, 1, 4, 1, 0, 0, 0, false, 255, 0, "  f.f"},
        {"float with zeros", 0, 2, 8, 2, 1, 0, 0, false, 0, 3.14159, "00003.14"},
        {"float with blanks", 0, 2, 8, 2, 0, 0, 0, false, 0, 3.14159, "    3.14"},
        {"unsigned of a negative value", 0, 3, 0, 0, 0, 0, 0, false, -1, 0, "4294967295"},
        {"unsigned with point", 0, 3, 4, 2, 1, 0, 0, false, 42, 0, "00.42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new unit for each row, so that no field or binding set by one row reaches the next.
        auto u = MakeText();
        u->m_kind = c.kind;
        u->m_format = c.format;
        u->m_textWidth = c.width;
        u->m_decimals = c.decimals;
        u->m_leadingZeros = c.zeros;
        u->m_displayMode = c.mode;
        u->m_systemFont = c.sysFont;
        u->m_intValue = c.value;
        u->m_doubleValue = c.real;
        if (c.bound)
            u->m_bindValue.variable = AddVar(*u, CUnitValue::None(VT_RUNTIME));
        EXPECT_EQ(u->FormatDisplayText(), c.want);
    }
}

TEST_F(TextDisplay, TimeLayouts)
{
    struct Case
    {
        int format;
        bool zeros;
        std::string want;
    };
    // The call below passes year 987, month 1, day 2, hour 3, minute 4 and second 5, all
    // different, so each figure in a result tells which part it came from. Layout 1 is day, hour
    // and minute; layout 3 is day, hour, minute and second. With zeros the year is filled to four
    // figures and the other parts to two. The layouts run from 0 to 5, so 6 and -1 lie outside
    // them.
    const Case cases[] = {
        {0, true, "03:04:05"},
        {1, true, "02:03:04"},
        {2, false, "1-2 3:4"},
        {3, true, "02-03 04:05"},
        {4, true, "01-02 03:04:05"},
        {5, true, "0987-01-02 03:04:05"},
        {5, false, "987-1-2 3:4:5"},
        {6, true, ""},
        {-1, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(CUnitText::FormatTime(c.format, c.zeros, 987, 1, 2, 3, 4, 5), c.want);
    }
    auto u = MakeText();
    u->m_bindValue.variable = AddVar(*u, CUnitValue::None(VT_RUNTIME));
    u->m_displayMode = CUnitText::ModeDateTime;
    u->m_leadingZeros = 1;
    u->m_timeFormat = 5;
    // Checks the shape and not the value: layout 5 with leading zeros has four figures for the
    // year and two for each other part. The anchors at both ends rule out any text around it.
    const QRegularExpression now("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$");
    EXPECT_TRUE(now.match(QString::fromStdString(u->FormatDisplayText())).hasMatch()) << u->FormatDisplayText();
}

TEST_F(TextDisplay, ShadowOffsets)
{
    struct Case
    {
        int direction, distance, dx, dy;
    };
    // Degrees run counter-clockwise from the right while y grows downwards, so 90 gives a negative
    // dy. The result is in whole pixels: 45 degrees at distance 3 is 3 * 0.707 = 2.12 on each
    // axis, giving 2 and -2.
    for (Case c : {Case{45, 3, 2, -2}, Case{0, 4, 4, 0}, Case{90, 2, 0, -2}, Case{180, 1, -1, 0}, Case{225, 3, -2, 2}}) {
        SCOPED_TRACE(c.direction);
        EXPECT_EQ(CUnitText::ShadowOffset(c.direction, c.distance), QPoint(c.dx, c.dy));
    }
}

TEST_F(TextDisplay, MeasureTextLinesTakesTheWidestLine)
{
    QImage image(10, 10, QImage::Format_RGB32);
    CDC dc(&image);
    const QSize one = CUnitText::MeasureTextLines(&dc, "ab");
    const QSize wide = CUnitText::MeasureTextLines(&dc, "abcdef");
    // The pair of carriage return and line feed has to count as one break. Taken as two, it would
    // add an empty line, and the height would no longer be exactly twice that of one line.
    const QSize two = CUnitText::MeasureTextLines(&dc, "ab\r\nabcdef");
    EXPECT_GT(wide.width(), one.width());
    EXPECT_EQ(two.height(), 2 * one.height());
    EXPECT_GE(two.width(), wide.width());
}

// The unit keeps its text layout between paints: after each change of the
// text, the font or the effects, a unit drawn before draws exactly what a
// new unit with the same fields draws, in one context and across contexts.
TEST_F(TextDisplay, RedrawAfterAChangeMatchesANewUnit)
{
    // Each call has its own white image and its own context, so two results differ only through
    // the units. The size leaves a margin around a unit at 5, 5 of 150 by 50, which ends at 155,
    // 55.
    auto render = [](CUnitText& u) {
        QImage image(160, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        CDC dc(&image);
        u.Draw(&dc, false);
        return image;
    };
    // The kept unit is drawn twice between changes: pictures are made the
    // second time a unit is drawn alike.
    auto kept = MakeText(5, 5, 150, 50);
    kept->m_text = "ab";
    render(*kept);
    render(*kept);
    struct Change
    {
        const char* name;
        std::function<void(CUnitText&)> apply;
    };
    // The rows build on each other, so their order matters: the outline stays on from its first
    // row until "no outline", and the rows between test their change on an outlined text. A row
    // added in the middle alters what every later row draws.
    const Change changes[] = {
        {"longer text", [](CUnitText& u) { u.m_text = "abcdefgh"; }},
        {"two lines", [](CUnitText& u) { u.m_text = "abc\rWWWWW"; }},
        {"taller font", [](CUnitText& u) { u.m_font.lfHeight = -24; }},
        {"bold", [](CUnitText& u) { u.m_font.lfWeight = 700; }},
        {"another face", [](CUnitText& u) { u.m_font.SetFaceName("Courier New"); }},
        {"centred", [](CUnitText& u) { u.m_hAlign = 1; }},
        {"outline", [](CUnitText& u) { u.EditEffects().words[STextEffects::OutlineOn] = 1; }},
        {"outline text changed", [](CUnitText& u) { u.m_text = "Wxyz"; }},
        {"wider outline", [](CUnitText& u) { u.EditEffects().words[STextEffects::OutlineWidth] = 4; }},
        {"outline colour", [](CUnitText& u) { u.EditEffects().words[STextEffects::OutlineColor] = 0x0000FF; }},
        {"outline, taller font", [](CUnitText& u) { u.m_font.lfHeight = -30; }},
        {"outline, right aligned", [](CUnitText& u) { u.m_hAlign = 2; }},
        {"outline, bottom aligned", [](CUnitText& u) { u.m_vAlign = 2; }},
        {"outline, moved", [](CUnitText& u) { u.m_x = 2; }},
        {"outline, narrower", [](CUnitText& u) { u.m_width = 120; }},
        {"opaque", [](CUnitText& u) { u.m_transparent = 0; }},
        {"back colour", [](CUnitText& u) { u.m_backColor = 0x00FFFF00; }},
        {"transparent", [](CUnitText& u) { u.m_transparent = 1; }},
        {"gradient fill", [](CUnitText& u) {
             u.EditEffects().words[STextEffects::FillOn] = 1;
             u.EditEffects().words[STextEffects::FillKind] = 2;
             // The gradient's three colours are the third to fifth words counted from FillColor1;
             // the first two belong to the hatch. The words are 32-bit integers, so the middle
             // position further down is stored as the bits of its float: a plain conversion of 0.2
             // would store 0.
             u.EditEffects().words[STextEffects::FillColor1 + 2] = 0x0000FF;
             u.EditEffects().words[STextEffects::FillColor1 + 3] = 0x00FF00;
             u.EditEffects().words[STextEffects::FillColor1 + 4] = 0xFF0000;
         }},
        {"gradient last colour", [](CUnitText& u) { u.EditEffects().words[STextEffects::FillColor1 + 4] = 0x00FFFF; }},
        {"gradient middle", [](CUnitText& u) { u.EditEffects().words[STextEffects::MiddlePosition] = std::bit_cast<uint32_t>(0.2f); }},
        {"gradient, moved", [](CUnitText& u) { u.m_y = 1; }},
        {"gradient, longer text", [](CUnitText& u) { u.m_text = "WWWWWW"; }},
        {"hatch fill", [](CUnitText& u) { u.EditEffects().words[STextEffects::FillKind] = 1; }},
        {"hatch style", [](CUnitText& u) { u.EditEffects().words[STextEffects::HatchStyle] = 3; }},
        {"hatch colour", [](CUnitText& u) { u.EditEffects().words[STextEffects::FillColor1] = 0x008000; }},
        {"hatch, moved", [](CUnitText& u) { u.m_x = 5; }},
        {"solid fill", [](CUnitText& u) { u.EditEffects().words[STextEffects::FillKind] = 0; }},
        {"text colour", [](CUnitText& u) { u.m_textColor = 0x00FF00FF; }},
        {"shadow", [](CUnitText& u) {
             u.EditEffects().words[STextEffects::ShadowOn] = 1;
             u.EditEffects().words[STextEffects::ShadowColor] = 0x404040;
             u.EditEffects().words[STextEffects::ShadowDistance] = 3;
         }},
        {"shadow direction", [](CUnitText& u) { u.EditEffects().words[STextEffects::ShadowDirection] = 135; }},
        {"shadow distance", [](CUnitText& u) { u.EditEffects().words[STextEffects::ShadowDistance] = 5; }},
        {"shadow colour", [](CUnitText& u) { u.EditEffects().words[STextEffects::ShadowColor] = 0x00C000; }},
        {"extruded shadow", [](CUnitText& u) { u.EditEffects().words[STextEffects::ShadowStyle] = 1; }},
        {"shadow to the upper left", [](CUnitText& u) { u.EditEffects().words[STextEffects::ShadowStyle] = 3; }},
        {"no outline", [](CUnitText& u) { u.EditEffects().words[STextEffects::OutlineOn] = 0; }},
        {"another face with effects", [](CUnitText& u) { u.m_font.SetFaceName("Courier New"); }},
        {"italic with effects", [](CUnitText& u) { u.m_font.lfItalic = 1; }},
        {"two lines with effects", [](CUnitText& u) { u.m_text = "ab\rWW"; }},
        {"no effects, shorter text", [](CUnitText& u) {
             // The outline is already off from an earlier row, so clearing these two switches
             // leaves a plain text. It is also much shorter than the one before, so any part of
             // the older picture still drawn would show beside it.
             u.EditEffects().words[STextEffects::ShadowOn] = 0;
             u.EditEffects().words[STextEffects::FillOn] = 0;
             u.m_text = "x";
         }},
    };
    // Holds the changes so far, in order. Replaying them brings a new unit to the same fields
    // without its ever having been drawn in an earlier state: at "taller font" it gets the longer
    // text, the two lines and then the font.
    std::vector<std::function<void(CUnitText&)>> applied;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply(*kept);
        applied.push_back(c.apply);
        auto fresh = MakeText(5, 5, 150, 50);
        fresh->m_text = "ab";
        for (const auto& a : applied)
            a(*fresh);
        EXPECT_EQ(render(*kept), render(*fresh));
        // The comparison above was the first drawing after the change. This second one lets the
        // unit make its picture, so that the next change meets a picture that has gone out of
        // date.
        render(*kept);
    }

    // One context drawing texts of two fonts in turn draws each as a context
    // of its own does.
    auto big = MakeText(5, 5, 150, 50);
    big->m_text = "Big";
    big->m_font.lfHeight = -30;
    auto small = MakeText(5, 5, 150, 50);
    small->m_text = "small";
    small->m_font.lfHeight = -10;
    QImage together(160, 60, QImage::Format_RGB32);
    together.fill(Qt::white);
    {
        CDC dc(&together);
        big->Draw(&dc, false);
        small->Draw(&dc, false);
        // Drawn again after the small text, so a font left in the context by the unit before would
        // show here.
        big->Draw(&dc, false);
    }
    QImage apart(160, 60, QImage::Format_RGB32);
    apart.fill(Qt::white);
    // The same three drawings in the same order, but with a new context for each, so nothing can
    // pass from one to the next.
    for (CUnitText* u : {big.get(), small.get(), big.get()}) {
        CDC dc(&apart);
        u->Draw(&dc, false);
    }
    EXPECT_EQ(together, apart);
}

// A text with effects drawn from the picture the unit keeps gives the pixels
// of painting it straight onto the target, at every zoom and scroll of the
// view, on the first paint and on the paints after it; the target's pixels
// around and between the letters stay as they were.
TEST_F(TextDisplay, KeptEffectsPictureDrawsAsPaintingStraight)
{
    struct Mapping
    {
        const char* name;
        // The scale is viewport over window, so 3 over 2 is zoom 1.5. With the origin at -5, -9
        // the unit's corner at 6, 4 lands on 6 * 1.5 - 5 = 4 and 4 * 1.5 - 9 = -3: its top lies
        // above the image, which tests a unit that is cut off.
        int window, viewport;
        QPoint viewportOrg;
    };
    const Mapping mappings[] = {
        {"one to one", 1, 1, {0, 0}},
        {"scrolled", 1, 1, {-7, 3}},
        {"zoom 2", 1, 2, {0, 0}},
        {"zoom 1.5, scrolled", 2, 3, {-5, -9}},
        {"zoom 0.75", 4, 3, {1, 0}},
    };
    struct Look
    {
        const char* name;
        std::function<void(CUnitText&)> apply;
    };
    const Look looks[] = {
        {"outline and gradient", [](CUnitText& u) {
             auto& w = u.EditEffects().words;
             w[STextEffects::OutlineOn] = 1;
             w[STextEffects::OutlineWidth] = 2;
             w[STextEffects::OutlineColor] = 0x000080;
             w[STextEffects::FillOn] = 1;
             w[STextEffects::FillKind] = 2;
             w[STextEffects::FillColor1 + 2] = 0x00FFFF;
             w[STextEffects::FillColor1 + 3] = 0xFFFFFF;
             w[STextEffects::FillColor1 + 4] = 0x0080FF;
         }},
        {"opaque, extruded shadow and hatch", [](CUnitText& u) {
             auto& w = u.EditEffects().words;
             u.m_transparent = 0;
             w[STextEffects::ShadowOn] = 1;
             w[STextEffects::ShadowStyle] = 1;
             w[STextEffects::ShadowDirection] = 300;
             w[STextEffects::ShadowDistance] = 4;
             w[STextEffects::ShadowColor] = 0x303030;
             w[STextEffects::FillOn] = 1;
             w[STextEffects::FillKind] = 1;
             w[STextEffects::HatchStyle] = 4;
             w[STextEffects::FillColor1] = 0x0000FF;
             w[STextEffects::FillColor1 + 1] = 0x00FF00;
         }},
        {"italic, two lines, shadow and text colour", [](CUnitText& u) {
             auto& w = u.EditEffects().words;
             u.m_text = "Wj\rgQ";
             u.m_font.lfItalic = 1;
             u.m_hAlign = 1;
             w[STextEffects::ShadowOn] = 1;
             w[STextEffects::ShadowDistance] = 3;
             w[STextEffects::ShadowColor] = 0xFF00FF;
             // The fill kind is left as MakeText has it, so the body takes the text colour and not
             // a hatch or a gradient.
             w[STextEffects::FillOn] = 1;
         }},
    };
    // A background of many colours, so that a pixel the text leaves alone
    // shows when it changed.
    auto target = [] {
        // Large enough for the largest zoom: at zoom 2 a unit at 6, 4 of 90 by 44 ends at 192, 96.
        QImage image(200, 120, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 13) & 0xFF, ((x + y) * 5) & 0xFF));
        return image;
    };
    for (const Look& look : looks) {
        // One unit serves all mappings of a look, so the first paint at a new zoom meets the
        // picture kept for the zoom before it and must not use it unchanged.
        auto u = MakeText(6, 4, 90, 44);
        u->m_text = "AQw";
        u->m_font.lfHeight = -26;
        u->m_transparent = 1;
        // Comes after the values above because a look may replace them: the third one sets its own
        // text, and the second makes the unit opaque.
        look.apply(*u);
        for (const Mapping& m : mappings) {
            SCOPED_TRACE(std::string(look.name) + ", " + m.name);
            auto map = [&](CDC& dc) {
                // The mode comes first because in GDI the extents can be set only in the isotropic
                // and anisotropic modes.
                dc.SetMapMode(MM_ANISOTROPIC);
                dc.SetWindowExt(m.window, m.window);
                dc.SetViewportExt(m.viewport, m.viewport);
                dc.SetViewportOrg(m.viewportOrg.x(), m.viewportOrg.y());
            };
            QImage straight = target();
            {
                CDC dc(&straight);
                map(dc);
                QRect bound;
                u->GetBoundRect(bound);
                // The reference image: PaintText gets the text, effects, colours and rectangle
                // that the unit itself holds, without going through Draw.
                u->PaintText(&dc, u->FormatDisplayText(), u->Effects(), u->m_textColor, u->m_backColor, bound, true);
            }
            // Without this check the comparisons below would also pass if neither way painted
            // anything.
            ASSERT_NE(straight, target()) << "the text paints something";
            // Three paints cover the three states of the unit: the first at this mapping, the
            // second, at which the picture is made, and the third, which can draw from it. Each
            // starts from an untouched background.
            for (int paint = 0; paint < 3; ++paint) {
                QImage kept = target();
                CDC dc(&kept);
                map(dc);
                u->Draw(&dc, false);
                EXPECT_EQ(kept, straight) << "paint " << paint;
            }
        }
    }
}

// The gradient of a text is shown in the panel's colours: a kept unit
// follows a change of panel as a new unit draws it.
TEST_F(TextDisplay, KeptGradientFollowsAChangeOfPanel)
{
    const SPanelSettings saved = PanelSettings();
    struct Restore
    {
        const SPanelSettings& saved;
        // Runs however the test is left, and after the units are destroyed, since they are
        // declared later. It reports the change as well, so that nothing goes on with this test's
        // palette.
        ~Restore()
        {
            PanelSettings() = saved;
            AppServices().PanelChanged();
        }
    } restore{saved};
    auto make = [] {
        auto u = MakeText(0, 0, 120, 50);
        u->m_text = "WMW";
        u->m_font.lfHeight = -36;
        u->m_font.lfWeight = 700;
        u->m_transparent = 1;
        auto& w = u->EditEffects().words;
        w[STextEffects::FillOn] = 1;
        w[STextEffects::FillKind] = 2;
        // None of the three colours is black or white, so a panel with only those two has to show
        // the gradient differently.
        w[STextEffects::FillColor1 + 2] = 0x2060A0;
        w[STextEffects::FillColor1 + 3] = 0x80C040;
        w[STextEffects::FillColor1 + 4] = 0xA02060;
        return u;
    };
    auto render = [](CUnitText& u) {
        QImage image(120, 50, QImage::Format_RGB32);
        image.fill(Qt::white);
        CDC dc(&image);
        u.Draw(&dc, false);
        return image;
    };
    auto kept = make();
    PanelSettings().g_PanelPalette.clear();
    PanelSettings().g_ColorBits = 24;
    // Called once both fields are written, so whatever reacts to the change finds a palette and a
    // colour depth that belong together. The two changes below keep the same order.
    AppServices().PanelChanged();
    const QImage fullColour = render(*kept);
    EXPECT_EQ(fullColour, render(*make()));
    EXPECT_EQ(render(*kept), fullColour) << "drawn from its picture";

    PanelSettings().g_PanelPalette = {0x000000, 0xFFFFFF};
    PanelSettings().g_ColorBits = 1;
    AppServices().PanelChanged();
    const QImage twoColours = render(*kept);
    EXPECT_EQ(twoColours, render(*make()));
    // Shows that the palette does reach the gradient. If it had no effect, the other comparisons
    // would pass even for a unit that ignored the panel.
    EXPECT_NE(twoColours, fullColour);
    EXPECT_EQ(render(*kept), twoColours) << "drawn from its picture";

    PanelSettings().g_PanelPalette.clear();
    PanelSettings().g_ColorBits = 24;
    AppServices().PanelChanged();
    // Back at the first settings the same unit must give its first image again, with nothing left
    // of the picture in two colours.
    EXPECT_EQ(render(*kept), fullColour);
}

TEST_F(TextDisplay, DrawingPaintsTextAndBackgroundAsSet)
{
    constexpr uint32_t kRed = 0x000000FF, kBlue = 0x00FF0000, kGreen = 0x0000FF00;
    struct Case
    {
        const char* name;
        int transparent;
        bool shadow;
        bool fill;
        // Once an effect is on, the letters are painted in the text colour only if the fill is on
        // too. So "shadow only" expects no red, "shadow and fill" does, and the plain rows show
        // red without the fill switch.
        bool wantBack, wantText, wantShadow;
    };
    const Case cases[] = {
        {"opaque plain", 0, false, false, true, true, false},
        {"transparent plain", 1, false, false, false, true, false},
        {"shadow only", 1, true, false, false, false, true},
        {"shadow and fill", 0, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto u = MakeText(5, 5, 80, 30);
        u->m_text = "WWW";
        u->m_textColor = kRed;
        u->m_backColor = kBlue;
        u->m_transparent = c.transparent;
        if (c.shadow) {
            u->EditEffects().words[STextEffects::ShadowOn] = 1;
            u->EditEffects().words[STextEffects::ShadowDistance] = 2;
            u->EditEffects().words[STextEffects::ShadowColor] = kGreen;
        }
        if (c.fill)
            u->EditEffects().words[STextEffects::FillOn] = 1;
        QImage image(100, 50, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            CDC dc(&image);
            u->Draw(&dc, false);
        }
        EXPECT_EQ(CountColour(image, kBlue) > 0, c.wantBack);
        EXPECT_EQ(CountColour(image, kRed) > 0, c.wantText);
        EXPECT_EQ(CountColour(image, kGreen) > 0, c.wantShadow);
    }
}

TEST_F(TextDisplay, HiddenUnitDrawsNothing)
{
    auto u = MakeText(0, 0, 50, 20);
    u->m_display = 0;
    QImage image(60, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc(&image);
        u->Draw(&dc, false);
    }
    // All 1800 pixels must still be white, which rules out the background as well as the text.
    EXPECT_EQ(CountColour(image, 0xFFFFFF), 60 * 30);
}

// The effects as the panel shows them: an outline of the given width, the
// hatch style's pattern in its two colours, the gradient in its own three
// colours (never the hatch's), and a face the system lacks drawn as
// "Times new Roman".
TEST_F(TextDisplay, EffectsDrawOutlineWidthHatchAndGradient)
{
    constexpr uint32_t kRed = 0x000000FF, kBlue = 0x00FF0000, kGreen = 0x0000FF00, kYellow = 0x0000FFFF;
    auto paint = [](CUnitText& u) {
        QImage image(120, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        CDC dc(&image);
        // Calls PaintText with a fixed rectangle, so the unit's own position and Draw play no part
        // in the result.
        u.PaintText(&dc, u.m_text, u.Effects(), u.m_textColor, u.m_backColor, QRect(4, 4, 110, 50), false);
        return image;
    };
    auto big = [] {
        auto u = MakeText(0, 0, 120, 60);
        u->m_text = "WM";
        u->m_font.lfHeight = -36;
        u->m_font.lfWeight = 700;
        u->m_transparent = 1;
        // Black is used by none of the effects below, so a black pixel can only be a letter body
        // painted in the text colour.
        u->m_textColor = 0;
        return u;
    };

    // Outline: a wider pen paints more of the outline colour.
    int outline[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        auto u = big();
        u->EditEffects().words[STextEffects::OutlineOn] = 1;
        u->EditEffects().words[STextEffects::OutlineColor] = kGreen;
        u->EditEffects().words[STextEffects::OutlineWidth] = i == 0 ? 1 : 5;
        const QImage image = paint(*u);
        outline[i] = CountColour(image, kGreen);
        EXPECT_EQ(CountColour(image, 0), 0) << "the body is not filled without the fill switch";
    }
    // A minimum for the thin outline, so that the ratio below is not measured from next to
    // nothing. The wide pen has five times the width but needs only more than twice the pixels,
    // which leaves room for strokes that overlap.
    EXPECT_GT(outline[0], 20);
    EXPECT_GT(outline[1], outline[0] * 2);

    // Hatch: both colours of the pattern in the body, no text colour.
    {
        auto u = big();
        u->EditEffects().words[STextEffects::FillOn] = 1;
        u->EditEffects().words[STextEffects::FillKind] = 1;
        u->EditEffects().words[STextEffects::HatchStyle] = 0;
        u->EditEffects().words[STextEffects::FillColor1] = kRed;
        u->EditEffects().words[STextEffects::FillColor1 + 1] = kBlue;
        const QImage image = paint(*u);
        EXPECT_GT(CountColour(image, kRed), 10);
        EXPECT_GT(CountColour(image, kBlue), 10);
        EXPECT_EQ(CountColour(image, 0), 0);
    }

    // Gradient: from the first colour at the top left to the last at the
    // bottom right; the hatch colours play no part.
    {
        auto u = big();
        u->EditEffects().words[STextEffects::FillOn] = 1;
        u->EditEffects().words[STextEffects::FillKind] = 2;
        // Yellow in both hatch words acts as a marker. Halfway between red and green the gradient
        // is about 128, 128, 0, so full yellow could come only from these words.
        u->EditEffects().words[STextEffects::FillColor1] = kYellow;
        u->EditEffects().words[STextEffects::FillColor1 + 1] = kYellow;
        u->EditEffects().words[STextEffects::FillColor1 + 2] = kRed;
        u->EditEffects().words[STextEffects::FillColor1 + 3] = kGreen;
        u->EditEffects().words[STextEffects::FillColor1 + 4] = kBlue;
        const QImage image = paint(*u);
        EXPECT_EQ(CountColour(image, kYellow), 0);
        // The leftmost painted pixel is near the first colour, the rightmost near the last.
        QRgb first = 0, last = 0;
        bool seen = false;
        // Goes column by column, each from the top. So first is the topmost painted pixel of the
        // leftmost painted column, and last, overwritten at each painted pixel, ends as the lowest
        // one of the rightmost column.
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                    if (!seen)
                        first = image.pixel(x, y);
                    last = image.pixel(x, y);
                    seen = true;
                }
        ASSERT_TRUE(seen);
        // Compares red with blue instead of asking for the pure end colours, as the outermost
        // letter pixels need not lie at the very ends of the gradient.
        EXPECT_GT(qRed(first), qBlue(first)) << "red end at the left";
        EXPECT_GT(qBlue(last), qRed(last)) << "blue end at the right";
    }

    // Face fallback of the effects.
    auto u = big();
    u->m_font.SetFaceName("No Such Face 4711");
    // The replacement is made in the font handed out for effects. DrawFont still gives the name
    // that was set, so the fallback does not overwrite the unit's own font.
    EXPECT_EQ(u->EffectsFont().FaceName(), "Times new Roman");
    EXPECT_EQ(u->DrawFont().FaceName(), "No Such Face 4711");
    u->m_font.SetFaceName("");
    EXPECT_EQ(u->EffectsFont().FaceName(), "");
}

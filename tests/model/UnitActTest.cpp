/*
 * Checks action units through a bare subclass of CUnitAct and through CUnitNop: the operand and
 * its binding, placing, hit testing, the byte record, the property sheet and drawing. The type
 * name doubles as the label, so it sets the size of a placed unit and the text that is drawn.
 * Tests that depend on strings, text sizes or the background put their own hooks in place before
 * the unit is used. The drawing test counts pixels by colour and so does not rely on exact letter
 * shapes.
 */
#include "model/UnitAct.h"

#include "app/DisplayApp.h"
#include "model/PagePosActCommonSetup.h"
#include "model/ScreenEnvironment.h"
#include "model/UnitNop.h"
#include "model/UnitRecord.h"
#include "model/UnitServices.h"
#include "platform/Dc.h"
#include "platform/PropertySheetRecorder.h"
#include "TestUnits.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace testunits;

namespace {

constexpr uint32_t kBeepKey = 5003;

// Adds just a key and a name, so what the tests see is the behaviour of CUnitAct itself. The four
// letters of the name matter for the expected label width.
class TestBeep : public CUnitAct
{
public:
    uint32_t GetTypeKey() const override { return kBeepKey; }
    std::string GetTypeName() const override { return "Beep"; }
};

// Reading a record creates units by key. Without the added key the actions in the round trip could
// not be created, as TestUnitFactory gives null for keys it does not know.
std::unique_ptr<CUnit> ActFactory(uint32_t key)
{
    if (key == kBeepKey)
        return std::make_unique<TestBeep>();
    return TestUnitFactory(key);
}

class UnitActTest : public CProgramStateTest
{
protected:
};

TEST_F(UnitActTest, NewActionHasOneOperandProperty)
{
    TestBeep a;
    EXPECT_EQ(a.m_operand, 0);
    EXPECT_TRUE(a.m_bindOperand.IsEmpty());
    EXPECT_EQ(a.m_bindOperand.PropertyIndex(), -1);
    EXPECT_EQ(a.GetPropertyCount(), 1);
    void* field = nullptr;
    CUnitBinding* binding = nullptr;
    EXPECT_TRUE(a.GetProperty(0, &field, &binding));
    EXPECT_EQ(field, &a.m_operand);
    EXPECT_EQ(binding, &a.m_bindOperand);
    EXPECT_FALSE(a.GetProperty(1, &field, &binding));
    EXPECT_EQ(a.GetPropertyIndex(&a.m_operand), 0);
    EXPECT_EQ(a.GetPropertyIndex(&a.m_x), -1) << "an action has no geometry properties";

    // Answers for id 9 alone, so the expected name also proves which string is asked for.
    UnitServices().loadString = [](int id) { return id == 9 ? std::string("Operand") : std::string(); };
    std::vector<std::string> names;
    std::vector<int> kinds;
    a.ListProperties(names, kinds);
    EXPECT_EQ(names, std::vector<std::string>{"Operand"});
    EXPECT_EQ(kinds, std::vector<int>{10});
}

TEST_F(UnitActTest, OperandValue)
{
    TestBeep a;
    a.m_operand = 7;
    CUnitValue v = a.GetPropertyValue(0);
    EXPECT_EQ(v.Code(), VT_INT);
    EXPECT_EQ(int32_t(v.Bits32()), 7);
    // An index past the single property gives a missing value without a block, not an error.
    EXPECT_EQ(a.GetPropertyValue(1).Code(), VT_MISSING);
    EXPECT_FALSE(a.GetPropertyValue(1).HasBlock());

    // TestVar starts with a runtime value, so the code changes from VT_INT to VT_RUNTIME once the
    // binding takes precedence over the stored 7.
    TestVar var;
    a.m_bindOperand.variable = &var;
    EXPECT_EQ(a.GetPropertyValue(0).Code(), VT_RUNTIME);
}

// Folding replaces a binding by its value when that value is known now. A runtime value keeps its
// binding; a missing or non-numeric one loses the binding and leaves the operand as it was.
TEST_F(UnitActTest, FoldingTheOperand)
{
    TestVar runtime;
    TestRect source;
    source.m_width = 12;

    TestBeep live; // bound to a device variable: stays bound
    live.m_bindOperand.variable = &runtime;
    live.FoldConstantBindings();
    EXPECT_EQ(live.m_bindOperand.variable, &runtime);

    TestBeep linked; // linked to a property that gives an int: folded
    linked.m_bindOperand.SetSource(&source);
    // Index 3 is the width in the order X, Y, Height, Width, so the operand becomes 12.
    linked.m_bindOperand.SetPropertyIndex(3);
    linked.FoldConstantBindings();
    EXPECT_EQ(linked.m_operand, 12);
    EXPECT_TRUE(linked.m_bindOperand.IsEmpty());

    TestBeep missing; // a missing source: cleared, operand kept
    missing.m_operand = 4;
    missing.m_bindOperand.SetSource(&source);
    // TestRect has four properties, 0 to 3, so index 8 has no value to fold.
    missing.m_bindOperand.SetPropertyIndex(8);
    missing.FoldConstantBindings();
    EXPECT_EQ(missing.m_operand, 4);
    EXPECT_TRUE(missing.m_bindOperand.IsEmpty());

    TestBeep colour; // a value that is no number: cleared as well
    TestVar colourVar;
    colourVar.value = CUnitValue::Color(0xFF);
    colour.m_bindOperand.variable = &colourVar;
    colour.FoldConstantBindings();
    EXPECT_TRUE(colour.m_bindOperand.IsEmpty());
    EXPECT_EQ(colour.m_operand, 0);
}

TEST_F(UnitActTest, ActionsAreNotScaledOrResized)
{
    TestBeep a;
    a.m_x = 10, a.m_y = 20, a.m_width = 30, a.m_height = 12;
    a.CommitGeometry();
    // Scaling about the origin by 2 and 3 would turn the box into 20, 60, 60, 36; an action has to
    // keep its numbers.
    a.ScaleAbout(0, 0, 2.0, 3.0);
    a.TrackResize(nullptr, QPoint(0, 0), QPoint(50, 50), 7);
    EXPECT_EQ(std::vector<int>({a.m_x, a.m_y, a.m_width, a.m_height}), std::vector<int>({10, 20, 30, 12}));
}

TEST_F(UnitActTest, HitTestAndCursorUseTheHalfOpenFieldRectangle)
{
    TestBeep a;
    a.m_x = 10, a.m_y = 20, a.m_width = 30, a.m_height = 12;
    struct Case
    {
        int x, y, hit, cursor;
    };
    // The box covers x 10 to 39 and y 20 to 31. The point 39,31 is the last one inside, while x =
    // 40 and y = 32 already miss.
    const Case cases[] = {
        {10, 20, 2, 32646}, {39, 31, 2, 32646}, {40, 25, 0, 0}, {25, 32, 0, 0}, {9, 25, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(a.HitTest(c.x, c.y), c.hit);
        EXPECT_EQ(a.GetCursorAt(c.x, c.y), c.cursor);
    }
    // Hit testing normalises a rectangle dragged up and left.
    a.m_x = 40, a.m_y = 32, a.m_width = -30, a.m_height = -12;
    // From 40 by -30 and 32 by -12 comes the same box as before. The stored corner 40,32 is now
    // its excluded right and bottom edge, so it misses.
    EXPECT_EQ(a.HitTest(10, 20), 2);
    EXPECT_EQ(a.HitTest(40, 32), 0);
}

TEST_F(UnitActTest, PlacedActionTakesTheSizeOfItsLabel)
{
    // Fixed letter sizes make the result independent of installed fonts: Beep measures 4 * 7 = 28
    // by 13.
    UnitServices().measureText = [](const std::string& text) { return QSize(int(text.size()) * 7, 13); };
    TestBeep a;
    // Dragged up and left. Normalising gives the corner 50 - 20 = 30 and 40 - 10 = 30, and the
    // label size then replaces the dragged 20 by 10.
    a.m_x = 50, a.m_y = 40, a.m_width = -20, a.m_height = -10;
    // The mode goes in and out: 1 ends a placement, and EndTrack sets it back to 0.
    int mode = 1;
    a.EndTrack(nullptr, 0, 0, &mode);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(std::vector<int>({a.m_x, a.m_y, a.m_width, a.m_height}), std::vector<int>({30, 30, 28, 13}));
    // The saved width follows as well, so the new size has been committed and not just displayed.
    EXPECT_EQ(a.m_savedWidth, 28);

    CUnitNop nop;
    nop.m_x = 5;
    mode = 1;
    nop.EndTrack(nullptr, 0, 0, &mode);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(std::vector<int>({nop.m_x, nop.m_width, nop.m_height, nop.m_savedWidth}),
              std::vector<int>({5, 21, 13, 21}));
    // A deliberately different width: had mode 2 committed it, the saved width would be 99 instead
    // of the 21 from placing.
    nop.m_width = 99;
    mode = 2;
    nop.EndTrack(nullptr, 0, 0, &mode);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(nop.m_savedWidth, 21) << "nothing committed for other modes";
}

TEST_F(UnitActTest, ActionRecordIsTheBaseRecordPlus14Bytes)
{
    TestBeep a;
    a.m_operand = -3;
    const std::vector<uint8_t> bytes = CUnitRecord::ToBytes(a);
    // The rectangle adds no fields to the base record, so its length is the base length to compare
    // with.
    TestRect plain;
    const std::vector<uint8_t> base = CUnitRecord::ToBytes(plain);
    ASSERT_EQ(bytes.size(), base.size() + 14);
    EXPECT_EQ(a.GetSaveSize(), int(bytes.size()));
    // The size check above has to stop the test on a mismatch, because stepping back 14 bytes
    // needs at least that many.
    const std::vector<uint8_t> tail(bytes.end() - 14, bytes.end());
    // After the bytes 1 and 0 comes the operand -3, lowest byte first as FD FF FF FF. The eight FF
    // bytes are two values of -1, the form of an empty binding.
    EXPECT_EQ(tail, (std::vector<uint8_t>{1, 0, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                           0xFF}));
}

// Bindings are pointers in memory, so the record has to store them in a form that leads to the
// matching units of the copy. One action is bound to a variable of its parent, the other to the
// operand of its sibling, which covers both kinds.
TEST_F(UnitActTest, ActionRecordRoundTripKeepsTheOperandBinding)
{
    auto key = std::make_unique<TestRect>();
    CUnit* var = key->AddVariable(std::make_unique<TestVar>());
    auto* beep = static_cast<TestBeep*>(key->AddSubUnit(std::make_unique<TestBeep>()));
    beep->m_operand = 5;
    beep->m_bindOperand.variable = var;
    auto* linked = static_cast<TestBeep*>(key->AddSubUnit(std::make_unique<TestBeep>()));
    linked->m_bindOperand.SetSource(beep);
    linked->m_bindOperand.SetPropertyIndex(0);
    // A unit without an operand after the two actions shows that reading is still in step when
    // they are done.
    key->AddSubUnit(std::make_unique<CUnitNop>());

    std::string error;
    const std::vector<uint8_t> bytes = CUnitRecord::ToBytes(*key, &error);
    ASSERT_EQ(int(bytes.size()), key->GetSaveSize()) << error;
    auto copy = CUnitRecord::FromBytes(bytes, ActFactory, &error);
    ASSERT_TRUE(copy) << error;
    ASSERT_EQ(copy->m_subUnits.size(), 3u);
    auto* beep2 = dynamic_cast<TestBeep*>(copy->m_subUnits[0].get());
    auto* linked2 = dynamic_cast<TestBeep*>(copy->m_subUnits[1].get());
    ASSERT_TRUE(beep2 && linked2);
    EXPECT_EQ(beep2->m_operand, 5);
    // Compared with the variable of the copy: a pointer to the original would look right in value
    // but refer to another tree.
    EXPECT_EQ(beep2->m_bindOperand.variable, copy->m_vars[0].get());
    EXPECT_EQ(linked2->m_bindOperand.Source(), beep2);
    EXPECT_EQ(linked2->m_bindOperand.PropertyIndex(), 0);
    // Writing the copy again must give identical bytes, which also covers fields not checked one
    // by one.
    EXPECT_EQ(CUnitRecord::ToBytes(*copy), bytes);

    // Cuts the record at each length short of the full one; a partial record must give null and
    // not a half-built unit.
    for (size_t n = 0; n < bytes.size(); ++n) {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(n));
        EXPECT_EQ(CUnitRecord::FromBytes(cut, ActFactory), nullptr) << n;
    }
}

TEST_F(UnitActTest, NopHasNoProperties)
{
    CUnitNop nop;
    EXPECT_EQ(nop.GetTypeKey(), 109u);
    EXPECT_EQ(nop.GetTypeName(), "NOP");
    EXPECT_EQ(nop.m_width, 20);
    EXPECT_EQ(nop.m_height, 10);
    EXPECT_EQ(nop.m_templateCode, -1);
    EXPECT_EQ(nop.GetPropertyCount(), 0);
    void* field = nullptr;
    // The binding pointer may be null here, since there is no property to report.
    EXPECT_FALSE(nop.GetProperty(0, &field, nullptr));
    EXPECT_EQ(nop.GetPropertyIndex(&nop.m_x), -1);
    EXPECT_EQ(nop.GetPropertyValue(0).Code(), VT_MISSING);
    std::vector<std::string> names;
    std::vector<int> kinds;
    nop.ListProperties(names, kinds);
    EXPECT_TRUE(names.empty());
    // Its sheet: the action position page alone, with the label's place,
    // lock and display flag, captioned "NOP".
    CPropertySheetRecorder sheets;
    // Has to be in place before the dialog is asked for, because the request is read from the
    // recorder afterwards.
    sheets.Install();
    nop.m_x = 3;
    nop.m_lock = 1;
    EXPECT_TRUE(nop.ShowPropertyDialog(nullptr));
    ASSERT_EQ(sheets.Requests().size(), 1u);
    const SPropertySheetRequest& request = sheets.Requests()[0];
    EXPECT_EQ(request.caption, "NOP");
    EXPECT_EQ(request.subject, &nop);
    EXPECT_EQ(request.pages, std::vector<std::string>{"CPagePosActCommon"});
    const auto* position = dynamic_cast<const SPagePosActCommonSetup*>(request.SetupOf(0));
    // Stops the test here if the page has another setup type, as the pointer is used in the next
    // lines.
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->x, 3);
    EXPECT_EQ(position->lock, 1);
    // Not set by the test: a new unit is displayed by default.
    EXPECT_EQ(position->display, 1);
}

// ---- drawing ------------------------------------------------------------------------

COLORREF PixelAt(const QImage& image, int x, int y)
{
    // QRgb and COLORREF keep red and blue at opposite ends, so the colour is rebuilt channel by
    // channel and not cast.
    const QRgb c = image.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

// The pixels of a colour inside [left, right) x [top, bottom).
int CountColour(const QImage& image, COLORREF colour, int left, int top, int right, int bottom)
{
    // Right and bottom are excluded, so a single column is x to x + 1. A line that includes its
    // end pixel needs one more in the limit.
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            n += PixelAt(image, x, y) == colour;
    return n;
}

// Runs four cases, both kinds of unit on a light and on a dark background. The unit is placed by
// its label, drawn on an image with a margin, then checked for restored DC state, for colours and
// for the shape of the frame.
TEST_F(UnitActTest, ActionAndNopDrawTheirLabelInAFrameInTheContrastColour)
{
    struct Case
    {
        const char* what;
        COLORREF background;
    };
    const Case cases[] = {{"white screen", RGB(255, 255, 255)}, {"dark blue screen", RGB(0, 0, 128)}};
    for (const Case& c : cases) {
        for (int kind = 0; kind < 2; ++kind) {
            std::unique_ptr<CUnit> unit;
            if (kind == 0)
                unit = std::make_unique<TestBeep>();
            else
                unit = std::make_unique<CUnitNop>();
            SCOPED_TRACE(std::string(c.what) + ", " + unit->GetTypeName());
            ScreenEnvironment().projectBackground = [&] { return c.background; };
            const COLORREF ink = DisplayApp().GetContrastColor(c.background);
            // If ink and background were equal, the pixel counts below could not tell drawing from
            // empty space.
            ASSERT_NE(ink, c.background);

            // Placed with the default measuring: the frame fits the label.
            unit->m_x = 10, unit->m_y = 8;
            int mode = 1;
            unit->EndTrack(nullptr, 0, 0, &mode);
            CDC measure;
            ASSERT_EQ(QSize(unit->m_width, unit->m_height), measure.GetTextExtent(unit->GetTypeName()));
            // A minimum size, so that the dashed bottom line has room for gaps and the label can
            // reach the ink count expected of it.
            ASSERT_GT(unit->m_width, 10);
            ASSERT_GT(unit->m_height, 8);
            const int x = unit->m_x, y = unit->m_y, right = x + unit->m_width, bottom = y + unit->m_height;

            // The 10 extra pixels on the right and at the bottom, with the offset of 10 and 8 at
            // the other sides, leave room for stray ink to show.
            QImage image(right + 10, bottom + 10, QImage::Format_RGB32);
            image.fill(QColor(GetRValue(c.background), GetGValue(c.background), GetBValue(c.background)));
            CDC dc(&image);
            // Pen, colours and mode are set to values Draw has no reason to choose, so a state it
            // fails to put back is noticed. The green background with OPAQUE would also show up as
            // green pixels behind text or in dash gaps.
            const CPen pen(PS_SOLID, 3, RGB(1, 2, 3));
            dc.SelectObject(pen);
            dc.SetTextColor(RGB(4, 5, 6));
            dc.SetBkColor(RGB(0, 255, 0));
            dc.SetBkMode(OPAQUE);
            unit->Draw(&dc, true);

            EXPECT_EQ(dc.GetCurrentPen(), pen);
            EXPECT_EQ(dc.GetTextColor(), RGB(4, 5, 6));
            EXPECT_EQ(dc.GetBkMode(), OPAQUE);
            EXPECT_EQ(CountColour(image, RGB(0, 255, 0), 0, 0, image.width(), image.height()), 0)
                << "text cell and dash gaps stay transparent";
            // Ink and background together must account for the whole image, so a blended edge
            // pixel would fail this too.
            EXPECT_EQ(CountColour(image, ink, 0, 0, image.width(), image.height()) +
                          CountColour(image, c.background, 0, 0, image.width(), image.height()),
                      image.width() * image.height())
                << "only the contrast colour is drawn";

            // The frame: it starts at the unit's corner down the left edge,
            // runs dashed along the bottom (with gaps) and up the right edge
            // at x + width, and nothing lies beyond its right and bottom lines.
            EXPECT_EQ(CountColour(image, ink, x, y, x + 1, bottom + 1), unit->m_height + 1);
            // Some ink is enough here, because the dashes that come round the corner may leave
            // gaps anywhere on this edge.
            EXPECT_GT(CountColour(image, ink, right, y, right + 1, bottom + 1), 0);
            const int bottomInk = CountColour(image, ink, x, bottom, right + 1, bottom + 1);
            // The bottom line has width + 1 pixels. For a width of 28 the count must lie from 15
            // to 28: more than half, but not solid.
            EXPECT_GT(bottomInk, unit->m_width / 2);
            EXPECT_LT(bottomInk, unit->m_width + 1) << "the pen is dashed";
            // This and the next three checks cover the strips to the right, below, to the left and
            // above, so no ink may lie outside the frame.
            EXPECT_EQ(CountColour(image, ink, right + 1, 0, image.width(), image.height()), 0);
            EXPECT_EQ(CountColour(image, ink, 0, bottom + 1, image.width(), image.height()), 0);
            EXPECT_EQ(CountColour(image, ink, 0, 0, x, image.height()), 0);
            EXPECT_EQ(CountColour(image, ink, 0, 0, image.width(), y), 0);

            // The label: ink inside the frame (nothing spilled past it, above).
            EXPECT_GT(CountColour(image, ink, x + 1, y + 1, right, bottom), 10);

            // A fresh image, since the first one already holds the drawn label.
            QImage hidden(image.size(), QImage::Format_RGB32);
            hidden.fill(Qt::white);
            CDC hiddenDc(&hidden);
            unit->m_display = 0;
            unit->Draw(&hiddenDc, true);
            EXPECT_EQ(CountColour(hidden, RGB(255, 255, 255), 0, 0, hidden.width(), hidden.height()),
                      hidden.width() * hidden.height())
                << "a hidden unit draws nothing";
            // The unit is still hidden, so Draw has to return without needing the DC.
            unit->Draw(nullptr, true);
        }
    }
}

} // namespace

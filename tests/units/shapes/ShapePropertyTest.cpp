/*
 * Checks what the filled shapes show to the rest of the program: start values, the numbered
 * property list, folding of bindings, the gradient cache flag, property sheets, panel colours and
 * creation by key. Tests set a unit's public fields directly and read the result back through its
 * methods. The property index ties many of them together: 0 to 7 are fixed, and from 8 on come the
 * colour items of the current fill style, so a change of m_nFillStyle renumbers the end of the
 * list. Panel settings are shared program state and have to be set before the constructor or call
 * that reads them.
 */
#include "ShapeTestSupport.h"

#include "model/FakeView.h"
#include "model/PageColorCommonSetup.h"
#include "model/PagePosStdCommonSetup.h"
#include "platform/PropertySheetRecorder.h"
#include "units/shapes/PageLineStyleSetup.h"
#include "units/shapes/PageRoundRectSetup.h"

using namespace shapetest;

namespace {

// Adds nothing to ShapeTest. The separate type gives these tests their own suite name, since
// TEST_F uses the fixture's class name for the suite.
class ShapeProperty : public ShapeTest
{
};

} // namespace

TEST_F(ShapeProperty, NewShapeDefaults)
{
    // Set before the unit is built, because the constructor takes its fill colour from the project
    // background. Setting it afterwards would leave the fill at the earlier background.
    PanelSettings().g_ProjectBackground = 0x00102030;
    CUnitPaintRectRound u;
    EXPECT_EQ(u.m_bFillOn, 1);
    EXPECT_EQ(u.m_nFillStyle, FillSolid);
    EXPECT_EQ(u.m_crFill, 0x00102030u);
    // The line starts in the contrast colour of that same background, so the outline of a new
    // shape stands out from its fill.
    EXPECT_EQ(u.m_crLineColor, DisplayApp().GetContrastColor(0x00102030));
    EXPECT_EQ(u.m_nLineWidth, 1);
    EXPECT_EQ(u.m_nPenStyle, 0);
    EXPECT_EQ(u.m_nRadius, 10);
    // A new shape has no gradient prepared yet, so its cache starts as stale.
    EXPECT_EQ(u.m_bCacheStale, 1);
    // The most derived shape still reports the class name of the common base, so this string
    // cannot tell a round rectangle from an ellipse. GetTypeKey does that.
    EXPECT_EQ(std::string(u.GetRuntimeClass()), "CUnitPaint");
    for (int i = 0; i < u.GetPropertyCount(); ++i) {
        CUnitBinding* b = nullptr;
        // Either output pointer of GetProperty may be null when the caller does not want it. The
        // assertion stops the test before a null binding could be dereferenced on the next line.
        ASSERT_TRUE(u.GetProperty(i, nullptr, &b)) << i;
        EXPECT_FALSE(b->IsBound()) << i;
    }
}

TEST_F(ShapeProperty, PropertyCountsAndNamesFollowTheFillStyle)
{
    // One shape with a fill style, the fill switch and the colour item names expected after the
    // eight fixed properties.
    struct Case
    {
        const char* name;
        std::unique_ptr<CUnitPaint> unit;
        int style;
        int fillOn;
        std::vector<std::string> colourItems;
    };
    // The unfilled case still lists its colour, so the fill switch does not shorten the list; only
    // the style decides. Style 7 has no colour items, which leaves exactly the eight fixed
    // properties.
    Case cases[] = {
        {"solid rectangle", std::make_unique<CUnitPaintRect>(), FillSolid, 1, {"Solid Color"}},
        {"mesh rectangle", std::make_unique<CUnitPaintRect>(), FillDot, 1, {"Solid Color"}},
        {"shade ellipse", std::make_unique<CUnitPaintEllipse>(), FillMeek, 1, {"Meek Color"}},
        {"hatch ellipse", std::make_unique<CUnitPaintEllipse>(), FillHatch, 1, {"Fore Color", "Back Color"}},
        {"linear rectangle",
         std::make_unique<CUnitPaintRect>(),
         FillLinear,
         1,
         {"Linear Color1", "Linear Color2", "Linear Color3", "Linear Color4", "Linear Color5"}},
        {"centre round rectangle", std::make_unique<CUnitPaintRectRound>(), FillCenter, 1,
         {"Center Color", "Surround Color"}},
        {"unfilled round rectangle", std::make_unique<CUnitPaintRectRound>(), FillSolid, 0, {"Solid Color"}},
        {"unknown style", std::make_unique<CUnitPaintRect>(), 7, 1, {}},
    };
    // Taken by reference because a Case owns its unit through a unique_ptr and cannot be copied.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.unit->m_nFillStyle = c.style;
        c.unit->m_bFillOn = c.fillOn;
        // Eight fixed properties plus the items of the style. A linear fill has five colours and
        // so gives 13, a hatch has two and gives 10.
        EXPECT_EQ(c.unit->GetPropertyCount(), 8 + int(c.colourItems.size()));
        std::vector<std::string> names;
        std::vector<int> kinds;
        c.unit->ListProperties(names, kinds);
        // The order is the index: 4 is the pen style, 5 the line width, 6 the line colour and 7
        // the fill switch. The tests below use these numbers directly.
        std::vector<std::string> want = {"#13", "#14", "#132", "#133", "#160", "#161", "#159", "#162"};
        want.insert(want.end(), c.colourItems.begin(), c.colourItems.end());
        EXPECT_EQ(names, want);
        std::vector<int> wantKinds = {1, 1, 10, 10, 3, 4, 0, 9};
        // Each colour item has kind 0, the same as the line colour at index 6, so padding with
        // zeros completes the list for a style of any length.
        wantKinds.resize(want.size(), 0);
        EXPECT_EQ(kinds, wantKinds);
        // No property beyond the count.
        EXPECT_FALSE(c.unit->GetProperty(c.unit->GetPropertyCount(), nullptr, nullptr));
        // Reading one past the end gives a value with the code VT_MISSING, so the caller gets an
        // answer it can test.
        EXPECT_EQ(c.unit->GetPropertyValue(c.unit->GetPropertyCount()).Code(), VT_MISSING);
    }
}

TEST_F(ShapeProperty, UnboundValuesTakeTheirTypes)
{
    CUnitPaintRect u;
    // A hatch has two colour items, which puts m_crFill at index 8 and m_nFill2 at index 9.
    u.m_nFillStyle = FillHatch;
    u.m_nPenStyle = 0x102;
    u.m_nLineWidth = 0x1FF;
    u.m_crLineColor = 0x123456;
    u.m_bFillOn = 1;
    u.m_crFill = 0xAA;
    u.m_nFill2 = 0xBB;
    // The code, bits and block size expected for one property index. The size matters on its own:
    // the byte values take 1 byte, while colours and the switch take 4.
    struct Case
    {
        int index;
        int code;
        uint32_t bits;
        size_t size;
    } cases[] = {
        {4, VT_U8, 0x02, 1},        // the low byte of the pen style
        {5, VT_U8, 0xFF, 1},        // and of the line width
        {6, VT_COLOR, 0x123456, 4}, {7, VT_ONOFF, 1, 4}, {8, VT_COLOR, 0xAA, 4},
        {9, VT_COLOR, 0xBB, 4},     {0, VT_RAW, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const CUnitValue v = u.GetPropertyValue(c.index);
        EXPECT_EQ(v.Code(), c.code);
        EXPECT_EQ(v.Bits32(), c.bits);
        EXPECT_EQ(v.Block().size(), c.size);
    }
    // A bound property gives its source's value.
    u.m_bindLineWidth.variable = AddVar(u, CUnitValue::Int(7));
    EXPECT_EQ(u.GetPropertyValue(5).Code(), VT_INT);
    EXPECT_EQ(u.GetPropertyValue(5).Bits32(), 7u);
}

TEST_F(ShapeProperty, PropertyIndexesOfFields)
{
    CUnitPaintRect u;
    u.m_nFillStyle = FillSolid;
    EXPECT_EQ(u.GetPropertyIndex(&u.m_nPenStyle), 4);
    EXPECT_EQ(u.GetPropertyIndex(&u.m_nLineWidth), 5);
    EXPECT_EQ(u.GetPropertyIndex(&u.m_crLineColor), 6);
    EXPECT_EQ(u.GetPropertyIndex(&u.m_bFillOn), 7);
    EXPECT_EQ(u.GetPropertyIndex(&u.m_crFill), 8);
    EXPECT_EQ(u.GetPropertyIndex(&u.m_height), 2);
    // The two lookups report a miss differently. A solid fill does not use m_nFill2, so
    // FindColorItemIndex answers 255 while GetPropertyIndex answers -1; a caller must test for the
    // right one.
    EXPECT_EQ(u.FindColorItemIndex(&u.m_nFill2, 8), 255);
    EXPECT_EQ(u.GetPropertyIndex(&u.m_nFill2), -1);
    u.m_nFillStyle = FillHatch;
    // The second argument is the index of the first colour item. m_nFill2 is the second item of a
    // hatch, hence 8 + 1 = 9.
    EXPECT_EQ(u.FindColorItemIndex(&u.m_nFill2, 8), 9);
    u.m_nFillStyle = FillLinear;
    // The five slots of a linear fill take indexes 8 to 12, so slot 3 is 8 + 3 = 11. The single
    // fill colour is no longer a property under this style.
    EXPECT_EQ(u.GetPropertyIndex(&u.m_FillSlot[3]), 11);
    EXPECT_EQ(u.GetPropertyIndex(&u.m_crFill), -1);
    // Each property's field gives back its index.
    for (int i = 0; i < u.GetPropertyCount(); ++i) {
        // Runs with the linear style still set, so the way from index to field and back is checked
        // for all 13 properties.
        void* field = nullptr;
        ASSERT_TRUE(u.GetProperty(i, &field, nullptr));
        EXPECT_EQ(u.GetPropertyIndex(field), i);
    }
}

TEST_F(ShapeProperty, FoldingKeepsOnlyValuesKnownOnThePanel)
{
    auto u = PlacedUnit<CUnitPaintEllipse>(0, 0, 10, 10);
    // The centre fill has two colour items. Bindings 0 and 1 therefore belong to the current style
    // and binding 2 lies beyond it.
    u->m_nFillStyle = FillCenter;
    u->m_bindPenStyle.variable = AddVar(*u, CUnitValue::Int(2));
    u->m_bindLineWidth.variable = AddVar(*u, CUnitValue::None(VT_RUNTIME));
    u->m_bindLineColor.variable = AddVar(*u, CUnitValue::Color(0x00ABCDEF));
    u->m_bindFillOn.variable = AddVar(*u, CUnitValue::Int(0));
    u->m_bindFillColor[0].variable = AddVar(*u, CUnitValue::Color(0x111111));
    u->m_bindFillColor[1].variable = AddVar(*u, CUnitValue::None(VT_MISSING));
    // An integer is no colour: a colour binding with one stays.
    u->m_bindFillColor[2].variable = AddVar(*u, CUnitValue::Int(5));
    // A binding with a usable value on the panel is copied into its field and released. The line
    // width has only a VT_RUNTIME value, so its binding has to survive.
    u->FoldConstantBindings();
    EXPECT_EQ(u->m_nPenStyle, 2);
    EXPECT_FALSE(u->m_bindPenStyle.IsBound());
    EXPECT_TRUE(u->m_bindLineWidth.IsBound());
    EXPECT_EQ(u->m_crLineColor, 0x00ABCDEFu);
    EXPECT_FALSE(u->m_bindLineColor.IsBound());
    EXPECT_EQ(u->m_bFillOn, 0);
    EXPECT_FALSE(u->m_bindFillOn.IsBound());
    EXPECT_EQ(u->m_crFill, 0x111111u);
    EXPECT_FALSE(u->m_bindFillColor[0].IsBound());
    // A missing value also releases the binding, unlike a runtime value, which keeps it.
    EXPECT_FALSE(u->m_bindFillColor[1].IsBound());
    EXPECT_TRUE(u->m_bindFillColor[2].IsBound()) << "not an item of the centre fill: left alone";
}

TEST_F(ShapeProperty, ScalingAndResizingMarkTheGradientStale)
{
    testunits::FakeView view;
    auto u = PlacedUnit<CUnitPaintRect>(0, 0, 10, 10);
    // The flag is cleared by hand before each step, as a new shape starts stale and the step under
    // test would otherwise prove nothing.
    u->m_bCacheStale = 0;
    u->TrackMove(&view, QPoint(0, 0), QPoint(5, 5));
    EXPECT_EQ(u->m_bCacheStale, 0) << "moving keeps the cache";
    u->TrackResize(&view, QPoint(10, 10), QPoint(20, 20), CUnit::kHandleBottomRight);
    EXPECT_EQ(u->m_bCacheStale, 1);
    // The corner is dragged by 10 in each direction, so the width grows from 10 to 20.
    EXPECT_EQ(u->m_width, 20);
    u->m_bCacheStale = 0;
    u->ScaleAbout(0, 0, 2, 2);
    EXPECT_EQ(u->m_bCacheStale, 1);
    u->m_bCacheStale = 0;
    u->ApplyProportions(QRect(0, 0, 100, 100));
    EXPECT_EQ(u->m_bCacheStale, 1);
}

TEST_F(ShapeProperty, SheetsHoldTheirPagesInOrder)
{
    CPropertySheetRecorder recorder;
    // With the recorder installed, ShowPropertyDialog leaves a request to inspect instead of
    // needing a user at a dialog.
    recorder.Install();
    CUnitPaintRect rect;
    CUnitPaintEllipse ellipse;
    CUnitPaintRectRound round;
    round.m_nRadius = 33;
    // Wider than a byte on purpose: the line page receives 300 & 0xFF = 44.
    rect.m_nLineWidth = 300;
    EXPECT_TRUE(rect.ShowPropertyDialog(nullptr));
    EXPECT_TRUE(ellipse.ShowPropertyDialog(nullptr));
    EXPECT_TRUE(round.ShowPropertyDialog(nullptr));
    const auto& requests = recorder.Requests();
    ASSERT_EQ(requests.size(), 3u);
    using Pages = std::vector<std::string>;
    EXPECT_EQ(requests[0].pages, (Pages{"CPageLineStyle", "CPageColorCommon", "CPageFill", "CPagePosStdCommon"}));
    EXPECT_EQ(requests[1].pages, requests[0].pages);
    EXPECT_EQ(requests[2].pages,
              (Pages{"CPageLineStyle", "CPageRoundRect", "CPageColorCommon", "CPageFill", "CPagePosStdCommon"}));
    EXPECT_EQ(requests[0].caption, "#163");
    EXPECT_EQ(requests[1].caption, "#157");
    EXPECT_EQ(requests[2].caption, "#57936");
    EXPECT_EQ(requests[0].subject, &rect);

    // Setups are numbered like the pages of their request. The cast gives null if another page's
    // setup sits there, and the assertion then ends the test before it is used.
    const auto* line = dynamic_cast<const SPageLineStyleSetup*>(requests[0].SetupOf(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->lineWidth, 300 & 0xFF);
    const auto* corner = dynamic_cast<const SPageRoundRectSetup*>(requests[2].SetupOf(1));
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->radius, 33);

    // The rectangle's colour page edits the line colour only; the ellipse's
    // adds the fill switch and the fill colour.
    const auto* rectColours = dynamic_cast<const SPageColorCommonSetup*>(requests[0].SetupOf(1));
    ASSERT_NE(rectColours, nullptr);
    ASSERT_EQ(rectColours->items.size(), 1u);
    // The setup holds the address of the unit's own field, so the comparison is of pointers and
    // not of colours.
    EXPECT_EQ(rectColours->items[0].color, &rect.m_crLineColor);
    EXPECT_TRUE(rectColours->checks.empty());
    const auto* ellipseColours = dynamic_cast<const SPageColorCommonSetup*>(requests[1].SetupOf(1));
    ASSERT_NE(ellipseColours, nullptr);
    ASSERT_EQ(ellipseColours->items.size(), 2u);
    EXPECT_EQ(ellipseColours->items[0].color, &ellipse.m_crFill);
    EXPECT_EQ(ellipseColours->items[1].color, &ellipse.m_crLineColor);
    ASSERT_EQ(ellipseColours->checks.size(), 1u);
    EXPECT_EQ(ellipseColours->checks[0].flag, &ellipse.m_bFillOn);
    EXPECT_EQ(ellipseColours->checkBoxText, "#137");
}

TEST_F(ShapeProperty, PanelColoursForTheCurrentStyleOnly)
{
    // A black-and-white panel: every colour becomes black or white.
    PanelSettings().g_ColorBits = 1;
    PanelSettings().g_PanelPalette = {0x000000, 0xFFFFFF};
    PanelSettings().g_PaletteValues = {0, 1};
    // Called after the depth, palette and palette values are all in place, so that the display
    // works from the complete new panel.
    DisplayApp().PanelChanged();
    CUnitPaintRect u;
    u.m_crLineColor = 0x202020;
    u.m_nFillStyle = FillHatch;
    u.m_crFill = 0x303030;
    u.m_nFill2 = 0xE0E0E0;
    u.AdaptToPanelColors();
    // The line colour is adapted even under a hatch, whose fill colour stays as it was.
    EXPECT_EQ(u.m_crLineColor, 0u);
    EXPECT_EQ(u.m_crFill, 0x303030u) << "hatch colours are kept";
    u.m_nFillStyle = FillLinear;
    u.m_FillSlot = {0x101010, 0xF0F0F0, 0x202020, 0xE0E0E0, 0x050505};
    u.AdaptToPanelColors();
    // Each slot goes to the nearer of the two colours: 0x101010 becomes black and 0xF0F0F0 white.
    EXPECT_EQ(u.m_FillSlot, (std::array<uint32_t, 5>{0, 0xFFFFFF, 0, 0xFFFFFF, 0}));
    u.m_nFillStyle = FillCenter;
    u.AdaptToPanelColors();
    // The same 0x303030 that the hatch kept now turns black, because the centre style uses it as a
    // panel colour.
    EXPECT_EQ(u.m_crFill, 0u);
    EXPECT_EQ(u.m_nFill2, 0xFFFFFFu);
}

TEST_F(ShapeProperty, FactoryBuildsTheShapesByKeyAndDownloadCode)
{
    // A key to build from, a download code, and the key the new unit must report. A code of -1
    // skips the check by code. Key 122 is a second way to the unit that answers 32802.
    struct Case
    {
        uint32_t key;
        int code;
        uint32_t answers;
    } cases[] = {
        {32802, 0x01, 32802}, {122, -1, 32802}, {32803, 0x06, 32803}, {32809, -1, 32809},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto unit = CreateUnitByKey(c.key);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->GetTypeKey(), c.answers);
        if (c.code >= 0) {
            // CreateUnitByCode is called on an existing unit, and the unit it makes must be of the
            // same type as the one built by key.
            auto byCode = unit->CreateUnitByCode(c.code);
            ASSERT_NE(byCode, nullptr);
            EXPECT_EQ(byCode->GetTypeKey(), c.answers);
        }
    }
}

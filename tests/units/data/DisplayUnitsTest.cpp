// The display units: print, window position, alarm bar, marquee, camera and
// web page. Records at every version and download records against bytes
// computed by hand, the placement rule, the compile steps and the previews.

#include "units/shapes/ShapeTestSupport.h"

#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "platform/Dc.h"
#include "units/data/UnitAlarm.h"
#include "units/data/UnitCamera.h"
#include "units/data/UnitExplorer.h"
#include "units/data/UnitHorse.h"
#include "units/data/UnitPrint.h"
#include "units/data/UnitWindow.h"

#include <QImage>

using namespace shapetest;

namespace {

// The head of a record whose unit owns one variable (the test variable's
// record is four zero bytes).
const Bytes kNone = B(0);          // an unbound binding in the download
// One flag byte, then the unit index as two little-endian bytes. It is two bytes longer than
// kNone, so binding a value also shifts everything after it.
const Bytes kVarOne = B(1, 1, 0);  // bound to the record's unit 1 (the variable)

// Gives the tests one compile context and a 320 by 240 panel. The context lives for a whole test,
// so a flag raised by one download is still raised at the next. A test that needs a clean flag
// makes its own context.
class DisplayUnits : public ShapeTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the panel values below are put on top of whatever it
        // leaves.
        ShapeTest::SetUp();
        PanelFormat panel;
        // The expected bytes depend on this format: with 16 coordinate bits a coordinate takes two
        // bytes, low byte first, so 10 is written as 10, 0.
        panel.g_ColorBits = 24;
        panel.g_CoordBits = 16;
        compile.SetPanel(panel);
        // The marquee test expects a fresh unit to be exactly this wide.
        PanelSettings().g_PanelWidth = 320;
        PanelSettings().g_PanelHeight = 240;
    }
    CUnitCompileContext compile;
};

// Writes, reads back and writes again, byte for byte; every shorter record is
// refused.
void CheckDisplayRoundTrip(const CUnit& unit)
{
    // The announced save size is compared with the bytes really written, so a field added to the
    // writer but not to GetSaveSize shows up here. The ASSERT below leaves only this helper; the
    // calling test goes on.
    const Bytes first = CUnitRecord::ToBytes(unit);
    EXPECT_EQ(size_t(unit.GetSaveSize()), first.size());
    std::string error;
    std::unique_ptr<CUnit> back = CUnitRecord::FromBytes(first, &ShapeUnitFactory, &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(back->GetTypeKey(), unit.GetTypeKey());
    EXPECT_EQ(CUnitRecord::ToBytes(*back), first);
    // Each proper prefix is tried, from no bytes up to one byte short. A reader that supplied a
    // default for a missing tail would fail here.
    for (size_t n = 0; n < first.size(); ++n)
        EXPECT_EQ(CUnitRecord::FromBytes(Bytes(first.begin(), first.begin() + std::ptrdiff_t(n)), &ShapeUnitFactory), nullptr)
            << n;
}

// The whole record with its own part replaced by `own`.
Bytes WithOwnPart(const CUnit& unit, const Bytes& own)
{
    // The own part is the tail of the record, so cutting its length off the end leaves the base
    // part. The length is taken from the unit as it stands now, even when `own` is of another
    // version and shorter.
    const Bytes full = CUnitRecord::ToBytes(unit);
    const size_t ownSize = OwnPart(unit).size();
    Bytes out(full.begin(), full.end() - std::ptrdiff_t(ownSize));
    out.insert(out.end(), own.begin(), own.end());
    return out;
}

// The download as the screen compiler writes it: the record in a
// zero-filled space of the announced size.
Bytes Compiled(CUnit& unit, CUnitCompileContext& compile, int* written = nullptr)
{
    // The size is asked for before the record is written, and asking can itself change the
    // context: the print unit raises its flag in this pass.
    const int size = unit.GetDownloadSize(compile);
    CByteWriter w;
    CUnitDownloadContext ctx(compile);
    unit.WriteDownloadRecord(w, ctx);
    // Index places in the record are settled only after the whole record is written, so this has
    // to come before the bytes are taken out of the writer.
    ctx.ResolveIndexFixups(w);
    Bytes bytes = w.Take();
    // The count before padding lets a test tell how much of the announced space stayed unused.
    if (written)
        *written = int(bytes.size());
    // Checked before the resize, which would otherwise cut a record that is too long and hide the
    // error.
    EXPECT_GE(size, int(bytes.size()));
    bytes.resize(size_t(size), 0);
    return bytes;
}

// Draws on a white ground, so a pixel that is not white was painted by the unit.
QImage RenderDisplay(CUnit& unit, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(&image);
    unit.Draw(&dc, false);
    return image;
}

} // namespace

// ---- print ----------------------------------------------------------------------

TEST_F(DisplayUnits, PrintRecordDownloadAndFlag)
{
    auto print = PlacedUnit<CUnitPrint>(10, 20, 100, 50);
    // Two bytes of version and one byte for the option, which are the 3 bytes added to the base
    // part in the size check below.
    EXPECT_EQ(OwnPart(*print), U16(1) + B(0));
    print->m_printOption = 1;
    EXPECT_EQ(OwnPart(*print), U16(1) + B(1));
    CheckDisplayRoundTrip(*print);
    EXPECT_EQ(print->GetSaveSize(), int(BasePart(*print).size()) + 3);

    // The fixture's context gets its flag from the Download call below, so only a second context
    // can show that GetDownloadSize raises it without a record being written.
    CUnitCompileContext fresh;
    EXPECT_FALSE(fresh.g_PrintUsed);
    // The geometry travels as x, y, height, width: the unit is 100 wide and 50 high, and 50 comes
    // first.
    EXPECT_EQ(Download(*print, compile), Head(0x3A, 0) + B(10, 0, 20, 0, 50, 0, 100, 0) + B(1));
    EXPECT_TRUE(compile.g_PrintUsed);
    EXPECT_GT(print->GetDownloadSize(fresh), 0);
    EXPECT_TRUE(fresh.g_PrintUsed) << "the size pass raises the flag";

    // One variable known only on the panel turns the second head byte to 255, and then each
    // coordinate is followed by its binding, bound or not.
    print->m_bindX.variable = AddVar(*print, CUnitValue::None(VT_RUNTIME));
    EXPECT_EQ(Download(*print, compile), HeadWithVar(0x3A, 255) + B(10, 0) + kVarOne + B(20, 0) + kNone + B(50, 0) +
                                             kNone + B(100, 0) + kNone + B(1));

    // The geometry alone, named 111 to 114, as the base answers.
    CUnitPrint plain;
    EXPECT_EQ(plain.GetPropertyCount(), 4);
    EXPECT_EQ(plain.GetPropertyIndex(&plain.m_x), 0);
    EXPECT_EQ(plain.GetPropertyIndex(&plain.m_width), 3);
    // Either answer for an unknown field is accepted, a negative number or 0xFF.
    const int none = plain.GetPropertyIndex(&plain.m_printOption);
    EXPECT_TRUE(none < 0 || none == 0xFF) << "the option is no property";
    std::vector<std::string> names;
    std::vector<int> kinds;
    plain.ListProperties(names, kinds);
    EXPECT_EQ(names, (std::vector<std::string>{"#111", "#112", "#113", "#114"}));
    EXPECT_EQ(kinds, (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(DisplayUnits, PrintAndWindowPreviews)
{
    // The rectangle covers rows 4 to 43 (4 + 40 - 1), so (4, 43) is its bottom left corner and
    // (50, 35) lies inside.
    auto print = PlacedUnit<CUnitPrint>(4, 4, 60, 40);
    const QImage image = RenderDisplay(*print, 70, 50);
    EXPECT_EQ(image.pixel(4, 43), qRgb(0, 0, 0)) << "the left edge, drawn up from the bottom corner";
    EXPECT_EQ(image.pixel(50, 35), qRgb(255, 255, 255)) << "not filled";
    // With m_display at 0 the same corner pixel has to stay white.
    print->m_display = 0;
    EXPECT_EQ(RenderDisplay(*print, 70, 50).pixel(4, 43), qRgb(255, 255, 255)) << "hidden";

    auto window = PlacedUnit<CUnitWindow>(4, 4, 30, 20);
    // The bottom left corner is at row 4 + 20 - 1 = 23. Only a difference from white is asked for,
    // not an exact colour.
    const QImage framed = RenderDisplay(*window, 40, 30);
    EXPECT_NE(framed.pixel(4, 23), qRgb(255, 255, 255)) << "an outline in the contrast colour";
}

// ---- window position ---------------------------------------------------------------

TEST_F(DisplayUnits, WindowRecordsAtEveryVersionAndDownload)
{
    auto unit = PlacedUnit<CUnitWindow>(10, 20, 100, 50);
    // Version, anchor, the two extents, their two bindings, then the window number and its
    // binding. A fresh unit has the number -1.
    EXPECT_EQ(OwnPart(*unit), U16(2) + B(0) + I32(0) + I32(0) + kUnbound + kUnbound + I32(-1) + kUnbound);
    unit->m_anchor = 1;
    unit->m_areaExtent = 800;
    unit->m_windowExtent = 300;
    unit->m_windowNumber = 5;
    const Bytes own = U16(2) + B(1) + I32(800) + I32(300) + kUnbound + kUnbound + I32(5) + kUnbound;
    EXPECT_EQ(OwnPart(*unit), own);
    // The 15 fixed bytes are 2 for the version, 1 for the anchor and 4 for each of the two extents
    // and the window number.
    EXPECT_EQ(unit->GetSaveSize(), int(BasePart(*unit).size()) + 15 + 3 * int(kUnbound.size()));
    CheckDisplayRoundTrip(*unit);

    // Versions 0 and 1 carry no window number: it stays -1.
    for (uint16_t version : {0, 1}) {
        SCOPED_TRACE(version);
        // The older layout stops after the bindings of the two extents. The unit still holds
        // number 5, so reading -1 proves that the number comes from the default and not from the
        // bytes.
        const Bytes old = WithOwnPart(*unit, U16(version) + B(1) + I32(800) + I32(300) + kUnbound + kUnbound);
        std::string error;
        auto back = CUnitRecord::FromBytes(old, &ShapeUnitFactory, &error);
        ASSERT_NE(back, nullptr) << error;
        auto& read = dynamic_cast<CUnitWindow&>(*back);
        EXPECT_EQ(read.m_windowNumber, -1);
        EXPECT_EQ(read.m_areaExtent, 800);
        EXPECT_EQ(read.m_windowExtent, 300);
        EXPECT_EQ(read.m_anchor, 1);
    }
    // Only the two version bytes are exchanged; the rest is a valid version 2 part, so the version
    // number alone must cause the refusal.
    EXPECT_EQ(CUnitRecord::FromBytes(WithOwnPart(*unit, U16(3) + Bytes(own.begin() + 2, own.end())), &ShapeUnitFactory), nullptr)
        << "a newer version is refused";

    // Six values and the anchor; the window number is not sent.
    EXPECT_EQ(Download(*unit, compile),
              Head(0x34, 0) + B(10, 0, 20, 0, 50, 0, 100, 0) + B(0x20, 0x03, 0x2C, 0x01) + B(1));
    // Binding the last of the six values marks that one with kVarOne and gives the other five an
    // empty binding. The anchor has no binding in either form.
    unit->m_bindWindowExtent.variable = AddVar(*unit, CUnitValue::None(VT_RUNTIME));
    EXPECT_EQ(Download(*unit, compile), HeadWithVar(0x34, 255) + B(10, 0) + kNone + B(20, 0) + kNone + B(50, 0) +
                                            kNone + B(100, 0) + kNone + B(0x20, 0x03) + kNone + B(0x2C, 0x01) +
                                            kVarOne + B(1));
}

// Place works along one axis. It puts a window of `size` after `end` or, failing that, before
// `start`, with `gap` between, inside an area of length `extent`; if neither side has room, the
// window goes to one edge, `margin` away from it.
TEST_F(DisplayUnits, WindowPlacementRule)
{
    struct SCase
    {
        int start, end, size, extent, gap, margin, expected;
    };
    // Row 2: 700 + 5 + 300 passes 800, so the left gives 600 - 5 - 300 = 295. Row 3 runs 150 past
    // the far end but only 100 below zero, so it starts at the margin, 2. In row 4 both sides miss
    // by 150 and in row 5 by 200 and 250, so the window ends at the far margin: 400 - 2 - 300 =
    // 98.
    const SCase cases[] = {
        {10, 110, 300, 800, 5, 2, 115},  // fits on the right
        {600, 700, 300, 800, 5, 2, 295}, // fits on the left
        {200, 250, 300, 400, 0, 2, 2},   // neither: less overflow on the near side
        {150, 250, 300, 400, 0, 2, 98},  // neither, equal overflows: against the far edge
        {50, 300, 300, 400, 0, 2, 98},   // neither, more overflow on the near side
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CUnitWindow::Place(c.start, c.end, c.size, c.extent, c.gap, c.margin), c.expected) << c.start;

    // The horizontal and vertical settings differ, so a result worked out with the wrong axis does
    // not match.
    PanelSettings().g_WindowHorSpace = 5;
    PanelSettings().g_WindowVerSpace = 3;
    PanelSettings().g_MarginHorSpace = 2;
    PanelSettings().g_MarginVerSpace = 1;
    auto unit = PlacedUnit<CUnitWindow>(10, 20, 100, 50);
    unit->m_areaExtent = 800;
    unit->m_windowExtent = 300;
    CUnitValue v = unit->GetValue();
    EXPECT_EQ(v.Code(), VT_INT);
    // Anchor 0 places along x: 10 + 100 + 5 = 115, and 115 + 300 still fits in 800.
    EXPECT_EQ(int32_t(v.Bits32()), 115);
    // Anchor 1 places along y and reads the same two extent fields as heights, so both are set
    // again for the vertical case.
    unit->m_anchor = 1;
    unit->m_areaExtent = 240;
    unit->m_windowExtent = 100;
    EXPECT_EQ(int32_t(unit->GetValue().Bits32()), 73) << "below: 20 + 50 + 3";
    // A part known only on the panel gives no value.
    unit->m_bindY.variable = AddVar(*unit, CUnitValue::None(VT_RUNTIME));
    EXPECT_EQ(unit->GetValue().Code(), VT_RUNTIME);
    // The bound value counts without any fold, although m_y still holds 20. Below would start at
    // 200 + 50 + 3 = 253, already outside the 240 rows, so the window goes above, at 97.
    unit->m_bindY.variable = AddVar(*unit, CUnitValue::Int(200));
    EXPECT_EQ(int32_t(unit->GetValue().Bits32()), 200 - 3 - 100) << "above the bound y";
}

TEST_F(DisplayUnits, WindowCompileTakesTheWindowSize)
{
    // The lookup of a window's size goes through this project tree, so the folder and its one
    // window have to be in place before the first fold.
    SProjectNodes& nodes = ProjectNodes();
    nodes.WindowFolder = std::make_unique<CTreeNode>();
    auto leaf = std::make_unique<CTreeNode>();
    leaf->SetScreen(std::make_unique<CPic>());
    // The fields are set before the leaf is moved into the folder, because the local pointer is
    // empty afterwards.
    leaf->m_pic->m_number = 7;
    leaf->m_pic->m_width = 250;
    leaf->m_pic->m_height = 90;
    nodes.WindowFolder->AddChild(std::move(leaf));

    auto unit = PlacedUnit<CUnitWindow>(10, 20, 100, 50);
    unit->m_windowExtent = 999;
    unit->m_bindWindowNumber.variable = AddVar(*unit, CUnitValue::Int(7));
    // The constant has to reach m_windowNumber before the window is looked up: the number was -1
    // until this call, and yet the extent becomes 250 in the same call.
    unit->FoldConstantBindings();
    EXPECT_EQ(unit->m_windowNumber, 7);
    EXPECT_FALSE(unit->m_bindWindowNumber.IsBound());
    EXPECT_EQ(unit->m_windowExtent, 250) << "the page's value gives way to the window's width";
    // Nothing is bound any more, so this second fold shows that the size is looked up each time
    // and follows the anchor: the height, 90, instead of the width.
    unit->m_anchor = 1;
    unit->FoldConstantBindings();
    EXPECT_EQ(unit->m_windowExtent, 90);
    // A window extent known only on the panel stays bound; an unknown window
    // leaves the extent as it is.
    unit->m_bindWindowExtent.variable = AddVar(*unit, CUnitValue::None(VT_RUNTIME));
    unit->FoldConstantBindings();
    EXPECT_TRUE(unit->m_bindWindowExtent.IsBound());
    unit->m_bindWindowExtent.Clear();
    // No window in the folder has number 8, so the 90 of the last successful lookup must remain.
    unit->m_windowNumber = 8;
    unit->FoldConstantBindings();
    EXPECT_EQ(unit->m_windowExtent, 90);
}

// ---- alarm bar ---------------------------------------------------------------------

namespace {
// Appends one message per pair: how many member units it takes, then its value. Members are handed
// out in order, so the counts say which members belong to which message.
void AddMessages(std::vector<AlarmMessageItem>& messages, std::initializer_list<std::pair<int, int>> counts)
{
    for (auto [units, value] : counts) {
        // A new message already owns its value, which is written through the pointer at once. The
        // reference holds only until the next emplace_back, which may move the items.
        AlarmMessageItem& m = messages.emplace_back();
        m.unitCount = units;
        *m.value = value;
    }
}
} // namespace

TEST_F(DisplayUnits, AlarmBarRecordDownloadAndProperties)
{
    auto alarm = PlacedUnit<CUnitAlarm>(10, 20, 100, 50);
    // Nine bytes: version 0, m_settingA as four bytes with value 1, m_settingB, and a message
    // count of 0. The two flags checked below have no place in the project record.
    EXPECT_EQ(OwnPart(*alarm), B(0, 0, 1, 0, 0, 0, 0, 0, 0));
    CheckDisplayRoundTrip(*alarm);
    EXPECT_EQ(alarm->m_prevFlag, 0);
    EXPECT_EQ(alarm->m_nextFlag, 0);

    alarm->m_settingA = 0x1234;
    alarm->m_settingB = 7;
    AddMessages(alarm->m_messages, {{2, 1}, {1, 0}, {3, 0x1FF}});
    // Each message is stored as count, value, binding. The value takes one byte, so 0x1FF is
    // written as 0xFF.
    EXPECT_EQ(OwnPart(*alarm), U16(0) + I32(0x1234) + B(7) + U16(3) + U16(2) + B(1) + kUnbound + U16(1) + B(0) +
                                   kUnbound + U16(3) + B(0xFF) + kUnbound);
    CheckDisplayRoundTrip(*alarm);

    // Static: no bindings written, yet counted: 7 zero bytes close the space.
    int written = 0;
    // The download narrows m_settingA to two bytes, adds the previous and next flags, and sends
    // each message's value before its count, the other way round from the project record.
    const Bytes tail = B(0x34, 0x12, 7, 0, 0) + U16(3) + B(1) + U16(2) + B(0) + U16(1) + B(0xFF) + U16(3);
    // The 7 spare bytes are the one-byte empty bindings of x, y, the two flags and the three
    // messages. The size counts them although a static record leaves them out.
    EXPECT_EQ(Compiled(*alarm, compile, &written),
              Head(0x57, 0) + B(10, 0, 20, 0, 50, 0, 100, 0) + tail + Bytes(7, 0));
    EXPECT_EQ(written + 7, alarm->GetDownloadSize(compile));

    // One bound message makes every binding travel.
    *alarm->m_messages[1].value = 0;
    alarm->m_messages[1].binding->variable = AddVar(*alarm, CUnitValue::None(VT_RUNTIME));
    // Height and width carry no binding even in the dynamic form, so both follow each other
    // directly. With the bindings written, the announced size is used up exactly.
    EXPECT_EQ(Compiled(*alarm, compile, &written),
              HeadWithVar(0x57, 255) + B(10, 0) + kNone + B(20, 0) + kNone + B(50, 0, 100, 0) + B(0x34, 0x12, 7) +
                  B(0) + kNone + B(0) + kNone + U16(3) + B(1) + kNone + U16(2) + B(0) + kVarOne + U16(1) + B(0xFF) +
                  kNone + U16(3));
    EXPECT_EQ(written, alarm->GetDownloadSize(compile));

    // x, y and the two flags take indexes 0 to 3 and the messages follow from 4, so the third
    // message is number 6. The width is no property here and answers 0xFF.
    EXPECT_EQ(alarm->GetPropertyCount(), 7);
    EXPECT_EQ(alarm->GetPropertyIndex(alarm->m_messages[2].value.get()), 6);
    EXPECT_EQ(alarm->GetPropertyIndex(&alarm->m_nextFlag), 3);
    EXPECT_EQ(alarm->GetPropertyIndex(&alarm->m_width), 0xFF);
    // Starts as a valid address on purpose: it shows that a failed GetProperty sets the field
    // pointer to null rather than leaving it alone.
    void* field = &written;
    CUnitBinding* binding = nullptr;
    EXPECT_FALSE(alarm->GetProperty(7, &field, &binding));
    EXPECT_EQ(field, nullptr);
    EXPECT_EQ(alarm->GetPropertyValue(2).Code(), VT_RUNTIME);
    // Index 5 is the second message. It is bound to a variable known only on the panel, and still
    // answers with the kind of its own value.
    EXPECT_EQ(alarm->GetPropertyValue(5).Code(), VT_ONOFF);
    std::vector<std::string> names;
    std::vector<int> kinds;
    alarm->ListProperties(names, kinds);
    EXPECT_EQ(names, (std::vector<std::string>{"#111", "#112", "Enable Prev", "Enable Next", "Scroll Message1",
                                               "Scroll Message2", "Scroll Message3"}));
}

TEST_F(DisplayUnits, MessageCountsBeyondTheRecordAreRefused)
{
    auto alarm = PlacedUnit<CUnitAlarm>(0, 0, 10, 10);
    // 65535 messages announced, none there.
    const Bytes damaged = WithOwnPart(*alarm, B(0, 0, 1, 0, 0, 0, 0) + U16(0xFFFF));
    std::string error;
    EXPECT_EQ(CUnitRecord::FromBytes(damaged, &ShapeUnitFactory, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST_F(DisplayUnits, AlarmBarScalesItsVariablesButNotItsMembers)
{
    auto alarm = PlacedUnit<CUnitAlarm>(0, 0, 100, 50);
    // The alarm owns the member; the returned pointer only looks at it and stays valid as long as
    // the alarm does.
    CUnit* member = alarm->AddSubUnit(PlacedUnit<testunits::TestRect>(10, 10, 20, 20));
    alarm->m_layoutMode = 1;
    alarm->ScaleAbout(0, 0, 2.0, 2.0);
    EXPECT_EQ(alarm->m_width, 200);
    EXPECT_EQ(member->m_width, 20);
    // The image is larger than the scaled 200 by 100 bar, so its frame is drawn in full.
    const QImage image = RenderDisplay(*alarm, 220, 120);
    EXPECT_NE(image.pixel(0, 1), qRgb(255, 255, 255)) << "the dashed frame";
}

// ---- marquee ---------------------------------------------------------------------------

TEST_F(DisplayUnits, MarqueeRecordDownloadAndPlacing)
{
    CUnitHorse fresh;
    EXPECT_EQ(fresh.m_x, 0);
    EXPECT_EQ(fresh.m_width, 320);
    // The last two bytes are the message count, 0 for a fresh unit.
    EXPECT_EQ(OwnPart(fresh), U16(0) + B(1) + kUnbound + U16(20) + B(0) + U16(0));
    CheckDisplayRoundTrip(fresh);

    // A fixed text size makes the placed height known: 13 has to come from here, not from the
    // drag.
    UnitServices().measureText = [](const std::string&) { return QSize(40, 13); };
    CUnitHorse placed;
    // The drag starts at x 100 and moves 50 across, yet x stays 0 and the width 320. Only the row,
    // 60, is taken from the pointer.
    placed.BeginCreate(100, 60);
    placed.TrackCreate(nullptr, 150, 90);
    int mode = CUnit::kTrackCreate;
    placed.EndTrack(nullptr, 150, 60, &mode);
    EXPECT_EQ(placed.FieldRect(), QRect(0, 60, 320, 13));
    EXPECT_EQ(mode, CUnit::kTrackIdle);
    placed.TrackResize(nullptr, QPoint(0, 0), QPoint(50, 50), CUnit::kHandleRight);
    EXPECT_EQ(placed.m_width, 320) << "not resized by handles";

    // Counts 2 and 3 over four members: the widths stop when the members do.
    auto horse = std::make_unique<CUnitHorse>();
    horse->m_y = 30, horse->m_height = 20;
    for (int w : {11, 12, 13, 14})
        horse->AddSubUnit(PlacedUnit<testunits::TestRect>(0, 0, w, 5));
    AddMessages(horse->m_messages, {{2, 5}, {3, 6}});
    // The second message announces 3 units, but only the members of width 13 and 14 are left, so
    // two widths follow its count. The missing third one gets no space either; the three zeros are
    // for the scroll binding and the two message bindings.
    const Bytes tail = B(1) + U16(20) + B(0) + U16(2) + B(5) + U16(2) + B(11, 0, 12, 0) + B(6) + U16(3) +
                       B(13, 0, 14, 0) + Bytes(3, 0);
    int written = 0;
    const Bytes record = Compiled(*horse, compile, &written);
    EXPECT_EQ(record[1], 0) << "static";
    ASSERT_GE(record.size(), tail.size());
    EXPECT_EQ(Bytes(record.end() - std::ptrdiff_t(tail.size()), record.end()), tail);
    EXPECT_EQ(int(record.size()), written + 3) << "the three bindings are counted";
    CheckDisplayRoundTrip(*horse);

    // Binding the scroll flag makes the record dynamic, and the three counted bindings are now
    // really written, so no spare bytes remain.
    horse->m_bindScroll.variable = AddVar(*horse, CUnitValue::None(VT_RUNTIME));
    const Bytes dynamic = Compiled(*horse, compile, &written);
    EXPECT_EQ(dynamic[1], 255);
    EXPECT_EQ(int(dynamic.size()), written);
    // Only the scroll flag and the messages are numbered here: the flag is 0, so the second
    // message is 2.
    EXPECT_EQ(horse->GetPropertyIndex(horse->m_messages[1].value.get()), 2);
    EXPECT_EQ(horse->GetPropertyIndex(&horse->m_scrollFlag), 0);
}

TEST_F(DisplayUnits, MarqueePreview)
{
    auto horse = std::make_unique<CUnitHorse>();
    horse->m_y = 10, horse->m_height = 20;
    horse->CommitGeometry();
    AddMessages(horse->m_messages, {{1, 0}});
    // Messages without members: the dashed band.
    QImage image = RenderDisplay(*horse, 320, 40);
    EXPECT_NE(image.pixel(0, 12), qRgb(255, 255, 255));
    // Otherwise the first message's members, and nothing else.
    horse->AddSubUnit(PlacedUnit<CUnitPaintRect>(50, 12, 10, 10));
    image = RenderDisplay(*horse, 320, 40);
    EXPECT_EQ(image.pixel(0, 12), qRgb(255, 255, 255)) << "no band";
}

// ---- camera ----------------------------------------------------------------------------

TEST_F(DisplayUnits, CameraRecordAndDownload)
{
    auto camera = PlacedUnit<CUnitCamera>(10, 20, 100, 50);
    // Selection and number are 32 bits wide here, each followed by its binding; the option, the
    // back colour and three more numbers close the part.
    EXPECT_EQ(OwnPart(*camera), U16(0) + I32(0) + kUnbound + I32(0) + kUnbound + B(0) + U32(0xFFFFFF) + I32(400) +
                                    I32(300) + I32(255));
    CheckDisplayRoundTrip(*camera);
    // Too large for 16 bits on purpose. The project record keeps 70000, while the download and the
    // property value keep the low 16 bits: 70000 - 65536 = 4464, or 0x1170.
    camera->m_number = 70000;
    camera->m_selection = 2;
    camera->m_option = 1;
    camera->m_backColor = 0x00123456;
    EXPECT_EQ(OwnPart(*camera), U16(0) + I32(2) + kUnbound + I32(70000) + kUnbound + B(1) + U32(0x00123456) +
                                    I32(400) + I32(300) + I32(255));
    CheckDisplayRoundTrip(*camera);
    // Always dynamic: x, y, width, height each with its binding.
    EXPECT_EQ(Download(*camera, compile), Head(0x64, 255) + B(10, 0) + kNone + B(20, 0) + kNone + B(100, 0) + kNone +
                                              B(50, 0) + kNone + I32(2) + kNone + B(0x70, 0x11) + kNone + B(1) +
                                              Col(0x00123456) + B(0x90, 0x01, 0x2C, 0x01) + B(255));

    EXPECT_EQ(camera->GetPropertyCount(), 6);
    EXPECT_EQ(camera->GetPropertyValue(4).Code(), VT_U32);
    EXPECT_EQ(camera->GetPropertyValue(5).Code(), VT_U16);
    EXPECT_EQ(camera->GetPropertyValue(5).Bits16(), 4464);
    EXPECT_EQ(camera->GetPropertyIndex(&camera->m_number), 5);
    camera->m_bindSelection.variable = AddVar(*camera, CUnitValue::Int(3));
    camera->FoldConstantBindings();
    EXPECT_EQ(camera->m_selection, 3);
    EXPECT_FALSE(camera->m_bindSelection.IsBound());

    // Red sits in the low byte of the colour value, while qRgb takes red as its first argument.
    camera->m_backColor = 0x0000FF; // red
    const QImage image = RenderDisplay(*camera, 120, 80);
    EXPECT_EQ(image.pixel(12, 22), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
}

// ---- web page ----------------------------------------------------------------------------

TEST_F(DisplayUnits, WebPageRecordDownloadAndTextLimit)
{
    auto page = PlacedUnit<CUnitExplorer>(10, 20, 100, 50);
    const std::string path = "C:\\WINDOWS\\system32\\Active\\CloudSEE\\index.htm";
    ASSERT_EQ(path.size(), 45u);
    // The length byte counts the closing zero: 45 characters give 46, and the empty text further
    // down still gives length 1 and its zero.
    EXPECT_EQ(OwnPart(*page), U16(0) + B(46) + Bytes(path.begin(), path.end()) + B(0));
    CheckDisplayRoundTrip(*page);
    page->m_text.clear();
    EXPECT_EQ(OwnPart(*page), U16(0) + B(1, 0));
    CheckDisplayRoundTrip(*page);

    page->m_text = "ab";
    EXPECT_EQ(Download(*page, compile), Head(200, 0) + B(10, 0, 20, 0, 50, 0, 100, 0) + B(3, 'a', 'b', 0));
    // The height is the third coordinate sent, so kVarOne follows the 50. The text has no binding
    // and keeps its form.
    page->m_bindHeight.variable = AddVar(*page, CUnitValue::None(VT_RUNTIME));
    EXPECT_EQ(Download(*page, compile), HeadWithVar(200, 255) + B(10, 0) + kNone + B(20, 0) + kNone + B(50, 0) +
                                            kVarOne + B(100, 0) + kNone + B(3, 'a', 'b', 0));

    // 254 bytes are the most a record counts; more are refused by the writer.
    page->m_text.assign(254, 'x');
    CheckDisplayRoundTrip(*page);
    page->m_text.assign(255, 'x');
    std::string error;
    EXPECT_TRUE(CUnitRecord::ToBytes(*page, &error).empty());
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Download(*page, compile).back(), 0) << "the download cuts it to what its length counts";

    page->m_text = "x";
    // Column 10 is the left edge of the rectangle and row 40 lies between its top at 20 and its
    // bottom at 69.
    const QImage image = RenderDisplay(*page, 120, 80);
    EXPECT_EQ(image.pixel(10, 40), qRgb(0, 0, 0)) << "the rectangle in the current pen";
}

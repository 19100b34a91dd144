/*
 * Tests CPic, a numbered screen holding a list of units, through its stored form, its template
 * files, its undo levels and the calls it hands on to its units. Hand-built bodies go in through
 * ReadFromBuffer and come back through WriteToBuffer for comparison byte by byte; a template file
 * is a short header before the same body. The undo tests change the unit list between PushUndo and
 * Undo, and the companion tests also watch the PickSave screen, whose units are recorded along
 * with their owners. Panel settings, project nodes, the undo switch and the environment callbacks
 * are shared state, so a test sets them before the CPic call that depends on them.
 */
#include "model/Pic.h"

#include "model/PanelSettings.h"
#include "model/PicCompanions.h"
#include "model/ScreenTestSupport.h"
#include "model/TreeNode.h"
#include "model/UnitRecord.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/MessageRecorder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace screentest;
using testunits::ByteBuilder;

namespace {

class PicTest : public ScreenTest
{
};

// Screen 12, 800 x 480, display byte 2, colour 0x00112233, holding one
// rectangle named "R" at (10, 20) sized 30 x 40.
std::vector<uint8_t> Body50(const std::vector<uint8_t>& unit)
{
    ByteBuilder b;
    // Several tests patch or check bytes by position: number at 0, width at 4, height at 8,
    // display at 12, colour at 13, unit count at 17, first unit record at 19.
    b.i32(12).i32(800).i32(480).u8(2).u32(0x00112233).u16(1).raw(unit);
    return b.b;
}

std::vector<uint8_t> SampleUnit()
{
    RectSpec s;
    s.x = 10, s.y = 20, s.width = 30, s.height = 40, s.name = "R";
    return Record(s);
}

// A failed write is reported with its error text but does not stop the test; the caller then
// compares whatever was written.
std::vector<uint8_t> Write(const CPic& pic)
{
    CByteWriter w;
    std::string error;
    EXPECT_TRUE(pic.WriteToBuffer(w, &error)) << error;
    return w.Take();
}

// A folder with leaves holding screens of the given numbers.
std::unique_ptr<CTreeNode> Folder(std::initializer_list<int> numbers)
{
    auto folder = std::make_unique<CTreeNode>();
    for (int n : numbers) {
        auto leaf = std::make_unique<CTreeNode>();
        auto pic = std::make_unique<CPic>();
        pic->m_number = n;
        leaf->SetScreen(std::move(pic));
        folder->AddChild(std::move(leaf));
    }
    return folder;
}

// Puts an otherwise empty screen into the project as its PickSave screen. The project owns it, so
// the returned pointer is good only while that node stays in place.
CPic* MakePickSave()
{
    auto leaf = std::make_unique<CTreeNode>();
    auto pic = std::make_unique<CPic>();
    pic->m_number = 0xFFFC;
    leaf->SetScreen(std::move(pic));
    ProjectNodes().PickSaveNode = std::move(leaf);
    return ProjectNodes().PickSaveScreen();
}

// The x values in list order serve as identities: tests give units different x values and can then
// check both which units are present and where they stand.
std::vector<int32_t> Xs(const CPic& pic)
{
    std::vector<int32_t> xs;
    for (const auto& u : pic.m_units)
        xs.push_back(u->m_x);
    return xs;
}

} // namespace

TEST_F(PicTest, ConstructorTakesThePanelDefaults)
{
    // The settings and the background callback must be in place before the CPic is made, because
    // the constructor reads them.
    PanelSettings().g_PanelWidth = 640;
    PanelSettings().g_PanelHeight = 480;
    ScreenEnvironment().projectBackground = [] { return 0x00ABCDEFu; };
    CPic pic;
    EXPECT_EQ(pic.m_number, -1);
    EXPECT_EQ(pic.m_width, 640);
    EXPECT_EQ(pic.m_height, 480);
    EXPECT_EQ(pic.m_display, 1);
    EXPECT_EQ(pic.m_background, 0x00ABCDEFu);
    EXPECT_EQ(pic.UndoDepth(), 0);
    EXPECT_FALSE(pic.CanUndo());
}

TEST_F(PicTest, BodyByteForByteAndRoundTrip)
{
    const std::vector<uint8_t> unit = SampleUnit();
    const std::vector<uint8_t> body = Body50(unit);
    // 19 is the length of the fields before the first unit; the tests that patch the count or the
    // second record rest on it.
    ASSERT_EQ(body.size(), 19 + unit.size());

    CPic pic;
    CByteReader r(body);
    ASSERT_TRUE(pic.ReadFromBuffer(r, 50)) << r.Error();
    // The reader must stop exactly behind the last unit, so that data following a screen would be
    // read from the right place.
    EXPECT_EQ(r.Pos(), body.size());
    EXPECT_EQ(pic.m_number, 12);
    EXPECT_EQ(pic.m_width, 800);
    EXPECT_EQ(pic.m_height, 480);
    EXPECT_EQ(pic.m_display, 2);
    EXPECT_EQ(pic.m_background, 0x00112233u);
    ASSERT_EQ(pic.GetUnitCount(), 1);
    EXPECT_EQ(pic.m_units[0]->m_name, "R");
    EXPECT_EQ(pic.m_units[0]->m_width, 30);

    EXPECT_EQ(Write(pic), body);
    // The size announced for saving must match the bytes really written.
    EXPECT_EQ(pic.GetSaveSize(), int(body.size()));

    // Only the low byte of the display field is stored.
    pic.m_display = 0x1203;
    // Byte 12 follows the three 4-byte fields, so 0x1203 leaves 0x03 there.
    EXPECT_EQ(Write(pic)[12], 0x03);
}

// The versions sit on both sides of each change of layout: up to 4 an extra byte follows the
// height, from 35 the display byte is stored, and from 36 the colour too. A field the version
// lacks takes its default, display 1 or the project background.
TEST_F(PicTest, OlderBodyLayouts)
{
    ScreenEnvironment().projectBackground = [] { return 0x00FFEEDDu; };
    struct Case
    {
        uint16_t version;
        bool skipByte, display, colour;
    };
    for (const Case& c : {Case{1, true, false, false}, Case{4, true, false, false}, Case{5, false, false, false},
                          Case{34, false, false, false}, Case{35, false, true, false}, Case{36, false, true, true},
                          Case{50, false, true, true}}) {
        SCOPED_TRACE(c.version);
        ByteBuilder b;
        b.i32(7).i32(320).i32(240);
        // 0xEE must be passed over; if it were taken as part of the unit count, the records behind
        // it would be misread.
        if (c.skipByte)
            b.u8(0xEE);
        if (c.display)
            b.u8(4);
        if (c.colour)
            b.u32(0x00010203);
        b.u16(1).raw(SampleUnit());
        CPic pic;
        CByteReader r(b.b);
        ASSERT_TRUE(pic.ReadFromBuffer(r, c.version)) << r.Error();
        // Reading to the exact end shows that no field was taken or left out wrongly for this
        // version.
        EXPECT_TRUE(r.AtEnd());
        EXPECT_EQ(pic.m_number, 7);
        EXPECT_EQ(pic.m_width, 320);
        EXPECT_EQ(pic.m_height, 240);
        EXPECT_EQ(pic.m_display, c.display ? 4 : 1);
        EXPECT_EQ(pic.m_background, c.colour ? 0x00010203u : 0x00FFEEDDu);
        EXPECT_EQ(pic.GetUnitCount(), 1);
    }
}

TEST_F(PicTest, NumberMinusOneTakesTheFirstFreeScreenNumber)
{
    const std::vector<uint8_t> unit = SampleUnit();
    std::vector<uint8_t> body = Body50(unit);
    // Four 0xFF bytes at the start turn the stored number 12 into -1.
    body[0] = body[1] = body[2] = body[3] = 0xFF;
    {
        CPic pic;
        CByteReader r(body);
        ASSERT_TRUE(pic.ReadFromBuffer(r, 50));
        EXPECT_EQ(pic.m_number, 1) << "an empty project";
    }
    // Screens 1, 2 and 4 leave 3 as the first gap. The window numbered 3 would push the result to
    // 5 if windows were counted.
    ProjectNodes().ScreenFolder = Folder({1, 2, 4});
    ProjectNodes().WindowFolder = Folder({3}); // windows do not count
    CPic pic;
    CByteReader r(body);
    ASSERT_TRUE(pic.ReadFromBuffer(r, 50));
    EXPECT_EQ(pic.m_number, 3);
}

TEST_F(PicTest, TemplateType79IsReadAsType80)
{
    RectSpec s;
    // The type is the low half of the template code and the upper half holds another value, here
    // 3. Only the type may change, so 196687 becomes 196688.
    s.templ = (3 << 16) | 79;
    CPic pic;
    const std::vector<uint8_t> body = Body50(Record(s));
    CByteReader r(body);
    ASSERT_TRUE(pic.ReadFromBuffer(r, 50));
    EXPECT_EQ(pic.m_units[0]->m_templateCode, (3 << 16) | 80);
}

// Reading is all or nothing. The number, the sizes and even a complete first unit may have been
// read before the fault is met, yet none of them may reach the screen, so a change to
// ReadFromBuffer must keep them aside until the whole body has been accepted.
TEST_F(PicTest, DamagedBodyFailsAndLeavesTheScreenUnchanged)
{
    RectSpec second;
    second.name = "Second";
    ByteBuilder b;
    b.i32(12).i32(800).i32(480).u8(2).u32(0x00112233).u16(2).raw(SampleUnit()).raw(Record(second));
    const std::vector<uint8_t> body = b.b;

    // The ASSERT inside returns from the lambda only, which is why it returns nothing; it keeps
    // m_units[0] from being read on an empty list.
    auto expectUnchanged = [](const CPic& pic) {
        EXPECT_EQ(pic.m_number, 99);
        EXPECT_EQ(pic.m_width, 5);
        EXPECT_EQ(pic.m_display, 1);
        ASSERT_EQ(pic.GetUnitCount(), 1);
        EXPECT_EQ(pic.m_units[0]->m_name, "Old");
    };
    // The values differ from those in the body (99 against 12, width 5 against 800, display 1
    // against 2), so a partial update cannot go unnoticed.
    auto makeScreen = [] {
        auto pic = std::make_unique<CPic>();
        pic->m_number = 99;
        pic->m_width = 5;
        auto old = Rect(1, 1, 1, 1);
        old->m_name = "Old";
        pic->AddUnit(std::move(old));
        return pic;
    };

    // The cuts run from no bytes to one byte short, so they fall inside each field and at each
    // border between fields, including the one between the two units.
    for (size_t cut = 0; cut < body.size(); ++cut) {
        SCOPED_TRACE(cut);
        std::vector<uint8_t> part(body.begin(), body.begin() + long(cut));
        auto pic = makeScreen();
        CByteReader r(part);
        EXPECT_FALSE(pic->ReadFromBuffer(r, 50));
        EXPECT_FALSE(r.Error().empty());
        expectUnchanged(*pic);
    }

    // An unknown type key in the second record.
    std::vector<uint8_t> unknown = body;
    const size_t second0 = 19 + SampleUnit().size();
    // The key is stored low byte first: 0x39, 0x30 is 0x3039, or 12345. The first record is
    // intact, so the failure comes after one unit was read.
    unknown[second0] = 0x39, unknown[second0 + 1] = 0x30; // key 12345
    auto pic = makeScreen();
    CByteReader r(unknown);
    EXPECT_FALSE(pic->ReadFromBuffer(r, 50));
    EXPECT_NE(r.Error().find("unknown unit type key 12345"), std::string::npos) << r.Error();
    expectUnchanged(*pic);

    // A count far beyond the data is refused before anything is allocated.
    std::vector<uint8_t> huge = body;
    // Bytes 17 and 18 are the unit count, here 65535 with only two records behind it.
    huge[17] = 0xFF, huge[18] = 0xFF;
    auto pic2 = makeScreen();
    CByteReader r2(huge);
    EXPECT_FALSE(pic2->ReadFromBuffer(r2, 50));
    expectUnchanged(*pic2);
}

TEST_F(PicTest, ScreenTemplateFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();

    CPic pic;
    const std::vector<uint8_t> body = Body50(SampleUnit());
    CByteReader r0(body);
    ASSERT_TRUE(pic.ReadFromBuffer(r0, 50));
    std::string error;
    // The file name is made of the folder, the given prefix, the screen's number and ".stp", so
    // number 12 gives Screen12.stp. The 7 is stored in the header in front of the body version.
    ASSERT_TRUE(pic.SaveAsTemplate(folder, "Screen", 7, CPic::kCurrentVersion, &error)) << error;

    QFile file(dir.filePath("Screen12.stp"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    ByteBuilder expected;
    // The mark is 15 characters and a zero byte, then two 16-bit values, then the plain version 50
    // body.
    expected.text("dorvaScreenTemp").u8(0).u16(7).u16(50).raw(Body50(SampleUnit()));
    EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.end()), expected.b);

    CPic loaded;
    // The number must be set before loading, because LoadTemplate uses it to build the file name.
    loaded.m_number = 12;
    ASSERT_TRUE(loaded.LoadTemplate(folder, "Screen", &error)) << error;
    EXPECT_EQ(Write(loaded), Write(pic));

    // Another screen number names another file, which is missing.
    CPic other;
    other.m_number = 13;
    EXPECT_FALSE(other.LoadTemplate(folder, "Screen"));
}

TEST_F(PicTest, ScreenTemplateLoadFailuresLeaveTheScreenUnchanged)
{
    ByteBuilder good;
    good.text("dorvaScreenTemp").u8(0).u16(1).u16(50).raw(Body50(SampleUnit()));

    std::vector<std::vector<uint8_t>> bad;
    // Each possible shortening is tried, so cuts within the mark, the header values and the body
    // must all be noticed.
    for (size_t cut = 0; cut < good.b.size(); ++cut)
        bad.emplace_back(good.b.begin(), good.b.begin() + long(cut));
    std::vector<uint8_t> wrongMagic = good.b;
    // The mark is compared with its case: a capital D is refused.
    wrongMagic[0] = 'D';
    bad.push_back(wrongMagic);
    std::vector<uint8_t> noZero = good.b;
    // Index 15 is the zero byte right behind the 15 characters of the mark.
    noZero[15] = 'x';
    bad.push_back(noZero);

    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        CPic pic;
        pic.m_number = 12;
        pic.AddUnit(Rect(1, 2, 3, 4));
        std::string error;
        EXPECT_FALSE(pic.LoadTemplateBytes(bad[i], &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(pic.m_number, 12);
        ASSERT_EQ(pic.GetUnitCount(), 1);
        // The sample unit in the template has x 10, so 1 shows that the old unit is still there.
        EXPECT_EQ(pic.m_units[0]->m_x, 1);
    }

    // A file that cannot be opened (a folder in its place) fails too.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("Screen12.stp"));
    CPic pic;
    pic.m_number = 12;
    EXPECT_FALSE(pic.LoadTemplate(dir.path().toStdString(), "Screen"));
}

TEST_F(PicTest, ReadOnlyScreenTemplateIsNotWritten)
{
    CMessageRecorder messages;
    // The recorder is installed before saving so that the message can be inspected afterwards.
    messages.Install();
    QTemporaryDir dir;
    const QString path = dir.filePath("Screen3.stp");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // Write permission is taken away only after the old content is in the file.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    CPic pic;
    pic.m_number = 3;
    EXPECT_FALSE(pic.SaveAsTemplate(dir.path().toStdString(), "Screen", 1, 50));
    // Exactly one message may appear, and the test must stop without it, since the next checks
    // read entry 0.
    ASSERT_EQ(messages.Calls().size(), 1u);
    EXPECT_TRUE(messages.Calls()[0].text.startsWith("The file ")) << messages.Calls()[0].text.toStdString();
    EXPECT_TRUE(messages.Calls()[0].text.contains("is read-only and cannot be written"))
        << messages.Calls()[0].text.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
}

// Push n records x = n. The 17th push exceeds the limit of 16 and drops the state with x = 1, so
// sixteen undos lead from 17 back to 2 and the seventeenth does nothing.
TEST_F(PicTest, SixteenUndoLevelsDropTheOldest)
{
    CPic pic;
    pic.AddUnit(Rect(0, 0, 1, 1));
    for (int push = 1; push <= 17; ++push) {
        pic.m_units[0]->m_x = push;
        pic.PushUndo();
        EXPECT_EQ(pic.UndoDepth(), std::min(push, 16));
    }
    // This value is never pushed, so the first undo loses it and restores 17.
    pic.m_units[0]->m_x = 100;
    for (int state = 17; state >= 2; --state) {
        SCOPED_TRACE(state);
        ASSERT_TRUE(pic.CanUndo());
        pic.Undo();
        ASSERT_EQ(pic.GetUnitCount(), 1);
        EXPECT_EQ(pic.m_units[0]->m_x, state);
    }
    EXPECT_FALSE(pic.CanUndo());
    pic.Undo(); // nothing happens
    EXPECT_EQ(pic.m_units[0]->m_x, 2);
}

// DropUndo throws away the newest level and leaves the list as it is, while Undo puts back the
// recorded one. After the second level is dropped the list is still 2, 3, and the undo goes
// straight to the first level with 1, 2.
TEST_F(PicTest, UndoRestoresTheWholeListAndDropDiscards)
{
    CPic pic;
    pic.AddUnit(Rect(1, 0, 1, 1));
    pic.AddUnit(Rect(2, 0, 1, 1));
    pic.PushUndo();
    pic.m_units.erase(pic.m_units.begin());
    pic.AddUnit(Rect(3, 0, 1, 1));
    pic.PushUndo();
    pic.DropUndo();
    EXPECT_EQ(pic.UndoDepth(), 1);
    EXPECT_EQ(Xs(pic), (std::vector<int32_t>{2, 3}));
    pic.Undo();
    EXPECT_EQ(Xs(pic), (std::vector<int32_t>{1, 2}));
    pic.DropUndo(); // depth 0: nothing
    EXPECT_EQ(pic.UndoDepth(), 0);
}

// With the switch off a push records nothing, but levels recorded earlier stay: one push while it
// is on gives depth 1, and the later push leaves it at 1.
TEST_F(PicTest, UndoRecordingOffChangesNothing)
{
    UndoEnabled() = false;
    CPic pic;
    pic.AddUnit(Rect(1, 0, 1, 1));
    pic.PushUndo();
    EXPECT_FALSE(pic.CanUndo());
    UndoEnabled() = true;
    pic.PushUndo();
    UndoEnabled() = false;
    pic.PushUndo();
    EXPECT_EQ(pic.UndoDepth(), 1);
}

// Owners of every companion rule on one screen; their companions in the
// PickSave screen between units that belong to no one.
TEST_F(PicTest, CompanionsMoveWithTheirOwners)
{
    CPic* pickSave = MakePickSave();
    // Builds a type 30 unit with link 0, so it can be told apart only by the number kept as the
    // width of the variable in its sub-unit, not by its link.
    auto dataObject = [](int number, int x) {
        auto obj = Rect(x, 0, 1, 1, 30, 0);
        auto sub = Rect(0, 0, 1, 1);
        auto var = std::make_unique<testunits::TestVar>();
        var->m_width = number;
        sub->AddVariable(std::move(var));
        obj->AddSubUnit(std::move(sub));
        return obj;
    };
    pickSave->AddUnit(Rect(900, 0, 1, 1, 30, 99));   // 0: someone else's
    pickSave->AddUnit(Rect(10, 0, 1, 1, 30, 5));     // 1: the time trend's data (type 30, link 5)
    pickSave->AddUnit(Rect(20, 0, 1, 1, 69, 6));     // 2: type 68's companion
    pickSave->AddUnit(dataObject(7, 30));            // 3: trend member 7's data object
    pickSave->AddUnit(Rect(40, 0, 1, 1, 139, 8));    // 4: XY trend companion, second id 0
    pickSave->AddUnit(Rect(50, 0, 1, 1, (1 << 16) | 139, 8)); // 5: XY trend companion of version 1
    pickSave->AddUnit(Rect(60, 0, 1, 1, (1 << 16) | 139, 9)); // 6: another XY trend's
    // The second id is set apart from the first so that the test can see whether undo brings it
    // back with the unit.
    pickSave->m_units[4]->m_linkId2 = 41;

    CPic screen;
    screen.m_number = 1;
    screen.AddUnit(Rect(0, 0, 1, 1, 144, 5));
    screen.AddUnit(Rect(0, 0, 1, 1, 68, 6));
    // The trend sits one level down, inside a group, so its data object is found only if the
    // search goes into sub-units; the variable width 7 is what joins the two.
    auto group = Rect(0, 0, 1, 1, 31, 0);
    auto trend = std::make_unique<TestTrend>();
    auto var = std::make_unique<testunits::TestVar>();
    var->m_width = 7;
    trend->AddVariable(std::move(var));
    group->AddSubUnit(std::move(trend));
    screen.AddUnit(std::move(group));
    screen.AddUnit(Rect(0, 0, 1, 1, (1 << 16) | 138, 8));
    // It shares link 5 with the time trend, so a search by link without regard to the owner's type
    // would wrongly count a companion.
    screen.AddUnit(Rect(0, 0, 1, 1, 12, 5)); // no companions

    screen.PushUndo();
    // One count is kept for each unit of the screen, in list order. The type 138 owner has two
    // because both versions of type 139 with link 8 match. The level's units hold the 5 owners and
    // the 5 companions together, 10 in all.
    const CPic::UndoLevel& level = screen.UndoLevelAt(0);
    EXPECT_EQ(level.companions, (std::vector<int>{1, 1, 1, 2, 0}));
    EXPECT_EQ(level.units.size(), 10u);

    // Change every companion, and the owners' list too.
    for (auto& u : pickSave->m_units)
        u->m_x += 1000;
    // Removing the last owner shows that undo restores the screen's own list as well as the
    // companions.
    screen.m_units.pop_back();

    screen.Undo();
    EXPECT_EQ(screen.GetUnitCount(), 5);
    // Units 0 and 6 belong to no owner here and were not recorded, so they keep the added 1000;
    // units 1 to 5 return to their old x without changing places.
    EXPECT_EQ(Xs(*pickSave), (std::vector<int32_t>{1900, 10, 20, 30, 40, 50, 1060}))
        << "recorded companions replace the changed ones in place; others stay";
    EXPECT_EQ(pickSave->m_units[4]->m_linkId2, 41);
}

TEST_F(PicTest, TimeTrendWithoutCompanionAndMissingCompanions)
{
    CPic* pickSave = MakePickSave();
    pickSave->AddUnit(Rect(10, 0, 1, 1, 30, 5));
    // The callback answers 1 only for the unit at x 77, which is the sub-unit of the trend added
    // below.
    ScreenEnvironment().noCompanionFlag = [](const CUnit& u) { return u.m_x == 77 ? 1 : 0; };

    CPic screen;
    auto trend = Rect(0, 0, 1, 1, 144, 5);
    trend->AddSubUnit(Rect(77, 0, 1, 1)); // its queue-pick action says: no companion
    screen.AddUnit(std::move(trend));
    screen.AddUnit(Rect(0, 0, 1, 1, 80, 3)); // its companion is missing
    screen.PushUndo();
    // The trend counts none although a type 30 unit with its link 5 exists, because the flag rules
    // it out; the type 80 unit counts none because no unit has link 3.
    EXPECT_EQ(screen.UndoLevelAt(0).companions, (std::vector<int>{0, 0}));
    pickSave->m_units.clear();
    screen.Undo();
    // With no companions recorded, undo must not bring back the unit that was cleared.
    EXPECT_EQ(pickSave->GetUnitCount(), 0);

    // A companion deleted since the push is appended again.
    pickSave->AddUnit(Rect(10, 0, 1, 1, 30, 3));
    // The type 80 unit now finds its type 30 companion by link 3, so this level records one.
    screen.PushUndo();
    pickSave->m_units.clear();
    screen.Undo();
    ASSERT_EQ(pickSave->GetUnitCount(), 1);
    EXPECT_EQ(pickSave->m_units[0]->m_linkId, 3);
}

TEST_F(PicTest, ScaleRoundsAndPassesOnToTheUnits)
{
    struct Case
    {
        int width;
        double sx;
        int expected;
    };
    // Sizes are rounded to the nearest whole number: 101 times 0.5 is 50.5 and becomes 51, 100
    // times 0.333 is 33.3 and becomes 33.
    for (const Case& c : {Case{101, 0.5, 51}, Case{101, 1.0, 101}, Case{100, 0.333, 33}, Case{640, 1.25, 800}}) {
        CPic pic;
        pic.m_width = c.width;
        pic.m_height = c.width;
        pic.Scale(c.sx, c.sx, 0);
        EXPECT_EQ(pic.m_width, c.expected);
        EXPECT_EQ(pic.m_height, c.expected);
    }
    CPic pic;
    for (const char* name : {"a", "b"}) {
        auto u = std::make_unique<CallLog>();
        u->m_name = name;
        pic.AddUnit(std::move(u));
    }
    pic.Scale(2.0, 0.5, 1);
    pic.DeviceRemoved(4, 3);
    pic.FixDeviceAddress(2);
    // The units share one log, so it shows the order across them: on Scale each unit is scaled and
    // then fitted to the panel colours before the next unit is touched, and the arguments arrive
    // unchanged.
    EXPECT_EQ(CallLog::Calls(),
              (std::vector<std::string>{"a ScaleBy 2.000000 0.500000 1", "a AdaptToPanelColors",
                                        "b ScaleBy 2.000000 0.500000 1", "b AdaptToPanelColors", "a DeviceRemoved 4 3",
                                        "b DeviceRemoved 4 3", "a FixDeviceAddress 2", "b FixDeviceAddress 2"}));
}

TEST_F(PicTest, IsInTreeAndReferencesScreen)
{
    auto folder = Folder({1, 2});
    // The leaf owns this screen; the pointer is only borrowed from the folder.
    CPic* second = folder->m_children[1]->m_pic.get();
    CPic loose;
    EXPECT_TRUE(second->IsInTree(folder.get()));
    // The node passed in is searched as well as its children, so a leaf contains its own screen
    // but not that of its sibling.
    EXPECT_TRUE(second->IsInTree(folder->m_children[1].get()));
    EXPECT_FALSE(second->IsInTree(folder->m_children[0].get()));
    EXPECT_FALSE(loose.IsInTree(folder.get()));
    std::vector<uint32_t> none;
    EXPECT_FALSE(loose.ReferencesScreen(&none));
    // A screen without units refers to no other screen, and a null list must be accepted.
    EXPECT_FALSE(loose.ReferencesScreen(nullptr));
}

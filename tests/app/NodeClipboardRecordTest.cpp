/*
 * Copies a screen node into a clipboard record, pastes it back and checks what arrives. Write
 * turns the node and the PickSave units tied to it, its companions, into bytes. Read turns the
 * bytes into a new node and a list of companions, numbered afresh against the PickSave screen it
 * is given. Read does not add the companions to that screen, so a test that pastes twice has to
 * add the first lot itself. BuildProject supplies the mixed project for the pairing and damage
 * tests.
 */
#include "app/NodeClipboardRecord.h"

#include "model/Pic.h"
#include "model/ScreenTestSupport.h"
#include "model/TreeNode.h"
#include "platform/ByteWriter.h"

#include <gtest/gtest.h>

using namespace screentest;

namespace {

class NodeClipboardRecordTest : public ScreenTest
{
protected:
    // The screen number sits in the CPic, not in the node, so a leaf must own a screen before it
    // has a number to copy or compare.
    static std::unique_ptr<CTreeNode> Leaf(int number, const char* name = "copied")
    {
        auto node = std::make_unique<CTreeNode>();
        node->m_name = name;
        auto pic = std::make_unique<CPic>();
        pic->m_number = number;
        node->SetScreen(std::move(pic));
        return node;
    }
    // Takes the unit over and hands it back, so that calls can be nested while a tree is built.
    // The number travels in the variable's m_width, which the paste test reads again after
    // renumbering.
    static std::unique_ptr<CUnit> WithVar(std::unique_ptr<CUnit> unit, int width)
    {
        auto var = std::make_unique<testunits::TestVar>();
        var->m_width = width;
        unit->AddVariable(std::move(var));
        return unit;
    }
    // A trend data object of the PickSave screen: its first member's first
    // variable carries the trend data number.
    static std::unique_ptr<CUnit> DataObject(int x, int number)
    {
        // Rect takes x, y, width, height, type and link. A data object is of type 30 like other
        // companions but has link 0: it is matched by the number in its member's variable, not by
        // m_linkId.
        auto obj = Rect(x, 0, 1, 1, 30, 0);
        obj->AddSubUnit(WithVar(Rect(0, 0, 1, 1), number));
        return obj;
    }
    // A curve carries the number in its own first variable, one level higher than a data object
    // does.
    static std::unique_ptr<CUnit> Trend(int number)
    {
        return WithVar(std::make_unique<TestTrend>(), number);
    }
    // Pasting changes links and trend numbers but not x, so a list of x values shows both which
    // companions came along and in what order.
    static std::vector<int> Xs(const COwnerList<CUnit>& units)
    {
        std::vector<int> out;
        for (const auto& u : units)
            out.push_back(u->m_x);
        return out;
    }
    // A screen holding one owner of every rule, and the PickSave screen with
    // their companions (told apart by x) and a few strangers.
    void BuildProject(CTreeNode& node, CPic& pickSave)
    {
        // The pairing test addresses these units by index: 0 is the 144, 1 the trend group, 2 the
        // 68, 3 the 138, 4 the 80 and 5 the 151. Adding a unit in between shifts its tables.
        CPic& screen = *node.m_pic;
        auto trendGroup = Rect(0, 0, 10, 10, 31);
        trendGroup->AddSubUnit(Trend(7));
        trendGroup->AddSubUnit(Rect(0, 0, 1, 1)); // not a trend curve
        // This curve has index 2 because of the rectangle before it; the paste test reads members
        // 0 and 2.
        trendGroup->AddSubUnit(Trend(9));
        screen.AddUnit(Rect(0, 0, 5, 5, 144, 4)); // first in the screen, last in the record
        screen.AddUnit(std::move(trendGroup));
        screen.AddUnit(Rect(0, 0, 5, 5, 68, 6));
        auto xy = Rect(0, 0, 5, 5, 138, 8);
        auto last = Rect(0, 0, 1, 1);
        last->AddSubUnit(Rect(0, 0, 1, 1));
        last->AddSubUnit(Rect(0, 0, 1, 1));
        xy->AddSubUnit(Rect(0, 0, 1, 1));
        xy->AddSubUnit(std::move(last));
        screen.AddUnit(std::move(xy));
        screen.AddUnit(Rect(0, 0, 5, 5, 80, 3));
        screen.AddUnit(Rect(0, 0, 5, 5, 151, 5));

        pickSave.AddUnit(Rect(101, 0, 1, 1, 69, 6));
        // The object for 9 stands before the one for 7, while the curves run 7, 9. The record
        // follows the curves, so 105 comes out ahead of 102.
        pickSave.AddUnit(DataObject(102, 9));
        // Type 30 serves both the 80 and the 144, so the link decides: 3 belongs to the 80, and 4
        // in unit 106 to the 144.
        pickSave.AddUnit(Rect(103, 0, 1, 1, 30, 3));
        pickSave.AddUnit(Rect(104, 0, 1, 1, 139, 8));
        pickSave.AddUnit(DataObject(105, 7));
        pickSave.AddUnit(Rect(106, 0, 1, 1, 30, 4));
        pickSave.AddUnit(Rect(107, 0, 1, 1, 152, 5));
        pickSave.AddUnit(Rect(108, 0, 1, 1, (1 << 16) | 139, 8)); // a store of version 1 pairs alike
        pickSave.AddUnit(Rect(109, 0, 1, 1, 69, 2));            // a stranger
        pickSave.AddUnit(Rect(110, 0, 1, 1, (2 << 16) | 139, 3)); // another XY trend's
    }
};

// With nothing to pair, the record is a 16-bit version, 50, followed by exactly the bytes
// WriteToBuffer gives for the node. Both directions then accept a null PickSave screen.
TEST_F(NodeClipboardRecordTest, ScreenWithoutTemplateUnitsIsTheVersionAndTheNodeRecord)
{
    auto node = Leaf(5);
    node->m_pic->AddUnit(Rect(1, 2, 3, 4));
    CByteWriter expected;
    expected.U16(50);
    ASSERT_TRUE(node->WriteToBuffer(expected));
    std::string error;
    const std::vector<uint8_t> bytes = CNodeClipboardRecord::Write(*node, nullptr, &error);
    EXPECT_EQ(bytes, expected.Buffer()) << error;

    CNodeClipboardRecord::SPasted pasted;
    ASSERT_TRUE(CNodeClipboardRecord::Read(bytes, nullptr, pasted, &error)) << error;
    EXPECT_EQ(pasted.node->m_pic->m_number, 5);
    EXPECT_EQ(pasted.node->m_name, "copied");
    ASSERT_EQ(pasted.node->m_pic->m_units.size(), 1u);
    EXPECT_EQ(pasted.node->m_pic->m_units[0]->m_height, 4);
    EXPECT_TRUE(pasted.companions.empty());
}

TEST_F(NodeClipboardRecordTest, CompanionsTravelRuleByRuleAndArePairedUnderFreshNumbers)
{
    auto node = Leaf(5);
    CPic pickSave;
    BuildProject(*node, pickSave);
    std::string error;
    const std::vector<uint8_t> bytes = CNodeClipboardRecord::Write(*node, &pickSave, &error);
    ASSERT_FALSE(bytes.empty()) << error;

    CNodeClipboardRecord::SPasted first;
    // The originals are still in pickSave here, so keeping the old numbers would tie the pasted
    // units to the companions of the copied ones.
    ASSERT_TRUE(CNodeClipboardRecord::Read(bytes, &pickSave, first, &error)) << error;
    // Trend data objects, 68, 80, both 139s, 151, 144.
    EXPECT_EQ(Xs(first.companions), (std::vector<int>{105, 102, 101, 103, 104, 108, 107, 106}));
    const CPic& screen = *first.node->m_pic;
    // Trend numbers: the largest in the PickSave screen (9) plus 2, then again.
    EXPECT_EQ(screen.m_units[1]->m_subUnits[0]->m_vars[0]->m_width, 11);
    EXPECT_EQ(screen.m_units[1]->m_subUnits[2]->m_vars[0]->m_width, 13);
    // Curve and data object must change together: 7 becomes 11 on both sides and 9 becomes 13.
    // Companion 0 is the former 7, unit 105.
    EXPECT_EQ(first.companions[0]->m_subUnits[0]->m_vars[0]->m_width, 11);
    EXPECT_EQ(first.companions[1]->m_subUnits[0]->m_vars[0]->m_width, 13);
    // unit is an index into the pasted screen, companions are indexes into the pasted list, and id
    // is the link both sides must share.
    struct SPair
    {
        size_t unit;
        std::vector<size_t> companions;
        int32_t id;
    };
    const SPair pairs[] = {
        {2, {2}, 7},    // 68: largest 69 (6) + 1
        {4, {3}, 5},    // 80: largest 30 (4) + 1
        {3, {4, 5}, 9}, // 138: largest 139 (8) + 1, both companions
        {5, {6}, 6},    // 151: largest 152 (5) + 1
        {0, {7}, 7},    // 144: largest 30, now the 80's new 5, + 2
    };
    for (const SPair& p : pairs) {
        SCOPED_TRACE("unit " + std::to_string(p.unit));
        EXPECT_EQ(screen.m_units[p.unit]->m_linkId, p.id);
        for (size_t c : p.companions)
            EXPECT_EQ(first.companions[c]->m_linkId, p.id);
    }

    // Pasted again after the first paste landed: new numbers again.
    for (auto& c : first.companions)
        pickSave.AddUnit(std::move(c));
    // The same bytes give other numbers now that the screen has grown: the largest 69 link is 7,
    // so the next is 8, and the largest trend number is 13, so the first curve gets 15.
    CNodeClipboardRecord::SPasted second;
    ASSERT_TRUE(CNodeClipboardRecord::Read(bytes, &pickSave, second, &error)) << error;
    EXPECT_EQ(second.node->m_pic->m_units[2]->m_linkId, 8);
    EXPECT_EQ(second.companions[2]->m_linkId, 8);
    EXPECT_EQ(second.node->m_pic->m_units[1]->m_subUnits[0]->m_vars[0]->m_width, 15);
}

TEST_F(NodeClipboardRecordTest, TimeTrendWithoutCompanionCarriesNone)
{
    // The hook is asked about the member inside a 144 unit. Both 144 units have x 0 themselves; a
    // member at x 1 answers that there is no companion.
    ScreenEnvironment().noCompanionFlag = [](const CUnit& pick) { return pick.m_x == 1 ? 1 : 0; };
    auto node = Leaf(5);
    auto keeps = Rect(0, 0, 5, 5, 144, 4);
    keeps->AddSubUnit(Rect(0, 0, 1, 1));
    auto keepsNone = Rect(0, 0, 5, 5, 144, 4);
    keepsNone->AddSubUnit(Rect(1, 0, 1, 1));
    // Both units have link 4, which unit 106 would match, so the flag alone tells them apart. The
    // one without a companion comes first and must not use up the companion of the next.
    node->m_pic->AddUnit(std::move(keepsNone));
    node->m_pic->AddUnit(std::move(keeps));
    CPic pickSave;
    pickSave.AddUnit(Rect(106, 0, 1, 1, 30, 4));
    std::string error;
    const std::vector<uint8_t> bytes = CNodeClipboardRecord::Write(*node, &pickSave, &error);
    CNodeClipboardRecord::SPasted pasted;
    ASSERT_TRUE(CNodeClipboardRecord::Read(bytes, &pickSave, pasted, &error)) << error;
    EXPECT_EQ(Xs(pasted.companions), std::vector<int>{106});
    EXPECT_EQ(pasted.node->m_pic->m_units[0]->m_linkId, 4); // untouched: it has no companion
    // The largest type 30 link is 4, and a 144 adds 2.
    EXPECT_EQ(pasted.node->m_pic->m_units[1]->m_linkId, 6);
}

// Write reports failure by an empty byte vector and a message. It has to refuse at copy time,
// since a missing companion would put the reader out of step with the record.
TEST_F(NodeClipboardRecordTest, WriterRefusesWhatCouldNotBeReadBackInStep)
{
    struct SCase
    {
        const char* name;
        std::function<std::unique_ptr<CTreeNode>()> make;
    };
    const SCase cases[] = {
        {"folder", [] {
             auto folder = std::make_unique<CTreeNode>();
             folder->AddChild(Leaf(1));
             return folder;
         }},
        {"68 without its companion", [] {
             auto node = Leaf(1);
             node->m_pic->AddUnit(Rect(0, 0, 1, 1, 68, 99));
             return node;
         }},
        {"trend curve without a data object", [] {
             auto node = Leaf(1);
             auto group = Rect(0, 0, 1, 1, 31);
             group->AddSubUnit(Trend(55));
             node->m_pic->AddUnit(std::move(group));
             return node;
         }},
    };
    CPic pickSave;
    // Neither lookup can succeed: the 68 asks for link 99 while this 69 has 1, and no data object
    // carries 55.
    pickSave.AddUnit(Rect(0, 0, 1, 1, 69, 1));
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_TRUE(CNodeClipboardRecord::Write(*c.make(), &pickSave, &error).empty());
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(NodeClipboardRecordTest, DamagedRecordsFailCleanly)
{
    auto node = Leaf(5);
    CPic pickSave;
    BuildProject(*node, pickSave);
    const std::vector<uint8_t> bytes = CNodeClipboardRecord::Write(*node, &pickSave);
    ASSERT_FALSE(bytes.empty());
    // Tries each proper prefix, from no bytes to one byte short, so the cut also falls inside the
    // node and the companions. A new SPasted for each cut makes the null node show that no
    // half-read node is handed out.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        CNodeClipboardRecord::SPasted pasted;
        std::string error;
        EXPECT_FALSE(CNodeClipboardRecord::Read(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)),
                                                &pickSave, pasted, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(pasted.node);
    }
    std::vector<uint8_t> newer = bytes;
    // The record starts with its version, so raising the first byte turns 50 into a higher number
    // than the reader knows.
    newer[0] = 51;
    CNodeClipboardRecord::SPasted pasted;
    EXPECT_FALSE(CNodeClipboardRecord::Read(newer, &pickSave, pasted));
    // BuildProject adds ten units, so the count shows that the failed reads added none.
    EXPECT_EQ(pickSave.m_units.size(), 10u);
}

// The search counts up from the wanted number to the first free one: 5 and 6 are taken, so 7 is
// the answer although 8 is taken too. From 59999 it passes 60000 in the ordinary folder and 60001
// in the system folder and ends at 60002.
TEST_F(NodeClipboardRecordTest, PasteNumberSkipsNumbersInUse)
{
    struct SCase
    {
        int number;
        std::vector<int> ordinary, system;
        int expected;
    };
    const SCase cases[] = {
        {5, {5, 6, 8}, {}, 7},
        {5, {}, {}, 5},
        {60000, {60000}, {}, 60001},
        {59999, {59999, 60000}, {60001}, 60002},
        {60001, {60001}, {}, 60001}, // above 60000 only the system folder counts
        {60001, {}, {60001, 60002}, 60003},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.number);
        CTreeNode ordinary, system;
        for (int n : c.ordinary)
            ordinary.AddChild(Leaf(n));
        for (int n : c.system)
            system.AddChild(Leaf(n));
        EXPECT_EQ(CNodeClipboardRecord::PasteNumber(c.number, &ordinary, &system), c.expected);
    }
}

} // namespace

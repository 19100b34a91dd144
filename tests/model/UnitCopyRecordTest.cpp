/*
 * Checks the byte record into which a selection of units is copied and from which it is read back.
 * The record starts with the left and top corner as two 32-bit numbers and a count byte. Then
 * comes each selected unit, directly followed by the companion units it needs from the pick-save
 * screen. Companions carry no count or marker, so a reader has to derive their number from the
 * owner, and writing refuses an owner whose companions would not match. Expected bytes are put
 * together by hand from single unit records.
 */
#include "model/UnitCopyRecord.h"

#include "model/Pic.h"
#include "model/ScreenTestSupport.h"
#include "model/TreeNode.h"
#include "model/UnitRecord.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace screentest;
using testunits::ByteBuilder;

namespace {

class UnitCopyRecordTest : public ScreenTest
{
protected:
    // Creates the screen on the first call and returns the same one afterwards. The project tree
    // owns it, so tests only borrow the pointer.
    CPic* PickSave()
    {
        if (!ProjectNodes().PickSaveNode) {
            auto leaf = std::make_unique<CTreeNode>();
            leaf->SetScreen(std::make_unique<CPic>());
            ProjectNodes().PickSaveNode = std::move(leaf);
        }
        return ProjectNodes().PickSaveScreen();
    }
};

// Single unit records are taken as given here; these tests check how they are strung together.
std::vector<uint8_t> RecordOf(const CUnit& unit) { return CUnitRecord::ToBytes(unit); }

// Builds a type-30 unit whose number sits in the width of the first variable of its first member.
// Trend curves carry the number in their own variable, which is how the two are matched.
std::unique_ptr<CUnit> DataObject(int number)
{
    auto obj = Rect(0, 0, 1, 1, 30, 0);
    auto sub = Rect(0, 0, 1, 1);
    auto var = std::make_unique<testunits::TestVar>();
    var->m_width = number;
    sub->AddVariable(std::move(var));
    obj->AddSubUnit(std::move(sub));
    return obj;
}

} // namespace

TEST_F(UnitCopyRecordTest, RecordByteForByteAndBack)
{
    auto a = Rect(10, 20, 30, 40);
    auto b = Rect(-5, 50, 10, -60); // normalised: (-5, -10) to (5, 50)
    auto empty = Rect(-100, -100, 0, 9); // empty: passed over
    const std::vector<const CUnit*> units = {a.get(), b.get(), empty.get()};

    ByteBuilder expected;
    // The corner is the minimum over a and b. The empty unit at -100 does not pull it outwards,
    // but is still counted and written.
    expected.i32(-5).i32(-10).u8(3).raw(RecordOf(*a)).raw(RecordOf(*b)).raw(RecordOf(*empty));
    std::string error;
    const std::vector<uint8_t> bytes = CUnitCopyRecord::Write(units, nullptr, &error);
    EXPECT_EQ(bytes, expected.b) << error;

    std::vector<CUnitCopyRecord::Entry> out;
    QPoint corner;
    ASSERT_TRUE(CUnitCopyRecord::Read(bytes, out, &corner, &error)) << error;
    EXPECT_EQ(corner, QPoint(-5, -10));
    ASSERT_EQ(out.size(), 3u);
    // Normalising serves the corner only; the unit keeps its negative height.
    EXPECT_EQ(out[1].unit->m_height, -60);
    EXPECT_TRUE(out[0].companions.empty());

    // Nothing selected: a 9-byte record with count 0.
    const std::vector<uint8_t> none = CUnitCopyRecord::Write({}, nullptr);
    // Two 4-byte coordinates and the count byte make 9.
    EXPECT_EQ(none, std::vector<uint8_t>(9, 0));
    out.clear();
    EXPECT_TRUE(CUnitCopyRecord::Read(none, out));
    EXPECT_TRUE(out.empty());
}

TEST_F(UnitCopyRecordTest, CompanionsFollowTheirOwners)
{
    CPic* pickSave = PickSave();
    // The order of insertion matters below: expected bytes refer to these units by index, 0 for
    // type 69, 1 and 2 for the data objects 7 and 9, 3 and 4 for the two of type 139.
    pickSave->AddUnit(Rect(1, 0, 1, 1, 69, 6));
    pickSave->AddUnit(DataObject(7));
    pickSave->AddUnit(DataObject(9));
    pickSave->AddUnit(Rect(2, 0, 1, 1, (3 << 16) | 139, 8)); // copy compares types: versions count too
    pickSave->AddUnit(Rect(3, 0, 1, 1, 139, 8));
    pickSave->AddUnit(Rect(4, 0, 1, 1, 30, 5));

    auto owner68 = Rect(0, 0, 1, 1, 68, 6);
    auto owner31 = Rect(0, 0, 1, 1, 31, 0);
    // The curves name 9 before 7, the reverse of the pick-save order, so the output shows that
    // companions follow the curves of the owner.
    for (int n : {9, 7}) {
        auto trend = std::make_unique<TestTrend>();
        auto var = std::make_unique<testunits::TestVar>();
        var->m_width = n;
        trend->AddVariable(std::move(var));
        owner31->AddSubUnit(std::move(trend));
    }
    owner31->AddSubUnit(Rect(0, 0, 1, 1)); // not a trend curve
    // The type word is 65536 + 138. Its last member has two members, matching the two type-139
    // companions that share its final argument 8.
    auto owner138 = Rect(0, 0, 1, 1, (1 << 16) | 138, 8);
    auto last = Rect(0, 0, 1, 1);
    last->AddSubUnit(Rect(0, 0, 1, 1));
    last->AddSubUnit(Rect(0, 0, 1, 1));
    owner138->AddSubUnit(std::move(last));
    auto owner144 = Rect(0, 0, 1, 1, 144, 5);
    owner144->AddSubUnit(Rect(77, 0, 1, 1));
    // The member at x 77 raises the flag, so owner144 goes without the type-30 unit with the
    // matching 5, although that unit exists.
    ScreenEnvironment().noCompanionFlag = [](const CUnit& u) { return u.m_x == 77 ? 1 : 0; };

    const std::vector<const CUnit*> units = {owner68.get(), owner31.get(), owner138.get(), owner144.get()};
    ByteBuilder expected;
    expected.i32(0).i32(0).u8(4);
    expected.raw(RecordOf(*owner68)).raw(RecordOf(*pickSave->m_units[0]));
    expected.raw(RecordOf(*owner31)).raw(RecordOf(*pickSave->m_units[2])).raw(RecordOf(*pickSave->m_units[1]));
    expected.raw(RecordOf(*owner138)).raw(RecordOf(*pickSave->m_units[3])).raw(RecordOf(*pickSave->m_units[4]));
    expected.raw(RecordOf(*owner144)); // its flag is set: no data object
    std::string error;
    const std::vector<uint8_t> bytes = CUnitCopyRecord::Write(units, pickSave, &error);
    ASSERT_EQ(bytes, expected.b) << error;

    std::vector<CUnitCopyRecord::Entry> out;
    ASSERT_TRUE(CUnitCopyRecord::Read(bytes, out, nullptr, &error)) << error;
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].companions.size(), 1u);
    ASSERT_EQ(out[1].companions.size(), 2u);
    EXPECT_EQ(out[1].companions[0]->m_subUnits[0]->m_vars[0]->m_width, 9);
    EXPECT_EQ(out[2].companions.size(), 2u);
    EXPECT_EQ(out[3].companions.size(), 0u);

    // Truncated anywhere: refused, nothing handed out.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        std::vector<CUnitCopyRecord::Entry> part;
        // The cuts include zero bytes and the exact borders between records, where each unit read
        // so far is whole but the announced count or a companion is still lacking.
        EXPECT_FALSE(CUnitCopyRecord::Read(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)), part));
        EXPECT_TRUE(part.empty());
    }
}

TEST_F(UnitCopyRecordTest, OwnersThatWouldNotReadBackInStepAreRefused)
{
    CPic* pickSave = PickSave();
    auto lonely = Rect(0, 0, 1, 1, 80, 3); // its type-30 data object is missing
    std::string error;
    // An empty vector means refusal. It cannot be confused with an empty selection, which still
    // gives 9 bytes.
    EXPECT_TRUE(CUnitCopyRecord::Write({lonely.get()}, pickSave, &error).empty());
    EXPECT_NE(error.find("template type 80"), std::string::npos) << error;

    // An XY trend with one type-139 unit but two members in its last member.
    pickSave->AddUnit(Rect(0, 0, 1, 1, 139, 4));
    // The two members call for two companions but only one exists, so a reader would take the next
    // record for the second one.
    auto xy = Rect(0, 0, 1, 1, 138, 4);
    auto last = Rect(0, 0, 1, 1);
    last->AddSubUnit(Rect(0, 0, 1, 1));
    last->AddSubUnit(Rect(0, 0, 1, 1));
    xy->AddSubUnit(std::move(last));
    EXPECT_TRUE(CUnitCopyRecord::Write({xy.get()}, pickSave, &error).empty());

    // Owns the units, while the selection holds plain pointers; removing a pointer later does not
    // delete its unit.
    COwnerList<CUnit> many;
    std::vector<const CUnit*> selection;
    for (int i = 0; i < 256; ++i) {
        many.push_back(Rect(i, 0, 1, 1));
        selection.push_back(many.back().get());
    }
    // The count is a single byte, so 256 units do not fit and 255 is the largest selection. Byte 8
    // is that count, behind the two coordinates.
    EXPECT_TRUE(CUnitCopyRecord::Write(selection, nullptr, &error).empty());
    selection.pop_back();
    EXPECT_EQ(CUnitCopyRecord::Write(selection, nullptr)[8], 255);
}

TEST_F(UnitCopyRecordTest, BytesBehindTheAnnouncedUnitsArePassedOver)
{
    auto a = Rect(1, 1, 2, 2);
    ByteBuilder b;
    // The count says 1 while two records follow, so the second must be ignored without failing the
    // read.
    b.i32(1).i32(1).u8(1).raw(RecordOf(*a)).raw(RecordOf(*a));
    std::vector<CUnitCopyRecord::Entry> out;
    ASSERT_TRUE(CUnitCopyRecord::Read(b.b, out));
    EXPECT_EQ(out.size(), 1u);
}

TEST_F(UnitCopyRecordTest, CornerOutsideWhatUnitsCanSpanIsRefused)
{
    // The paste moves units by their distance to this corner; units whose
    // geometry reads span -65536 to 65534 at most.
    for (const auto& [left, top, ok] : {std::tuple{-65536, 65534, true}, std::tuple{-65537, 0, false},
                                        std::tuple{0, 2147483647, false}}) {
        SCOPED_TRACE(std::to_string(left) + " " + std::to_string(top));
        ByteBuilder b;
        // With a count of 0 nothing but the corner can decide the outcome. The limit itself
        // passes, one below it fails on the left side, and the third case fails on the top side.
        b.i32(left).i32(top).u8(0);
        std::vector<CUnitCopyRecord::Entry> out;
        QPoint corner;
        std::string error;
        EXPECT_EQ(CUnitCopyRecord::Read(b.b, out, &corner, &error), ok) << error;
        if (!ok) {
            EXPECT_NE(error.find("corner"), std::string::npos) << error;
        }
    }
}

#include "ShapeTestSupport.h"

#include "model/UnitGroup.h"
#include "model/UnitItem.h"
#include "units/shapes/UnitMap.h"
#include "units/shapes/UnitMoveAnimal.h"

using namespace shapetest;

namespace {

class MoveAnimal : public ShapeTest
{
protected:
    // A path drawn with clicks and ended with the double click.
    static std::unique_ptr<CUnitMoveAnimal> Drawn(const std::vector<QPoint>& points)
    {
        auto u = std::make_unique<CUnitMoveAnimal>();
        for (const QPoint& p : points) {
            u->BeginCreate(p.x(), p.y());
            int mode = CUnit::kTrackCreate;
            u->EndTrack(nullptr, p.x(), p.y(), &mode);
            EXPECT_EQ(mode, CUnit::kTrackCreate) << "drawing goes on";
        }
        int mode = CUnit::kTrackCreate;
        u->EndCreate(nullptr, 0, 0, &mode);
        EXPECT_EQ(mode, CUnit::kTrackIdle);
        return u;
    }
};

std::unique_ptr<CUnitMoveAnimal> Reread(const Bytes& record, std::string* error = nullptr)
{
    auto unit = CUnitRecord::FromBytes(record, ShapeUnitFactory, error);
    return std::unique_ptr<CUnitMoveAnimal>(dynamic_cast<CUnitMoveAnimal*>(unit.release()));
}

} // namespace

TEST_F(MoveAnimal, DrawingGivesTimesByLength)
{
    auto u = Drawn({{0, 0}, {30, 40}, {30, 50}});
    EXPECT_EQ(u->m_aTimes, (std::vector<uint32_t>{50, 10}));
    EXPECT_EQ(u->FieldRect(), QRect(0, 0, 30, 50));
    EXPECT_EQ(u->m_ptPositionX, 0);
    EXPECT_EQ(u->m_ptPositionY, 0);
    // A move shifts every point from where the drag began.
    u->TrackMove(nullptr, QPoint(0, 0), QPoint(5, 7));
    u->TrackMove(nullptr, QPoint(0, 0), QPoint(10, 10));
    EXPECT_EQ(u->m_aPoints, (std::vector<QPoint>{{10, 10}, {40, 50}, {40, 60}}));
    EXPECT_EQ(u->m_ptPositionX, 10);
    u->RestoreGeometry();
    EXPECT_EQ(u->m_aPoints.front(), QPoint(0, 0));
}

TEST_F(MoveAnimal, RecordByHandAndRoundTrip)
{
    auto u = Drawn({{1, 2}, {4, 6}});
    u->m_nEnable = 1;
    u->m_bOption = 0;
    u->m_nReset = 1;
    const Bytes own = U16(1) + B(1, 0, 1) + U32(2) + U32(1) + U32(2) + U32(4) + U32(6) + U32(5) + kUnbound + kUnbound;
    EXPECT_EQ(OwnPart(*u), own);
    const Bytes record = CUnitRecord::ToBytes(*u);
    EXPECT_EQ(int(record.size()), u->GetSaveSize());
    std::string error;
    auto back = Reread(record, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(CUnitRecord::ToBytes(*back), record);
    EXPECT_EQ(back->m_ptPositionX, 1);
    EXPECT_EQ(back->m_ptPositionY, 2);

    // Version 0 keeps the times in 16 bits.
    const Bytes base = BasePart(*u);
    const Bytes v0 = base + U16(0) + B(1, 1, 0) + U32(3) + U32(0) + U32(0) + U32(1) + U32(1) + U32(2) + U32(2) +
                     U16(12) + U16(7) + kUnbound + kUnbound;
    back = Reread(v0, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->m_aTimes, (std::vector<uint32_t>{12, 7}));
}

TEST_F(MoveAnimal, PointCountsAreLimited)
{
    const Bytes base = BasePart(*Drawn({{0, 0}}));
    // No points (the count would wrap when the times are counted), more than
    // the panel counts, or more than the record holds: refused on load.
    for (uint32_t count : {0u, 65536u, 0xFFFFFFFFu, 3u}) {
        SCOPED_TRACE(count);
        std::string error;
        EXPECT_FALSE(Reread(base + U16(1) + B(1, 1, 0) + U32(count) + U32(0) + U32(0) + kUnbound + kUnbound, &error));
        EXPECT_FALSE(error.empty());
    }
    // Refused on write; a unit never drawn is stored as its position.
    CUnitMoveAnimal broken;
    broken.m_aPoints = {{0, 0}, {1, 1}};
    std::string error;
    CByteWriter w;
    EXPECT_FALSE(CUnitRecord::Write(w, broken, &error));
    EXPECT_FALSE(error.empty());
    CUnitMoveAnimal empty;
    empty.m_x = 7;
    empty.m_y = 8;
    auto back = Reread(CUnitRecord::ToBytes(empty), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->m_aPoints, std::vector<QPoint>{QPoint(7, 8)});
    // No point beyond the limit is added while drawing.
    CUnitMoveAnimal full;
    full.m_aPoints.assign(CUnitMoveAnimal::kMaxPoints, QPoint(1, 1));
    full.BeginCreate(5, 5);
    EXPECT_EQ(full.m_aPoints.size(), CUnitMoveAnimal::kMaxPoints);
    EXPECT_FALSE(full.SetPath({}, {}));
    EXPECT_FALSE(full.SetPath({{0, 0}, {1, 1}}, {}));
}

TEST_F(MoveAnimal, PointsKeepToTheGeometryRange)
{
    // A point beyond the range of a unit's geometry (a one-point path at the
    // largest int overflowed while it was drawn) is refused on load and on
    // write; the ends of the range are kept.
    const Bytes base = BasePart(*Drawn({{0, 0}}));
    const auto path = [&](int32_t x, int32_t y) {
        return base + U16(1) + B(1, 1, 0) + U32(2) + U32(0) + U32(0) + U32(uint32_t(x)) + U32(uint32_t(y)) + U32(5) +
               kUnbound + kUnbound;
    };
    for (const QPoint p : {QPoint(INT32_MAX, 0), QPoint(0, INT32_MIN), QPoint(32768, 0), QPoint(0, -32769)}) {
        SCOPED_TRACE(testing::Message() << p.x() << ", " << p.y());
        std::string error;
        EXPECT_FALSE(Reread(path(p.x(), p.y()), &error));
        EXPECT_NE(error.find("outside -32768 to 32767"), std::string::npos) << error;
        CUnitMoveAnimal far;
        far.m_aPoints = {{0, 0}, p};
        far.m_aTimes = {5};
        CByteWriter w;
        error.clear();
        EXPECT_FALSE(CUnitRecord::Write(w, far, &error));
        EXPECT_NE(error.find("outside"), std::string::npos) << error;
    }
    std::string error;
    auto back = Reread(path(32767, -32768), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->m_aPoints, (std::vector<QPoint>{{0, 0}, {32767, -32768}}));
}

TEST_F(MoveAnimal, DownloadRecords)
{
    // One point: the record ends after it.
    auto one = Drawn({{70000, 3}});
    EXPECT_EQ(Download(*one), Head(0x55, 0) + U16(4464) + U16(3) + B(1, 0, 1) + U16(0) + U16(1) + U16(4464) + U16(3));

    // Three points with 32-bit values: steps and times.
    auto three = Drawn({{0, 0}, {30, 40}, {30, 50}});
    int counted = 0;
    const Bytes record = Download(*three, 32, &counted);
    EXPECT_EQ(record, Head(0x55, 0) + U16(0) + U16(0) + B(1, 0, 1) + U16(0) + U16(3) + U32(0) + U32(0) + U32(30) +
                          U32(40) + U32(50) + U32(0) + U32(10) + U32(10));
    EXPECT_EQ(counted, 6 + 11 + 8 + 2 * 12);

    // Only Enable bound: dynamic, Reset unbound.
    auto bound = Drawn({{1, 1}});
    bound->m_bindEnable.variable = AddVar(*bound, CUnitValue::None(VT_RUNTIME));
    EXPECT_EQ(Download(*bound), B(0x55, 255, 0, 0, 1, 0, 0, 0, 0, 0) + U16(1) + U16(1) + B(1) + B(1, 1, 0) + B(0) +
                                    B(0) + B(1) + U16(0) + U16(1) + U16(1) + U16(1));
}

TEST_F(MoveAnimal, PairWithAPictureFollowsThePath)
{
    CUnitGroup group;
    CUnit* picture = group.AddSubUnit(PlacedUnit<CUnitMap>(100, 100, 20, 10));
    picture->m_lock = 1;
    group.AddSubUnit(Drawn({{5, 6}, {50, 60}}));
    ASSERT_TRUE(group.MakeMoveAnimalPair());
    ASSERT_EQ(group.m_items.size(), 4u);
    EXPECT_EQ(group.m_items[0]->name, "AnimalPosX");
    EXPECT_EQ(group.m_items[1]->name, "AnimalPosY");
    EXPECT_EQ(group.m_items[2]->name, "PosX");
    EXPECT_EQ(group.m_items[3]->name, "PosY");
    // The picture jumps to the first point (its lock kept); the group takes
    // its rectangle; its position follows the animation's.
    EXPECT_EQ(picture->FieldRect(), QRect(5, 6, 20, 10));
    EXPECT_EQ(picture->m_lock, 1);
    EXPECT_EQ(group.FieldRect(), QRect(5, 6, 20, 10));
    EXPECT_EQ(picture->m_bindX.Source(), &group);
    // Linked to the group's named items "AnimalPosX" and "AnimalPosY".
    EXPECT_EQ(picture->m_bindX.Kind(), 0);
    EXPECT_EQ(picture->m_bindX.Item(), group.m_items[0].get());
    EXPECT_EQ(picture->m_bindY.Item(), group.m_items[1].get());
    EXPECT_FALSE(group.MakeMoveAnimalPair()) << "once";

    group.BreakMoveAnimalPair();
    EXPECT_TRUE(group.m_items.empty());
    EXPECT_EQ(picture->m_bindX.Source(), nullptr);
    EXPECT_EQ(picture->m_bindY.Source(), nullptr);
}

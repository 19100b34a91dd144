/*
 * Compares shape records byte by byte with records put together by hand, and reads older layouts
 * back into units. A record is a base part, then a versioned shape part with line, fill and
 * bindings, then the class's own versioned part. Styled fills a unit with fixed values and
 * ShapePart spells out the bytes for the same values, so the two have to be changed together. For
 * older layouts, BaseWithKey supplies the front of the record, a table entry supplies the rest,
 * and a check function looks at the unit that comes back.
 */
#include "ShapeTestSupport.h"

#include "platform/ByteReader.h"

using namespace shapetest;

namespace {

constexpr uint32_t kBack = 0x00778899;

// Ties a fill style to a function that sets its fields and to the bytes those fields must give.
// Only the part that depends on the style is here; ShapePart adds what surrounds it.
struct StyleCase
{
    const char* name;
    int style;
    void (*set)(CUnitPaint&);
    Bytes part; // the style part as the table of the record lays it out
};

void SetSolid(CUnitPaint& u) { u.m_crFill = kFill; }
// A mesh uses the fill colour field for a small number, which the record stores in a single byte.
void SetDot(CUnitPaint& u) { u.m_crFill = 5; }
void SetMeek(CUnitPaint& u)
{
    u.m_crFill = kFill;
    // A negative shade is kept in an unsigned field, so -30 is stored as its 32-bit two's
    // complement pattern.
    u.m_nFill2 = uint32_t(-30);
}
void SetHatch(CUnitPaint& u)
{
    u.m_crFill = kFill;
    u.m_nFill2 = kBack;
    // The record does not follow the slot order: slots 1 and 2 are written first as 32-bit values,
    // then slot 0 as one byte. That is why 4 and -2 come before 40 in the table.
    u.m_FillSlot = {40, 4, uint32_t(-2), 0, 0};
}
void SetLinear(CUnitPaint& u)
{
    u.m_FillSlot = {0x10, 0x20, 0x30, 0x40, 0x50};
    u.m_fStopPos = {0.2f, 0.5f, 0.8f};
    u.m_nStopCount = 3;
    u.m_nGradientMode = 4;
    // Above 255 on purpose: the angle takes 16 bits in the record, and a byte would cut 300 to 44.
    u.m_nGradientAngle = 300;
    // Under a linear fill these two fields follow the five colour bindings: m_crFill as one byte,
    // then m_nFill2 as a full 32-bit colour.
    u.m_crFill = 7;
    u.m_nFill2 = 0x00AABBCC;
}
void SetCenter(CUnitPaint& u)
{
    u.m_crFill = kFill;
    u.m_nFill2 = kBack;
    // These four values appear in the record as 32-bit floats, in the order of their slots and
    // after the two colours. Fractions such as 0.25 and 0.75 are exact in binary.
    u.SetSlotFloat(0, 0.25f);
    u.SetSlotFloat(1, 0.75f);
    u.SetSlotFloat(2, 0.5f);
    u.SetSlotFloat(3, 1.0f);
}

// The number of unbound entries follows the colour items: one for solid, mesh and shade, two for
// hatch and centre, five for linear. A wrong count would shift everything after the style part.
const StyleCase kStyles[] = {
    {"solid", FillSolid, SetSolid, U32(kFill) + kUnbound},
    {"mesh", FillDot, SetDot, B(5) + kUnbound},
    {"shade", FillMeek, SetMeek, U32(kFill) + U32(uint32_t(-30)) + kUnbound},
    {"hatch", FillHatch, SetHatch, U32(kFill) + U32(kBack) + U32(4) + U32(uint32_t(-2)) + B(40) + kUnbound + kUnbound},
    {"linear", FillLinear, SetLinear,
     U32(0x10) + U32(0x20) + U32(0x30) + U32(0x40) + U32(0x50) + F32(0.2f) + F32(0.5f) + F32(0.8f) + B(3, 4) +
         U16(300) + kUnbound + kUnbound + kUnbound + kUnbound + kUnbound + B(7) + U32(0x00AABBCC)},
    {"centre", FillCenter, SetCenter,
     U32(kFill) + U32(kBack) + F32(0.25f) + F32(0.75f) + F32(0.5f) + F32(1.0f) + kUnbound + kUnbound},
};

// Gives each shape class the same line and the chosen fill. The values 2 and 3 for pen style and
// width are the ones ShapePart writes out, and the fill switch keeps its start value of 1.
template <typename T> std::unique_ptr<T> Styled(const StyleCase& c)
{
    auto u = PlacedUnit<T>(10, 20, 30, 40);
    u->m_crLineColor = kLine;
    u->m_nPenStyle = 2;
    u->m_nLineWidth = 3;
    u->m_nFillStyle = c.style;
    c.set(*u);
    return u;
}

Bytes ShapePart(const StyleCase& c)
{
    // Layout version 5: the version, line colour, pen style in 32 bits, then width and fill style
    // as one byte each. After the style part come the fill switch and four bindings.
    return U16(5) + U32(kLine) + U32(2) + B(3, c.style) + c.part + B(1) + kUnbound + kUnbound + kUnbound + kUnbound;
}

// Write, read, write: the same bytes, the size pass agreeing; every shorter
// record fails without a unit.
void CheckShapeRoundTrip(const CUnit& unit)
{
    const Bytes first = CUnitRecord::ToBytes(unit);
    // GetSaveSize has to foretell exactly what the writer produces.
    EXPECT_EQ(size_t(unit.GetSaveSize()), first.size());
    std::string error;
    std::unique_ptr<CUnit> back = CUnitRecord::FromBytes(first, &ShapeUnitFactory, &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(back->GetTypeKey(), unit.GetTypeKey());
    // Comparing the second writing with the first covers the stored fields without naming them, so
    // a field read into the wrong place shows up here.
    EXPECT_EQ(CUnitRecord::ToBytes(*back), first);
    // Tries each length from 0 to one byte short of the whole. A reader that took a truncated
    // record for complete would return a unit at one of them.
    for (size_t n = 0; n < first.size(); ++n) {
        const Bytes cut(first.begin(), first.begin() + std::ptrdiff_t(n));
        EXPECT_EQ(CUnitRecord::FromBytes(cut, &ShapeUnitFactory), nullptr) << "record cut to " << n << " bytes";
    }
}

class ShapeRecord : public ShapeTest
{
};

} // namespace

TEST_F(ShapeRecord, ShapePartOfEveryStyleByHand)
{
    for (const StyleCase& c : kStyles) {
        SCOPED_TRACE(c.name);
        // Rectangle and ellipse add only the version number 3 after the shape part, while the
        // round rectangle writes version 4 and its radius in 32 bits.
        EXPECT_EQ(OwnPart(*Styled<CUnitPaintRect>(c)), ShapePart(c) + U16(3));
        EXPECT_EQ(OwnPart(*Styled<CUnitPaintEllipse>(c)), ShapePart(c) + U16(3));
        auto round = Styled<CUnitPaintRectRound>(c);
        round->m_nRadius = 25;
        EXPECT_EQ(OwnPart(*round), ShapePart(c) + U16(4) + U32(25));
    }
}

TEST_F(ShapeRecord, UnboundSolidAndLinearPartsTakeTheirFixedSizes)
{
    CUnitPaintRect rect;
    // An unbound binding takes 8 bytes. The solid shape part is 12 bytes of head, 4 + 8 for the
    // colour and its binding, 1 for the fill switch and 4 * 8 for the other bindings: 57. The
    // class's own version adds 2.
    EXPECT_EQ(OwnPart(rect).size(), 57u + 2u);
    rect.m_nFillStyle = FillLinear;
    // The linear style part is 20 bytes of colours, 12 of stops, 2 for count and mode, 2 for the
    // angle, 40 of bindings and 5 for the last two fields. That makes 81, and 12 + 81 + 33 = 126.
    EXPECT_EQ(OwnPart(rect).size(), 126u + 2u);
    // A style the record does not know writes no part.
    rect.m_nFillStyle = 9;
    // Only the head of 12, the switch of 1, the four bindings of 32 and the own version of 2
    // remain.
    EXPECT_EQ(OwnPart(rect).size(), 12u + 1u + 32u + 2u);
}

TEST_F(ShapeRecord, EveryStyleAndClassRoundTripsAndRefusesEveryCut)
{
    for (const StyleCase& c : kStyles) {
        SCOPED_TRACE(c.name);
        CheckShapeRoundTrip(*Styled<CUnitPaintRect>(c));
        CheckShapeRoundTrip(*Styled<CUnitPaintEllipse>(c));
        CheckShapeRoundTrip(*Styled<CUnitPaintRectRound>(c));
    }
}

TEST_F(ShapeRecord, BindingsOfEveryKindRoundTrip)
{
    auto rect = PlacedUnit<CUnitPaintRect>(0, 0, 20, 20);
    rect->m_nFillStyle = FillHatch;
    // The order of the AddVar calls decides the order in m_vars: the colour becomes entry 0 and
    // the width entry 1. The checks after reading rely on this.
    rect->m_bindFillColor[1].variable = AddVar(*rect, CUnitValue::Color(1));
    rect->m_bindLineWidth.variable = AddVar(*rect, CUnitValue::Int(2));
    auto other = std::make_unique<testunits::TestRect>();
    // AddSubUnit takes over ownership, so the binding is given the pointer it returns and not the
    // moved-from local. This binding names property 3 of another unit, unlike the two that name
    // variables.
    rect->m_bindFillOn.SetSource(rect->AddSubUnit(std::move(other)));
    rect->m_bindFillOn.SetKind(1);
    rect->m_bindFillOn.SetPropertyIndex(3);
    CheckShapeRoundTrip(*rect);
    auto back = CUnitRecord::FromBytes(CUnitRecord::ToBytes(*rect), &ShapeUnitFactory);
    auto* shape = dynamic_cast<CUnitPaintRect*>(back.get());
    ASSERT_NE(shape, nullptr);
    // The bindings must point at the variables and the sub-unit of the new shape. Pointers to
    // those of the first shape would dangle once it is gone.
    EXPECT_EQ(shape->m_bindFillColor[1].variable, shape->m_vars[0].get());
    EXPECT_EQ(shape->m_bindLineWidth.variable, shape->m_vars[1].get());
    EXPECT_EQ(shape->m_bindFillOn.Source(), shape->m_subUnits[0].get());
    EXPECT_EQ(shape->m_bindFillOn.PropertyIndex(), 3);
    // Only the second colour was bound, so the binding must come back at its own position and not
    // slide to the first.
    EXPECT_FALSE(shape->m_bindFillColor[0].IsBound());
}

namespace {

// A record tail in an earlier layout, the key of the unit it belongs to, and the checks on the
// unit read from it. The checks are plain function pointers, so the lambdas in the table cannot
// capture anything.
struct OldCase
{
    const char* name;
    uint32_t key;
    Bytes tail; // shape part and own part
    void (*check)(const CUnitPaint&);
};

// The line data shared by the older layouts: colour, a pen style of -1 and a width of 2.
const Bytes kOldLine = U32(kLine) + U32(uint32_t(-1)) + B(2);

// Names like 1/1 give the version of the shape part and of the own part. In versions 1 and 2 the
// fill sits in the own part; from 3 on it is in the shape part. A later version thus needs the own
// part only for its number, or for the radius of a round rectangle.
const OldCase kOld[] = {
    {"rectangle 1/1: fill off from its own part", CUnitPaintRect::kTypeKey,
     U16(1) + kOldLine + kUnbound + kUnbound + kUnbound + U16(1) + B(0) + kUnbound + U32(kFill) + kUnbound,
     [](const CUnitPaint& u) {
         // The byte after the own version is the fill switch, here 0, and the rectangle obeys it.
         EXPECT_EQ(u.m_bFillOn, 0);
         EXPECT_EQ(u.m_nFillStyle, FillSolid);
         EXPECT_EQ(u.m_crFill, kFill);
         EXPECT_EQ(u.m_nPenStyle, 0) << "-1 reads as solid";
         EXPECT_EQ(u.m_nLineWidth, 2);
         EXPECT_EQ(u.m_crLineColor, kLine);
     }},
    {"ellipse 1/1: stays filled", CUnitPaintEllipse::kTypeKey,
     U16(1) + kOldLine + kUnbound + kUnbound + kUnbound + U16(1) + B(0) + kUnbound + U32(kFill) + kUnbound,
     [](const CUnitPaint& u) {
         // The bytes are the same as in the rectangle case above, including the switch of 0, yet
         // an ellipse of this version reads as filled.
         EXPECT_EQ(u.m_bFillOn, 1);
         EXPECT_EQ(u.m_crFill, kFill);
     }},
    {"rectangle 2/2: shade percent from the style byte", CUnitPaintRect::kTypeKey,
     U16(2) + kOldLine + U32(0xDEADBEEF) + kUnbound + kUnbound + kUnbound + U16(2) + B(1) + kUnbound + B(2, 30) +
         U32(kFill) + kUnbound,
     [](const CUnitPaint& u) {
         EXPECT_EQ(u.m_nFillStyle, FillMeek);
         // The own part holds the style byte 2 followed by 30. The second byte lands in m_nFill2,
         // and the colour after it is kept.
         EXPECT_EQ(u.m_nFill2, 30u);
         EXPECT_EQ(u.m_crFill, kFill);
     }},
    {"rectangle 2/2: mesh density, colour dropped", CUnitPaintRect::kTypeKey,
     U16(2) + kOldLine + U32(0) + kUnbound + kUnbound + kUnbound + U16(2) + B(1) + kUnbound + B(1, 6) + U32(kFill) +
         U32(0),
     [](const CUnitPaint& u) {
         EXPECT_EQ(u.m_nFillStyle, FillDot);
         // Here the byte after the style is the density and goes into m_crFill. The stored colour
         // has no field left to go to, so kFill must not appear.
         EXPECT_EQ(u.m_crFill, 6u);
         EXPECT_FALSE(u.m_bindFillColor[0].IsBound()) << "the dropped binding named the first unit";
     }},
    {"3: solid keeps its binding", CUnitPaintRect::kTypeKey,
     U16(3) + kOldLine + B(0) + U32(kFill) + kUnbound + B(1) + kUnbound + kUnbound + kUnbound + kUnbound + U16(3),
     [](const CUnitPaint& u) { EXPECT_EQ(u.m_crFill, kFill); }},
    {"3: mesh without binding", CUnitPaintRect::kTypeKey,
     U16(3) + kOldLine + B(1, 6) + B(0) + kUnbound + kUnbound + kUnbound + kUnbound + U16(3),
     [](const CUnitPaint& u) {
         // In version 3 the fill switch follows the density directly. Reading a binding in
         // between, as version 5 has it, would misplace all that comes after.
         EXPECT_EQ(u.m_crFill, 6u);
         EXPECT_EQ(u.m_bFillOn, 0);
     }},
    {"3: linear ends after the angle", CUnitPaintRect::kTypeKey,
     U16(3) + kOldLine + B(4) + U32(1) + U32(2) + U32(3) + U32(4) + U32(5) + F32(0.1f) + F32(0.2f) + F32(0.3f) +
         B(4, 1) + U16(0) + B(1) + kUnbound + kUnbound + kUnbound + kUnbound + U16(3),
     [](const CUnitPaint& u) {
         // The fifth colour, the stop count and the mode come from three places in the style part,
         // so together they show that the reader kept its position.
         EXPECT_EQ(u.m_FillSlot[4], 5u);
         EXPECT_EQ(u.m_nStopCount, 4);
         EXPECT_EQ(u.m_nGradientMode, 1);
         // Version 3 stores neither of these for a linear fill, so both must read as 0.
         EXPECT_EQ(u.m_crFill, 0u);
         EXPECT_EQ(u.m_nFill2, 0u);
     }},
    {"4: linear without preset and base colour", CUnitPaintRect::kTypeKey,
     U16(4) + kOldLine + B(4) + U32(1) + U32(2) + U32(3) + U32(4) + U32(5) + F32(0.1f) + F32(0.2f) + F32(0.3f) +
         B(2, 0) + U16(0) + kUnbound + kUnbound + kUnbound + kUnbound + kUnbound + B(1) + kUnbound + kUnbound +
         kUnbound + kUnbound + U16(3),
     [](const CUnitPaint& u) {
         // Version 4 has the five colour bindings but still lacks the two closing fields. The fill
         // switch read as 1 shows that the reader did not take bytes for them.
         EXPECT_EQ(u.m_crFill, 0u);
         EXPECT_EQ(u.m_nFill2, 0u);
         EXPECT_EQ(u.m_bFillOn, 1);
     }},
    {"round rectangle 3: radius 10", CUnitPaintRectRound::kTypeKey,
     U16(5) + kOldLine + B(0) + U32(kFill) + kUnbound + B(1) + kUnbound + kUnbound + kUnbound + kUnbound + U16(3),
     [](const CUnitPaint& u) { EXPECT_EQ(static_cast<const CUnitPaintRectRound&>(u).m_nRadius, 10); }},
    {"old rectangle key", CUnitPaintRect::kOldTypeKey,
     U16(5) + kOldLine + B(0) + U32(kFill) + kUnbound + B(1) + kUnbound + kUnbound + kUnbound + kUnbound + U16(3),
     [](const CUnitPaint& u) { EXPECT_EQ(u.GetTypeKey(), CUnitPaintRect::kTypeKey); }},
};

// A base record of a unit with that key and an unbound geometry.
Bytes BaseWithKey(uint32_t key)
{
    testunits::TestRect probe;
    // A value that differs from zero, so that OlderVersionsRead can tell that the base part was
    // really read.
    probe.m_x = 1;
    Bytes base = BasePart(probe);
    const Bytes k = U32(key);
    // The key is the first four bytes of the base part. Overwriting it in place keeps the length
    // and the rest, so the reader builds the wanted shape from a test unit's base.
    std::copy(k.begin(), k.end(), base.begin());
    return base;
}

} // namespace

TEST_F(ShapeRecord, OlderVersionsRead)
{
    for (const OldCase& c : kOld) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto unit = CUnitRecord::FromBytes(BaseWithKey(c.key) + c.tail, &ShapeUnitFactory, &error);
        // If reading failed, the unit is null and so is the result of the cast; the assertion then
        // prints the reader's error.
        auto* shape = dynamic_cast<CUnitPaint*>(unit.get());
        ASSERT_NE(shape, nullptr) << error;
        EXPECT_EQ(shape->m_x, 1);
        c.check(*shape);
    }
}

TEST_F(ShapeRecord, UnknownVersionsAreRefused)
{
    // A complete solid fill in the version 5 layout. With a sound body, the version number is what
    // sets these records apart from readable ones.
    const Bytes tail = kOldLine + B(0) + U32(kFill) + kUnbound + B(1) + kUnbound + kUnbound + kUnbound + kUnbound;
    // Versions just outside the accepted ones: 0 and 6 around the shape part's 1 to 5, and one
    // above the newest own part of each class. Own version 4 is refused for a rectangle although a
    // round rectangle writes it, so the limit belongs to the class.
    struct Case
    {
        const char* name;
        uint32_t key;
        Bytes record;
    } cases[] = {
        {"shape part 6", CUnitPaintRect::kTypeKey, U16(6) + tail + U16(3)},
        {"shape part 0", CUnitPaintRect::kTypeKey, U16(0) + tail + U16(3)},
        {"rectangle own 4", CUnitPaintRect::kTypeKey, U16(5) + tail + U16(4) + U32(10)},
        {"round rectangle own 5", CUnitPaintRectRound::kTypeKey, U16(5) + tail + U16(5) + U32(10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(CUnitRecord::FromBytes(BaseWithKey(c.key) + c.record, &ShapeUnitFactory, &error), nullptr);
        // The message has to name the version as the reason. A null unit alone could also come
        // from a record that ended too early.
        EXPECT_NE(error.find("version"), std::string::npos) << error;
    }
}

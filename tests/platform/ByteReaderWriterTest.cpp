#include "platform/ByteHandOver.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

TEST(ByteWriter, WritesLittleEndianFixture)
{
    CByteWriter w;
    w.U8(0xAB);
    w.U16(0x1234);
    w.U32(0xDEADBEEF);
    w.I32(-2);
    w.Double(1.0);
    w.Bytes("hi", 2);
    const std::vector<uint8_t> expect = {0xAB, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE, 0xFE, 0xFF, 0xFF, 0xFF,
                                         0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F, 'h', 'i'};
    EXPECT_EQ(w.Buffer(), expect);
    EXPECT_EQ(w.Pos(), expect.size());
}

TEST(ByteWriter, CounterAgreesWithWriterAndPatchesInPlace)
{
    auto write = [](CByteWriter& w) {
        w.U16(1);
        const size_t at = w.Pos();
        w.U32(0);
        w.Fill(5, 0x7F);
        w.Double(2.5);
        w.PatchU32(at, 0x01020304);
    };
    CByteWriter counter = CByteWriter::Counter();
    CByteWriter real;
    write(counter);
    write(real);
    EXPECT_EQ(counter.Size(), real.Size());
    EXPECT_TRUE(counter.Buffer().empty());
    EXPECT_EQ(real.Buffer()[2], 0x04);
    EXPECT_EQ(real.Buffer()[5], 0x01);
    EXPECT_EQ(real.Pos(), real.Size());
}

// A fill writes its value over bytes already there and past the end alike.
TEST(ByteWriter, FillWritesOverAndPastTheEnd)
{
    CByteWriter w;
    w.Bytes("abcdef", 6);
    w.Seek(4);
    w.Fill(4, 0x2A); // two over "ef", two past the end
    w.Seek(1);
    w.Fill(2); // inside only
    w.Seek(8);
    w.Fill(0, 0x55);
    const std::vector<uint8_t> expect = {'a', 0, 0, 'd', 0x2A, 0x2A, 0x2A, 0x2A};
    EXPECT_EQ(w.Buffer(), expect);
    EXPECT_EQ(w.Pos(), 8u);
}

// The fixed widths written where the cursor is not at the end: over bytes
// already there, across the end, and past it (the gap made zeros); a
// counter comes to the same size.
TEST(ByteWriter, FixedWidthsWriteOverAcrossAndPastTheEnd)
{
    auto write = [](CByteWriter& w) {
        w.Bytes("abcdef", 6);
        w.Seek(4);
        w.U32(0x11223344); // two over "ef", two past the end
        w.Seek(1);
        w.U16(0x5566);
        w.U8(0x77);
        w.Seek(10);
        w.U8(0x88);
        w.U16(0x99AA); // at the end again
    };
    CByteWriter w;
    write(w);
    const std::vector<uint8_t> expect = {'a', 0x66, 0x55, 0x77, 0x44, 0x33, 0x22, 0x11, 0, 0, 0x88, 0xAA, 0x99};
    EXPECT_EQ(w.Buffer(), expect);
    EXPECT_EQ(w.Pos(), expect.size());
    CByteWriter counter = CByteWriter::Counter();
    write(counter);
    EXPECT_EQ(counter.Size(), expect.size());
    EXPECT_EQ(counter.Pos(), expect.size());
    EXPECT_TRUE(counter.Buffer().empty());
}

// A writer's bytes handed over in parts, at the ends of records only, once
// a part has filled; patches within a record still reach their bytes. What
// the sink got is what a writer on its own holds.
TEST(ByteHandOver, HandsFilledPartsToItsSinkAtRecordEnds)
{
    struct SSink final : IByteSink
    {
        std::vector<std::vector<uint8_t>> parts;
        void Take(std::vector<uint8_t>& bytes) override
        {
            parts.push_back(std::move(bytes));
            bytes.clear();
        }
    } sink;
    auto record = [](CByteWriter& w, uint32_t n) {
        const size_t at = w.Pos();
        w.U32(0); // patched below, as a unit record's indexes are
        w.U16(uint16_t(n));
        w.Bytes("record", 6);
        w.PatchU32(at, 0xA0000000u | n);
        CByteHandOver::Point(w);
    };
    CByteWriter plain;
    CByteWriter sent;
    {
        CByteHandOver parts(sent, sink, 30);
        for (uint32_t n = 0; n < 10; ++n) {
            record(plain, n);
            record(sent, n);
            EXPECT_EQ(parts.Size(), plain.Size());
            // Another writer's record end hands nothing over.
            CByteHandOver::Point(plain);
        }
        // A part ends at the first record end at or past 30 bytes: 36 (3 x 12).
        ASSERT_EQ(sink.parts.size(), 3u);
        for (const auto& part : sink.parts)
            EXPECT_EQ(part.size(), 36u);
        EXPECT_EQ(sent.Size(), 12u);
        parts.Rest();
        EXPECT_EQ(sent.Size(), 0u);
        EXPECT_EQ(parts.Size(), plain.Size());
    }
    std::vector<uint8_t> joined;
    for (const auto& part : sink.parts)
        joined.insert(joined.end(), part.begin(), part.end());
    EXPECT_EQ(joined, plain.Buffer());
    // Once the hand-over is gone, a record end is no hand-over point.
    record(sent, 10);
    record(sent, 11);
    record(sent, 12);
    EXPECT_EQ(sink.parts.size(), 4u);
    EXPECT_EQ(sent.Size(), 36u);
}

TEST(ByteReader, RoundTripOfEveryWidth)
{
    CByteWriter w;
    w.U8(200);
    w.I8(-3);
    w.U16(65535);
    w.I16(-300);
    w.U32(4000000000u);
    w.I32(-123456789);
    w.U64(0x0102030405060708ull);
    w.Float(-0.5f);
    w.Double(-1e300);
    w.Bytes("xyz", 3);
    CByteReader r(w.Buffer());
    EXPECT_EQ(r.U8(), 200);
    EXPECT_EQ(r.I8(), -3);
    EXPECT_EQ(r.U16(), 65535);
    EXPECT_EQ(r.I16(), -300);
    EXPECT_EQ(r.U32(), 4000000000u);
    EXPECT_EQ(r.I32(), -123456789);
    EXPECT_EQ(r.U64(), 0x0102030405060708ull);
    EXPECT_EQ(r.Float(), -0.5f);
    EXPECT_EQ(r.Double(), -1e300);
    EXPECT_EQ(r.String(3), "xyz");
    EXPECT_TRUE(r.Ok());
    EXPECT_TRUE(r.AtEnd());
}

// Each case reads one value from a buffer one byte too short for it.
TEST(ByteReader, TruncatedReadsFailAndStayFailed)
{
    struct Case { const char* name; size_t have; std::function<void(CByteReader&)> read; };
    const std::vector<Case> cases = {
        {"u8", 0, [](CByteReader& r) { EXPECT_EQ(r.U8(), 0); }},
        {"u16", 1, [](CByteReader& r) { EXPECT_EQ(r.U16(), 0); }},
        {"u32", 3, [](CByteReader& r) { EXPECT_EQ(r.U32(), 0u); }},
        {"i32", 3, [](CByteReader& r) { EXPECT_EQ(r.I32(), 0); }},
        {"double", 7, [](CByteReader& r) { EXPECT_EQ(r.Double(), 0.0); }},
        {"bytes", 4, [](CByteReader& r) { char b[5] = {1, 1, 1, 1, 1}; EXPECT_FALSE(r.Bytes(b, 5)); EXPECT_EQ(b[0], 0); }},
        {"string", 2, [](CByteReader& r) { EXPECT_EQ(r.String(3), ""); }},
        {"skip", 2, [](CByteReader& r) { EXPECT_FALSE(r.Skip(3)); }},
        {"seek", 2, [](CByteReader& r) { EXPECT_FALSE(r.Seek(3)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> buf(c.have, 0x55);
        CByteReader r(buf);
        c.read(r);
        EXPECT_TRUE(r.Failed());
        EXPECT_FALSE(r.Error().empty());
        EXPECT_EQ(r.Remaining(), 0u);
        // Once failed, later reads give 0 even where bytes remain.
        EXPECT_EQ(r.U8(), 0);
        EXPECT_TRUE(r.Failed());
    }
}

TEST(ByteReader, CountsAreCheckedAgainstWhatIsLeft)
{
    std::vector<uint8_t> buf(10);
    CByteReader r(buf);
    EXPECT_TRUE(r.CanHold(5, 2));
    EXPECT_TRUE(r.CanHold(0, 100));
    EXPECT_TRUE(r.Ok());
    EXPECT_FALSE(r.CanHold(0xFFFFFFFFull, 4));
    EXPECT_TRUE(r.Failed());
    CByteReader r2(buf);
    EXPECT_FALSE(r2.CanHold(6, 2));
    CByteReader empty(nullptr, 0);
    EXPECT_EQ(empty.U32(), 0u);
    EXPECT_TRUE(empty.Failed());
}

TEST(ByteReader, TextFieldEndsAtItsFirstZeroOrAtItsEnd)
{
    const std::vector<uint8_t> buf = {'a', 'b', 0, 'c', 'x', 'y', 'z', 0, 0, 0};
    CByteReader r(buf);
    EXPECT_EQ(r.TextField(4), "ab");
    EXPECT_EQ(r.Pos(), 4u);
    EXPECT_EQ(r.TextField(3), "xyz");
    EXPECT_EQ(r.TextField(0), "");
    EXPECT_EQ(r.TextField(4), "");
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(r.Pos(), 7u);
}

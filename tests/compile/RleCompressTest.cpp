#include "compile/RleCompress.h"
#include "compile/RleExpand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace {

using Bytes = std::vector<uint8_t>;

// Unpacks a stream by the panel's header table alone, and checks the rules
// the panel relies on: no run shorter than 2, no literal longer than 128
// units, no two equal neighbours inside a literal, no truncated block.
Bytes Unpack(const Bytes& packed, size_t unit, std::string* fault)
{
    Bytes out;
    size_t i = 0;
    while (i < packed.size()) {
        const uint8_t h = packed[i++];
        if (h < 0x80) {
            const size_t count = size_t(h) + 1;
            if (i + count * unit > packed.size()) {
                *fault = "literal block cut short at " + std::to_string(i);
                return out;
            }
            for (size_t k = 1; k < count; ++k)
                if (std::equal(packed.begin() + i + (k - 1) * unit, packed.begin() + i + k * unit,
                               packed.begin() + i + k * unit))
                    *fault = "literal holds equal neighbours at " + std::to_string(i);
            out.insert(out.end(), packed.begin() + i, packed.begin() + i + count * unit);
            i += count * unit;
        } else {
            const size_t count = size_t(h) - 126;
            if (i + unit > packed.size()) {
                *fault = "run block cut short at " + std::to_string(i);
                return out;
            }
            for (size_t k = 0; k < count; ++k)
                out.insert(out.end(), packed.begin() + i, packed.begin() + i + unit);
            i += unit;
        }
    }
    return out;
}

Bytes Repeat(uint8_t v, size_t n) { return Bytes(n, v); }

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes r;
    for (const Bytes& p : parts)
        r.insert(r.end(), p.begin(), p.end());
    return r;
}

Bytes Distinct(size_t n)
{
    Bytes r(n);
    for (size_t i = 0; i < n; ++i)
        r[i] = uint8_t(i);
    return r;
}

struct PackCase
{
    const char* name;
    int width;
    Bytes input;
    Bytes packed;
};

class RlePackTable : public ::testing::TestWithParam<PackCase>
{
};

TEST_P(RlePackTable, PacksToTheExpectedStream)
{
    const PackCase& c = GetParam();
    const Bytes packed = RleCompress(c.input, c.width);
    EXPECT_EQ(packed, c.packed);
}

const PackCase kPackCases[] = {
    {"Empty", 8, {}, {}},
    {"OneByte", 8, {0x41}, {0x00, 0x41}},
    {"TwoDifferent", 8, {0x41, 0x42}, {0x01, 0x41, 0x42}},
    {"TwoEqual", 8, {0x41, 0x41}, {0x80, 0x41}},
    {"RunThenSingle", 8, {0x41, 0x41, 0x42}, {0x80, 0x41, 0x00, 0x42}},
    {"SingleThenRun", 8, {0x41, 0x42, 0x42}, {0x00, 0x41, 0x80, 0x42}},
    {"Run129", 8, Repeat(0x41, 129), {0xFF, 0x41}},
    {"Run130", 8, Repeat(0x41, 130), {0xFF, 0x41, 0x00, 0x41}},
    {"Run131", 8, Repeat(0x41, 131), {0xFF, 0x41, 0x80, 0x41}},
    {"Run258", 8, Repeat(0x07, 258), {0xFF, 0x07, 0xFF, 0x07}},
    {"Run259", 8, Repeat(0x07, 259), {0xFF, 0x07, 0xFF, 0x07, 0x00, 0x07}},
    {"Literal128", 8, Distinct(128), Concat({{0x7F}, Distinct(128)})},
    {"Literal129", 8, Distinct(129), Concat({{0x7F}, Distinct(128), {0x00, 128}})},
    {"LiteralEndsInPair", 8, {1, 2, 3, 3, 3}, {0x01, 1, 2, 0x81, 3}},
    {"RunInsideLiterals", 8, {1, 2, 5, 5, 5, 5, 6, 7}, {0x01, 1, 2, 0x82, 5, 0x01, 6, 7}},
    {"Wide_Empty", 16, {}, {}},
    {"Wide_EqualUnits", 16, {0x01, 0x02, 0x01, 0x02}, {0x80, 0x01, 0x02}},
    {"Wide_DifferentUnits", 16, {0x01, 0x02, 0x03, 0x04}, {0x01, 0x01, 0x02, 0x03, 0x04}},
    {"Wide_OddLastByteDropped", 16, {0x01, 0x02, 0x03}, {0x00, 0x01, 0x02}},
    {"Wide_OneByteOnly", 16, {0x09}, {}},
    // Equal bytes do not make equal units: 11 11 | 11 22.
    {"Wide_UnitsCompareWhole", 16, {0x11, 0x11, 0x11, 0x22}, {0x01, 0x11, 0x11, 0x11, 0x22}},
    {"Wide_Run129", 16, Concat({Repeat(0xAB, 258)}), {0xFF, 0xAB, 0xAB}},
    {"Wide_Run130", 16, Repeat(0xAB, 260), {0xFF, 0xAB, 0xAB, 0x00, 0xAB, 0xAB}},
    {"Wide_SingleThenRun", 16, {1, 0, 2, 0, 2, 0}, {0x00, 1, 0, 0x80, 2, 0}},
};

INSTANTIATE_TEST_SUITE_P(Examples, RlePackTable, ::testing::ValuesIn(kPackCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RlePack, Literal128WideUnits)
{
    Bytes in;
    for (int i = 0; i < 129; ++i) {
        in.push_back(uint8_t(i));
        in.push_back(0x80);
    }
    const Bytes packed = RleCompress(in, 16);
    ASSERT_EQ(packed.size(), 1 + 256 + 1 + 2u);
    EXPECT_EQ(packed[0], 0x7F);
    EXPECT_EQ(packed[257], 0x00);
    EXPECT_EQ(packed[258], 128);
    EXPECT_EQ(packed[259], 0x80);
}

// Random inputs with long runs, short runs and noise round-trip through the
// header table, in both unit widths, and never need more than twice the input.
TEST(RlePack, RandomRoundTrips)
{
    std::mt19937 rng(12345);
    for (int round = 0; round < 400; ++round) {
        const int width = round % 2 ? 16 : 8;
        const size_t unit = width == 16 ? 2 : 1;
        const int alphabet = 1 + int(rng() % 4 == 0 ? 256 : rng() % 4);
        Bytes in;
        const size_t target = rng() % 1200;
        while (in.size() < target) {
            const size_t runLength = rng() % 3 == 0 ? 1 + rng() % 300 : 1;
            Bytes u(unit);
            for (auto& b : u)
                b = uint8_t(rng() % alphabet);
            for (size_t k = 0; k < runLength; ++k)
                in.insert(in.end(), u.begin(), u.end());
        }
        if (rng() % 2)
            in.push_back(uint8_t(rng()));
        SCOPED_TRACE("round " + std::to_string(round) + " width " + std::to_string(width) + " size " +
                     std::to_string(in.size()));
        const Bytes packed = RleCompress(in, width);
        EXPECT_LE(packed.size(), 2 * in.size());
        std::string fault;
        const Bytes back = Unpack(packed, unit, &fault);
        EXPECT_EQ(fault, "");
        const Bytes expect(in.begin(), in.begin() + (in.size() / unit) * unit);
        EXPECT_EQ(back, expect);
    }
}

TEST(RlePack, WorstCaseFitsTheFixedBuffer)
{
    // Alternating a literal of one and a pair is the densest pattern.
    Bytes in;
    for (int i = 0; i < 300; ++i) {
        in.push_back(uint8_t(i * 2));
        in.push_back(uint8_t(i * 2 + 1));
        in.push_back(uint8_t(i * 2 + 1));
    }
    for (const int width : {8, 16}) {
        Bytes out(2 * in.size() + 16, 0xEE);
        const size_t n = width == 16 ? RleCompress16(in, out.data()) : RleCompress8(in, out.data());
        EXPECT_LE(n, 2 * in.size());
        for (size_t i = 2 * in.size(); i < out.size(); ++i)
            ASSERT_EQ(out[i], 0xEE) << "wrote past the documented bound";
    }
}

// The packer as first written, unit by unit with a byte comparison: the
// stream the panel has always received. The packer must give the same bytes.
template <size_t U> Bytes ReferencePack(const Bytes& in)
{
    const size_t units = in.size() / U;
    Bytes out;
    auto same = [&](size_t x, size_t y) { return std::equal(in.begin() + x * U, in.begin() + x * U + U, in.begin() + y * U); };
    auto put = [&](size_t first, size_t count) { out.insert(out.end(), in.begin() + first * U, in.begin() + (first + count) * U); };
    size_t next = 0, a = 0, b = 0, n = 0;
    auto read = [&] { return next++; };
    auto atEnd = [&] { return next >= units; };
    if (!atEnd()) {
        a = read();
        n = 1;
    }
    if (n == 1 && !atEnd()) {
        b = read();
        n = 2;
    }
    while (n == 2) {
        if (same(a, b)) {
            size_t newest = b;
            while (!atEnd() && same(newest, a) && n < 129) {
                newest = read();
                ++n;
            }
            const bool whole = same(newest, a);
            out.push_back(uint8_t((whole ? n : n - 1) + 126));
            put(a, 1);
            n = 0;
            if (!whole) {
                a = newest;
                n = 1;
            } else if (!atEnd()) {
                a = read();
                n = 1;
            }
            if (n == 1 && !atEnd()) {
                b = read();
                n = 2;
            }
        } else {
            size_t last = b;
            while (!atEnd() && !same(last - 1, last) && n < 128) {
                last = read();
                ++n;
            }
            if (same(last - 1, last)) {
                out.push_back(uint8_t(n - 3));
                put(a, n - 2);
                a = last - 1;
                b = last;
                n = 2;
            } else {
                out.push_back(uint8_t(n - 1));
                put(a, n);
                n = 0;
                if (!atEnd()) {
                    a = read();
                    n = 1;
                    if (!atEnd()) {
                        b = read();
                        n = 2;
                    }
                }
            }
        }
    }
    if (n == 1) {
        out.push_back(0);
        put(a, 1);
    }
    return out;
}

// Inputs of every structure the panel pictures have (long runs, runs around
// the 129 and 128 limits, short runs, pairs, noise, equal bytes in unequal
// units), of lengths around the packer's 8-byte steps: the packer writes
// exactly the reference stream, within RleCompressBound, with the bit
// instructions chosen at run time and without them.
void ExpectSameAsReference(const Bytes& data, int width);

TEST(RlePack, SameStreamAsTheReference)
{
    std::mt19937 rng(2024);
    for (int round = 0; round < 1500; ++round) {
        const int width = round % 2 ? 16 : 8;
        const int alphabet = 1 + int(rng() % 5 == 0 ? 255 : rng() % 3);
        Bytes in;
        const size_t target = round < 200 ? size_t(round) : rng() % (round % 10 == 0 ? 20000 : 700);
        while (in.size() < target) {
            const uint32_t pick = rng() % 10;
            const size_t run = pick < 3 ? 1 : pick < 5 ? 2 : pick < 7 ? 1 + rng() % 20 : pick < 9 ? 120 + rng() % 20 : 1 + rng() % 400;
            uint8_t unit[2];
            unit[0] = uint8_t(rng() % alphabet);
            unit[1] = rng() % 2 ? unit[0] : uint8_t(rng() % alphabet);
            for (size_t k = 0; k < run; ++k)
                in.insert(in.end(), unit, unit + (width == 16 ? 2 : 1));
        }
        in.resize(target);
        SCOPED_TRACE("round " + std::to_string(round) + " width " + std::to_string(width) + " size " +
                     std::to_string(in.size()));
        const Bytes expect = width == 16 ? ReferencePack<2>(in) : ReferencePack<1>(in);
        ASSERT_NO_FATAL_FAILURE(ExpectSameAsReference(in, width));
        ASSERT_EQ(RleCompress(in, width), expect);
    }
}

// The kinds of picture the panels get, in both widths, as rows of a picture
// 800 units wide: one colour, a gradient that steps every few units, a
// photograph (a smooth shape with noise of a few levels), noise, and a
// screen (bars and boxes with thin lines and text-like specks); each packs
// to the reference stream, also from an odd place in the picture.
TEST(RlePack, PictureKindsPackAsTheReference)
{
    constexpr int kWidth = 800, kRows = 40;
    std::mt19937 rng(5);
    auto picture = [&](int kind, int width) {
        Bytes in;
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kWidth; ++x) {
                uint32_t v = 0;
                switch (kind) {
                case 0: v = 0x1234; break;
                case 1: v = uint32_t((x + 2 * y) / 5); break;
                case 2: v = uint32_t(20 + 8 * std::sin(x / 37.0) * std::cos(y / 23.0)) + rng() % 3; break;
                case 3: v = rng(); break;
                default:
                    v = y % 20 < 3 ? 0x1F : (x / 90) % 2 ? 0x07E0 : 0xF800;
                    if (x % 90 == 0 || (y % 20 > 6 && y % 20 < 14 && x % 90 > 10 && x % 90 < 70 && rng() % 3 == 0))
                        v = 0xFFFF;
                }
                in.push_back(uint8_t(v));
                if (width == 16)
                    in.push_back(uint8_t(v >> 8));
            }
        return in;
    };
    for (int kind = 0; kind < 5; ++kind)
        for (int width : {8, 16}) {
            SCOPED_TRACE("kind " + std::to_string(kind) + " width " + std::to_string(width));
            const Bytes in = picture(kind, width);
            for (size_t from : {size_t(0), size_t(width == 16 ? 6 : 3)}) {
                const Bytes part(in.begin() + std::ptrdiff_t(from), in.end());
                const Bytes expect = width == 16 ? ReferencePack<2>(part) : ReferencePack<1>(part);
                ASSERT_EQ(RleCompress(part, width), expect);
            }
        }
}

// The densest patterns reach the bound's order but never pass it: a literal
// of one between pairs (8-bit), literals of 128 between pairs (16-bit).
TEST(RlePack, DensestPatternsStayWithinTheBound)
{
    Bytes single;
    for (int i = 0; i < 3000; ++i) {
        single.push_back(uint8_t(i * 2));
        single.push_back(uint8_t(i * 2 + 1));
        single.push_back(uint8_t(i * 2 + 1));
    }
    EXPECT_LE(RleCompress(single, 8).size(), RleCompressBound(single.size(), 8));
    EXPECT_GT(RleCompress(single, 8).size(), single.size() * 4 / 3 - 2);
    Bytes wide;
    for (int block = 0; block < 40; ++block) {
        for (int i = 0; i < 128; ++i) {
            wide.push_back(uint8_t(i));
            wide.push_back(uint8_t(block));
        }
        wide.insert(wide.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    }
    EXPECT_LE(RleCompress(wide, 16).size(), RleCompressBound(wide.size(), 16));
}

// Packs `in` (an exact-size copy, so reading past it is caught) into a
// buffer with guard bytes past RleCompressBound, with the bit instructions
// chosen at run time and without them, and checks the stream is the
// reference's, nothing is written past the bound, and it unpacks to the input.
void ExpectSameAsReference(const Bytes& data, int width)
{
    const Bytes in(data);
    const size_t unit = width == 16 ? 2 : 1;
    const Bytes expect = width == 16 ? ReferencePack<2>(in) : ReferencePack<1>(in);
    const size_t bound = RleCompressBound(in.size(), width);
    for (const ERlePath path : {ERlePath::Auto, ERlePath::Portable}) {
        SCOPED_TRACE(path == ERlePath::Auto ? "run-time choice" : "portable");
        Bytes out(bound + 32, 0xEE);
        const size_t n = width == 16 ? RleCompress16(in, out.data(), path) : RleCompress8(in, out.data(), path);
        ASSERT_EQ(Bytes(out.begin(), out.begin() + std::ptrdiff_t(n)), expect);
        for (size_t i = bound; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0xEE) << "wrote past RleCompressBound";
    }
    std::string fault;
    const Bytes back = Unpack(expect, unit, &fault);
    ASSERT_EQ(fault, "");
    ASSERT_EQ(back, Bytes(in.begin(), in.begin() + std::ptrdiff_t(in.size() / unit * unit)));
}

// An input of `width`-bit units laid out as segments: 'L' n units with no two
// equal neighbours (values 1..200 in each byte), 'R' n equal units (0x00 and
// 0xFF by turns, so two runs in a row differ), 'P' n units in pairs.
Bytes Layout(int width, std::initializer_list<std::pair<char, size_t>> segments)
{
    const size_t unit = width == 16 ? 2 : 1;
    Bytes r;
    size_t counter = 0;
    uint8_t runValue = 0xFF;
    for (const auto& [kind, count] : segments) {
        if (kind == 'R')
            runValue = runValue == 0 ? 0xFF : 0x00;
        for (size_t i = 0; i < count; ++i) {
            const size_t v = kind == 'P' ? counter + i / 2 : counter + i;
            for (size_t b = 0; b < unit; ++b)
                r.push_back(kind == 'R' ? runValue : uint8_t(1 + (v * (b + 1)) % 200));
        }
        counter += count;
    }
    return r;
}

// Every length 0..17 of a run, a literal and pairs, after 0..15 units that
// shift it across the 8- and 16-byte steps, ending the input or followed by
// a unit, and in the 16-bit form also followed by an odd byte.
TEST(RlePack, ShortLengthsAtEveryAlignment)
{
    for (const int width : {8, 16})
        for (size_t shift = 0; shift < 16; ++shift)
            for (size_t length = 0; length <= 17; ++length)
                for (const char kind : {'R', 'L', 'P'})
                    for (int tail = 0; tail < 3; ++tail) {
                        SCOPED_TRACE("width " + std::to_string(width) + " shift " + std::to_string(shift) + " length " +
                                     std::to_string(length) + " kind " + kind + " tail " + std::to_string(tail));
                        Bytes in = tail == 1 ? Layout(width, {{'L', shift}, {kind, length}, {'R', 1}})
                                             : Layout(width, {{'L', shift}, {kind, length}});
                        if (tail == 2)
                            in.push_back(0x5A);
                        ExpectSameAsReference(in, width);
                    }
}

// Literals and runs at and around the block limits (128 literal units, 129
// run units, a literal of 127 before a pair), each also placed across the
// 4096th unit, where long inputs are split up for packing.
TEST(RlePack, BlockLimitsPackAsTheReference)
{
    const size_t literals[] = {0, 1, 126, 127, 128, 129, 255, 256};
    const size_t runs[] = {1, 2, 3, 129, 130, 131, 258, 259};
    for (const int width : {8, 16})
        for (const size_t before : {size_t(0), size_t(4096 - 130)})
            for (const size_t literal : literals)
                for (const size_t run : runs) {
                    SCOPED_TRACE("width " + std::to_string(width) + " before " + std::to_string(before) + " literal " +
                                 std::to_string(literal) + " run " + std::to_string(run));
                    ExpectSameAsReference(Layout(width, {{'P', before}, {'L', literal}, {'R', run}, {'L', literal}}),
                                          width);
                    ExpectSameAsReference(Layout(width, {{'R', before}, {'R', run}, {'L', literal}, {'R', 2}}), width);
                }
}

// Long inputs of random segments whose lengths sit at the limits and the
// word and vector steps, runs and literals of thousands of units among them.
TEST(RlePack, RandomSegmentsPackAsTheReference)
{
    const size_t lengths[] = {1, 2, 3, 7, 8, 9, 15, 16, 17, 63, 64, 65, 126, 127, 128, 129, 130, 1000, 4095, 4097};
    std::mt19937 rng(77);
    for (int round = 0; round < 120; ++round) {
        const int width = round % 2 ? 16 : 8;
        Bytes in;
        const size_t target = 1 + rng() % 20000;
        while (in.size() < target) {
            const char kind = "RLP"[rng() % 3];
            size_t count = lengths[rng() % std::size(lengths)];
            if (count >= 1000 && rng() % 4)
                count = 1 + rng() % 20;
            const Bytes part = Layout(width, {{'L', 1 + rng() % 3}, {kind, count}});
            in.insert(in.end(), part.begin(), part.end());
        }
        in.resize(target);
        SCOPED_TRACE("round " + std::to_string(round) + " size " + std::to_string(in.size()));
        ExpectSameAsReference(in, width);
    }
}

// The panel's unpacker: streams by hand (a literal, a run, a 16-bit run),
// round trips of the packer in both widths, and streams that end inside a
// block or would grow past the limit give nothing.
TEST(RleExpand, UnpacksWhatThePackerWrites)
{
    EXPECT_EQ(RleExpand(Bytes{0x01, 7, 8, 0x81, 9}, 8, 100), (Bytes{7, 8, 9, 9, 9}));
    EXPECT_EQ(RleExpand(Bytes{0x80, 1, 2, 0x00, 3, 4}, 16, 100), (Bytes{1, 2, 1, 2, 3, 4}));
    EXPECT_EQ(RleExpand(Bytes{}, 8, 0), Bytes{});
    std::mt19937 rng(77);
    for (int round = 0; round < 60; ++round) {
        const int width = round % 2 ? 16 : 8;
        Bytes in;
        while (in.size() < 600 + size_t(round) * 10)
            in.insert(in.end(), 1 + rng() % 40, uint8_t(rng() % 3));
        in.resize(in.size() & ~size_t(1));
        SCOPED_TRACE(round);
        EXPECT_EQ(RleExpand(RleCompress(in, width), width, in.size()), in);
        EXPECT_FALSE(RleExpand(RleCompress(in, width), width, in.size() - 1));
    }
    for (const Bytes& cut : {Bytes{0x02, 1, 2}, Bytes{0x85}, Bytes{0x80, 1}})
        EXPECT_FALSE(RleExpand(cut, cut.size() == 2 ? 16 : 8, 1000));
}

} // namespace

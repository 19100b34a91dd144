#include "compile/RleCompress.h"

#include <gtest/gtest.h>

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

} // namespace

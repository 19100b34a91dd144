#pragma once

// Byte helpers for the record and download tests: literal bytes, joining,
// little-endian numbers, the head of a record without children, and a unit's
// download record as the compiler takes it.

#include "model/PanelFormat.h"
#include "model/Unit.h"
#include "model/UnitCompileContext.h"
#include "model/UnitDownloadContext.h"
#include "platform/ByteWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace recordbytes {

using Bytes = std::vector<uint8_t>;

template <typename... T> Bytes B(T... v) { return Bytes{uint8_t(v)...}; }

inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes Cat(Bytes a, const Bytes& b) { return std::move(a) + b; }

inline Bytes U16(uint16_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }
inline Bytes U32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
inline Bytes F32(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return U32(bits);
}

// An unbound binding in the project record.
inline const Bytes kUnbound = Bytes(8, 0xFF);

// Record head without children: type code, flag and two empty lists.
inline Bytes Head(uint8_t code, uint8_t flag) { return {code, flag, 0x00, 0x00, 0x00, 0x00}; }

// The download record of `unit` as the compiler writes it, after checking
// that the size pass announces exactly the bytes written (plus
// `countedBeyond`, the zero bytes a few kinds count after their record);
// `counted`, when given, receives what the size pass announced.
inline Bytes Download(CUnit& unit, CUnitCompileContext& compile, int* counted = nullptr, int countedBeyond = 0)
{
    const int size = unit.GetDownloadSize(compile);
    if (counted)
        *counted = size;
    CByteWriter w;
    CUnitDownloadContext ctx(compile);
    unit.WriteDownloadRecord(w, ctx);
    ctx.ResolveIndexFixups(w);
    EXPECT_EQ(size, int(w.Size()) + countedBeyond) << "size pass and record disagree";
    return w.Take();
}

// The same for a panel with `coordBits`-bit coordinates and otherwise the
// default formats.
inline Bytes Download(CUnit& unit, int coordBits, int* counted = nullptr)
{
    PanelFormat format;
    format.g_CoordBits = coordBits;
    CUnitCompileContext compile(format);
    return Download(unit, compile, counted);
}

// The same for a panel of the default formats (16-bit coordinates).
inline Bytes Download(CUnit& unit, int* counted = nullptr) { return Download(unit, PanelFormat().g_CoordBits, counted); }

// The record of a kind whose size counts `beyond` bytes more than it writes.
inline Bytes DownloadCountedBeyond(CUnit& unit, int beyond)
{
    CUnitCompileContext compile{PanelFormat()};
    return Download(unit, compile, nullptr, beyond);
}

} // namespace recordbytes
